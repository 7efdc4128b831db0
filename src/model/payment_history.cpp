#include "payment_history.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "number_text.h"

namespace {

// A record longer than this is no payment: the file is refused rather than
// held in memory.
constexpr std::size_t longest_record = 1 << 16;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// An amount: digits, and at most one point followed by one or two digits.
std::optional<cent_count> amount_cents(std::string_view text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    constexpr long long most_units = 1'000'000'000'000'000; // 10^15: cents fit 64 bits
    const std::optional<long long> units = read_whole(whole, most_units);
    if (!units || *units > most_units || (point != std::string_view::npos && fraction.empty()) ||
        fraction.size() > 2)
        return std::nullopt;
    long long cents = 0;
    if (!fraction.empty()) {
        const std::optional<long long> digits = read_whole(fraction, 99);
        if (!digits)
            return std::nullopt;
        cents = fraction.size() == 1 ? *digits * 10 : *digits;
    }
    return *units * cents_per_unit + cents;
}

// A file of the program's own, gone from its folder as soon as made: in
// $TMPDIR where it is set, as every program's temporary files are, else in
// /tmp. Null, errno set, if none can be made.
std::FILE* private_file()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/amortize-history-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd == -1)
        return nullptr;
    unlink(path.c_str());
    std::FILE* file = fdopen(fd, "w+b");
    if (file == nullptr) {
        const int reason = errno;
        close(fd);
        errno = reason;
    }
    return file;
}

// Copies `from` into `to` a block at a time; false, errno set, if a read or
// a write fails.
bool copy_file(std::FILE* from, std::FILE* to)
{
    char buffer[1 << 15];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
        if (std::fwrite(buffer, 1, got, to) != got)
            return false;
    }
    return !std::ferror(from) && std::fflush(to) == 0;
}

} // namespace

judged<payment_history> payment_history::open(const std::string& path)
{
    // A history is read twice: once to judge it, once to write it. Both
    // read a private copy, so that a pipe (which cannot go back), or a file
    // someone changes meanwhile, is written as it was judged.
    const bool standard_input = path == "-";
    const std::string name = standard_input ? std::string("standard input") : quoted(path);
    std::unique_ptr<std::FILE, closer> original;
    if (standard_input) {
        // Closed, its descriptor would be the next file's: the copy's own.
        if (fcntl(STDIN_FILENO, F_GETFD) == -1)
            return problem{"standard input cannot be read: it is closed"};
    } else {
        original.reset(std::fopen(path.c_str(), "rb"));
        if (!original)
            return problem{name + ": " + std::strerror(errno)};
        struct stat status {};
        if (fstat(fileno(original.get()), &status) == 0 && S_ISDIR(status.st_mode))
            return problem{name + ": is a directory, not a file of payments"};
    }
    std::unique_ptr<std::FILE, closer> copy(private_file());
    if (!copy)
        return problem{name + ": cannot make a temporary copy: " + std::strerror(errno)};
    std::FILE* const from = standard_input ? stdin : original.get();
    if (!copy_file(from, copy.get())) {
        const int reason = errno;
        return problem{name + (std::ferror(from) ? ": cannot be read: " : ": cannot copy it: ") +
                       std::strerror(reason)};
    }
    payment_history history(std::move(copy), standard_input ? name : path);
    return history;
}

problem payment_history::at_line(long long line, const std::string& what) const
{
    return problem{name_ + ": line " + std::to_string(line) + ": " + what};
}

namespace {

// Whether `c` ends a line: LF, CRLF (its LF is taken here) or, as old Mac
// files have it, CR alone.
bool ends_line(int c, std::FILE* in)
{
    if (c == '\r') {
        const int after = std::getc(in);
        if (after != '\n' && after != EOF)
            std::ungetc(after, in);
        return true;
    }
    return c == '\n';
}

} // namespace

