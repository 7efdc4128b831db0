// What the schedule costs: lines per second to a stream that discards them,
// the dialogue's pages and the command line's CSV rows,
// and the money formatting alone, against std::to_chars, snprintf and stream
// insertion.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <vector>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "loan_math.h"
#include "money.h"
#include "pages.h"
#include "report.h"
#include "solve.h"

namespace {

class discard : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize size) override { return size; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// The figures of a long loan: a million at 0.01 % over a century.
constexpr double amount = 1000000.0;
constexpr double annual_rate = 0.01 * one_hundredth;
constexpr int years = 100;
constexpr int lines = years * months_per_year;

void schedule_lines(benchmark::State& state)
{
    discard sink;
    std::ostream out(&sink);
    std::istringstream in; // at its end: every wait returns at once
    const double payment = monthly_payment(amount, years, annual_rate);
    const period_rows<booking::unrounded> months(
        {amount, 0.01, years * months_per_year, payment});
    output_buffer text(out);
    for (auto _ : state) {
        benchmark::DoNotOptimize(write_pages(text, in, months));
        text.flush();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(schedule_lines);

// The same loan as CSV rows from the command line's writer: a first walk over
// the arithmetic, then the rows.
void csv_rows(benchmark::State& state)
{
    discard sink;
    std::ostream out(&sink);
    loan_request loan;
    loan.figures.amount = amount;
    loan.figures.rate_percent = 0.01;
    loan.figures.years = years;
    report_layout layout;
    layout.format = report_format::csv;
    for (auto _ : state)
        benchmark::DoNotOptimize(write_report(out, loan, layout));
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(csv_rows);

// Figures as the schedule meets them: large balances, small interests.
template <typename Format>
void format_figures(benchmark::State& state, Format format)
{
    double value = 123456.789;
    for (auto _ : state) {
        char text[money_text_size + 1];
        benchmark::DoNotOptimize(format(text, value));
        value = value * 0.999 + 0.01;
        if (value < 1.0)
            value = 123456.789;
    }
    state.SetItemsProcessed(state.iterations());
}

void money_format_money(benchmark::State& state)
{
    format_figures(state, [](char* text, double value) {
        return format_money(text, text + money_text_size, value);
    });
}
BENCHMARK(money_format_money);

void money_to_chars(benchmark::State& state)
{
    format_figures(state, [](char* text, double value) {
        return std::to_chars(text, text + money_text_size, value, std::chars_format::fixed, 2).ptr;
    });
}
BENCHMARK(money_to_chars);

void money_snprintf(benchmark::State& state)
{
    format_figures(state, [](char* text, double value) {
        return std::snprintf(text, money_text_size + 1, "%.2f", value);
    });
}
BENCHMARK(money_snprintf);

void money_stream_insertion(benchmark::State& state)
{
    discard sink;
    std::ostream out(&sink);
    out << std::fixed << std::setprecision(2);
    format_figures(state, [&out](char*, double value) { return &(out << value); });
}
BENCHMARK(money_stream_insertion);

} // namespace

BENCHMARK_MAIN();

// The rate search over a sweep of loans like the tests': each solve, and the
// most payments any one of them worked out.
void rate_search(benchmark::State& state)
{
    std::mt19937_64 draw(20261215);
    std::uniform_real_distribution<double> log_amount(2.0, 9.0);
    std::uniform_real_distribution<double> rate(-20.0, 40.0);
    std::uniform_int_distribution<int> months(1, 600);
    struct loan {
        double amount;
        double payment;
        int months;
    };
    std::vector<loan> loans;
    for (int at = 0; at < 3000; ++at) {
        const double amount = std::pow(10.0, log_amount(draw));
        const int term = months(draw);
        loans.push_back({amount, level_payment(amount, monthly_rate_of(rate(draw) / 100.0), term),
                         term});
    }
    int worst = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const loan& l = loans[next++ % loans.size()];
        int steps = 0;
        benchmark::DoNotOptimize(solve_rate(l.amount, l.payment, l.months, rate_basis(), &steps));
        worst = std::max(worst, steps);
    }
    state.counters["worst_steps"] = worst;
}
BENCHMARK(rate_search);
