#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cents.h"
#include "dates.h"
#include "messages.h"

// A payment as a history holds it.
struct history_payment {
    civil_date date{};
    cent_count cents = 0; // from its digits, which have at most two decimals
    long long line = 0;   // the physical line it stands on (the header is line 1)
};

// A payment history: CSV (RFC 4180 quoting, commas, UTF-8 with an optional
// byte-order mark, LF, CRLF or CR lines) whose header names the columns `date`
// and `amount` (names compared after trimming spaces, each once; others are
// ignored), then one payment a row, oldest first: a date YYYY-MM-DD and an
// amount of digits with at most one point and two decimals, above zero.
// Blank lines are skipped. Read from the start as often as asked, so that
// memory stays flat: every history, standard input ("-") as any file, is
// first copied to a private temporary file ($TMPDIR, else /tmp), so that a
// pipe can be read again and what was judged is what is written.
class payment_history {
public:
    // Opens `path`; the problem, naming it, if it cannot be read.
    static judged<payment_history> open(const std::string& path);

    // Goes back to the first payment, reading the header again.
    std::optional<problem> restart();

    // The next payment, or nothing after the last; the problem of a row that
    // is not a date and an amount, naming the file, the line and the text.
    judged<std::optional<history_payment>> next();

    // The file as messages name it: "standard input" for "-".
    const std::string& name() const { return name_; }

private:
    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    payment_history(std::unique_ptr<std::FILE, closer> file, std::string name)
        : file_(std::move(file)), name_(std::move(name))
    {
    }

    // The fields of the next record that is not blank; false at the end.
    judged<bool> record(std::vector<std::string>& fields);
    problem at_line(long long line, const std::string& what) const;

    std::unique_ptr<std::FILE, closer> file_;
    std::string name_;
    long long line_ = 0;       // the physical lines read so far
    long long record_line_ = 0; // the line the last record started on
    std::size_t date_at_ = 0;  // the columns of the header
    std::size_t amount_at_ = 0;
    std::vector<std::string> fields_;
};
