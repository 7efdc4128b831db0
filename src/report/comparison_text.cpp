#include "compared_loans.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "apr.h"
#include "columns.h"
#include "field_names.h"
#include "json_field.h"
#include "loan_text.h"
#include "summary_record.h"

// A comparison as it is written: the table, CSV and JSON.

namespace {

using json::put_field;

// Either book's money: units in a double, or a count of cents.
template <typename Money>
std::string money_string(Money value)
{
    char text[money_text_size];
    return std::string(money_text(text, value));
}

std::string percent_string(double percent)
{
    char text[money_text_size + 20];
    const int length = std::snprintf(text, sizeof text, "%.*f", apr_decimals, percent);
    return std::string(text, length > 0 ? std::min<std::size_t>(length, sizeof text - 1) : 0);
}

std::string date_string(const civil_date& date)
{
    char text[output_buffer::longest_date];
    return std::string(text, static_cast<std::size_t>(format_date(text, text + sizeof text, date) - text));
}

// Whether a loan is charged mortgage insurance: its PMI paid is stated.
template <booking books>
bool insured(const loan_report<books>& loan)
{
    return loan.plan.home != nullptr && loan.plan.home->pmi;
}

bool any_insured(const std::vector<compared_loan>& loans)
{
    bool any = false;
    for (const compared_loan& loan : loans)
        any = any || std::visit([](const auto& l) { return insured(l); }, loan);
    return any;
}

// A loan's figures as the table writes them, a column each after its number.
struct loan_line {
    std::string payment, payments, paid, interest, fees, apr, pmi, paid_off;

    // The columns written: the PMI paid where some loan pays it, the last
    // payment's date where some loan has dates.
    std::vector<const std::string*> columns(bool with_pmi, bool dated) const
    {
        std::vector<const std::string*> all = {&payment, &payments, &paid, &interest, &fees, &apr};
        if (with_pmi)
            all.push_back(&pmi);
        if (dated)
            all.push_back(&paid_off);
        return all;
    }
};

template <booking books>
loan_line line_of(const loan_report<books>& loan)
{
    loan_line line;
    line.payment = money_string(loan.stated_payment());
    line.payments = std::to_string(loan.summary.payments);
    line.paid = money_string(loan.summary.paid);
    line.interest = money_string(loan.summary.interest);
    line.fees = money_string(fees_of(loan));
    line.apr = percent_string(loan.apr->percent);
    line.pmi = money_string(units_of(loan.summary.pmi));
    if (const std::optional<civil_date> last = loan.paid_off())
        line.paid_off = date_string(*last);
    return line;
}

// Where the break-even is: "payment 48 (2031-04-30)", or a date.
void put_break_even(output_buffer& out, const break_even& even)
{
    if (even.period == 0) {
        out.put_date(*even.date);
        return;
    }
    out.put("payment ");
    out.put_whole(even.period);
    if (even.date) {
        out.put(" (");
        out.put_date(*even.date);
        out.put(')');
    }
}

void write_table(output_buffer& out, const std::vector<compared_loan>& loans,
                 const std::vector<break_even>& evens)
{
    std::vector<loan_line> lines;
    const bool with_pmi = any_insured(loans);
    bool dated = false;
    for (std::size_t at = 0; at < loans.size(); ++at) {
        out.put("Loan ");
        out.put_whole(static_cast<long long>(at + 1));
        out.put(": ");
        std::visit([&](const auto& loan) { write_loan_words(out, loan); }, loans[at]);
        out.put('\n');
        lines.push_back(std::visit([](const auto& loan) { return line_of(loan); }, loans[at]));
        dated = dated || !lines.back().paid_off.empty();
    }
    out.put('\n');
    // PMI is there only where a loan pays it, the last date only where a
    // loan has dates.
    std::vector<std::string_view> titles = {"Loan", "Payment", "Payments", "Paid",
                                            "Interest", "Fees", "APR"};
    if (with_pmi)
        titles.push_back("PMI");
    if (dated)
        titles.push_back("Paid off");
    table_columns columns(titles);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        columns.fit(0, text_width(static_cast<long long>(at + 1)));
        const std::vector<const std::string*> texts = lines[at].columns(with_pmi, dated);
        for (std::size_t column = 0; column < texts.size(); ++column)
            columns.fit(column + 1, texts[column]->size());
    }
    columns.put_titles(out);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        columns.put(out, 0, static_cast<long long>(at + 1));
        // A loan without dates has no last date: its row ends before it.
        const std::vector<const std::string*> texts = lines[at].columns(with_pmi, dated);
        for (std::size_t column = 0; column < texts.size() && !texts[column]->empty(); ++column)
            columns.put(out, column + 1, *texts[column]);
        out.put('\n');
    }
    const char* const cost = with_pmi ? "fees, interest and PMI" : "fees and interest";
    out.put('\n');
    for (std::size_t at = 1; at < loans.size(); ++at) {
        out.put("Loan ");
        out.put_whole(static_cast<long long>(at + 1));
        if (!evens[at].reached) {
            out.put(" never breaks even with loan 1: its ");
            out.put(cost);
            out.put(" so far end above loan 1's.\n");
            continue;
        }
        out.put(" breaks even with loan 1 from ");
        put_break_even(out, evens[at]);
        out.put(": its ");
        out.put(cost);
        out.put(" so far stay at or below loan 1's from then on.\n");
    }
}

