#pragma once

// The promises every run of the program keeps, as the fuzz targets check
// them on what a run wrote: a refusal is one line, a schedule's CSV is even
// and its books hold, its JSON parses, a journal's entries balance, and no
// figure is inf, nan or -0.00; a chart parses as an SVG document.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "svg_document.h"

namespace fuzz_promises {

inline void require(bool promise)
{
    if (!promise)
        std::abort();
}

// Output past this is thrown away, and the run with it: a solved term may
// still be long enough to fill the memory of a string.
inline constexpr std::size_t most_output = std::size_t{1} << 21;

// Keeps what is written, up to most_output; past it, fails as a full disk.
class capped_output : public std::stringbuf {
public:
    bool overflowed = false;

protected:
    std::streamsize xsputn(const char* text, std::streamsize length) override
    {
        if (str().size() + static_cast<std::size_t>(length) > most_output) {
            overflowed = true;
            throw std::system_error(EFBIG, std::generic_category(), "write error");
        }
        return std::stringbuf::xsputn(text, length);
    }
};

inline bool starts_with(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

// A refusal the core words itself: one line, without the program's name.
inline void require_one_line(const std::string& message)
{
    require(!message.empty() && message.find('\n') == std::string::npos &&
            !starts_with(message, "amortize: "));
}

inline std::size_t count(const std::string& text, char c)
{
    std::size_t found = 0;
    for (const char at : text)
        found += at == c ? 1 : 0;
    return found;
}

// Every line of a CSV file has as many fields as its header.
inline void require_even_csv(const std::string& text)
{
    require(!text.empty() && text.back() == '\n');
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const std::size_t commas = count(line, ',');
    while (std::getline(lines, line))
        require(count(line, ',') == commas && line.find('"') == std::string::npos);
}

// A money figure's text as a count of cents, exactly: a double would round
// the cents of figures past 2^53 of them, which whole cents can reach.
__extension__ using exact_cents = __int128;
inline exact_cents cents_in(const std::string& text)
{
    exact_cents cents = 0;
    int decimals = -1;
    std::size_t at = text.empty() || text[0] != '-' ? 0 : 1;
    for (; at < text.size(); ++at) {
        if (text[at] == '.') {
            decimals = 0;
            continue;
        }
        require(text[at] >= '0' && text[at] <= '9' && decimals < 2);
        cents = cents * 10 + (text[at] - '0');
        decimals += decimals >= 0 ? 1 : 0;
    }
    for (decimals = decimals < 0 ? 0 : decimals; decimals < 2; ++decimals)
        cents *= 10;
    return !text.empty() && text[0] == '-' ? -cents : cents;
}

// The rows of a CSV schedule keep the books' promises: no balance or payment
// below zero, each payment its interest and principal (to a cent, the three
// printed roundings of the unrounded books), each opening the last closing,
// and the last closing zero: all in exact cents.
inline void require_sound_rows(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> names;
    for (std::istringstream fields(line); std::getline(fields, line, ',');)
        names.push_back(line);
    const auto column = [&names](const char* name) {
        for (std::size_t at = 0; at < names.size(); ++at) {
            if (names[at] == name)
                return at;
        }
        return names.size();
    };
    const std::size_t opening = column("opening_balance"), payment = column("payment"),
                      interest = column("interest"), principal = column("principal"),
                      closing = column("closing_balance");
    if (names.empty() || names[0] != "period")
        return; // a summary, or rows a year
    require(opening < names.size() && payment < names.size() && interest < names.size() &&
            principal < names.size() && closing < names.size());
    bool first = true;
    exact_cents sign = 1; // a negative amount borrowed has balances of its sign
    exact_cents last = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        for (std::istringstream split(line); std::getline(split, line, ',');)
            fields.push_back(line);
        require(fields.size() == names.size());
        const exact_cents opened = cents_in(fields[opening]), paid = cents_in(fields[payment]),
                          interest_part = cents_in(fields[interest]),
                          principal_part = cents_in(fields[principal]),
                          closed = cents_in(fields[closing]);
        if (first)
            sign = opened < 0 ? -1 : 1;
        require(sign * opened >= 0 && sign * closed >= 0 && sign * paid >= 0);
        const exact_cents apart = paid - interest_part - principal_part;
        require(apart >= -1 && apart <= 1);
        require(first || opened == last);
        last = closed;
        first = false;
    }
    require(last == 0);
}

// No figure of money prints as -0.00. (A rate may: -0.005 is one.)
inline bool has_minus_zero(const std::string& text)
{
    const std::string minus_zero = "-0.00";
    for (std::size_t at = text.find(minus_zero); at != std::string::npos;
         at = text.find(minus_zero, at + 1)) {
        const std::size_t after = at + minus_zero.size();
        if (after == text.size() || text[after] < '0' || text[after] > '9')
            return true;
    }
    return false;
}

// A journal: entries of a dated line and postings, each adding up to zero.
inline void require_balanced_journal(const std::string& text)
{
    std::istringstream lines(text);
    // Each amount fits 64-bit cents; an entry's sum is taken modulo 2^64,
    // which is zero for a balanced entry whatever its amounts' sizes.
    std::uint64_t sum = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            require(sum == 0);
            continue;
        }
        if (line.rfind("    ", 0) != 0) {
            require(sum == 0);
            continue;
        }
        const std::size_t note = line.find("  ;");
        const std::size_t end = note == std::string::npos ? line.size() : note;
        std::size_t start = line.rfind("  ", end - 1);
        require(start != std::string::npos);
        const std::string amount = line.substr(start + 2, end - start - 2);
        const std::size_t point = amount.find('.');
        require(point != std::string::npos && point + 3 <= amount.size());
        std::size_t first = amount.find_first_of("-0123456789");
        require(first != std::string::npos);
        const bool negative = amount[first] == '-';
        require(!has_minus_zero(amount));
        std::uint64_t cents = 0;
        constexpr std::uint64_t most_cents = std::numeric_limits<std::int64_t>::max();
        // A currency sign may stand between the sign and the digits.
        for (std::size_t at = amount.find_first_of("0123456789", first); at < point + 3; ++at) {
            if (at == point)
                continue;
            require(amount[at] >= '0' && amount[at] <= '9');
            const auto digit = static_cast<std::uint64_t>(amount[at] - '0');
            require(cents <= (most_cents - digit) / 10);
            cents = cents * 10 + digit;
        }
        sum += negative ? std::uint64_t{0} - cents : cents;
    }
    require(sum == 0);
}

