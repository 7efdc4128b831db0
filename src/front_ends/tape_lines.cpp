/*
 * Writes the text of a tape's output: escaped CSV and JSON strings, the header, a loan's schedule
 * rows and the closing fields of a refused loan's line. put_header and refused_fields draw on the
 * same column lists, so their widths agree. put_rows writes its fields by hand in the order of
 * those lists, so a column added, moved or removed there must be changed in put_rows as well.
 */
#include "tape_lines.h"

#include <algorithm>
#include <iterator>

#include "field_names.h"
#include "summary_record.h"
#include "totals.h"

namespace {

// Every column a schedule's CSV rows can have, whatever a loan's are: a
// tape's rows stand under one header.
constexpr std::string_view period_columns[] = {
    field::period,  field::date,      field::year,         field::month,
    field::opening_balance, field::payment, field::interest, field::principal,
    field::closing_balance, field::extra, field::rate_percent, field::days,
    field::escrow,  field::pmi,       field::total,
};
// With loan_id and error in front, a line of years has 13 fields, and one of periods 17.
constexpr std::string_view year_columns[] = {
    field::year,   field::payments, field::paid, field::interest, field::principal,
    field::closing_balance, field::extra, field::rate_percent, field::escrow, field::pmi,
    field::total,
};

// Calls `take` with every field of a summary, which it is not given: the
// names alone, and where each stands.
template <typename Take>
void each_summary_name(Take take)
{
    // The record is default-built and its values ignored; taking the names from the same walk over
    // the fields keeps the header in step with the record.
    each_summary_field(summary_record<booking::unrounded>{},
                       [&](std::string_view name, const auto&) { take(name); });
}

} // namespace

// A text as one CSV field: quoted where it holds a comma, a quote or a line's end.
void put_csv_text(output_buffer& out, std::string_view text)
{
    // Text without these characters goes out bare. Otherwise it is wrapped and each inner quote
    // doubled: a,"b" becomes "a,""b""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.put(text);
        return;
    }
    out.put('"');
    for (const char c : text) {
        if (c == '"')
            out.put('"');
        out.put(c);
    }
    out.put('"');
}

// A text as a JSON string; bytes beyond ASCII go on as they are.
void put_json_text(output_buffer& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.put('"');
    for (const char c : text) {
        // Where char is signed, a byte beyond ASCII is negative; without the cast it would pass
        // the test for control characters and index hex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.put('\\');
            out.put(c);
        } else if (c == '\n') {
            out.put("\\n");
        } else if (c == '\r') {
            out.put("\\r");
        } else if (c == '\t') {
            out.put("\\t");
        } else if (byte < 0x20) {
            out.put("\\u00");
            out.put(hex[byte >> 4]);
            out.put(hex[byte & 0xf]);
        } else {
            out.put(c);
        }
    }
    out.put('"');
}

std::string_view rounding_of(bool cents)
{
    return cents ? "cents" : "none";
}

judged<rows_kind> rows_named(const char* name)
{
    // No name means summaries; a given name must match exactly, in lower case.
    if (name == nullptr)
        return rows_kind::none;
    if (std::string_view(name) == "periods")
        return rows_kind::periods;
    if (std::string_view(name) == "years")
        return rows_kind::years;
    return problem{"invalid --tape-rows " + quoted(name) + "; valid ones are periods and years"};
}

void put_header(output_buffer& out, rows_kind rows)
{
    out.put(field::loan_id);
    out.put(',');
    out.put(field::error);
    // Each name brings its own comma in front, so the line ends without a stray one whichever list
    // is used.
    const auto put = [&](std::string_view name) {
        out.put(',');
        out.put(name);
    };
    if (rows == rows_kind::periods)
        std::for_each(std::begin(period_columns), std::end(period_columns), put);
    else if (rows == rows_kind::years)
        std::for_each(std::begin(year_columns), std::end(year_columns), put);
    else
        each_summary_name(put);
    out.put('\n');
}

