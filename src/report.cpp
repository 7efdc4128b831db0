#include "report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "answers.h"
#include "loan_math.h"
#include "money.h"
#include "schedule.h"

namespace {

// A year of a loan: the sums of its months, and the balance at its end.
template <typename Money>
struct year_row {
    int year = 0;
    int payments = 0;
    Money paid{};
    Money interest{};
    Money principal{};
    Money closing{};
};

// The years of a loan, from its months.
template <typename Months, typename Money>
class loan_years {
public:
    explicit loan_years(const Months& months) : months_(months) { waiting_ = months_.next(month_); }

    bool next(year_row<Money>& row)
    {
        if (!waiting_)
            return false;
        row = year_row<Money>();
        row.year = month_.year;
        do {
            ++row.payments;
            row.paid += month_.payment;
            row.interest += month_.interest;
            row.principal += month_.principal;
            row.closing = month_.closing;
            waiting_ = months_.next(month_);
        } while (waiting_ && month_.year == row.year);
        return true;
    }

private:
    Months months_;
    month_row month_;
    bool waiting_ = false;
};

// What a column holds on a row.
struct cell {
    enum kind_type { text, whole, money } kind = text;
    const char* words = ""; // text
    long long count = 0;    // whole
    double units = 0.0;     // money
};

cell text_cell(const char* words)
{
    cell c;
    c.words = words;
    return c;
}

cell whole_cell(long long count)
{
    cell c;
    c.kind = cell::whole;
    c.count = count;
    return c;
}

cell money_cell(double units)
{
    cell c;
    c.kind = cell::money;
    c.units = units;
    return c;
}

constexpr std::size_t most_columns = 8;

struct row_cells {
    cell cells[most_columns];
};

// The columns of a report: their names in CSV and JSON, their titles in the table.
struct columns {
    std::size_t count;
    const char* names[most_columns];
    const char* titles[most_columns];
};

constexpr columns month_columns = {
    8,
    {"period", "year", "month", "opening_balance", "payment", "interest", "principal",
     "closing_balance"},
    {"Period", "Year", "Month", "Opening", "Payment", "Interest", "Principal", "Closing"},
};

constexpr columns year_columns = {
    6,
    {"year", "payments", "paid", "interest", "principal", "closing_balance"},
    {"Year", "Payments", "Paid", "Interest", "Principal", "Closing"},
};

void fill(row_cells& row, const month_row& month)
{
    row = {{whole_cell(month.period), whole_cell(month.year), whole_cell(month.month),
            money_cell(month.opening), money_cell(month.payment), money_cell(month.interest),
            money_cell(month.principal), money_cell(month.closing)}};
}

template <typename Money>
void fill(row_cells& row, const year_row<Money>& year)
{
    row = {{whole_cell(year.year), whole_cell(year.payments), money_cell(year.paid),
            money_cell(year.interest), money_cell(year.principal), money_cell(year.closing)}};
}

// The rows of a report as cells, from any source of month or year rows.
template <typename Source, typename Row>
class cell_rows {
public:
    explicit cell_rows(const Source& source) : source_(source) {}

    bool next(row_cells& row)
    {
        if (!source_.next(row_))
            return false;
        fill(row, row_);
        return true;
    }

private:
    Source source_;
    Row row_;
};

// A loan's sums over all its months, in month order.
struct loan_totals {
    long long payments = 0;
    double paid = 0.0;
    double interest = 0.0;
    double principal = 0.0;
};

bool finite(const loan_totals& totals)
{
    return std::isfinite(totals.paid) && std::isfinite(totals.interest) &&
           std::isfinite(totals.principal);
}

// Walks every month: the totals, or false at the first figure that is not finite.
bool add_up(loan_months months, loan_totals& totals)
{
    month_row row;
    while (months.next(row)) {
        if (!std::isfinite(row.opening) || !std::isfinite(row.payment) ||
            !std::isfinite(row.interest) || !std::isfinite(row.principal) ||
            !std::isfinite(row.closing))
            return false;
        ++totals.payments;
        totals.paid += row.payment;
        totals.interest += row.interest;
        totals.principal += row.principal;
    }
    return finite(totals);
}

// Text gathered in a buffer and handed to the stream a block at a time: a
// write per figure would cost more than working the figures out.
class text_out {
public:
    explicit text_out(std::ostream& out) : out_(out) {}
    text_out(const text_out&) = delete;
    text_out& operator=(const text_out&) = delete;
    ~text_out() { flush(); }