// A payoff statement: one row, whose figures add up to what settles the
// loan (the balance, a history's interest left unpaid, the interest since),
// exactly in whole cents, within the roundings of three figures otherwise.
inline void require_sound_payoff(const std::string& text, bool exact)
{
    // Money as printed, of either sign: a rate below zero has interest below zero.
    const auto cents = [](const std::string& figure) {
        require(figure.size() >= 4 && figure[figure.size() - 3] == '.');
        long long count = 0;
        for (std::size_t at = figure[0] == '-' ? 1 : 0; at < figure.size(); ++at) {
            if (figure[at] == '.')
                continue;
            require(figure[at] >= '0' && figure[at] <= '9');
            require(count <= (std::numeric_limits<long long>::max() - 9) / 10);
            count = count * 10 + (figure[at] - '0');
        }
        return figure[0] == '-' ? -count : count;
    };
    std::istringstream lines(text);
    std::string header;
    std::string line;
    std::getline(lines, header);
    const bool unpaid = header == "date,balance,unpaid_interest,interest,payoff";
    require(unpaid || header == "date,balance,interest,payoff");
    require(static_cast<bool>(std::getline(lines, line)));
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');)
        fields.push_back(field);
    require(fields.size() == (unpaid ? 5u : 4u));
    // The sum is in range: each figure fits 64-bit cents, and there are four.
    long double sum = -static_cast<long double>(cents(fields.back()));
    for (std::size_t at = 1; at + 1 < fields.size(); ++at)
        sum += static_cast<long double>(cents(fields[at]));
    require(std::fabs(sum) <= (exact ? 0 : 2));
    require(!std::getline(lines, line));
}

// Whether `word` stands in `text` as a word of its own: a figure printed
// "nan" or "-inf", not the "nan" of "refinance".
inline bool has_word(const std::string& text, const char* word)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const std::size_t size = std::char_traits<char>::length(word);
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !letter(text[at - 1]);
        const bool ends = at + size == text.size() || !letter(text[at + size]);
        if (starts && ends)
            return true;
    }
    return false;
}

// A chart: well-formed XML whose root is an SVG document, every path of
// which lies within its stated size.
inline void require_chart(const std::string& shown)
{
    const xml_parsed parsed = parse_xml(shown);
    require(parsed.root.has_value() && parsed.root->name == "svg");
    const std::string* width = parsed.root->attribute("width");
    const std::string* height = parsed.root->attribute("height");
    require(width != nullptr && height != nullptr);
    for (const xml_element* path : parsed.root->all("path")) {
        const std::string* d = path->attribute("d");
        require(d != nullptr && svg_reading::path_within(*d, std::stod(*width), std::stod(*height)));
    }
}

inline void require_written_loan(const std::string& shown)
{
    const bool journal = !shown.empty() && ((shown[0] >= '0' && shown[0] <= '9') || shown[0] == '-');
    if (journal) {
        // Its accounts and commodity are the user's own words, "inf" or
        // "-0.00" among them: its amounts are read one by one instead.
        require_balanced_journal(shown);
        return;
    }
    require(!has_word(shown, "inf") && !has_word(shown, "nan"));
    require(!has_minus_zero(shown));
    if (starts_with(shown, "{"))
        require(!nlohmann::json::parse(shown, nullptr, false).is_discarded());
    else if (starts_with(shown, "<?xml"))
        require_chart(shown);
    else if (starts_with(shown, "period,") || starts_with(shown, "year,") ||
             starts_with(shown, "amount,")) {
        require_even_csv(shown);
        require_sound_rows(shown);
    } else if (starts_with(shown, "date,balance,")) {
        require_even_csv(shown);
        require_sound_payoff(shown, false);
    } else if (starts_with(shown, "loan,") || starts_with(shown, "after_payment,")) {
        // A comparison, a line a loan; a refinance, one line.
        require_even_csv(shown);
    } else {
        require(starts_with(shown, "Loan "));
    }
}


// A refusal: nothing written, one line on standard error, the program's name
// first.
inline void require_refusal(const std::string& shown, const std::string& said)
{
    require(shown.empty() && starts_with(said, "amortize: ") && count(said, '\n') == 1 &&
            said.back() == '\n');
}

} // namespace fuzz_promises
