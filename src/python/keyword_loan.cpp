/*
 * Turns options given by name into the same parsed line the command line produces, then into a
 * loan. The keyword_line constructor looks up each name, checks that it is allowed and has a value
 * where one is needed, and hands it to take_option; it stops at the first problem. keyword_loan
 * then checks how the options go together and has the loan judged. The parsed line points into
 * strings the keyword_line owns, so it must not be used after that object is gone.
 */
#include "keyword_loan.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "judge_loan.h"
#include "line_terms.h"
#include "option_rules.h"
#include "option_table.h"
#include "tape_columns.h"

namespace {

// The options of one loan are those a tape's rows take, and for one loan
// alone its payment history's too; whatever states more than one loan, a
// statement other than the schedule, or how the output looks is none.
constexpr int history_codes[] = {paid_code, history_columns_code, history_dates_code,
                                 history_no_header_code};
// Options of a loan that a tape's rules refuse beside it, in the command
// line's words, as they do there.
constexpr int refused_by_tapes[] = {payoff_code, refinance_code, compare_code};

template <std::size_t count>
bool among(const int (&codes)[count], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// The codes named here are the options given without a value. The constructor refuses a mismatch
// either way, so an option of this sort must be listed here or it can be given only with a value.
bool takes_value(int code) { return code != 'c' && code != recast_code && code != history_no_header_code; }

} // namespace

// A deque does not move its elements when one is added at the end, so pointers handed out earlier
// stay valid. In a vector, growth would move the strings, and a short string's characters move
// with it.
const char* keyword_line::keep(std::string text)
{
    words_.push_back(std::move(text));
    return words_.back().c_str();
}

keyword_line::keyword_line(const std::vector<keyword_option>& options, keyword_use use)
{
    for (const keyword_option& option : options) {
        std::string name = option.name;
        // Keywords use '_' where the long options use '-': "rate_change" is looked up as
        // "rate-change".
        std::replace(name.begin(), name.end(), '_', '-');
        // The loop variable `option` hides the type of that name, hence the `::`. The table ends
        // with a null name, and only a full match counts, so a shortened name is not found and
        // gives code 0.
        const ::option* known = long_options;
        while (known->name != nullptr && name != known->name)
            ++known;
        const int code = known->name != nullptr ? known->val : 0;
        // The options in refused_by_tapes are let through for a tape on purpose: they get past the
        // name check here so that the tape's own rules can refuse them later.
        const bool allowed = describes_one_loan(code) || among(history_codes, code) ||
                           (use == keyword_use::tape_defaults && among(refused_by_tapes, code));
        if (code == 0 || !allowed) {
            problem_ = keyword_problem{
                "unexpected keyword " + quoted(option.name) +
                    (code == 0 ? ": it names no option of a loan"
                               : ": --" + name + " is no option of " +
                                     (use == keyword_use::one_loan ? "one loan's schedule"
                                                                   : "every loan of a tape")),
                true};
            return;
        }
        if (takes_value(code) != option.value.has_value()) {
            problem_ = keyword_problem{"keyword " + quoted(option.name) +
                                           (option.value ? " is yes or no" : " needs a value"),
                                       true};
            return;
        }
        if (option.value && option.value->empty()) {
            problem_ = keyword_problem{"option \"--" + name + "\" needs a value", false};
            return;
        }
        // The code is noted in `given` as well as handed to take_option, in the order the keywords
        // came. The value goes through keep() so that what line_ points at lives as long as the
        // line.
        line_.given.push_back(code);
        take_option(code, option.value ? keep(*option.value) : nullptr, line_);
        if (line_.problem) {
            problem_ = keyword_problem{line_.problem->message, false};
            return;
        }
    }
}

std::variant<loan_request, keyword_problem, loan_refusal> keyword_loan(keyword_line& keywords)
{
    // The checks run from the narrowest to the widest, and the first to fail is the one reported:
    // single keywords, then their combination, then the figures, then the loan as a whole. A line
    // with a problem was left half filled by the constructor, so it must not reach terms_of.
    if (keywords.problem())
        return *keywords.problem();
    const parsed_line& line = keywords.line();
    const loan_terms terms = terms_of(line);
    std::optional<usage_error> wrong = combination_problem(line, terms);
    if (!wrong)
        wrong = figures_problem(line);
    if (wrong)
        return keyword_problem{wrong->message, false};
    judged<loan_request, loan_refusal> judged = judge_loan(terms);
    if (loan_refusal* refused = std::get_if<loan_refusal>(&judged))
        return std::move(*refused);
    return std::move(std::get<loan_request>(judged));
}

// The name goes into the "refused" tuple that module.cpp returns, so changing a string here
// changes what Python code sees. The switch has no default, which lets a compiler warn when a new
// kind is left out.
const char* kind_name(refusal_kind kind)
{
    switch (kind) {
    case refusal_kind::not_a_number:
        return "not_a_number";
    case refusal_kind::not_whole:
        return "not_whole";
    case refusal_kind::out_of_range:
        return "out_of_range";
    case refusal_kind::below_zero:
        return "below_zero";
    case refusal_kind::not_a_date:
        return "not_a_date";
    case refusal_kind::beyond_cents:
        return "beyond_cents";
    case refusal_kind::no_payment:
        return "no_payment";
    case refusal_kind::conflict:
        return "conflict";
    }
    return "conflict";
}

// Gives the keyword spelling, with '_' rather than '-'. A null result, for `none`, becomes
// Python's None in module.cpp.
const char* keyword_of(loan_term term)
{
    switch (term) {
    case loan_term::none:
        return nullptr;
    case loan_term::amount:
        return "amount";
    case loan_term::rate:
        return "rate";
    case loan_term::years:
        return "years";
    case loan_term::months:
        return "months";
    case loan_term::periods:
        return "periods";
    case loan_term::payment:
        return "payment";
    case loan_term::fees:
        return "fees";
    case loan_term::start:
        return "start";
    case loan_term::loan_date:
        return "loan_date";
    case loan_term::day_count:
        return "day_count";
    case loan_term::payoff:
        return "payoff";
    case loan_term::extra:
        return "extra";
    case loan_term::lump:
        return "lump";
    case loan_term::rate_change:
        return "rate_change";
    case loan_term::interest_only:
        return "interest_only";
    case loan_term::balloon:
        return "balloon";
    case loan_term::holiday:
        return "holiday";
    case loan_term::recast:
        return "recast";
    case loan_term::refinance:
        return "refinance";
    case loan_term::paid:
        return "paid";
    case loan_term::price:
        return "price";
    case loan_term::down:
        return "down";
    case loan_term::tax:
        return "tax";
    case loan_term::insurance:
        return "insurance";
    case loan_term::hoa:
        return "hoa";
    case loan_term::pmi:
        return "pmi";
    case loan_term::pmi_until:
        return "pmi_until";
    case loan_term::cents:
        return "cents";
    case loan_term::frequency:
        return "frequency";
    case loan_term::compounding:
        return "compounding";
    case loan_term::method:
        return "method";
    }
    return nullptr;
}
