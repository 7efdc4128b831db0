#include "comparison.h"

#include <cstdio>
#include <string>
#include <variant>

#include "apr.h"
#include "break_even.h"
#include "columns.h"
#include "loan_report.h"
#include "loan_text.h"
#include "output_buffer.h"
#include "report.h"

namespace {

using worked_loan = std::variant<loan_report<booking::unrounded>, loan_report<booking::whole_cents>>;

// A loan worked out for the comparison: its plan, its sums and its APR.
template <booking books>
judged<worked_loan> work_out(const loan_request& request)
{
    using money = money_of<books>;
    const auto plan = plan_of<books>(request);
    if (const problem* refused = std::get_if<problem>(&plan))
        return *refused;
    const loan_plan<money>& planned = std::get<loan_plan<money>>(plan);
    const auto summary = summarize<books>(planned);
    if (const schedule_fault* fault = std::get_if<schedule_fault>(&summary))
        return problem{fault_message(*fault)};
    loan_report<books> loan{request, planned, std::get<loan_summary<money>>(summary), {}};
    // Every loan states what it really costs, fees or none: the figure
    // that compares offers.
    loan.apr = yearly_cost_of<books>(loan.plan, request.figures,
                                     request.figures.amount - request.fees.value_or(0.0));
    if (!loan.apr)
        return problem{"no APR can be worked out for these payments and fees"};
    return worked_loan(std::move(loan));
}

template <booking books>
money_of<books> fees_of(const loan_report<books>& loan)
{
    if constexpr (books == booking::whole_cents)
        return loan.request.fees_cents;
    else
        return loan.request.fees.value_or(0.0);
}

std::string money_string(double value)
{
    char text[money_text_size];
    return std::string(money_text(text, value));
}
std::string money_string(cent_count value)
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

bool any_insured(const std::vector<worked_loan>& loans)
{
    bool any = false;
    for (const worked_loan& loan : loans)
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

void write_table(output_buffer& out, const std::vector<worked_loan>& loans,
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

void write_csv(output_buffer& out, const std::vector<worked_loan>& loans,
               const std::vector<break_even>& evens)
{
    bool dated = false;
    for (const worked_loan& loan : loans)
        dated = dated || std::visit([](const auto& l) { return l.request.start.has_value(); }, loan);
    const bool with_pmi = any_insured(loans);
    out.put("loan,amount,rate_percent,payments_per_year,payment,payments,paid,interest,fees,"
            "apr_percent");
    out.put(with_pmi ? ",pmi" : "");
    out.put(dated ? ",paid_off,break_even,break_even_date\n" : ",break_even\n");
    for (std::size_t at = 0; at < loans.size(); ++at) {
        std::visit(
            [&](const auto& loan) {
                const loan_line line = line_of(loan);
                out.put_whole(static_cast<long long>(at + 1));
                out.put(',');
                out.put_money(loan.plan.amount);
                out.put(',');
                out.put_rate(loan.request.figures.rate_percent);
                out.put(',');
                out.put_whole(loan.request.figures.basis.payments_per_year);
                for (const std::string* text : {&line.payment, &line.payments, &line.paid,
                                                &line.interest, &line.fees}) {
                    out.put(',');
                    out.put(*text);
                }
                out.put(',');
                out.put_rate(loan.apr->percent);
                if (with_pmi) {
                    out.put(',');
                    out.put(line.pmi);
                }
                if (dated) {
                    out.put(',');
                    out.put(line.paid_off);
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

void write_json(output_buffer& out, const std::vector<worked_loan>& loans,
                const std::vector<break_even>& evens)
{
    out.put("{\n  \"loans\": [");
    for (std::size_t at = 0; at < loans.size(); ++at) {
        out.put(at > 0 ? ",\n    {\"loan\": " : "\n    {\"loan\": ");
        out.put_whole(static_cast<long long>(at + 1));
        std::visit(
            [&](const auto& loan) {
                const loan_request& asked = loan.request;
                out.put(", \"amount\": ");
                out.put_money(loan.plan.amount);
                out.put(", \"rate_percent\": ");
                out.put_rate(asked.figures.rate_percent);
                out.put(", \"payments_per_year\": ");
                out.put_whole(asked.figures.basis.payments_per_year);
                out.put(", \"rounding\": ");
                out.put(asked.books() == booking::whole_cents ? "\"cents\"" : "\"none\"");
                out.put(", \"payment\": ");
                out.put_money(loan.stated_payment());
                out.put(", \"payments\": ");
                out.put_whole(loan.summary.payments);
                out.put(", \"paid\": ");
                out.put_money(loan.summary.paid);
                out.put(", \"interest\": ");
                out.put_money(loan.summary.interest);
                out.put(", \"fees\": ");
                out.put_money(fees_of(loan));
                out.put(", \"apr_percent\": ");
                out.put_rate(loan.apr->percent);
                out.put(", \"effective_annual_percent\": ");
                out.put_rate(loan.apr->effective_percent);
                if (insured(loan)) {
                    out.put(", \"pmi\": ");
                    out.put_money(units_of(loan.summary.pmi));
                }
                if (const std::optional<civil_date> last = loan.paid_off()) {
                    out.put(", \"paid_off\": \"");
                    out.put_date(*last);
                    out.put('"');
                }
            },
            loans[at]);
        if (at > 0) {
            const break_even& even = evens[at];
            if (!even.reached) {
                out.put(", \"break_even\": null");
            } else {
                out.put(", \"break_even\": {");
                if (even.period > 0) {
                    out.put("\"payment\": ");
                    out.put_whole(even.period);
                }
                if (even.date) {
                    out.put(even.period > 0 ? ", \"date\": \"" : "\"date\": \"");
                    out.put_date(*even.date);
                    out.put('"');
                }
                out.put('}');
            }
        }
        out.put('}');
    }
    out.put("\n  ]\n}\n");
}

} // namespace

std::optional<problem> write_comparison(std::ostream& out, const std::vector<loan_request>& loans,
                                        const report_layout& layout)
{
    std::vector<worked_loan> worked;
    for (std::size_t at = 0; at < loans.size(); ++at) {
        const loan_request& request = loans[at];
        const judged<worked_loan> loan = request.books() == booking::whole_cents
                                             ? work_out<booking::whole_cents>(request)
                                             : work_out<booking::unrounded>(request);
        if (const problem* refused = std::get_if<problem>(&loan))
            return problem{(at > 0 ? "alternative " + std::to_string(at) + ": " : std::string()) +
                           refused->message};
        worked.push_back(std::get<worked_loan>(loan));
    }
    std::vector<break_even> evens(worked.size());
    for (std::size_t at = 1; at < worked.size(); ++at) {
        evens[at] = std::visit(
            [](const auto& first, const auto& other) {
                constexpr booking a = std::decay_t<decltype(first)>::books_of;
                constexpr booking b = std::decay_t<decltype(other)>::books_of;
                return break_even_of<a, b>(first.plan, fees_of(first), other.plan,
                                           fees_of(other));
            },
            worked.front(), worked[at]);
    }
    output_buffer text(out);
    switch (layout.format) {
    case report_format::table:
        write_table(text, worked, evens);
        break;
    case report_format::csv:
        write_csv(text, worked, evens);
        break;
    case report_format::json:
        write_json(text, worked, evens);
        break;
    case report_format::ledger:
    case report_format::beancount:
        // The command line refuses a journal of a comparison.
        break;
    }
    text.flush_all();
    return std::nullopt;
}
