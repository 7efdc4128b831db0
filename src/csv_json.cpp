/*
 * Writes a loan report as CSV or as JSON, with one row a month or a year. write_csv and write_json
 * put the text around the rows themselves and leave the rows to write_rows, which feeds a
 * row_writer from the loan's months or years. A row_shape holds the text that stands around each
 * field, so the same field order serves both formats. Two optional columns, the prepaid part and
 * the rate, depend on the loan's plan, and the CSV header and the rows must agree on when they
 * appear. For a summary the rows are left out.
 */
#include "csv_json.h"

#include <iterator>
#include <string_view>

#include "figure_text.h"

namespace {

// The CSV header of the monthly rows; its order has to match the order in which put_csv writes the
// fields.
constexpr std::string_view month_names[] = {"period",   "year",      "month",
                                            "opening_balance", "payment", "interest",
                                            "principal", "closing_balance"};
// The header of the yearly rows, in the order of row_writer's put for a year_row.
constexpr std::string_view year_names[] = {"year",      "payments",        "paid", "interest",
                                           "principal", "closing_balance"};

// How the fields of a row are written: what stands before each, and around
// the row.
struct row_shape {
    // Eight for a monthly row; a yearly row has six fields and leaves the last two empty.
    std::string_view before[8];
    // JSON separates rows with a comma, which the first must not have; CSV leaves both starts
    // empty and ends each row with a line break.
    std::string_view first_start; // before the first row
    std::string_view start;       // before every other row
    std::string_view end;
    bool commas_only = false; // every field after a comma, nothing else
    // Before the fields that only a plan has: the prepaid part, the rate.
    std::string_view extra_before;
    std::string_view rate_before;
};

// CSV rows have a shape of their own: a comma between fields, written as
// one character, not as a text.
constexpr row_shape csv_shape = {
    {"", ",", ",", ",", ",", ",", ",", ","}, "", "", "\n", true, ",", ","};
// The comma that ends a field belongs to the label of the next one, so the first label has none.
// The texts must follow the order in which the fields are put.
constexpr row_shape json_months = {{"\"period\": ", ", \"year\": ", ", \"month\": ",
                                    ", \"opening_balance\": ", ", \"payment\": ",
                                    ", \"interest\": ", ", \"principal\": ",
                                    ", \"closing_balance\": "},
                                   "\n    {",
                                   ",\n    {",
                                   "}",
                                   false,
                                   ", \"extra\": ",
                                   ", \"rate_percent\": "};
constexpr row_shape json_years = {{"\"year\": ", ", \"payments\": ", ", \"paid\": ",
                                   ", \"interest\": ", ", \"principal\": ",
                                   ", \"closing_balance\": "},
                                  "\n    {",
                                  ",\n    {",
                                  "}",
                                  false,
                                  ", \"extra\": ",
                                  ", \"rate_percent\": "};

// The rows of a loan in a shape, a month or a year at a time.
template <booking books>
class row_writer {
public:
    using money = money_of<books>;

    // With `with_extra` and `with_rate`, every row ends with its prepaid
    // part and its rate.
    row_writer(output_buffer& out, const row_shape& shape, bool with_extra, bool with_rate)
        : out_(out), shape_(shape), room_(room_of(shape)), with_extra_(with_extra),
          with_rate_(with_rate)
    {
    }

    // CSV leaves for put_csv at once, so the steps below serve the JSON shape.
    void put(const month_row<money>& row)
    {
        if (shape_.commas_only) {
            put_csv(row);
            return;
        }
        // The cursor gets the room for one whole row up front; a field added below has to be
        // counted in room_of as well.
        row_cursor at(out_, room_);
        start(at);
        at.put(shape_.before[0]);
        at.put_block(period_.text(row.period));
        at.put(shape_.before[1]);
        at.put_block(year_.text(row.year));
        at.put(shape_.before[2]);
        at.put_block(month_.text(row.month));
        at.put(shape_.before[3]);
        // The opening and closing balances share balance_, as a month opens with the balance the
        // month before it closed with.
        at.put_block(balance_.text(row.opening));
        at.put(shape_.before[4]);
        at.put_block(payment_.text(row.payment));
        at.put(shape_.before[5]);
        at.put_money(row.interest);
        at.put(shape_.before[6]);
        at.put_money(row.principal);
        at.put(shape_.before[7]);
        at.put_block(balance_.text(row.closing));
        // The optional fields come last, where write_csv puts their names in the header.
        plan_fields(at, row.extra, row.rate_percent);
        at.put(shape_.end);
    }

