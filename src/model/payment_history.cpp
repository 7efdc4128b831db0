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
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Header names as people write them: "Date", " AMOUNT ".
bool same_name(std::string_view a, std::string_view b)
{
    a = trimmed(a);
    b = trimmed(b);
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// An amount's digits: digits, grouped by thousands with commas or not, and
// at most one point followed by one or two digits.
std::optional<cent_count> unsigned_cents(std::string_view text)
{
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Thousands separators stand every three digits from the point, the
    // first group of one to three: "1,234" is a thousands figure, "1,23" a
    // decimal comma this reader does not take.
    std::string ungrouped;
    if (whole.find(',') != std::string_view::npos) {
        const std::size_t first = whole.find(',');
        if (first == 0 || first > 3)
            return std::nullopt;
        for (std::size_t at = first; at < whole.size(); at += 4) {
            if (whole[at] != ',' || at + 4 > whole.size() ||
                whole.substr(at + 1, 3).find(',') != std::string_view::npos)
                return std::nullopt;
        }
        for (const char c : whole) {
            if (c != ',')
                ungrouped += c;
        }
        whole = ungrouped;
    }
    constexpr long long most_units = 1'000'000'000'000'000; // 10^15: cents fit 64 bits
    const std::optional<long long> units = read_whole(whole, most_units);
    if (!units || *units > most_units || (point != std::string_view::npos && fraction.empty()) ||
        fraction.size() > 2)
        return std::nullopt;
    long long cents = 0;
    if (!fraction.empty()) {
        const std::optional<long long> read = read_whole(fraction, 99);
        if (!read)
            return std::nullopt;
        cents = fraction.size() == 1 ? *read * 10 : *read;
    }
    return *units * cents_per_unit + cents;
}

// A leading currency sign, as banks write one before the figure.
std::string_view without_currency(std::string_view text)
{
    for (const std::string_view sign : {"$", "\xe2\x82\xac" /* € */, "\xc2\xa3" /* £ */}) {
        if (text.substr(0, sign.size()) == sign)
            return trimmed(text.substr(sign.size()));
    }
    return text;
}

// An amount as a bank writes it: its digits, perhaps after a currency sign;
// a debit signed (before or after the sign of the currency) or in
// parentheses. Its cents, below zero for a debit, or nothing.
std::optional<cent_count> signed_cents(std::string_view text)
{
    bool debit = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        debit = true;
        text = trimmed(text.substr(1, text.size() - 2));
    }
    const auto take_sign = [&]() {
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            if (debit)
                return false; // "(-5)" says it twice
            debit = text.front() == '-';
            text = trimmed(text.substr(1));
        }
        return true;
    };
    if (!take_sign())
        return std::nullopt;
    const std::string_view after_currency = without_currency(text);
    const bool had_currency = after_currency.size() != text.size();
    text = after_currency;
    if (had_currency && !take_sign())
        return std::nullopt;
    const std::optional<cent_count> cents = unsigned_cents(text);
    if (!cents)
        return std::nullopt;
    return debit ? -*cents : *cents;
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

// The records of a CSV file, read once from its start: a pipe as a file.
class csv_reader {
public:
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

    // The fields of the next record that is not blank; false at the end.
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
    int pending_[4] = {};
    int pending_count_ = 0;
    long long line_ = 0;        // the physical lines read so far
    long long record_line_ = 0; // the line the last record started on
};

