#include "comparison.h"

#include <memory>
#include <string>
#include <variant>

#include "compared_loans.h"
#include "report.h"

std::optional<problem> write_comparison(std::ostream& out, const std::vector<loan_request>& loans,
                                        const report_layout& layout)
{
    // Every loan states what it really costs, fees or none: the figure that
    // compares offers. What a loan's prepayments save is not compared.
    worked_needs needs;
    needs.savings = false;
    needs.apr = true;
    std::vector<worked_loan> kept; // what the loans compared point into
    std::vector<compared_loan> worked;
    kept.reserve(loans.size());
    for (std::size_t at = 0; at < loans.size(); ++at) {
        judged<worked_loan> loan = work_out(std::make_shared<const loan_request>(loans[at]), needs);
        if (const problem* refused = std::get_if<problem>(&loan))
            return problem{(at > 0 ? "alternative " + std::to_string(at) + ": " : std::string()) +
                           refused->message};
        kept.push_back(std::move(std::get<worked_loan>(loan)));
        worked.push_back(std::visit([](const auto& in) { return compared_loan(in.loan); },
                                    kept.back().books));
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
    write_compared(text, worked, evens, layout);
    text.flush_all();
    return std::nullopt;
}
