#pragma once

// The one table of the names that CSV headers and JSON keys give a loan's
// figures and a history's, each spelled once: two statements of one figure
// cannot call it by two names, and a name changed here changes in every
// format.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "output_buffer.h"

namespace field {

// A loan's figures and its summary.
inline constexpr std::string_view amount = "amount";
inline constexpr std::string_view rate_percent = "rate_percent";
inline constexpr std::string_view years = "years";
inline constexpr std::string_view months = "months";
inline constexpr std::string_view periods = "periods";
inline constexpr std::string_view periods_per_year = "periods_per_year";
inline constexpr std::string_view payments_per_year = "payments_per_year";
inline constexpr std::string_view compounded_per_year = "compounded_per_year";
inline constexpr std::string_view payment = "payment";
inline constexpr std::string_view monthly_payment = "monthly_payment";
inline constexpr std::string_view method = "method";
inline constexpr std::string_view principal_part = "principal_part";
inline constexpr std::string_view flat_interest = "flat_interest";
inline constexpr std::string_view rounding = "rounding";
// A tape's line: the loan's name as its row gives it, and why it is no loan.
inline constexpr std::string_view loan_id = "loan_id";
inline constexpr std::string_view error = "error";
inline constexpr std::string_view extra = "extra";
inline constexpr std::string_view solved = "solved";
inline constexpr std::string_view start = "start";
inline constexpr std::string_view paid_off = "paid_off";
inline constexpr std::string_view day_count = "day_count";
inline constexpr std::string_view loan_date = "loan_date";
inline constexpr std::string_view payments = "payments";
inline constexpr std::string_view paid = "paid";
inline constexpr std::string_view interest = "interest";
inline constexpr std::string_view principal = "principal";
inline constexpr std::string_view totals = "totals";
inline constexpr std::string_view payments_saved = "payments_saved";
inline constexpr std::string_view interest_saved = "interest_saved";
inline constexpr std::string_view holiday_cost = "holiday_cost";
inline constexpr std::string_view fees = "fees";
inline constexpr std::string_view apr_percent = "apr_percent";
inline constexpr std::string_view effective_annual_percent = "effective_annual_percent";

// A home's costs.
inline constexpr std::string_view price = "price";
inline constexpr std::string_view down_payment = "down_payment";
inline constexpr std::string_view escrow = "escrow";
inline constexpr std::string_view pmi = "pmi";
inline constexpr std::string_view total = "total";
inline constexpr std::string_view home_costs = "home_costs";
inline constexpr std::string_view yearly_tax = "yearly_tax";
inline constexpr std::string_view yearly_insurance = "yearly_insurance";
inline constexpr std::string_view monthly_hoa = "monthly_hoa";
inline constexpr std::string_view pmi_rate_percent = "pmi_rate_percent";
inline constexpr std::string_view pmi_until_percent = "pmi_until_percent";
inline constexpr std::string_view pmi_threshold = "pmi_threshold";
inline constexpr std::string_view pmi_premium = "pmi_premium";
inline constexpr std::string_view pmi_payments = "pmi_payments";
inline constexpr std::string_view pmi_stops_at_payment = "pmi_stops_at_payment";
inline constexpr std::string_view pmi_stops_on = "pmi_stops_on";
inline constexpr std::string_view first_payment_cost = "first_payment_cost";
inline constexpr std::string_view tax = "tax";
inline constexpr std::string_view insurance = "insurance";
inline constexpr std::string_view hoa = "hoa";

// A plan that changes.
inline constexpr std::string_view plan = "plan";
inline constexpr std::string_view extras = "extras";
inline constexpr std::string_view lumps = "lumps";
inline constexpr std::string_view rate_changes = "rate_changes";
inline constexpr std::string_view from_month = "from_month";
inline constexpr std::string_view from_period = "from_period";
inline constexpr std::string_view to_month = "to_month";
inline constexpr std::string_view to_period = "to_period";
inline constexpr std::string_view interest_only_months = "interest_only_months";
inline constexpr std::string_view interest_only_periods = "interest_only_periods";
inline constexpr std::string_view balloon_month = "balloon_month";
inline constexpr std::string_view balloon_period = "balloon_period";
inline constexpr std::string_view recast = "recast";
inline constexpr std::string_view holidays = "holidays";
inline constexpr std::string_view scheduled_payments = "scheduled_payments";

// A schedule's rows.
inline constexpr std::string_view period = "period";
inline constexpr std::string_view year = "year";
inline constexpr std::string_view month = "month";
inline constexpr std::string_view date = "date";
inline constexpr std::string_view days = "days";
inline constexpr std::string_view opening_balance = "opening_balance";
inline constexpr std::string_view closing_balance = "closing_balance";
inline constexpr std::string_view schedule = "schedule";

// A comparison, a refinance and a payoff.
inline constexpr std::string_view loan = "loan";
inline constexpr std::string_view loans = "loans";
inline constexpr std::string_view break_even = "break_even";
inline constexpr std::string_view break_even_date = "break_even_date";
inline constexpr std::string_view refinance = "refinance";
inline constexpr std::string_view after_payment = "after_payment";
inline constexpr std::string_view balance = "balance";
inline constexpr std::string_view costs = "costs";
inline constexpr std::string_view new_payment = "new_payment";
inline constexpr std::string_view saving = "saving";
inline constexpr std::string_view old_interest = "old_interest";
inline constexpr std::string_view new_interest = "new_interest";
inline constexpr std::string_view payoff = "payoff";
inline constexpr std::string_view unpaid_interest = "unpaid_interest";

// A payment history: its payments, its years, and where it stands against
// the contract.
inline constexpr std::string_view yearly = "yearly";
inline constexpr std::string_view expected_balance = "expected_balance";
inline constexpr std::string_view ahead = "ahead";
inline constexpr std::string_view ahead_payments = "ahead_payments";

// The punctuation that CSV headers and JSON keys are joined from.
inline constexpr std::string_view comma = ",";
inline constexpr std::string_view open_brace = "{";
inline constexpr std::string_view quote = "\"";
inline constexpr std::string_view quote_colon = "\": ";
inline constexpr std::string_view comma_quote = ", \"";

} // namespace field

