#include "report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#include "answers.h"
#include "lender.h"
#include "loan_math.h"
#include "money.h"
#include "schedule.h"

namespace {

// The row of each kind of bookkeeping, and its money: unrounded currency
// units, or cents.
template <typename Months>
using row_of = std::conditional_t<std::is_same_v<Months, lender_months>, cents_row, month_row>;
template <typename Months>
using money_of = decltype(row_of<Months>::payment);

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

// The years of a loan, from its months. The sums cannot overflow: the first
// walk over the months has checked that even the sum of all their sizes fits.
template <typename Months>
class loan_years {
public:
    using money = money_of<Months>;

    explicit loan_years(const Months& months) : months_(months) { waiting_ = months_.next(month_); }

    bool next(year_row<money>& row)
    {
        if (!waiting_)
            return false;
        row = year_row<money>();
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
    row_of<Months> month_;
    bool waiting_ = false;
};

// What a column holds on a row.
struct cell {
    enum kind_type { text, whole, units, in_cents } kind = text;
    const char* words = ""; // text
    long long count = 0;    // whole, in_cents
    double value = 0.0;     // units

    bool operator<(const cell& other) const
    {
        return kind == units ? value < other.value : count < other.count;
    }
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

cell money_cell(double value)
{
    cell c;
    c.kind = cell::units;
    c.value = value;
    return c;
}

cell money_cell(cents amount)
{
    cell c;
    c.kind = cell::in_cents;
    c.count = amount;
    return c;
}

bool is_money(const cell& c)
{
    return c.kind == cell::units || c.kind == cell::in_cents;
}

bool is_blank(const cell& c)
{
    return c.kind == cell::text && *c.words == '\0';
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

template <typename Month>
void fill(row_cells& row, const Month& month)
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
template <typename Money>
struct loan_totals {
    long long payments = 0;
    Money paid{};
    Money interest{};
    Money principal{};
};

// Whether a figure can be printed, and whether the sum of the sizes of the
// figures so far (which bounds every sum of them) still can.
bool printable(double value)
{
    return std::isfinite(value);
}

bool printable(cents)
{
    return true; // the months stop, and say so, before a sum of cents overflows
}

bool add_size(double& sizes, double value)
{
    sizes += std::fabs(value);
    return std::isfinite(sizes);
}

bool add_size(std::uint64_t& sizes, cents value)
{
    const std::uint64_t size = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                         : static_cast<std::uint64_t>(value);
    sizes += size; // below 2^63 each, so no wrap before the check fails
    return sizes <= static_cast<std::uint64_t>(std::numeric_limits<cents>::max());
}

bool overflowed(const loan_months&)
{
    return false;
}

bool overflowed(const lender_months& months)
{
    return months.overflowed();
}

// Walks every month: their totals, or false where a figure, or any sum of
// figures a report may print, could not be printed.
template <typename Months>
bool add_up(Months months, loan_totals<money_of<Months>>& totals)
{
    using money = money_of<Months>;
    using size_sum = std::conditional_t<std::is_same_v<money, cents>, std::uint64_t, double>;
    size_sum sizes[3] = {};
    row_of<Months> row;
    while (months.next(row)) {
        for (const money figure : {row.opening, row.closing}) {
            if (!printable(figure))
                return false;
        }
        if (!add_size(sizes[0], row.payment) || !add_size(sizes[1], row.interest) ||
            !add_size(sizes[2], row.principal))
            return false;
        ++totals.payments;
        totals.paid += row.payment;
        totals.interest += row.interest;
        totals.principal += row.principal;
    }
    return !overflowed(months);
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
        char* end = text;
        switch (c.kind) {
        case cell::text:
            return c.words;
        case cell::whole:
            end = std::to_chars(text, text + sizeof text, c.count).ptr;
            break;
        case cell::units:
            end = format_report_money(text, text + sizeof text, c.value);
            break;
        case cell::in_cents:
            end = format_cents(text, text + sizeof text, c.count);
            break;
        }
        return {text, static_cast<std::size_t>(end - text)};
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

// Everything a writer needs besides the rows: what the loan is, its totals
// and, with an extra payment, what that saves. Figures as cells, whatever the
// bookkeeping.
struct loan_facts {
    loan_facts(const loan_terms& loan, const columns& rows) : terms(loan), shape(rows) {}

    const loan_terms& terms;
    const columns& shape;
    cell amount;
    cell payment;
    cell extra;
    long long payments = 0;
    cell paid;
    cell interest;
    cell principal;
    long long payments_saved = 0;
    cell interest_saved;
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
    out.put(loan.amount);
    out.put(",\n  \"rate_percent\": ");
    out.put(shortest(loan.terms.rate_percent, text));
    out.put(",\n  \"years\": ");
    out.put(whole_cell(loan.terms.years));
    out.put(",\n  \"monthly_payment\": ");
    out.put(loan.payment);
    out.put(",\n  \"rounding\": ");
    out.put(loan.terms.cents ? "\"cents\"" : "\"none\"");
    out.put(",\n  \"extra\": ");
    out.put(loan.extra);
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
    out.put(whole_cell(loan.payments));
    out.put(", \"paid\": ");
    out.put(loan.paid);
    out.put(", \"interest\": ");
    out.put(loan.interest);
    out.put(", \"principal\": ");
    out.put(loan.principal);
    if (loan.terms.extra_given) {
        out.put(", \"payments_saved\": ");
        out.put(whole_cell(loan.payments_saved));
        out.put(", \"interest_saved\": ");
        out.put(loan.interest_saved);
    }
    out.put("}\n}\n");
}

// The table's closing row: the totals under their columns.
row_cells totals_row(const loan_facts& loan)
{
    const cell blank = text_cell("");
    const cell label = text_cell("Total");
    if (&loan.shape == &year_columns)
        return {{label, whole_cell(loan.payments), loan.paid, loan.interest, loan.principal,
                 blank}};
    return {{label, blank, blank, blank, loan.paid, loan.interest, loan.principal, blank}};
}

// The widest text of each column over the titles, every row and the totals.
template <typename Rows>
void measure(Rows rows, const loan_facts& loan, std::size_t (&widths)[most_columns])
{
    // Figures are measured at their extremes, not one by one: the printed
    // width only grows with a figure's size, and a sign adds one.
    cell lowest[most_columns];
    cell highest[most_columns];
    bool seen[most_columns] = {};
    for (std::size_t column = 0; column < loan.shape.count; ++column)
        widths[column] = std::strlen(loan.shape.titles[column]);
    char text[money_text_size];
    const auto widen = [&](const row_cells& row) {
        for (std::size_t column = 0; column < loan.shape.count; ++column) {
            const cell& c = row.cells[column];
            if (!is_money(c)) {
                widths[column] = std::max(widths[column], text_out::show(c, text).size());
            } else if (!seen[column]) {
                lowest[column] = highest[column] = c;
                seen[column] = true;
            } else {
                lowest[column] = std::min(lowest[column], c);
                highest[column] = std::max(highest[column], c);
            }
        }
    };
    row_cells row;
    while (rows.next(row))
        widen(row);
    widen(totals_row(loan));
    for (std::size_t column = 0; column < loan.shape.count; ++column) {
        if (!seen[column])
            continue;
        for (const cell& extreme : {lowest[column], highest[column]})
            widths[column] = std::max(widths[column], text_out::show(extreme, text).size());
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
        while (used > 1 && is_blank(row.cells[used - 1]))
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
    out.put(loan.amount);
    out.put(" at ");
    out.put(shortest(loan.terms.rate_percent, text));
    out.put(" % a year over ");
    out.put(whole_cell(loan.terms.years));
    out.put(loan.terms.years == 1 ? " year" : " years");
    out.put(", monthly payment ");
    out.put(loan.payment);
    if (loan.terms.extra_given) {
        out.put(" and ");
        out.put(loan.extra);
        out.put(" extra");
    }
    if (loan.terms.cents)
        out.put(", booked in whole cents");
    out.put("\n\n");
    // Titles stand right-aligned over their figures, the first one too.
    for (std::size_t column = 0; column < loan.shape.count; ++column)
        out.put(text_cell(loan.shape.titles[column]),
                widths[column] + (column > 0 ? column_gap : 0));
    out.put('\n');
    row_cells row;
    while (rows.next(row))
        put_row(row);
    put_row(totals_row(loan));
    if (loan.terms.extra_given) {
        out.put("\nThe extra payment saves ");
        out.put(whole_cell(loan.payments_saved));
        out.put(loan.payments_saved == 1 ? " payment and " : " payments and ");
        out.put(loan.interest_saved);
        out.put(" of interest.\n");
    }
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

constexpr char not_printable[] =
    "the balance grows beyond any number that can be printed; nothing is written";
constexpr char too_many_cents[] =
    "the figures of this loan do not fit whole cents in 64-bit integers; nothing is written";

// Works a loan out in full, then writes it: nothing is written for a loan
// whose figures cannot all be printed. `plain` is the same loan without its
// extra payment, for what the extra saves.
template <typename Months>
std::string write_months(std::ostream& out, const Months& months, const Months& plain,
                         loan_facts& facts, const report_layout& layout)
{
    using Money = money_of<Months>;
    const char* const cannot = std::is_same_v<Money, cents> ? too_many_cents : not_printable;
    loan_totals<Money> totals;
    if (!add_up(months, totals))
        return cannot;
    facts.payments = totals.payments;
    facts.paid = money_cell(totals.paid);
    facts.interest = money_cell(totals.interest);
    facts.principal = money_cell(totals.principal);
    if (facts.terms.extra_given) {
        loan_totals<Money> without;
        if (!add_up(plain, without))
            return cannot;
        facts.payments_saved = without.payments - totals.payments;
        const Money saved = without.interest - totals.interest;
        if (!printable(saved))
            return not_printable;
        facts.interest_saved = money_cell(saved);
    }
    text_out text(out);
    if (layout.yearly)
        write_rows(text, cell_rows<loan_years<Months>, year_row<Money>>(loan_years<Months>(months)),
                   facts, layout.format);
    else
        write_rows(text, cell_rows<Months, row_of<Months>>(months), facts, layout.format);
    return {};
}

// Cents of a figure in currency units, or false where they do not fit.
bool to_cents(double units, cents& result)
{
    constexpr std::int64_t cents_per_unit = 100;
    return round_product(cents_per_unit, units, result);
}

} // namespace

std::string write_report(std::ostream& out, const loan_terms& loan, const report_layout& layout)
{
    if (loan.extra_given && !(loan.amount > 0.0))
        return "an extra payment needs an amount borrowed above zero";
    if (loan.cents && !(loan.amount > 0.0))
        return "booking in whole cents needs an amount borrowed above zero";
    const double annual_rate = loan.rate_percent * one_hundredth;
    const double payment = monthly_payment(loan.amount, loan.years, annual_rate);
    if (!std::isfinite(payment))
        return refuse_payment(annual_rate, loan.years).problem;

    loan_facts facts(loan, layout.yearly ? year_columns : month_columns);
    if (loan.cents) {
        cents amount = 0, monthly = 0, extra = 0;
        if (!to_cents(loan.amount, amount) || !to_cents(payment, monthly) ||
            !to_cents(loan.extra, extra))
            return too_many_cents;
        facts.amount = money_cell(amount);
        facts.payment = money_cell(monthly);
        facts.extra = money_cell(extra);
        return write_months(
            out, lender_months(amount, annual_rate, loan.years, monthly, extra),
            lender_months(amount, annual_rate, loan.years, monthly, 0), facts, layout);
    }
    facts.amount = money_cell(loan.amount);
    facts.payment = money_cell(payment);
    facts.extra = money_cell(loan.extra);
    return write_months(
        out, loan_months(loan.amount, annual_rate, loan.years, payment, loan.extra),
        loan_months(loan.amount, annual_rate, loan.years, payment), facts, layout);
}
