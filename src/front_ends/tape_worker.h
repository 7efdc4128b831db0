#pragma once

// One row of a tape worked into its line: the row's options over the
// command line's, judged by the command line's rules and tables, and the
// loan's summary, schedule or refusal written. Each thread works its rows
// with a worker of its own, which keeps its options from row to row.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "command_line.h"
#include "field_names.h"
#include "judge_loan.h"
#include "line_terms.h"
#include "option_rules.h"
#include "option_table.h"
#include "options.h"
#include "record_writer.h"
#include "report.h"
#include "summary_record.h"
#include "tape_columns.h"
#include "tape_lines.h"
#include "tape.h"
#include "tape_records.h"
#include "tape_settings.h"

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

    // Where its loans' summaries go as records instead of lines, or null.
    void take_records(summary_taker* records) { records_ = records; }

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
        const loan_terms terms = terms_of(line_);
        if (!line_.problem)
            line_.problem = combination_problem(line_, terms);
        if (!line_.problem)
            line_.problem = figures_problem(line_);
        if (line_.problem) {
            refusal_ = std::move(line_.problem->message);
            return false;
        }
        judged<loan_request, loan_refusal> judged = judge_loan(terms);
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
        if (records_ != nullptr) {
            records_->summary(id_, std::get<summary_record<books>>(summary));
            return true;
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
        if (records_ != nullptr && settings_.rows == rows_kind::none) {
            records_->refused(id_, refusal_, line_.whole_cents);
            return;
        }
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
    summary_taker* records_ = nullptr;
};
