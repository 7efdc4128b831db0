// What the schedule costs: lines per second to a stream that discards them,
// the dialogue's pages and the command line's CSV rows,
// and the money formatting alone, against std::to_chars, snprintf and stream
// insertion.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "loan_math.h"
#include "money.h"
#include "pages.h"
#include "report.h"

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
    const loan_months<booking::unrounded> months(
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
