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

namespace {

// The most threads a tape is worked on: past the machine's cores they only
// take turns.
constexpr int most_threads = 256;

// Rows read before they are worked: enough to share among the threads,
// few enough that memory does not grow with the tape.
constexpr std::size_t batch_rows = 8192;

int threads_of(const char* word)
{
    if (word == nullptr)
        return 1;
    int count = 0;
    for (const char* at = word; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || count > most_threads)
            return 0;
        count = count * 10 + (*at - '0');
    }
    return count <= most_threads ? count : 0;
}

// What every worker reads of the tape, set before the first row.
struct tape_settings {
    parsed_line defaults; // each row's options start as the command line's
    std::vector<column_use> uses;
    report_layout layout; // as -s -f json states one loan, or -f csv its rows
    bool json = false;
    rows_kind rows = rows_kind::none;
    bool strict = false;
    // A CSV line's fields after `error` where a loan is refused, in either
    // books: all empty but the rounding.
    std::string refused_tail[2];
};

// Works the rows it is given into their lines, one loan at a time, reusing
// its options from row to row.
class loan_worker {
public:
    explicit loan_worker(const tape_settings& settings) : settings_(settings) {}

    // Writes the line of `row`, whose texts it may change; false for a loan
    // refused, whose message refusal() then holds, and whose line is
    // written only where the tape goes on.
    bool write(tape_row& row, output_buffer& out)
    {
        take_row(row);
        refusal_.clear();
        if (work(out))
            return true;
        if (!settings_.strict)
            put_refused(out);
        return false;
    }

    const std::string& refusal() const { return refusal_; }

private:
    void note(std::string message)
    {
        if (!line_.problem)
            line_.problem = usage_error{std::move(message)};
    }

    std::vector<const char*>& values_of(int code)
    {
        switch (code) {
        case 'e':
            return line_.plan.extras;
        case 'l':
            return line_.plan.lumps;
        case 'r':
            return line_.plan.rate_changes;
        default:
            return line_.plan.holidays;
        }
    }

    void take_flag(int code, const std::string& text)
    {
        bool given = false;
        if (text == "yes" || text == "true" || text == "1")
            given = true;
        else if (text != "no" && text != "false" && text != "0")
            return note(std::string("--") + long_name_of(code) +
                        " is yes, no, true, false, 1 or 0, not " + quoted(text));
        (code == 'c' ? line_.whole_cents : line_.plan.recast) = given;
    }

    // The row's options over the command line's: a group the row gives
    // replaces the line's, each option it gives the line's own.
    void take_row(tape_row& row)
    {
        line_ = settings_.defaults;
        id_ = no_id;
        const std::size_t count = std::min(row.fields.size(), settings_.uses.size());
        bool term = false;
        bool figures = false;
        for (std::size_t at = 0; at < count; ++at) {
            if (row.fields[at].empty())
                continue;
            term = term || settings_.uses[at].group == column_group::term;
            figures = figures || settings_.uses[at].group == column_group::figures;
        }
        if (term)
            line_.years = line_.months = line_.periods = nullptr;
        if (figures)
            line_.amount = line_.rate = line_.payment = line_.home.price = line_.home.down =
                nullptr;
        for (std::size_t at = 0; at < count; ++at) {
            std::string& text = row.fields[at];
            if (text.empty())
                continue;
            const column_use& use = settings_.uses[at];
            switch (use.kind) {
            case column_kind::loan_id:
                id_ = text;
                break;
            case column_kind::single:
                take_option(use.code, text.c_str(), line_);
                break;
            case column_kind::flag:
                take_flag(use.code, text);
                break;
            case column_kind::repeated: {
                values_of(use.code).clear();
                // Each value ends where the next begins: the text is the row's.
                std::size_t from = 0;
                for (std::size_t end = text.find(';'); end != std::string::npos;
                     end = text.find(';', from)) {
                    text[end] = '\0';
                    take_option(use.code, text.c_str() + from, line_);
                    from = end + 1;
                }
                take_option(use.code, text.c_str() + from, line_);
                break;
            }
            }
        }
    }

