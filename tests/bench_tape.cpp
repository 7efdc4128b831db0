// What one loan of a tape costs, from its terms to its summary's record, a
// step at a time, against the least a loop can take to book the same loan.
//
// The loans follow the rule of the tape the coming reader is timed on: an
// amount of 10,000.00 to 999,999.99, a rate of 0 % to 12 % in steps of
// 0.125, a term of 10, 15, 20 or 30 years, paid monthly. Each benchmark
// takes the loans in turn, a loan an iteration, so that its time is a
// loan's; run them side by side,
//   ./build/tests/bench_tape --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// and divide each by `tape_floor`.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "judge_loan.h"
#include "plan_of.h"
#include "report.h"
#include "summary_record.h"
#include "totals.h"

namespace {

struct tape_loan {
    long long cents;
    long long milli_percent; // the rate in thousandths of a percent
    int years;
    std::string amount_text;
    std::string rate_text;
    std::string years_text;
};

const std::vector<tape_loan>& tape()
{
    static const std::vector<tape_loan> loans = [] {
        std::mt19937_64 draw(6);
        std::uniform_int_distribution<long long> cents(1'000'000, 99'999'999);
        std::uniform_int_distribution<int> rate_step(0, 96); // 0.125 % apart
        std::uniform_int_distribution<int> term(0, 3);
        constexpr int terms[] = {10, 15, 20, 30};
        std::vector<tape_loan> drawn;
        for (int at = 0; at < 10'000; ++at) {
            tape_loan loan;
            loan.cents = cents(draw);
            loan.milli_percent = 125LL * rate_step(draw);
            loan.years = terms[term(draw)];
            char text[32];
            std::snprintf(text, sizeof text, "%lld.%02lld", loan.cents / 100, loan.cents % 100);
            loan.amount_text = text;
            std::snprintf(text, sizeof text, "%g", static_cast<double>(loan.milli_percent) / 1000.0);
            loan.rate_text = text;
            loan.years_text = std::to_string(loan.years);
            drawn.push_back(loan);
        }
        return drawn;
    }();
    return loans;
}

loan_terms terms_of(const tape_loan& loan, bool cents)
{
    loan_terms terms;
    terms.amount = loan.amount_text;
    terms.rate = loan.rate_text;
    terms.years = loan.years_text;
    terms.cents = cents;
    return terms;
}

// What `-s -f csv` asks to be worked out.
worked_needs summary_needs()
{
    report_layout layout;
    layout.format = report_format::csv;
    layout.summary = true;
    return needs_of(layout);
}

template <booking books>
const loan_report<books>& report_in(const worked_loan& worked)
{
    return std::get<worked_in<books>>(worked.books).loan;
}

// A loan from its terms to its summary's record, as the tape's summary
// makes it. Not inlined, so that valgrind's callgrind counts a loan's
// instructions as this function's, called once a loan.
template <booking books>
[[gnu::noinline]] summary_record<books> summary_from_terms(const tape_loan& loan,
                                                           const worked_needs& needs)
{
    const loan_terms terms = terms_of(loan, books == booking::whole_cents);
    auto judged = judge_loan(terms);
    auto request = std::make_shared<const loan_request>(std::move(std::get<loan_request>(judged)));
    const auto worked = work_out(std::move(request), needs);
    return summary_record_of(report_in<books>(std::get<worked_loan>(worked)));
}

template <booking books>
void whole_loan(benchmark::State& state)
{
    const std::vector<tape_loan>& loans = tape();
    const worked_needs needs = summary_needs();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(summary_from_terms<books>(loans[next++ % loans.size()], needs));
}
BENCHMARK_TEMPLATE(whole_loan, booking::whole_cents);
BENCHMARK_TEMPLATE(whole_loan, booking::unrounded);

// The requests of the tape, judged once, for the steps after judging.
template <booking books>
const std::vector<loan_request>& judged_tape()
{
    static const std::vector<loan_request> requests = [] {
        std::vector<loan_request> judged;
        for (const tape_loan& loan : tape())
            judged.push_back(std::get<loan_request>(judge_loan(terms_of(loan, books == booking::whole_cents))));
        return judged;
    }();
    return requests;
}

template <booking books>
void judging(benchmark::State& state)
{
    const std::vector<tape_loan>& loans = tape();
    std::size_t next = 0;
    for (auto _ : state) {
        const loan_terms terms = terms_of(loans[next++ % loans.size()], books == booking::whole_cents);
        benchmark::DoNotOptimize(judge_loan(terms));
    }
}
BENCHMARK_TEMPLATE(judging, booking::whole_cents);
BENCHMARK_TEMPLATE(judging, booking::unrounded);

// work_out alone, its request made ready before.
template <booking books>
void working_out(benchmark::State& state)
{
    const std::vector<loan_request>& requests = judged_tape<books>();
    const worked_needs needs = summary_needs();
    std::size_t next = 0;
    for (auto _ : state) {
        auto request = std::make_shared<const loan_request>(requests[next++ % requests.size()]);
        benchmark::DoNotOptimize(work_out(std::move(request), needs));
    }
}
BENCHMARK_TEMPLATE(working_out, booking::whole_cents);
BENCHMARK_TEMPLATE(working_out, booking::unrounded);

template <booking books>
void planning(benchmark::State& state)
{
    const std::vector<loan_request>& requests = judged_tape<books>();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plan_of<books>(requests[next++ % requests.size()]));
}
BENCHMARK_TEMPLATE(planning, booking::whole_cents);
BENCHMARK_TEMPLATE(planning, booking::unrounded);

