#include "tape.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <streambuf>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "command_line.h"
#include "field_names.h"
#include "judge_loan.h"
#include "line_terms.h"
#include "option_rules.h"
#include "option_table.h"
#include "report.h"
#include "summary_record.h"
#include "tape_columns.h"
#include "tape_lines.h"
#include "tape_records.h"
#include "tape_settings.h"
#include "tape_worker.h"

namespace {

// Rows read before they are worked: enough to share among the threads,
// few enough that memory does not grow with the tape.
constexpr std::size_t batch_rows = 8192;

// Text written to a string, a thread's share of a batch's lines.
class string_sink : public std::streambuf {
public:
    std::string text;

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            text.push_back(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* from, std::streamsize count) override
    {
        text.append(from, static_cast<std::size_t>(count));
        return count;
    }
};

// A thread's worker and where its lines go.
struct worker_slot {
    loan_worker worker;
    string_sink sink;
    std::ostream stream{&sink};
    output_buffer buffer{stream};
    std::size_t worked = 0;
    std::optional<std::size_t> refused_at; // with --tape-strict, the row that stopped it

    explicit worker_slot(const tape_settings& settings) : worker(settings) {}

    // Works rows [from, to) into `out`, stopping at a refused one where
    // the tape is strict.
    void work(std::vector<tape_row>& rows, std::size_t from, std::size_t to, output_buffer& out,
              bool strict)
    {
        refused_at.reset();
        for (std::size_t at = from; at < to; ++at) {
            ++worked;
            if (!worker.write(rows[at], out) && strict) {
                refused_at = at;
                return;
            }
        }
    }
};

} // namespace

std::optional<usage_error> tape_usage_problem(const parsed_line& line)
{
    const tape_words& tape = line.tape;
    if (tape.file == nullptr) {
        const char* const needing = tape.columns != nullptr ? "--tape-columns"
                                    : tape.rows != nullptr    ? "--tape-rows"
                                    : tape.threads != nullptr ? "--tape-threads"
                                    : tape.no_header        ? "--tape-no-header"
                                                            : "--tape-strict";
        return usage_error{std::string(needing) + " needs --tape: it is a rule of a tape's"};
    }
    if (!line.operands.empty())
        return usage_error{"extra operand " + quoted(line.operands.front()) +
                           "; with --tape each loan's figures are its row's"};
    const judged<rows_kind> rows = rows_named(tape.rows);
    if (const problem* wrong = std::get_if<problem>(&rows))
        return usage_error{wrong->message};
    if (tape.rows != nullptr && line.layout.format == report_format::json)
        return usage_error{"--tape-rows with --format=json: the rows of every loan stand "
                           "under one CSV header"};
    if (threads_of(tape.threads) == 0)
        return usage_error{"invalid --tape-threads " + quoted(tape.threads) +
                           "; give a whole number from 1 to " + std::to_string(most_threads)};
    return std::nullopt;
}

tape_run run_tape(const parsed_line& line, std::ostream& out, std::ostream& err)
{
    const std::string path = line.tape.file;
    if (path == "-")
        return run_tape_from(stdin, "standard input", line, out, err);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    tape_run run;
    run.status = 1;
    if (!file) {
        tell(err, quoted(path) + ": " + std::strerror(errno));
        return run;
    }
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        tell(err, quoted(path) + ": is a directory, not a tape of loans");
        return run;
    }
    return run_tape_from(file.get(), path, line, out, err);
}