// `parts` joined at compile time, so that a row's keys, made of the
// table's names, cost each row no more than a literal would.
template <const std::string_view&... parts>
struct joined {
    static constexpr std::size_t size = (parts.size() + ... + 0);
    static constexpr std::array<char, size + 1> chars = [] {
        std::array<char, size + 1> all{};
        std::size_t at = 0;
        for (const std::string_view part : {parts...}) {
            for (const char c : part)
                all[at++] = c;
        }
        return all;
    }();
    static constexpr std::string_view text{chars.data(), size};
};

// `parts` joined, as a C string: for the tables of keys a row's writer walks.
template <const std::string_view&... parts>
inline constexpr const char* joined_chars = joined<parts...>::chars.data();

// A row's first JSON key, `"name": `, and every other, `, "name": `.
template <const std::string_view& name>
inline constexpr std::string_view first_key = joined<field::quote, name, field::quote_colon>::text;
template <const std::string_view& name>
inline constexpr std::string_view next_key = joined<field::comma_quote, name, field::quote_colon>::text;
template <const std::string_view& name>
inline constexpr const char* next_key_chars = joined_chars<field::comma_quote, name, field::quote_colon>;

// Writes `before`, then `name` as a JSON key: `before"name": `.
inline void put_key(output_buffer& out, std::string_view before, std::string_view name)
{
    out.put(before);
    out.put('"');
    out.put(name);
    out.put(field::quote_colon);
}

// Writes each of `names` after a comma: a CSV header's fields after its first.
inline void put_after_comma(output_buffer& out, std::initializer_list<std::string_view> names)
{
    for (const std::string_view name : names) {
        out.put(',');
        out.put(name);
    }
}
