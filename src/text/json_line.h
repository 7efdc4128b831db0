#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "messages.h"

// A line of JSON lines, one flat object, read a value at a time by JSON's
// own grammar: strings with their escapes decoded, numbers as written,
// never worked out.

inline bool json_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The text a refusal shows from `at` on: a JSON value or word as written.
inline std::string found_at(std::string_view line, std::size_t at)
{
    return at < line.size() ? quoted(line.substr(at)) : std::string("the end of the line");
}

// A line of a JSON tape, read a value at a time. Each reading function
// leaves `at` past what it read, or returns what is wrong at `at`.
class json_line {
public:
    explicit json_line(std::string_view text) : text_(text) {}

    void skip_blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }
    bool at_end() const { return at_ == text_.size(); }
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool take(char c)
    {
        if (at_end() || peek() != c)
            return false;
        ++at_;
        return true;
    }
    std::string found() const { return found_at(text_, at_); }

    // A string's text, its escapes decoded, appended to `out`; `at` is on
    // its opening quote.
    std::optional<std::string> string_into(std::string& out);

    // A number's text as written, appended to `out`; `at` is on its first
    // character.
    std::optional<std::string> number_into(std::string& out);

    // The value of the key `key` appended to `out`, as a row's text: a
    // string's, a number's as written, true or false, a list's strings and
    // numbers joined by ';', nothing for null; what is wrong otherwise.
    std::optional<std::string> value_into(std::string& out, std::string_view key);

    // true, false or null, whichever `word` is, as written.
    bool word(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // The token from `from`, as far as the characters that can follow a
    // value, for a refusal to show.
    std::string_view token(std::size_t from) const
    {
        std::size_t end = from;
        while (end < text_.size() && text_[end] != ',' && text_[end] != '}' && text_[end] != ']' &&
               text_[end] != ' ' && text_[end] != '\t')
            ++end;
        return text_.substr(from, end - from);
    }

private:
    std::optional<unsigned> hex4()
    {
        if (text_.size() - at_ < 4)
            return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_ + i];
            value <<= 4;
            if (json_digit(c))
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        at_ += 4;
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};
