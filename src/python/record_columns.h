#pragma once

// A tape's summaries put in its columns as their records come, typed: each
// field as the CSV prints it, without the text printed and read back.
// Money unrounded is the figure printed (its digits are made as the CSV's
// are), a rate its printed digits' float, whole cents and counts as they
// are.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_names.h"
#include "frame_columns.h"
#include "frame_dates.h"
#include "loan_text.h"
#include "money.h"
#include "record_writer.h"
#include "summary_record.h"
#include "tape.h"
#include "tape_lines.h"

class record_columns : public summary_taker {
public:
    // Puts records in `frame`, whose columns are a tape's summary header's.
    explicit record_columns(frame_columns& frame) : frame_(frame) {}

    void summary(std::string_view id, const summary_record<booking::unrounded>& record) override
    {
        add(id, record);
    }
    void summary(std::string_view id, const summary_record<booking::whole_cents>& record) override
    {
        add(id, record);
    }
    void refused(std::string_view id, std::string_view message, bool cents) override
    {
        std::vector<frame_column>& columns = frame_.columns();
        put_field(columns[0], id);
        put_field(columns[1], message);
        for (std::size_t at = 2; at < columns.size(); ++at)
            put_field(columns[at], columns[at].name == field::rounding ? rounding_of(cents) : "");
        frame_.count_row();
    }

private:
    template <booking books>
    void add(std::string_view id, const summary_record<books>& record)
    {
        std::vector<frame_column>& columns = frame_.columns();
        put_text(columns[0], id);
        put_text(columns[1], "");
        std::size_t at = 2;
        each_summary_field(record, [&](std::string_view, const auto& value) {
            put_value(columns[at++], value);
        });
        frame_.count_row();
    }

    template <typename Value>
    static void put_value(frame_column& column, const std::optional<Value>& value)
    {
        if (value)
            put_value(column, *value);
        else
            put_field(column, "");
    }
    static void put_value(frame_column& column, double units)
    {
        char text[money_text_size];
        put_field(column, std::string_view(text, static_cast<std::size_t>(
                                                     format_report_money(text, text + sizeof text,
                                                                         units) -
                                                     text)));
    }
    static void put_value(frame_column& column, cent_count cents) { put_cents(column, cents); }
    static void put_value(frame_column& column, int count) { put_whole(column, count); }
    static void put_value(frame_column& column, long long count) { put_whole(column, count); }
    static void put_value(frame_column& column, record::given_rate rate)
    {
        put_rate(column, rate.percent);
    }
    static void put_value(frame_column& column, record::found_rate rate)
    {
        char text[rate_text_size];
        put_field(column, std::string_view(text, static_cast<std::size_t>(
                                                     format_found_rate(text, text + sizeof text,
                                                                       rate.percent) -
                                                     text)));
    }
    static void put_value(frame_column& column, std::string_view word) { put_text(column, word); }
    static void put_value(frame_column& column, record::word word) { put_text(column, word.text); }
    static void put_value(frame_column& column, const civil_date& date)
    {
        put_whole(column, days_of(date.year, static_cast<unsigned>(date.month),
                                  static_cast<unsigned>(date.day)));
    }

    frame_columns& frame_;
};

// Each thread's share of a batch read into columns of its own, on its
// thread; the shares then joined in the tape's order. Where several threads
// work, each batch's shares are put by as they are, and joined once the
// tape is done: a share's columns never grow past a batch's, so that no
// thread copies or maps memory anew for them while the others wait.
class column_taker : public tape_taker {
public:
    // A tape's summaries are taken as records; its rows as their lines.
    column_taker(const std::vector<std::string>& names, int threads, bool summaries)
        : names_(names), all_(names)
    {
        for (int share = 0; share < threads; ++share)
            shares_.emplace_back(names);
        for (int share = 0; share < threads && summaries; ++share)
            records_.emplace_back(shares_[static_cast<std::size_t>(share)]);
        unread_.resize(static_cast<std::size_t>(threads));
    }

    void take(int share, std::string_view lines) override
    {
        const auto at = static_cast<std::size_t>(share);
        if (std::optional<std::string> wrong = shares_[at].read(lines))
            unread_[at] = std::move(wrong);
    }

    void end_batch(int shares) override
    {
        for (int share = 0; share < shares; ++share) {
            const auto at = static_cast<std::size_t>(share);
            if (unread_[at] && !unread)
                unread = unread_[at];
            if (shares_.size() == 1)
                continue; // one thread's rows are in the tape's order already
            if (shares_[at].rows() > 0) {
                done_.push_back(std::move(shares_[at]));
                shares_[at] = frame_columns(names_);
            }
        }
    }

    // Every share's rows in the tape's order, once the tape is done.
    void gather()
    {
        if (shares_.size() == 1)
            done_.push_back(std::move(shares_.front()));
        std::vector<frame_columns::piece> pieces;
        for (std::size_t at = 0; at < done_.size(); ++at)
            pieces.push_back(frame_columns::piece{at, 0, done_[at].rows()});
        all_.gather(done_, pieces, static_cast<int>(shares_.size()));
        done_.clear();
    }

    summary_taker* records(int share) override
    {
        return records_.empty() ? nullptr : &records_[static_cast<std::size_t>(share)];
    }

    frame_columns& all() { return all_; }
    std::optional<std::string> unread;

private:
    std::vector<std::string> names_;
    frame_columns all_;
    std::vector<frame_columns> shares_; // each thread's, at the addresses its records write to
    std::vector<record_columns> records_;
    std::vector<std::optional<std::string>> unread_;
    std::vector<frame_columns> done_;   // the batches' shares, in the tape's order
};