judged<bool> payment_history::record(std::vector<std::string>& fields)
{
    std::FILE* in = file_.get();
    for (;;) {
        fields.assign(1, std::string());
        const long long first_line = line_ + 1;
        bool quoted_field = false; // inside quotes
        bool any = false;          // the record has a character
        std::size_t size = 0;
        int c = std::getc(in);
        if (c == EOF)
            return std::ferror(in) ? judged<bool>(problem{name_ + ": read error"})
                                   : false;
        for (; c != EOF; c = std::getc(in)) {
            if (++size > longest_record)
                return at_line(first_line, "a row of more than 65536 characters is no payment");
            if (quoted_field) {
                if (c == '"') {
                    const int after = std::getc(in);
                    if (after == '"') {
                        fields.back() += '"';
                        continue;
                    }
                    quoted_field = false;
                    if (after == EOF)
                        break;
                    c = after;
                } else {
                    // A line break within quotes is the field's, and a line
                    // of the file all the same.
                    if (c == '\r') {
                        const int after = std::getc(in);
                        if (after == '\n') {
                            fields.back() += '\r';
                            c = after;
                        } else if (after != EOF) {
                            std::ungetc(after, in);
                        }
                        ++line_;
                    } else if (c == '\n') {
                        ++line_;
                    }
                    fields.back() += static_cast<char>(c);
                    continue;
                }
            }
            if (ends_line(c, in))
                break;
            any = true;
            if (c == ',')
                fields.emplace_back();
            else if (c == '"' && fields.back().empty())
                quoted_field = true;
            else
                fields.back() += static_cast<char>(c);
        }
        ++line_;
        if (quoted_field)
            return at_line(first_line, "a quoted field is not closed");
        if (any && !(fields.size() == 1 && fields[0].empty())) {
            record_line_ = first_line;
            return true;
        }
        if (c == EOF)
            return false;
    }
}

std::optional<problem> payment_history::restart()
{
    std::rewind(file_.get());
    line_ = 0;
    // A byte-order mark first is no part of the header.
    char mark[3] = {};
    if (std::fread(mark, 1, 3, file_.get()) != 3 || std::memcmp(mark, "\xef\xbb\xbf", 3) != 0)
        std::rewind(file_.get());
    const auto header = record(fields_);
    if (const problem* refused = std::get_if<problem>(&header))
        return *refused;
    if (!std::get<bool>(header))
        return problem{name_ + ": the file is empty; its first line names the columns date "
                               "and amount"};
    const auto column = [&](const char* wanted, std::size_t& at) -> std::optional<problem> {
        int found = 0;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (trimmed(fields_[i]) == wanted) {
                at = i;
                ++found;
            }
        }
        if (found == 1)
            return std::nullopt;
        if (found > 1)
            return at_line(1, std::string("the header names twice the column ") + wanted);
        // What it does name shows a misspelling or another delimiter.
        constexpr std::size_t most_names = 8;
        std::string names;
        for (std::size_t i = 0; i < fields_.size() && i < most_names; ++i)
            names += (i == 0 ? "" : ", ") + quoted(trimmed(fields_[i]));
        if (fields_.size() > most_names)
            names += " and " + std::to_string(fields_.size() - most_names) + " more";
        return at_line(1, std::string("the header names no column ") + wanted +
                              "; its columns are " + names);
    };
    if (std::optional<problem> refused = column("date", date_at_))
        return refused;
    return column("amount", amount_at_);
}

judged<std::optional<history_payment>> payment_history::next()
{
    const auto got = record(fields_);
    if (const problem* refused = std::get_if<problem>(&got))
        return *refused;
    if (!std::get<bool>(got))
        return std::optional<history_payment>();
    history_payment payment;
    payment.line = record_line_;
    const std::size_t needed = std::max(date_at_, amount_at_) + 1;
    const std::string_view date =
        fields_.size() >= needed ? trimmed(fields_[date_at_]) : std::string_view();
    const std::string_view amount =
        fields_.size() >= needed ? trimmed(fields_[amount_at_]) : std::string_view();
    const std::optional<civil_date> day = parse_date(date);
    const std::optional<cent_count> cents = amount_cents(amount);
    if (fields_.size() < needed || !day || !cents || *cents <= 0)
        return at_line(payment.line,
                       (fields_.size() < needed ? std::string("a row without its date and amount")
                        : !day                  ? quoted(date) + " is not a date YYYY-MM-DD"
                        : !cents ? quoted(amount) +
                                       " is not an amount: digits, at most two decimals"
                                 : quoted(amount) + " must be above zero"));
    payment.date = *day;
    payment.cents = *cents;
    return std::optional<history_payment>(payment);
}