    void put(std::string_view text)
    {
        if (text.size() > sizeof buffer_ - used_) {
            flush();
            if (text.size() > sizeof buffer_) {
                out_.write(text.data(), static_cast<std::streamsize>(text.size()));
                return;
            }
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }

    void put(char c) { put(std::string_view(&c, 1)); }

    // The cell's text, after as many spaces as bring it to `width`.
    void put(const cell& c, std::size_t width = 0)
    {
        char text[money_text_size];
        const std::string_view shown = show(c, text);
        for (std::size_t pad = shown.size(); pad < width; ++pad)
            put(' ');
        put(shown);
    }

    static std::string_view show(const cell& c, char (&text)[money_text_size])
    {
        switch (c.kind) {
        case cell::text:
            return c.words;
        case cell::whole:
            return {text, static_cast<std::size_t>(
                              std::to_chars(text, text + sizeof text, c.count).ptr - text)};
        case cell::money:
            break;
        }
        return {text, static_cast<std::size_t>(
                          format_report_money(text, text + sizeof text, c.units) - text)};
    }

    void flush()
    {
        out_.write(buffer_, static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    std::ostream& out_;
    std::size_t used_ = 0;
    char buffer_[1 << 16];
};

// Everything a writer needs besides the rows: what the loan is and its totals.
struct loan_facts {
    const loan_terms& terms;
    double payment;
    loan_totals totals;
    const columns& shape;
};

// The rate as typed, as the shortest number that reads back to the same double.
std::string_view shortest(double value, char (&text)[money_text_size])
{
    return {text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr -
                                           text)};
}

template <typename Rows>
void write_csv(text_out& out, Rows rows, const loan_facts& loan)
{
    for (std::size_t column = 0; column < loan.shape.count; ++column) {
        if (column > 0)
            out.put(',');
        out.put(loan.shape.names[column]);
    }
    out.put('\n');
    row_cells row;
    while (rows.next(row)) {
        for (std::size_t column = 0; column < loan.shape.count; ++column) {
            if (column > 0)
                out.put(',');
            out.put(row.cells[column]);
        }
        out.put('\n');
    }
}

template <typename Rows>
void write_json(text_out& out, Rows rows, const loan_facts& loan)
{
    char text[money_text_size];
    out.put("{\n  \"amount\": ");
    out.put(money_cell(loan.terms.amount));
    out.put(",\n  \"rate_percent\": ");
    out.put(shortest(loan.terms.rate_percent, text));
    out.put(",\n  \"years\": ");
    out.put(whole_cell(loan.terms.years));
    out.put(",\n  \"monthly_payment\": ");
    out.put(money_cell(loan.payment));
    out.put(",\n  \"schedule\": [");
    row_cells row;
    for (bool first = true; rows.next(row); first = false) {
        out.put(first ? "\n    {" : ",\n    {");
        for (std::size_t column = 0; column < loan.shape.count; ++column) {
            out.put(column > 0 ? ", \"" : "\"");
            out.put(loan.shape.names[column]);
            out.put("\": ");
            out.put(row.cells[column]);
        }
        out.put('}');
    }
    out.put("\n  ],\n  \"totals\": {\"payments\": ");
    out.put(whole_cell(loan.totals.payments));
    out.put(", \"paid\": ");
    out.put(money_cell(loan.totals.paid));
    out.put(", \"interest\": ");
    out.put(money_cell(loan.totals.interest));
    out.put(", \"principal\": ");
    out.put(money_cell(loan.totals.principal));
    out.put("}\n}\n");
}

// The table's closing row: the totals under their columns.
row_cells totals_row(const loan_facts& loan)
{
    const cell blank = text_cell("");
    const cell label = text_cell("Total");
    const cell paid = money_cell(loan.totals.paid);
    const cell interest = money_cell(loan.totals.interest);
    const cell principal = money_cell(loan.totals.principal);
    if (&loan.shape == &year_columns)
        return {{label, whole_cell(loan.totals.payments), paid, interest, principal, blank}};
    return {{label, blank, blank, blank, paid, interest, principal, blank}};
}

// The widest text of each column over the titles, every row and the totals.
template <typename Rows>
void measure(Rows rows, const loan_facts& loan, std::size_t (&widths)[most_columns])
{
    // Figures are measured at their extremes, not one by one: the printed
    // width only grows with a figure's size, and a sign adds one.
    double lowest[most_columns];
    double highest[most_columns];
    std::fill(std::begin(lowest), std::end(lowest), 0.0);
    std::fill(std::begin(highest), std::end(highest), 0.0);
    for (std::size_t column = 0; column < loan.shape.count; ++column)
        widths[column] = std::strlen(loan.shape.titles[column]);
    char text[money_text_size];
    const auto widen = [&](const row_cells& row) {
        for (std::size_t column = 0; column < loan.shape.count; ++column) {
            const cell& c = row.cells[column];
            if (c.kind == cell::money) {
                lowest[column] = std::min(lowest[column], c.units);
                highest[column] = std::max(highest[column], c.units);
            } else {
                widths[column] = std::max(widths[column], text_out::show(c, text).size());
            }
        }
    };
    row_cells row;
    while (rows.next(row))
        widen(row);
    widen(totals_row(loan));
    for (std::size_t column = 0; column < loan.shape.count; ++column) {
        for (const double extreme : {lowest[column], highest[column]})
            widths[column] =
                std::max(widths[column], text_out::show(money_cell(extreme), text).size());
    }
}

constexpr std::size_t column_gap = 2;

template <typename Rows>
void write_table(text_out& out, Rows rows, const loan_facts& loan)
{
    std::size_t widths[most_columns];
    measure(rows, loan, widths);
    const auto put_row = [&](const row_cells& row) {
        // No blanks at the end of a line.
        std::size_t used = loan.shape.count;
        while (used > 1 && row.cells[used - 1].kind == cell::text && *row.cells[used - 1].words == '\0')
            --used;
        for (std::size_t column = 0; column < used; ++column) {
            const cell& c = row.cells[column];
            // The label of the totals stands at the start of the line.
            if (column == 0 && c.kind == cell::text) {
                out.put(c.words);
                for (std::size_t pad = std::strlen(c.words); pad < widths[0]; ++pad)
                    out.put(' ');
            } else {
                out.put(c, widths[column] + (column > 0 ? column_gap : 0));
            }
        }
        out.put('\n');
    };

    char text[money_text_size];
    out.put("Loan ");
    out.put(money_cell(loan.terms.amount));
    out.put(" at ");
    out.put(shortest(loan.terms.rate_percent, text));
    out.put(" % a year over ");
    out.put(whole_cell(loan.terms.years));
    out.put(loan.terms.years == 1 ? " year" : " years");
    out.put(", monthly payment ");
    out.put(money_cell(loan.payment));
    out.put("\n\n");
    row_cells titles;
    for (std::size_t column = 0; column < loan.shape.count; ++column)
        titles.cells[column] = text_cell(loan.shape.titles[column]);
    // Titles stand right-aligned over their figures, the first one too.
    for (std::size_t column = 0; column < loan.shape.count; ++column)
        out.put(titles.cells[column], widths[column] + (column > 0 ? column_gap : 0));
    out.put('\n');
    row_cells row;
    while (rows.next(row))
        put_row(row);
    put_row(totals_row(loan));
}

template <typename Rows>
void write_rows(text_out& out, Rows rows, const loan_facts& loan, report_format format)
{
    switch (format) {
    case report_format::table:
        write_table(out, rows, loan);
        break;
    case report_format::csv:
        write_csv(out, rows, loan);
        break;
    case report_format::json:
        write_json(out, rows, loan);
        break;
    }
}

// Years whose sums are finite, as a year may add up past what its months hold.
template <typename Rows>
bool all_finite(Rows rows, std::size_t count)
{
    row_cells row;
    while (rows.next(row)) {
        for (std::size_t column = 0; column < count; ++column) {
            if (row.cells[column].kind == cell::money && !std::isfinite(row.cells[column].units))
                return false;
        }
    }
    return true;
}

} // namespace

std::string write_report(std::ostream& out, const loan_terms& loan, const report_layout& layout)
{
    const double annual_rate = loan.rate_percent * one_hundredth;
    const double payment = monthly_payment(loan.amount, loan.years, annual_rate);
    if (!std::isfinite(payment))
        return refuse_payment(annual_rate, loan.years).problem;
    const loan_months months(loan.amount, annual_rate, loan.years, payment);
    using years_of_months = cell_rows<loan_years<loan_months, double>, year_row<double>>;
    const years_of_months years{loan_years<loan_months, double>(months)};
    const cell_rows<loan_months, month_row> month_rows(months);

    loan_facts facts{loan, payment, {}, layout.yearly ? year_columns : month_columns};
    // A first walk over the arithmetic: nothing is written for a loan whose
    // figures cannot all be printed.
    if (!add_up(months, facts.totals) || (layout.yearly && !all_finite(years, year_columns.count)))
        return "the balance grows beyond any number that can be printed; nothing is written";
    text_out text(out);
    if (layout.yearly)
        write_rows(text, years, facts, layout.format);
    else
        write_rows(text, month_rows, facts, layout.format);
    return {};
}