judged<bool> csv_reader::record(std::vector<std::string>& fields)
{
    for (;;) {
        fields.assign(1, std::string());
        const long long first_line = line_ + 1;
        bool quoted_field = false; // inside quotes
        bool any = false;          // the record has a character
        std::size_t size = 0;
        int c = get();
        if (c == EOF) {
            if (std::ferror(in_))
                return problem{name_ + ": cannot be read: " + std::strerror(errno)};
            return false;
        }
        for (; c != EOF; c = get()) {
            if (++size > longest_record)
                return at_line(first_line, "a row of more than 65536 characters is no payment");
            if (quoted_field) {
                if (c == '"') {
                    const int after = get();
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
                        const int after = get();
                        if (after == '\n') {
                            fields.back() += '\r';
                            c = after;
                        } else if (after != EOF) {
                            unget(after);
                        }
                        ++line_;
                    } else if (c == '\n') {
                        ++line_;
                    }
                    fields.back() += static_cast<char>(c);
                    continue;
                }
            }
            if (ends_line(c))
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
        if (std::ferror(in_))
            return problem{name_ + ": cannot be read: " + std::strerror(errno)};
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

// The header's names as a message lists them, so that a misspelling or
// another delimiter shows.
std::string names_of(const std::vector<std::string>& fields)
{
    constexpr std::size_t most_names = 8;
    std::string names;
    for (std::size_t i = 0; i < fields.size() && i < most_names; ++i)
        names += (i == 0 ? "" : ", ") + quoted(trimmed(fields[i]));
    if (fields.size() > most_names)
        names += " and " + std::to_string(fields.size() - most_names) + " more";
    return names;
}

// Where the column a history's payments need stands in `header`: the
// column given by number, or the one column whose name is `wanted`'s.
judged<std::size_t> column_of(const csv_reader& csv, const std::vector<std::string>& header,
                              const history_column& wanted, bool named_by_option)
{
    if (wanted.number > 0) {
        if (wanted.number > header.size())
            return csv.at_line(1, "--history-columns names column " +
                                      std::to_string(wanted.number) + "; the header has " +
                                      std::to_string(header.size()) + ": " + names_of(header));
        return wanted.number - 1;
    }
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (same_name(header[i], wanted.name))
            found.push_back(i);
    }
    if (found.size() == 1)
        return found[0];
    if (found.empty())
        return csv.at_line(1, "the header names no column " + wanted.name + "; its columns are " +
                                  names_of(header));
    return csv.at_line(1, "the header names the column " + wanted.name + " twice, " +
                              quoted(trimmed(header[found[0]])) + " (column " +
                              std::to_string(found[0] + 1) + ") and " +
                              quoted(trimmed(header[found[1]])) + " (column " +
                              std::to_string(found[1] + 1) + "); " +
                              (named_by_option ? "give it by number in --history-columns"
                                               : "--history-columns says which"));
}

const char* form_text(history_date_form form)
{
    switch (form) {
    case history_date_form::month_day_year:
        return "MM/DD/YYYY";
    case history_date_form::day_month_year:
        return "DD/MM/YYYY";
    case history_date_form::iso:
        break;
    }
    return "YYYY-MM-DD";
}

std::optional<civil_date> date_in(std::string_view text, history_date_form form)
{
    if (form == history_date_form::iso)
        return parse_date(text);
    return parse_slashed_date(text, form == history_date_form::month_day_year);
}

} // namespace