void write_csv(output_buffer& out, const std::vector<compared_loan>& loans,
               const std::vector<break_even>& evens)
{
    bool dated = false;
    for (const compared_loan& loan : loans)
        dated = dated || std::visit([](const auto& l) { return l.request.start.has_value(); }, loan);
    const bool with_pmi = any_insured(loans);
    out.put(field::loan);
    put_after_comma(out, {field::amount, field::rate_percent, field::payments_per_year,
                          field::payment, field::payments, field::paid, field::interest,
                          field::fees, field::apr_percent});
    if (with_pmi)
        put_after_comma(out, {field::pmi});
    if (dated)
        put_after_comma(out, {field::paid_off, field::break_even, field::break_even_date});
    else
        put_after_comma(out, {field::break_even});
    out.put('\n');
    for (std::size_t at = 0; at < loans.size(); ++at) {
        std::visit(
            [&](const auto& loan) {
                const auto record = summary_record_of(loan);
                out.put_whole(static_cast<long long>(at + 1));
                out.put(',');
                out.put_money(record.amount);
                out.put(',');
                out.put_rate(record.rate_percent);
                out.put(',');
                out.put_whole(record.periods_per_year);
                out.put(',');
                out.put_money(record.payment);
                out.put(',');
                out.put_whole(record.payments);
                out.put(',');
                out.put_money(record.paid);
                out.put(',');
                out.put_money(record.interest);
                out.put(',');
                out.put_money(record.fees.value_or(decltype(record.amount){}));
                out.put(',');
                put_found_rate(out, *record.apr_percent);
                if (with_pmi) {
                    out.put(',');
                    // Every loan's column, 0.00 for one without a home.
                    out.put_money(units_of(record.pmi.value_or(0)));
                }
                if (dated) {
                    out.put(',');
                    if (record.paid_off)
                        out.put_date(*record.paid_off);
                }
            },
            loans[at]);
        out.put(',');
        const break_even& even = evens[at];
        if (at > 0 && !even.reached)
            out.put(dated ? "never,never" : "never");
        else if (at > 0) {
            if (even.period > 0)
                out.put_whole(even.period);
            if (dated) {
                out.put(',');
                if (even.date)
                    out.put_date(*even.date);
            }
        } else if (dated) {
            out.put(',');
        }
        out.put('\n');
    }
}

void write_json(output_buffer& out, const std::vector<compared_loan>& loans,
                const std::vector<break_even>& evens)
{
    put_key(out, "{\n  ", field::loans);
    out.put('[');
    for (std::size_t at = 0; at < loans.size(); ++at) {
        put_field(out, at > 0 ? ",\n    {" : "\n    {", field::loan,
                  static_cast<long long>(at + 1));
        std::visit(
            [&](const auto& loan) {
                const auto record = summary_record_of(loan);
                put_field(out, ", ", field::amount, record.amount);
                put_key(out, ", ", field::rate_percent);
                out.put_rate(record.rate_percent);
                put_field(out, ", ", field::payments_per_year, record.periods_per_year);
                put_field(out, ", ", field::rounding, record.rounding);
                put_field(out, ", ", field::payment, record.payment);
                put_field(out, ", ", field::payments, record.payments);
                put_field(out, ", ", field::paid, record.paid);
                put_field(out, ", ", field::interest, record.interest);
                put_field(out, ", ", field::fees, record.fees.value_or(decltype(record.amount){}));
                put_key(out, ", ", field::apr_percent);
                put_found_rate(out, *record.apr_percent);
                put_key(out, ", ", field::effective_annual_percent);
                put_found_rate(out, *record.effective_annual_percent);
                if (insured(loan))
                    put_field(out, ", ", field::pmi, units_of(*record.pmi));
                put_field(out, ", ", field::paid_off, record.paid_off);
            },
            loans[at]);
        if (at > 0) {
            const break_even& even = evens[at];
            put_key(out, ", ", field::break_even);
            if (!even.reached) {
                out.put("null");
            } else {
                out.put('{');
                if (even.period > 0)
                    put_field(out, "", field::payment, even.period);
                put_field(out, even.period > 0 ? ", " : "", field::date, even.date);
                out.put('}');
            }
        }
        out.put('}');
    }
    out.put("\n  ]\n}\n");
}


} // namespace

void write_compared(output_buffer& out, const std::vector<compared_loan>& loans,
                    const std::vector<break_even>& evens, const report_layout& layout)
{
    switch (layout.format) {
    case report_format::table:
        return write_table(out, loans, evens);
    case report_format::csv:
        return write_csv(out, loans, evens);
    case report_format::json:
        return write_json(out, loans, evens);
    case report_format::svg:
        return write_compared_chart(out, loans, evens, layout);
    case report_format::ledger:
    case report_format::beancount:
        // The command line refuses a journal of a comparison.
        return;
    }
}