tape_run run_tape_from(std::FILE* in, const std::string& name, const parsed_line& line,
                       std::ostream& out, std::ostream& err, tape_taker* taker)
{
    tape_run run;
    tape_settings settings = settings_of(line);
    const int thread_count = threads_of(line.tape.threads);
    tape_reader reader(in, name, columns_named(line.tape.columns));
    std::optional<problem> failure;
    try {
        output_buffer buffer(out);
        failure = reader.start();
        if (!failure)
            failure = add_uses(reader.columns(), 0, settings.uses);
        if (failure) {
            // Nothing is written for a tape whose columns make no loans.
            if (failure->message.rfind(name, 0) != 0)
                failure->message = name + ": " + failure->message;
            tell(err, failure->message);
            run.status = 1;
            return run;
        }
        // The header waits for the first rows: a JSON tape's keys are its
        // columns, and a key that is none is refused before anything is written.
        bool begun = false;
        std::vector<std::unique_ptr<worker_slot>> slots;
        for (int made = 0; made < thread_count; ++made) {
            slots.push_back(std::make_unique<worker_slot>(settings));
            if (taker != nullptr)
                slots.back()->worker.take_records(taker->records(made));
        }
        // Two batches: while the threads work one, the next is read.
        std::vector<tape_row> batches[2] = {std::vector<tape_row>(batch_rows),
                                            std::vector<tape_row>(batch_rows)};
        // A batch read: its rows, and why reading stopped short of full.
        struct batch_read {
            std::size_t count = 0;
            bool ended = false;
            bool column_refused = false;
            std::optional<problem> failure;
        };
        // Reads into `rows` from `read.count` until it is full or the tape
        // ends or fails. A JSON tape's new key is a new column, judged
        // before its row; where `ahead`, threads are reading the table of
        // columns, so reading stops at that row, to go on once they are done.
        const auto fill = [&](std::vector<tape_row>& rows, batch_read& read, bool ahead) {
            while (read.count < batch_rows && !read.ended && !read.failure &&
                   !read.column_refused) {
                const std::size_t known = settings.uses.size();
                if (reader.columns().size() > known) {
                    if (ahead)
                        return; // rows[read.count] waits for its columns
                    if (std::optional<problem> wrong =
                            add_uses(reader.columns(), known, settings.uses)) {
                        read.failure = problem{name + ": line " +
                                               std::to_string(rows[read.count].line) + ": " +
                                               wrong->message};
                        read.column_refused = true;
                        return;
                    }
                    ++read.count;
                    continue;
                }
                judged<bool> got = reader.next(rows[read.count]);
                if (problem* wrong = std::get_if<problem>(&got))
                    read.failure = std::move(*wrong);
                else if (!std::get<bool>(got))
                    read.ended = true;
                else if (reader.columns().size() == known)
                    ++read.count;
                // else: the row just read gave a new key, judged above.
            }
        };
        int current = 0;
        batch_read now;
        fill(batches[current], now, false);
        for (;;) {
            if (now.column_refused && !begun) {
                failure = std::move(now.failure);
                break;
            }
            if (!begun && !settings.json && !line.tape.no_header)
                put_header(buffer, settings.rows);
            begun = true;
            std::vector<tape_row>& rows = batches[current];
            const std::size_t count = now.count;
            const bool more = !now.ended && !now.failure;
            batch_read next;
            std::optional<std::size_t> refused_at;
            if (taker != nullptr && (thread_count == 1 || count < 2)) {
                worker_slot& only = *slots.front();
                only.sink.text.clear();
                only.work(rows, 0, count, only.buffer, settings.strict);
                only.buffer.flush_all();
                taker->take(0, only.sink.text);
                taker->end_batch(1);
                refused_at = only.refused_at;
            } else if (thread_count == 1 || count < 2) {
                worker_slot& only = *slots.front();
                only.work(rows, 0, count, buffer, settings.strict);
                refused_at = only.refused_at;
            } else {
                std::vector<std::thread> threads;
                const auto share = [&](int slot) {
                    return count * static_cast<std::size_t>(slot) /
                           static_cast<std::size_t>(thread_count);
                };
                const auto work = [&](int slot) {
                    worker_slot& mine = *slots[static_cast<std::size_t>(slot)];
                    mine.sink.text.clear();
                    mine.work(rows, share(slot), share(slot + 1), mine.buffer, settings.strict);
                    mine.buffer.flush_all();
                    if (taker != nullptr)
                        taker->take(slot, mine.sink.text);
                };
                for (int slot = 0; slot < thread_count; ++slot)
                    threads.emplace_back(work, slot);
                if (more)
                    fill(batches[1 - current], next, true);
                for (std::thread& thread : threads)
                    thread.join();
                int taken = 0;
                for (const std::unique_ptr<worker_slot>& slot : slots) {
                    if (taker == nullptr)
                        buffer.put(slot->sink.text);
                    ++taken;
                    if (slot->refused_at) {
                        refused_at = slot->refused_at;
                        break;
                    }
                }
                if (taker != nullptr)
                    taker->end_batch(taken);
            }
            if (refused_at) {
                const worker_slot* refusing = nullptr;
                for (const std::unique_ptr<worker_slot>& slot : slots) {
                    if (slot->refused_at == refused_at)
                        refusing = slot.get();
                }
                failure = problem{name + ": line " + std::to_string(rows[*refused_at].line) +
                                  ": " + refusing->worker.refusal()};
            }
            buffer.flush();
            if (failure)
                break;
            if (!more) {
                failure = std::move(now.failure);
                break;
            }
            // What was read ahead, and the rest of its batch now that the
            // threads are done with the table of columns.
            current = 1 - current;
            now = std::move(next);
            fill(batches[current], now, false);
        }
        buffer.flush_all();
        for (const std::unique_ptr<worker_slot>& slot : slots)
            run.threads_worked += slot->worked > 0 ? 1 : 0;
    } catch (const output_failure& wrong) {
        failure = problem{write_error(wrong.reason)};
    }
    if (failure) {
        tell(err, failure->message);
        run.status = 1;
    }
    return run;
}