template <booking books>
const std::vector<loan_plan<money_of<books>>>& planned_tape()
{
    static const std::vector<loan_plan<money_of<books>>> plans = [] {
        std::vector<loan_plan<money_of<books>>> planned;
        for (const loan_request& request : judged_tape<books>())
            planned.push_back(std::get<loan_plan<money_of<books>>>(plan_of<books>(request)));
        return planned;
    }();
    return plans;
}

template <booking books>
void summing(benchmark::State& state)
{
    const auto& plans = planned_tape<books>();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(summarize<books>(plans[next++ % plans.size()]));
}
BENCHMARK_TEMPLATE(summing, booking::whole_cents);
BENCHMARK_TEMPLATE(summing, booking::unrounded);

template <booking books>
void recording(benchmark::State& state)
{
    const std::vector<loan_request>& requests = judged_tape<books>();
    std::vector<judged<worked_loan>> worked;
    for (const loan_request& request : requests)
        worked.push_back(work_out(std::make_shared<const loan_request>(request), summary_needs()));
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& loan = report_in<books>(std::get<worked_loan>(worked[next++ % worked.size()]));
        benchmark::DoNotOptimize(summary_record_of(loan));
    }
}
BENCHMARK_TEMPLATE(recording, booking::whole_cents);
BENCHMARK_TEMPLATE(recording, booking::unrounded);

// The yardstick: the tape's own floor (the loop of tape_floor.cpp, beside
// the tape's generator, tape_gen.py: the plain booking of a level monthly
// loan in whole cents that the tape's speed is measured against), its
// arithmetic copied here as it stands.
__extension__ using wide = __int128;

long long half_away(wide num, long long den)
{
    wide q = num / den, r = num % den;
    if (2 * (r < 0 ? -r : r) >= den)
        q += num < 0 ? -1 : 1;
    return static_cast<long long>(q);
}

struct floor_sums {
    long long paid;
    long long interest;
    int payments;
};

[[gnu::noinline]] floor_sums floor_loan(const tape_loan& l)
{
    const int n = l.years * 12;
    const double r = l.milli_percent / 1200000.0;
    const double level = r == 0 ? static_cast<double>(l.cents) / n
                                : l.cents * r / (1 - std::pow(1 + r, -n));
    const long long payment = std::llround(level);
    long long balance = l.cents, paid = 0, interest = 0;
    int k = 0;
    for (k = 1; k <= n && balance > 0; ++k) {
        const long long i = half_away(static_cast<wide>(balance) * l.milli_percent, 1200000);
        long long pay = payment;
        if (k == n || balance + i <= pay)
            pay = balance + i;
        interest += i;
        paid += pay;
        balance += i - pay;
    }
    return {paid, interest, k - 1};
}

// The loop's own figures are the program's for nearly every loan (its
// payment is the annuity's double rounded, where the program's is exact
// near a half cent): `differ` counts the loans whose sums are not.
void tape_floor(benchmark::State& state)
{
    const std::vector<tape_loan>& loans = tape();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(floor_loan(loans[next++ % loans.size()]));
    int differ = 0;
    const worked_needs needs = summary_needs();
    for (const tape_loan& loan : loans) {
        const floor_sums sums = floor_loan(loan);
        const summary_record<booking::whole_cents> record =
            summary_from_terms<booking::whole_cents>(loan, needs);
        if (sums.paid != record.paid || sums.interest != record.interest ||
            sums.payments != record.payments)
            ++differ;
    }
    state.counters["differ"] = differ;
}
BENCHMARK(tape_floor);

} // namespace

BENCHMARK_MAIN();