    // Has no separate way for CSV: csv_shape's empty and comma texts make the same steps produce a
    // CSV row.
    void put(const year_row<money>& row)
    {
        row_cursor at(out_, room_);
        start(at);
        at.put(shape_.before[0]);
        at.put_block(year_.text(row.year));
        at.put(shape_.before[1]);
        at.put_block(month_.text(row.payments));
        at.put(shape_.before[2]);
        at.put_money(row.paid);
        at.put(shape_.before[3]);
        at.put_money(row.interest);
        at.put(shape_.before[4]);
        at.put_money(row.principal);
        at.put(shape_.before[5]);
        at.put_money(row.closing);
        plan_fields(at, row.extra, row.rate_percent);
        at.put(shape_.end);
    }

private:
    // Writes the same fields in the same order as the monthly put above, with single characters
    // between them; a change to one of the two has to be made in the other. It skips start(),
    // because a CSV row has no opening text.
    void put_csv(const month_row<money>& row)
    {
        row_cursor at(out_, room_);
        at.put_block(period_.text(row.period));
        at.put(',');
        at.put_block(year_.text(row.year));
        at.put(',');
        at.put_block(month_.text(row.month));
        at.put(',');
        at.put_block(balance_.text(row.opening));
        at.put(',');
        at.put_block(payment_.text(row.payment));
        at.put(',');
        at.put_money(row.interest);
        at.put(',');
        at.put_money(row.principal);
        at.put(',');
        at.put_block(balance_.text(row.closing));
        plan_fields(at, row.extra, row.rate_percent);
        at.put('\n');
    }

    // The prepaid part goes before the rate, as in the CSV header.
    void plan_fields(row_cursor& at, money extra, double rate_percent)
    {
        if (with_extra_) {
            at.put(shape_.extra_before);
            at.put_money(extra);
        }
        if (with_rate_) {
            at.put(shape_.rate_before);
            at.put_rate(rate_percent);
        }
    }

    // The most a row can take: its texts, and room for every field.
    static std::size_t room_of(const row_shape& shape)
    {
        // An upper bound, not the exact size: both row starts are counted though a row uses one,
        // and a yearly row gets room for eight fields though it has six. The 2 pieces are for the
        // prepaid part and the rate, which makes 10 with the eight fields.
        std::size_t room = shape.first_start.size() + shape.start.size() + shape.end.size() +
                           shape.extra_before.size() + shape.rate_before.size() +
                           2 * row_cursor::piece_room;
        for (const std::string_view before : shape.before)
            room += before.size() + row_cursor::piece_room;
        return room;
    }

    // Must run once for each JSON row, before its first field; the first call uses up first_start.
    void start(row_cursor& at)
    {
        at.put(first_ ? shape_.first_start : shape_.start);
        first_ = false;
    }