    // The loan's line, or false with its refusal: what the command line says
    // of the same words alone, in the same order.
    bool work(output_buffer& out)
    {
        if (!line_.problem)
            line_.problem = combination_problem(line_);
        if (!line_.problem)
            line_.problem = figures_problem(line_);
        if (line_.problem) {
            refusal_ = std::move(line_.problem->message);
            return false;
        }
        judged<loan_request, loan_refusal> judged = judge_loan(terms_of(line_));
        if (loan_refusal* refused = std::get_if<loan_refusal>(&judged)) {
            refusal_ = std::move(refused->message);
            return false;
        }
        const loan_request& request = std::get<loan_request>(judged);
        if (settings_.rows != rows_kind::none)
            return put_schedule(request, out);
        const bool worked = request.books() == booking::whole_cents
                                ? put_summary<booking::whole_cents>(request, out)
                                : put_summary<booking::unrounded>(request, out);
        if (!worked)
            refusal_ += months_instead(request, settings_.layout);
        return worked;
    }

    // The loan's rows, as -f csv (and -y) work it out alone.
    bool put_schedule(const loan_request& request, output_buffer& out)
    {
        const judged<worked_loan> worked =
            work_out(std::make_shared<const loan_request>(request), needs_of(settings_.layout));
        if (const problem* refused = std::get_if<problem>(&worked)) {
            refusal_ = refused->message + months_instead(request, settings_.layout);
            return false;
        }
        std::visit([&](const auto& in) { put_rows(out, id_, in.loan, settings_.rows); },
                   std::get<worked_loan>(worked).books);
        return true;
    }

    template <booking books>
    bool put_summary(const loan_request& request, output_buffer& out)
    {
        judged<summary_record<books>> summary = summary_of<books>(request);
        if (problem* refused = std::get_if<problem>(&summary)) {
            refusal_ = std::move(refused->message);
            return false;
        }
        const auto each = [&](auto take) {
            each_summary_field(std::get<summary_record<books>>(summary), take);
        };
        if (settings_.json) {
            put_opening(out);
            record::put_json_members(out, ", ", ", ", each);
            out.put("}\n");
        } else {
            put_csv_text(out, id_);
            out.put(",,");
            record::put_csv_values(out, each);
        }
        return true;
    }

    void put_opening(output_buffer& out)
    {
        put_key(out, "{", field::loan_id);
        put_json_text(out, id_);
    }

    void put_refused(output_buffer& out)
    {
        if (settings_.json) {
            put_opening(out);
            put_key(out, ", ", field::error);
            put_json_text(out, refusal_);
            put_key(out, ", ", field::rounding);
            put_json_text(out, rounding_of(line_.whole_cents));
            out.put("}\n");
        } else {
            put_csv_text(out, id_);
            out.put(',');
            put_csv_text(out, refusal_);
            if (settings_.rows != rows_kind::none)
                out.put(settings_.refused_tail[0]);
            else
                out.put(settings_.refused_tail[line_.whole_cents ? 1 : 0]);
        }
    }

    // A row without an id has an empty one, of a text that is there.
    static constexpr std::string_view no_id = "";

    const tape_settings& settings_;
    parsed_line line_;
    std::string_view id_ = no_id;
    std::string refusal_;
};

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

// The tape's settings from the command line's words: its options every
// loan's, judged as -s -f json judges one loan.
tape_settings settings_of(const parsed_line& line)
{
    tape_settings settings;
    settings.json = line.layout.format == report_format::json;
    settings.strict = line.tape.strict;
    settings.rows = std::get<rows_kind>(rows_named(line.tape.rows));
    settings.defaults = line;
    parsed_line& defaults = settings.defaults;
    defaults.tape = tape_words();
    defaults.given.clear();
    const bool summary = settings.rows == rows_kind::none;
    defaults.layout.format = summary ? report_format::json : report_format::csv;
    defaults.layout.yearly = settings.rows == rows_kind::years;
    defaults.summary = summary;
    settings.layout = defaults.layout;
    settings.layout.summary = summary;
    for (const bool cents : {false, true})
        settings.refused_tail[cents ? 1 : 0] = refused_fields(settings.rows, cents);
    return settings;
}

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
                       std::ostream& out, std::ostream& err)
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
        for (int made = 0; made < thread_count; ++made)
            slots.push_back(std::make_unique<worker_slot>(settings));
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
            if (thread_count == 1 || count < 2) {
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
                };
                for (int slot = 0; slot < thread_count; ++slot)
                    threads.emplace_back(work, slot);
                if (more)
                    fill(batches[1 - current], next, true);
                for (std::thread& thread : threads)
                    thread.join();
                for (const std::unique_ptr<worker_slot>& slot : slots) {
                    buffer.put(slot->sink.text);
                    if (slot->refused_at) {
                        refused_at = slot->refused_at;
                        break;
                    }
                }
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