judged<payment_history> payment_history::open(const std::string& path,
                                              const history_layout& layout)
{
    const bool standard_input = path == "-";
    const std::string name = standard_input ? std::string("standard input") : quoted(path);
    std::unique_ptr<std::FILE, closer> original;
    if (standard_input) {
        // Closed, its descriptor would be the next file's: the private one.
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
    // The payments are judged here, once, and kept in a file of the
    // program's own, so that a pipe, which cannot go back, or a file someone
    // changes meanwhile, is written as it was judged.
    std::unique_ptr<std::FILE, closer> kept(private_file());
    if (!kept)
        return problem{name + ": cannot make a temporary copy: " + std::strerror(errno)};
    // A row's refusals name the file as the command line gave it.
    const std::string shown = standard_input ? name : path;
    csv_reader csv(standard_input ? stdin : original.get(), shown);
    std::vector<std::string> fields;
    std::size_t date_at = 0;
    std::size_t amount_at = 0;
    if (layout.header) {
        const auto header = csv.record(fields);
        if (const problem* refused = std::get_if<problem>(&header))
            return *refused;
        const history_column date = layout.date_column.value_or(history_column{"date", 0});
        const history_column amount = layout.amount_column.value_or(history_column{"amount", 0});
        if (!std::get<bool>(header))
            return problem{shown + ": the file is empty; its first line names the columns" +
                           (date.number > 0 || amount.number > 0
                                ? std::string()
                                : " " + date.name + " and " + amount.name)};
        const bool by_option = layout.date_column.has_value();
        const auto date_column = column_of(csv, fields, date, by_option);
        if (const problem* refused = std::get_if<problem>(&date_column))
            return *refused;
        const auto amount_column = column_of(csv, fields, amount, by_option);
        if (const problem* refused = std::get_if<problem>(&amount_column))
            return *refused;
        date_at = std::get<std::size_t>(date_column);
        amount_at = std::get<std::size_t>(amount_column);
        if (date_at == amount_at)
            return csv.at_line(1, "the date and the amount are both column " +
                                      std::to_string(date_at + 1) + ", " +
                                      quoted(trimmed(fields[date_at])));
    } else {
        // Without a header the command line has numbered both.
        date_at = layout.date_column->number - 1;
        amount_at = layout.amount_column->number - 1;
    }
    const std::size_t needed = std::max(date_at, amount_at) + 1;

    long long count = 0;
    kept_payment before{};     // the row above, in the file
    int order = 0;             // +1 oldest first, -1 newest first, 0 not yet known
    long long debit_line = 0;  // the first amount's line; its sign is every amount's
    bool debits = false;
    for (;;) {
        const auto got = csv.record(fields);
        if (const problem* refused = std::get_if<problem>(&got))
            return *refused;
        if (!std::get<bool>(got))
            break;
        const long long line = csv.record_line();
        if (fields.size() < needed)
            return csv.at_line(line, "a row without its date and amount");
        const std::string_view date_text_given = trimmed(fields[date_at]);
        const std::string_view amount_text = trimmed(fields[amount_at]);
        const std::optional<civil_date> day = date_in(date_text_given, layout.dates);
        if (!day) {
            std::string why = quoted(date_text_given) + " is not a date " + form_text(layout.dates);
            if (layout.dates == history_date_form::iso &&
                date_text_given.find('/') != std::string_view::npos)
                why += "; --history-dates reads MM/DD/YYYY and DD/MM/YYYY";
            return csv.at_line(line, why);
        }
        const std::optional<cent_count> cents = signed_cents(amount_text);
        if (!cents)
            return csv.at_line(line, quoted(amount_text) +
                                         " is not an amount: digits, at most two decimals");
        if (*cents == 0)
            return csv.at_line(line, quoted(amount_text) +
                                         " is zero: a payment is above zero, or below it in a "
                                         "debit export");
        if (debit_line == 0) {
            debit_line = line;
            debits = *cents < 0;
        } else if ((*cents < 0) != debits) {
            return csv.at_line(line, quoted(amount_text) + " is " +
                                         (debits ? "above" : "below") +
                                         " zero where the first amount, on line " +
                                         std::to_string(debit_line) + ", is " +
                                         (debits ? "below" : "above") +
                                         ": a file's amounts are all above zero, or all below "
                                         "(a debit export)");
        }
        const kept_payment payment{day->year, day->month, day->day, 0,
                                   *cents < 0 ? -*cents : *cents, line};
        if (count > 0 && *day != before.date()) {
            const int step = *day > before.date() ? 1 : -1;
            if (order == 0) {
                order = step;
            } else if (step != order) {
                const std::string dates = date_text(*day) +
                                          (step < 0 ? " comes before " : " comes after ") +
                                          date_text(before.date()) +
                                          ", the payment before it; ";
                return csv.at_line(line, dates + (order > 0 ? "the file must run oldest first"
                                                            : "the file must run newest first, "
                                                              "as its rows above do"));
            }
        }
        if (std::fwrite(&payment, sizeof payment, 1, kept.get()) != 1)
            return problem{name + ": cannot make a temporary copy: " + std::strerror(errno)};
        before = payment;
        ++count;
    }
    if (std::fflush(kept.get()) != 0)
        return problem{name + ": cannot make a temporary copy: " + std::strerror(errno)};
    payment_history history(std::move(kept), shown, count, order < 0);
    history.restart();
    return history;
}

void payment_history::restart()
{
    if (newest_first_) {
        group_begin_ = group_end_ = at_ = count_;
    } else {
        at_ = 0;
    }
}

judged<payment_history::kept_payment> payment_history::kept_at(long long index)
{
    const long long block = index / static_cast<long long>(kept_per_block);
    if (block != block_index_) {
        block_.resize(kept_per_block);
        const long long first = block * static_cast<long long>(kept_per_block);
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<long long>(kept_per_block, count_ - first)) *
            sizeof(kept_payment);
        char* into = reinterpret_cast<char*>(block_.data());
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t read = pread(fileno(kept_.get()), into + got, wanted - got,
                                       static_cast<off_t>(first * sizeof(kept_payment) + got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0) {
                block_index_ = -1;
                return problem{name_ + ": its temporary copy cannot be read: " +
                               (read < 0 ? std::strerror(errno) : "it is cut short")};
            }
            got += static_cast<std::size_t>(read);
        }
        block_index_ = block;
    }
    return block_[static_cast<std::size_t>(index - block * static_cast<long long>(kept_per_block))];
}

judged<std::optional<history_payment>> payment_history::next()
{
    if (newest_first_ && at_ == group_end_) {
        // The group of one date before the one just read, read in the
        // file's order.
        if (group_begin_ == 0)
            return std::optional<history_payment>();
        group_end_ = group_begin_;
        const auto last = kept_at(group_end_ - 1);
        if (const problem* refused = std::get_if<problem>(&last))
            return *refused;
        const civil_date date = std::get<kept_payment>(last).date();
        long long begin = group_end_ - 1;
        while (begin > 0) {
            const auto above = kept_at(begin - 1);
            if (const problem* refused = std::get_if<problem>(&above))
                return *refused;
            if (std::get<kept_payment>(above).date() != date)
                break;
            --begin;
        }
        group_begin_ = at_ = begin;
    }
    if (at_ >= (newest_first_ ? group_end_ : count_))
        return std::optional<history_payment>();
    const auto kept = kept_at(at_++);
    if (const problem* refused = std::get_if<problem>(&kept))
        return *refused;
    const kept_payment& payment = std::get<kept_payment>(kept);
    return std::optional<history_payment>(
        history_payment{payment.date(), payment.cents, payment.line});
}
