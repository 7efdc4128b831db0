#include "csv_json.h"

#include <iterator>
#include <string_view>

#include "figure_text.h"

namespace {

constexpr std::string_view month_names[] = {"period",   "year",      "month",
                                            "opening_balance", "payment", "interest",
                                            "principal", "closing_balance"};
constexpr std::string_view year_names[] = {"year",      "payments",        "paid", "interest",
                                           "principal", "closing_balance"};

// How the fields of a row are written: what stands before each, and around
// the row.
struct row_shape {
    std::string_view before[8];
    std::string_view first_start; // before the first row
    std::string_view start;       // before every other row
    std::string_view end;
};

constexpr row_shape csv_months = {{"", ",", ",", ",", ",", ",", ",", ","}, "", "", "\n"};
constexpr row_shape csv_years = {{"", ",", ",", ",", ",", ","}, "", "", "\n"};
constexpr row_shape json_months = {{"\"period\": ", ", \"year\": ", ", \"month\": ",
                                    ", \"opening_balance\": ", ", \"payment\": ",
                                    ", \"interest\": ", ", \"principal\": ",
                                    ", \"closing_balance\": "},
                                   "\n    {",
                                   ",\n    {",
                                   "}"};
constexpr row_shape json_years = {{"\"year\": ", ", \"payments\": ", ", \"paid\": ",
                                   ", \"interest\": ", ", \"principal\": ",
                                   ", \"closing_balance\": "},
                                  "\n    {",
                                  ",\n    {",
                                  "}"};

// The rows of a loan in a shape, a month or a year at a time.
template <booking books>
class row_writer {
public:
    using money = money_of<books>;

    row_writer(output_buffer& out, const row_shape& shape) : out_(out), shape_(shape) {}

    void put(const month_row<money>& row)
    {
        start();
        field(0);
        out_.put_block(period_.text(row.period));
        field(1);
        out_.put_block(year_.text(row.year));
        field(2);
        out_.put_block(month_.text(row.month));
        field(3);
        out_.put_block(balance_.text(row.opening));
        field(4);
        out_.put_block(payment_.text(row.payment));
        field(5);
        out_.put_money(row.interest);
        field(6);
        out_.put_money(row.principal);
        field(7);
        out_.put_block(balance_.text(row.closing));
        end();
    }

    void put(const year_row<money>& row)
    {
        start();
        field(0);
        out_.put_block(year_.text(row.year));
        field(1);
        out_.put_block(month_.text(row.payments));
        field(2);
        out_.put_money(row.paid);
        field(3);
        out_.put_money(row.interest);
        field(4);
        out_.put_money(row.principal);
        field(5);
        out_.put_money(row.closing);
        end();
    }

private:
    void start()
    {
        out_.put(first_ ? shape_.first_start : shape_.start);
        first_ = false;
    }
    void end()
    {
        if (shape_.end.size() == 1)
            out_.put(shape_.end[0]);
        else
            out_.put(shape_.end);
    }

    void field(int at)
    {
        const std::string_view before = shape_.before[at];
        if (before.size() == 1)
            out_.put(before[0]);
        else
            out_.put(before);
    }

    output_buffer& out_;
    const row_shape& shape_;
    bool first_ = true;
    counted_whole period_;
    counted_whole year_;
    counted_whole month_; // or, in a row a year, the payments
    remembered_money<money> balance_;
    remembered_money<money> payment_;
};

template <booking books>
void write_rows(output_buffer& out, const loan_report<books>& loan, bool yearly,
                const row_shape& shape)
{
    row_writer<books> writer(out, shape);
    if (yearly) {
        loan_years<books> years(loan.months());
        year_row<money_of<books>> row;
        while (years.next(row))
            writer.put(row);
    } else {
        loan_months<books> months = loan.months();
        month_row<money_of<books>> row;
        while (months.next(row))
            writer.put(row);
    }
}

} // namespace

template <booking books>
void write_csv(output_buffer& out, const loan_report<books>& loan, bool yearly)
{
    const std::string_view* names = yearly ? year_names : month_names;
    const std::size_t count = yearly ? std::size(year_names) : std::size(month_names);
    for (std::size_t column = 0; column < count; ++column) {
        if (column > 0)
            out.put(',');
        out.put(names[column]);
    }
    out.put('\n');
    write_rows(out, loan, yearly, yearly ? csv_years : csv_months);
}

template <booking books>
void write_json(output_buffer& out, const loan_report<books>& loan, bool yearly)
{
    const loan_request& asked = loan.request;
    char rate[rate_text_size];
    out.put("{\n  \"amount\": ");
    out.put_money(loan.plan.amount);
    out.put(",\n  \"rate_percent\": ");
    out.put(std::string_view(
        rate, static_cast<std::size_t>(
                  format_rate(rate, rate + sizeof rate, asked.figures.rate_percent) - rate)));
    out.put(",\n  \"years\": ");
    out.put_whole(asked.figures.years);
    out.put(",\n  \"monthly_payment\": ");
    out.put_money(loan.plan.payment);
    out.put(",\n  \"rounding\": ");
    out.put(books == booking::whole_cents ? "\"cents\"" : "\"none\"");
    out.put(",\n  \"extra\": ");
    out.put_money(loan.plan.extra);
    out.put(",\n  \"schedule\": [");
    write_rows(out, loan, yearly, yearly ? json_years : json_months);
    out.put("\n  ],\n  \"totals\": {\"payments\": ");
    out.put_whole(loan.summary.payments);
    out.put(", \"paid\": ");
    out.put_money(loan.summary.paid);
    out.put(", \"interest\": ");
    out.put_money(loan.summary.interest);
    out.put(", \"principal\": ");
    out.put_money(loan.summary.principal);
    if (loan.extra_given()) {
        out.put(", \"payments_saved\": ");
        out.put_whole(loan.payments_saved);
        out.put(", \"interest_saved\": ");
        out.put_money(loan.interest_saved);
    }
    out.put("}\n}\n");
}

template void write_csv(output_buffer&, const loan_report<booking::unrounded>&, bool);
template void write_csv(output_buffer&, const loan_report<booking::whole_cents>&, bool);
template void write_json(output_buffer&, const loan_report<booking::unrounded>&, bool);
template void write_json(output_buffer&, const loan_report<booking::whole_cents>&, bool);
