// What a tape's row costs to read: a typical tape of many loans, CSV and
// JSON lines, read from memory to its end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <variant>

#include "tape_records.h"

namespace {

constexpr int rows = 100000;

// Loans as a tape holds them: an id, an amount, a rate and a term.
std::string csv_tape()
{
    std::string text = "loan_id,amount,rate,years\n";
    for (int i = 0; i < rows; ++i)
        text += "LN" + std::to_string(100000 + i) + "," + std::to_string(50000 + 37 * i) + ",6." +
                std::to_string(i % 1000) + "," + std::to_string(10 + i % 21) + "\n";
    return text;
}

std::string json_tape()
{
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += "{\"loan_id\":\"LN" + std::to_string(100000 + i) +
                "\",\"amount\":" + std::to_string(50000 + 37 * i) + ",\"rate\":6." +
                std::to_string(i % 1000) + ",\"years\":" + std::to_string(10 + i % 21) + "}\n";
    return text;
}

void read_all(benchmark::State& state, std::string text)
{
    const std::string name = "tape";
    tape_row row;
    for (auto _ : state) {
        std::FILE* in = fmemopen(text.data(), text.size(), "rb");
        tape_reader reader(in, name);
        long long read = 0;
        for (;;) {
            const judged<bool> got = reader.next(row);
            if (!std::holds_alternative<bool>(got) || !std::get<bool>(got))
                break;
            ++read;
        }
        std::fclose(in);
        if (read != rows)
            state.SkipWithError("the tape was not read to its end");
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

void csv_rows(benchmark::State& state)
{
    read_all(state, csv_tape());
}
BENCHMARK(csv_rows);

void json_rows(benchmark::State& state)
{
    read_all(state, json_tape());
}
BENCHMARK(json_rows);

} // namespace

BENCHMARK_MAIN();