    output_buffer& out_;
    // A reference, so the shape must outlive the writer; the shapes passed in here are constants
    // of this file.
    const row_shape& shape_;
    std::size_t room_;
    bool with_extra_;
    bool with_rate_;
    // Belongs to the writer, so each list of rows needs a writer of its own to open without a
    // comma.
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
    // The same two conditions decide the extra columns of the header in write_csv; if they
    // differed, the rows would have more or fewer fields than the header.
    row_writer<books> writer(out, shape, loan.prepayments_given(),
                             !loan.changes().rate_changes.empty());
    // Yearly rows are built from the same months: loan_years takes them and gives back one row a
    // year. The type of the row picks the matching put.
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

// The plan as JSON: its changes as given, and where the payment due changes,
// each payment with the month it starts.
template <booking books>
void put_plan(output_buffer& out, const loan_report<books>& loan)
{
    const loan_changes<money_of<books>>& plan = loan.changes();
    // Opens with a comma, so an earlier member must already have been written.
    out.put(",\n  \"plan\": {\"extras\": [");
    for (std::size_t at = 0; at < plan.extras.size(); ++at) {
        // The separator goes in front of each item but the first, so an empty list comes out as []
        // and no comma trails.
        out.put(at > 0 ? ", {\"amount\": " : "{\"amount\": ");
        out.put_money(plan.extras[at].amount);
        out.put(", \"from_month\": ");
        out.put_whole(plan.extras[at].from);
        out.put(", \"to_month\": ");
        out.put_whole(plan.extras[at].to);
        out.put('}');
    }
    out.put("], \"lumps\": [");
    for (std::size_t at = 0; at < plan.lumps.size(); ++at) {
        out.put(at > 0 ? ", {\"amount\": " : "{\"amount\": ");
        out.put_money(plan.lumps[at].amount);
        out.put(", \"month\": ");
        out.put_whole(plan.lumps[at].month);
        out.put('}');
    }
    out.put("], \"rate_changes\": [");
    for (std::size_t at = 0; at < plan.rate_changes.size(); ++at) {
        out.put(at > 0 ? ", {\"rate_percent\": " : "{\"rate_percent\": ");
        out.put_rate(plan.rate_changes[at].rate_percent);
        out.put(", \"month\": ");
        out.put_whole(plan.rate_changes[at].month);
        out.put('}');
    }
    out.put("], \"interest_only_months\": ");
    out.put_whole(plan.interest_only);
    out.put(", \"balloon_month\": ");
    // A balloon month of 0 means that there is none and becomes null, while interest_only_months
    // is written as a number even when it is 0.
    if (plan.balloon > 0)
        out.put_whole(plan.balloon);
    else
        out.put("null");
    out.put(plan.recast ? ", \"recast\": true}" : ", \"recast\": false}");
    // The list of payments is then left out altogether, not written empty.
    if (!payments_may_change(plan))
        return;
    out.put(",\n  \"scheduled_payments\": [");
    // A flag and not a position, because changes to an interest-only payment are skipped: the
    // first change visited need not be the first one written.
    bool first = true;
    walk_payment_changes(loan, [&](const payment_change<money_of<books>>& change) {
        if (change.interest_only)
            return;
        out.put(first ? "{\"from_month\": " : ", {\"from_month\": ");
        first = false;
        out.put_whole(change.month);
        out.put(", \"payment\": ");
        out.put_money(change.payment);
        out.put(", \"rate_percent\": ");
        out.put_rate(change.rate_percent);
        out.put('}');
    });
    out.put(']');
}

} // namespace

// The loan's figures as one CSV line under its header.
template <booking books>
void write_csv_summary(output_buffer& out, const loan_report<books>& loan)
{
    // These names and the values below are two separate lists that must stay in step. The months
    // are the term asked for and the payments come from the summary, so the two can differ when a
    // loan ends early.
    out.put("amount,rate_percent,months,payment,payments,paid,interest,principal");
    // Without a yearly cost the column is missing from the header and from the line, so both test
    // loan.apr.
    out.put(loan.apr ? ",apr_percent\n" : "\n");
    out.put_money(loan.plan.amount);
    out.put(',');
    out.put_rate(loan.request.figures.rate_percent);
    out.put(',');
    out.put_whole(loan.request.figures.term_months());
    out.put(',');
    out.put_money(loan.plan.payment);
    out.put(',');
    out.put_whole(loan.summary.payments);
    out.put(',');
    out.put_money(loan.summary.paid);
    out.put(',');
    out.put_money(loan.summary.interest);
    out.put(',');
    out.put_money(loan.summary.principal);
    if (loan.apr) {
        out.put(',');
        out.put_rate(loan.apr->percent);
    }
    out.put('\n');
}

template <booking books>
void write_csv(output_buffer& out, const loan_report<books>& loan, bool yearly)
{
    // A summary replaces the whole table, and `yearly` then has no effect.
    if (loan.request.summary) {
        write_csv_summary(out, loan);
        return;
    }
    // The two headers differ in length (8 and 6 names), so the count is chosen along with the
    // pointer.
    const std::string_view* names = yearly ? year_names : month_names;
    const std::size_t count = yearly ? std::size(year_names) : std::size(month_names);
    for (std::size_t column = 0; column < count; ++column) {
        if (column > 0)
            out.put(',');
        out.put(names[column]);
    }
    // These two names follow the order and the conditions of plan_fields.
    if (loan.prepayments_given())
        out.put(",extra");
    if (!loan.changes().rate_changes.empty())
        out.put(",rate_percent");
    out.put('\n');
    write_rows(out, loan, yearly, csv_shape);
}

template <booking books>
void write_json(output_buffer& out, const loan_report<books>& loan, bool yearly)
{
    const loan_request& asked = loan.request;
    // The amount is written in every case, so each later member can start with its own comma
    // whichever of the optional ones are present.
    out.put("{\n  \"amount\": ");
    out.put_money(loan.plan.amount);
    out.put(",\n  \"rate_percent\": ");
    out.put_rate(asked.figures.rate_percent);
    // A term without a count of years appears in months alone.
    if (asked.figures.years > 0) {
        out.put(",\n  \"years\": ");
        out.put_whole(asked.figures.years);
    }
    out.put(",\n  \"months\": ");
    out.put_whole(asked.figures.term_months());
    out.put(",\n  \"monthly_payment\": ");
    out.put_money(loan.plan.payment);
    out.put(",\n  \"rounding\": ");
    out.put(books == booking::whole_cents ? "\"cents\"" : "\"none\"");
    out.put(",\n  \"extra\": ");
    // The member stays even when the loan has no extra, with a default amount in its place.
    out.put_money(loan.first_extra().value_or(money_of<books>{}));
    if (asked.solved != solved_figure::none) {
        out.put(",\n  \"solved\": ");
        // Whatever is neither the amount nor the rate is named as the term, so a new kind of
        // solved figure would need its own case here.
        out.put(asked.solved == solved_figure::amount ? "\"amount\""
                : asked.solved == solved_figure::rate ? "\"rate\""
                                                      : "\"term\"");
    }
    if (!loan.changes().empty())
        put_plan(out, loan);
    if (!asked.summary) {
        out.put(",\n  \"schedule\": [");
        // The flag and the shape must go together: a yearly row put with json_months would carry
        // the labels of a monthly one.
        write_rows(out, loan, yearly, yearly ? json_years : json_months);
        out.put("\n  ]");
    }
    // The totals are written for a summary too; only the schedule is dropped.
    out.put(",\n  \"totals\": {\"payments\": ");
    out.put_whole(loan.summary.payments);
    out.put(", \"paid\": ");
    out.put_money(loan.summary.paid);
    out.put(", \"interest\": ");
    out.put_money(loan.summary.interest);
    out.put(", \"principal\": ");
    out.put_money(loan.summary.principal);
    // The savings go inside the totals, before the brace that closes them.
    if (loan.prepayments_given()) {
        out.put(", \"payments_saved\": ");
        out.put_whole(loan.payments_saved);
        out.put(", \"interest_saved\": ");
        out.put_money(loan.interest_saved);
    }
    out.put('}');
    // Both percentages stand beside the totals, not within them, and either both appear or neither
    // does.
    if (loan.apr) {
        out.put(",\n  \"apr_percent\": ");
        out.put_rate(loan.apr->percent);
        out.put(",\n  \"effective_annual_percent\": ");
        out.put_rate(loan.apr->effective_percent);
    }
    out.put("\n}\n");
}

// The templates are defined in this source file, so code elsewhere can link to these four
// instantiations alone; another kind of booking would need a pair of its own.
template void write_csv(output_buffer&, const loan_report<booking::unrounded>&, bool);
template void write_csv(output_buffer&, const loan_report<booking::whole_cents>&, bool);
template void write_json(output_buffer&, const loan_report<booking::unrounded>&, bool);
template void write_json(output_buffer&, const loan_report<booking::whole_cents>&, bool);
