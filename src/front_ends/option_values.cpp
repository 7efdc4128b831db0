/*
 * Stores the value of one option in the parsed line, chosen by the option's code. Figures, dates
 * and files are kept as typed, named choices are turned into their values at once, and words with
 * a shape are kept only if the shape holds. Problems go through problem_note, which keeps the
 * first and lets the parsing continue. Whether options suit each other is not asked here:
 * combination_problem does that on the finished line.
 */
#include "options.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart_options.h"
#include "messages.h"
#include "option_rules.h"
#include "option_table.h"
#include "option_values.h"
#include "paid_rules.h"
#include "plan_months.h"
#include "refinance_options.h"

namespace {

// An option's value, kept as typed where its shape holds (the last one
// given counts), or the problem of its shape noted.
void take_shaped(std::optional<usage_error> wrong, const char* value, const char*& word,
                 const problem_note& note)
{
    // On a problem the earlier value stays in place; the line is already marked as wrong by the
    // note.
    if (wrong)
        note(std::move(wrong->message));
    else
        word = value;
}

// A plan option's words, kept where their shape holds: each in a list, or
// the last one given.
void take_plan_word(int code, const char* value, std::vector<const char*>& words,
                    const problem_note& note)
{
    // Words pile up in the order typed: -e 100 -e 50@12 keeps both. The type of the target field
    // picks this overload or the next one.
    if (std::optional<usage_error> wrong = shape_problem(long_name_of(code), value))
        note(std::move(wrong->message));
    else
        words.push_back(value);
}

// For a plan option held as a single word: with --balloon given twice, the later well-shaped one
// replaces the earlier.
void take_plan_word(int code, const char* value, const char*& word, const problem_note& note)
{
    take_shaped(shape_problem(long_name_of(code), value), value, word, note);
}

// The choice a name names, or its problem noted.
template <typename T, typename Into>
void take_named(judged<T> named, Into& into, const problem_note& note)
{
    // Into is separate from T because some targets are optionals, such as the day count, and
    // others plain values, such as the format. On a problem the target is left as it was.
    if (problem* wrong = std::get_if<problem>(&named))
        note(std::move(wrong->message));
    else
        into = std::get<T>(named);
}

} // namespace

void take_option(int code, const char* value, parsed_line& line)
{
    const problem_note note{line};
    // Needed here as well as in parse_option, for callers that come straight to this function. An
    // option without a value passes null, which is not an empty value.
    if (noted_empty(code, value, note))
        return;
    switch (code) {
    case 'f':
        return take_named(format_named(value), line.layout.format, note);
    case 'y':
        line.layout.yearly = true;
        return;
    case 'c':
        line.whole_cents = true;
        return;
    case 'e':
        return take_plan_word(code, value, line.plan.extras, note);
    case 'l':
        return take_plan_word(code, value, line.plan.lumps, note);
    case 'r':
        return take_plan_word(code, value, line.plan.rate_changes, note);
    case interest_only_code:
        return take_plan_word(code, value, line.plan.interest_only, note);
    case balloon_code:
        return take_plan_word(code, value, line.plan.balloon, note);
    case holiday_code:
        return take_plan_word(code, value, line.plan.holidays, note);
    case recast_code:
        line.plan.recast = true;
        return;
    // A figure given by name: the last one given counts, as with any option.
    case 'p':
        // Only the pointer is stored, here and for the other words kept as typed, so the text must
        // outlive the line.
        line.payment = value;
        return;
    case amount_code:
        line.amount = value;
        return;
    case rate_code:
        line.rate = value;
        return;
    case years_code:
        line.years = value;
        return;
    case 'm':
        line.months = value;
        return;
    case 'n':
        line.periods = value;
        return;
    case fees_code:
        line.fees = value;
        return;
    case 's':
        // Kept on the line, not in its layout; combination_problem copies it into the layout it
        // judges.
        line.summary = true;
        return;
    case start_code:
        line.start = value;
        return;
    case day_count_code:
        return take_named(convention_named(value), line.convention, note);
    case loan_date_code:
        line.loan_date = value;
        return;
    case payoff_code:
        line.payoff = value;
        return;
    case method_code:
        return take_named(method_named(value), line.method, note);
    case paid_code:
        line.paid = value;
        // Counted because a repeated --paid is refused by paid_problem, unlike the options where
        // the last one given simply counts.
        ++line.paid_given;
        return;
    case history_columns_code: {
        judged<history_columns> named = history_columns_named(value);
        if (problem* wrong = std::get_if<problem>(&named)) {
            note(std::move(wrong->message));
        } else {
            // Both columns are set together or not at all; paid_problem depends on this when it
            // tests the date's column alone before reading the amount's.
            line.history_date_column = std::get<history_columns>(named).date;
            line.history_amount_column = std::get<history_columns>(named).amount;
        }
        return;
    }
    case history_dates_code:
        return take_named(history_dates_named(value), line.history_dates, note);
    case history_no_header_code:
        line.history_no_header = true;
        return;
    // A home's: the last one given counts, as with a figure.
    case price_code:
        line.home.price = value;
        return;
    case down_code:
        line.home.down = value;
        return;
    case tax_code:
        line.home.tax = value;
        return;
    case insurance_code:
        line.home.insurance = value;
        return;
    case hoa_code:
        line.home.hoa = value;
        return;
    case pmi_code:
        line.home.pmi = value;
        return;
    case pmi_until_code:
        line.home.pmi_until = value;
        return;
    case accounts_code:
        line.accounts = value;
        return;
    case commodity_code:
        line.commodity = value;
        return;
    case compare_code:
        // Each comparison's words are kept whole, unparsed and unjudged at this point.
        line.compares.push_back(value);
        return;
    case refinance_code:
        return take_shaped(refinance_shape_problem(value), value, line.refinance, note);
    case size_code:
        return take_shaped(size_shape_problem(value), value, line.size, note);
    case frequency_code:
        return take_named(frequency_named(value), line.basis.payments_per_year, note);
    case compounding_code:
        return take_named(compounding_named(value), line.basis.compounds_per_year, note);
    case 'h':
        line.help = true;
        return;
    case 'V':
        line.version = true;
        return;
    case tape_code:
        // Setting any tape field, with or without the file, makes tape.any() true and so sends
        // combination_problem down its tape branch.
        line.tape.file = value;
        return;
    case tape_columns_code:
        line.tape.columns = value;
        return;
    case tape_no_header_code:
        line.tape.no_header = true;
        return;
    case tape_rows_code:
        line.tape.rows = value;
        return;
    case tape_strict_code:
        line.tape.strict = true;
        return;
    case tape_threads_code:
        line.tape.threads = value;
        return;
    default:
        // A code without a case changes nothing and notes no problem.
        return;
    }
}
