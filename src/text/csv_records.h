#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "messages.h"

// The records of a CSV file (RFC 4180 quoting, commas, LF, CRLF or CR
// lines, a byte-order mark first skipped), read once from its start, so
// that a pipe is read as a file. A record longer than 65536 characters is
// refused rather than held in memory.
class csv_reader {
public:
    // A record longer than this is no payment: the file is refused rather
    // than held in memory. No record holds more fields than this either.
    static constexpr std::size_t longest_record = 1 << 16;

    // What a reader of the file took from it before its first record, to
    // tell what kind of file it is, which the csv_reader then reads as if
    // it had read it itself: the byte-order mark already passed, the blank
    // lines, the spaces and tabs of the line begun, and up to three bytes
    // to read again.
    struct begun {
        long long lines = 0;
        std::string blanks;
        int again[3] = {};
        int again_count = 0;
    };

    // Reads `in`, naming it `name` in its problems; both outlive it.
    csv_reader(std::FILE* in, const std::string& name) : in_(in), name_(name)
    {
        // A byte-order mark first is no part of the header.
        static constexpr unsigned char mark[] = {0xef, 0xbb, 0xbf};
        int got[3] = {};
        int count = 0;
        while (count < 3 && (got[count] = get()) == mark[count])
            ++count;
        if (count == 3)
            return;
        if (got[count] != EOF)
            unget(got[count]);
        while (count > 0)
            unget(got[--count]);
    }

    // Reads on from `in` where `start` leaves it; a record too long is "no
    // `row`" in its refusal (a history's is no payment).
    csv_reader(std::FILE* in, const std::string& name, const begun& start, const char* row)
        : in_(in), name_(name), row_(row), line_(start.lines), lead_(start.blanks)
    {
        for (int at = start.again_count; at > 0; --at)
            unget(start.again[at - 1]);
    }

    // The fields of the next record that is not blank (a blank one holds
    // nothing but spaces, tabs, commas and empty quotes); false at the end.
    judged<bool> record(std::vector<std::string>& fields);

    // The physical line the last record started on (the first is line 1).
    long long record_line() const { return record_line_; }

    problem at_line(long long line, const std::string& what) const
    {
        return problem{name_ + ": line " + std::to_string(line) + ": " + what};
    }

private:
    int get() { return pending_count_ > 0 ? pending_[--pending_count_] : getc_unlocked(in_); }
    void unget(int c) { pending_[pending_count_++] = c; }

    // Whether `c` ends a line: LF, CRLF (its LF is taken here) or, as old
    // Mac files have it, CR alone.
    bool ends_line(int c)
    {
        if (c == '\r') {
            const int after = get();
            if (after != '\n' && after != EOF)
                unget(after);
            return true;
        }
        return c == '\n';
    }

    std::FILE* in_;
    const std::string& name_;
    const char* row_ = "payment"; // what a record is, to its refusal
    int pending_[4] = {};
    int pending_count_ = 0;
    long long line_ = 0;        // the physical lines read so far
    long long record_line_ = 0; // the line the last record started on
    std::string lead_;          // the first record's blanks, read before it
};
