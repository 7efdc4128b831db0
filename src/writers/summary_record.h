#pragma once

#include <optional>
#include <string_view>

#include "loan_report.h"
#include "record_writer.h"

// A loan's summary as one record: a fixed, flat set of typed fields whose
// names say nothing of the loan's frequency, filled once from the worked
// loan. Each format presents it under its own names and nesting; the manual
// lists the fields (under "Command line").
template <booking books>
struct summary_record {
    using money = money_of<books>;

    money amount{};
    double rate_percent = 0.0;            // as given, or as solved
    std::optional<int> years;             // where the term was given in years
    long long periods = 0;                // the term, in payments
    int periods_per_year = 0;
    std::optional<int> compounded_per_year; // where interest compounds otherwise
    money payment{};                      // the payment the loan is stated by
    std::string_view method;              // "level", "equal-principal" or "flat"
    std::optional<money> principal_part;  // an equal-principal loan's
    std::optional<money> flat_interest;   // a flat loan's, over its whole term
    std::string_view rounding;            // "none", or "cents" in whole cents
    money extra{};                        // prepaid with the first payment
    std::optional<std::string_view> solved; // "amount", "rate" or "term"
    std::optional<civil_date> start;      // the first payment's date
    std::optional<civil_date> paid_off;   // the last payment's date
    std::optional<std::string_view> day_count; // by the day: the convention
    std::optional<civil_date> loan_date;
    std::optional<cent_count> price;      // a home's, where given
    std::optional<cent_count> down_payment;
    long long payments = 0;               // made: a holiday's periods are none
    money paid{};
    money interest{};
    money principal{};
    std::optional<long long> payments_saved; // with prepayments, against none
    std::optional<money> interest_saved;
    std::optional<money> holiday_cost;    // the interest the holidays add
    std::optional<money> fees;            // where given
    std::optional<double> apr_percent;    // with fees, or a flat rate
    std::optional<double> effective_annual_percent;
    std::optional<cent_count> escrow;     // with a home's costs, their sums
    std::optional<cent_count> pmi;
    std::optional<cent_count> total;      // the payments and both
};

// The summary of `loan`, worked out: its totals summed, and what prepaying
// saves, the holidays cost and the APR where they apply.
template <booking books>
summary_record<books> summary_record_of(const loan_report<books>& loan);

// Hands `take` every field of `summary` under its own name, in the order of
// the struct and the manual, those a loan may lack as std::optional: the
// same names, in the same order, for every loan, so that many loans'
// summaries stand under one CSV header.
template <booking books, typename Take>
void each_summary_field(const summary_record<books>& summary, Take take)
{
    take(field::amount, summary.amount);
    take(field::rate_percent, record::given_rate{summary.rate_percent});
    take(field::years, summary.years);
    take(field::periods, summary.periods);
    take(field::periods_per_year, summary.periods_per_year);
    take(field::compounded_per_year, summary.compounded_per_year);
    take(field::payment, summary.payment);
    take(field::method, summary.method);
    take(field::principal_part, summary.principal_part);
    take(field::flat_interest, summary.flat_interest);
    take(field::rounding, summary.rounding);
    take(field::extra, summary.extra);
    take(field::solved, summary.solved);
    take(field::start, summary.start);
    take(field::paid_off, summary.paid_off);
    take(field::day_count, summary.day_count);
    take(field::loan_date, summary.loan_date);
    take(field::price, summary.price);
    take(field::down_payment, summary.down_payment);
    take(field::payments, summary.payments);
    take(field::paid, summary.paid);
    take(field::interest, summary.interest);
    take(field::principal, summary.principal);
    take(field::payments_saved, summary.payments_saved);
    take(field::interest_saved, summary.interest_saved);
    take(field::holiday_cost, summary.holiday_cost);
    take(field::fees, summary.fees);
    const auto found = [](std::optional<double> percent) {
        return percent ? std::optional<record::found_rate>(record::found_rate{*percent})
                       : std::nullopt;
    };
    take(field::apr_percent, found(summary.apr_percent));
    take(field::effective_annual_percent, found(summary.effective_annual_percent));
    take(field::escrow, summary.escrow);
    take(field::pmi, summary.pmi);
    take(field::total, summary.total);
}