// A loan's schedule under the tape's header of rows: each field where the
// loan's rows have it, empty where they do not.
std::string refused_fields(rows_kind rows, bool cents)
{
    // The text is what follows a refused loan's id and message. One comma for each column leaves
    // them all empty: 15 for periods, 11 for years.
    if (rows != rows_kind::none) {
        const std::size_t count =
            rows == rows_kind::periods ? std::size(period_columns) : std::size(year_columns);
        return std::string(count, ',') + "\n";
    }
    std::string fields;
    each_summary_name([&](std::string_view name) {
        fields += ',';
        // Of the summary's fields, only the rounding is filled for a refused loan; the others stay
        // empty so the line keeps the header's width.
        if (name == field::rounding)
            fields += rounding_of(cents);
    });
    return fields + "\n";
}

template <booking books>
void put_rows(output_buffer& out, std::string_view id, const loan_report<books>& loan,
              rows_kind kind)
{
    // These hold for the whole loan, so a column is filled in all its rows or in none. An empty
    // field says the loan has no such term, which a zero would not; its comma is written either
    // way.
    const bool extra = loan.prepayments_given();
    const bool rate = !loan.changes().rate_changes.empty();
    const bool home = loan.plan.home != nullptr;
    // A period's days are the field between its plan's and its home's.
    const auto plan_and_home = [&](const auto& row, const long long* days, cent_count escrow,
                                   cent_count pmi) {
        out.put(',');
        if (extra)
            out.put_money(row.extra);
        out.put(',');
        if (rate)
            out.put_rate(row.rate_percent);
        if (kind == rows_kind::periods) {
            out.put(',');
            if (loan.plan.days)
                out.put_whole(*days);
        }
        // The total depends on the home costs too, so without them all three fields are empty.
        for (const cent_count cents : {escrow, pmi, row.total}) {
            out.put(',');
            if (home)
                out.put_money(cents);
        }
        out.put('\n');
    };
    if (kind == rows_kind::years) {
        // The years are gathered from the loan's period rows, and next fills the same row again
        // until it returns false.
        loan_years<books> years(loan.rows());
        year_row<money_of<books>> row;
        while (years.next(row)) {
            put_csv_text(out, id);
            // The first comma ends the id and the second the empty error field, so the year lands
            // under its own heading.
            out.put(",,");
            out.put_whole(row.year);
            out.put(',');
            out.put_whole(row.payments);
            for (const money_of<books> sum : {row.paid, row.interest, row.principal, row.closing}) {
                out.put(',');
                out.put_money(sum);
            }
            plan_and_home(row, nullptr, row.escrow, row.pmi);
        }
        return;
    }
    // Dates need a start date and months a monthly basis; the year is written regardless.
    const bool dated = loan.plan.start.has_value();
    const bool monthly = loan.request.figures.basis.monthly();
    period_rows<books> periods = loan.rows();
    period_row<money_of<books>> row;
    while (periods.next(row)) {
        put_csv_text(out, id);
        out.put(",,");
        out.put_whole(row.period);
        out.put(',');
        if (dated)
            out.put_date(row.date);
        out.put(',');
        out.put_whole(row.year);
        out.put(',');
        if (monthly)
            out.put_whole(row.month);
        for (const money_of<books> sum :
             {row.opening, row.payment, row.interest, row.principal, row.closing}) {
            out.put(',');
            out.put_money(sum);
        }
        // The address of row.days is good only until the next row, which is enough as it is read
        // during this call.
        plan_and_home(row, &row.days, row.home.escrow(), row.home.pmi);
    }
}


// The template's body is in this file alone, so other files link to these two instances; a further
// booking would need its own line here.
template void put_rows(output_buffer&, std::string_view, const loan_report<booking::unrounded>&,
                       rows_kind);
template void put_rows(output_buffer&, std::string_view, const loan_report<booking::whole_cents>&,
                       rows_kind);
