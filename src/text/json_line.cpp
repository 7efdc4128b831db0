#include "json_line.h"

namespace {


void append_utf8(std::string& out, unsigned point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xc0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xe0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    }
}

} // namespace

std::optional<std::string> json_line::string_into(std::string& out)
{
    const std::size_t opening = at_++;
    for (;;) {
        // The plain run up to the next quote, escape or control character
        // goes in at once.
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != '"' && text_[end] != '\\' &&
               static_cast<unsigned char>(text_[end]) >= 0x20)
            ++end;
        out.append(text_, at_, end - at_);
        at_ = end;
        if (at_end())
            return "a string is not closed: " + found_at(text_, opening);
        const char c = text_[at_];
        if (c == '"') {
            ++at_;
            return std::nullopt;
        }
        if (c != '\\')
            return "a string holds a control character, which JSON writes as an escape: " +
                   found_at(text_, opening);
        const std::size_t escape = at_++;
        const char name = peek();
        ++at_;
        switch (name) {
        case '"':
        case '\\':
        case '/':
            out += name;
            continue;
        case 'b':
            out += '\b';
            continue;
        case 'f':
            out += '\f';
            continue;
        case 'n':
            out += '\n';
            continue;
        case 'r':
            out += '\r';
            continue;
        case 't':
            out += '\t';
            continue;
        case 'u':
            break;
        default:
            return quoted(text_.substr(escape, 2)) + " is not a JSON escape";
        }
        const auto point = hex4();
        if (!point)
            return quoted(text_.substr(escape, 6)) + " is not a JSON escape";
        if (*point >= 0xdc00 && *point <= 0xdfff)
            return quoted(text_.substr(escape, 6)) +
                   " is the second half of a surrogate pair, without its first";
        if (*point < 0xd800 || *point > 0xdbff) {
            append_utf8(out, *point);
            continue;
        }
        // A character beyond the first plane is two escapes, a pair.
        std::optional<unsigned> low;
        if (take('\\') && take('u'))
            low = hex4();
        if (!low || *low < 0xdc00 || *low > 0xdfff)
            return quoted(text_.substr(escape, 12)) +
                   " is the first half of a surrogate pair, without its second";
        append_utf8(out, 0x10000 + ((*point - 0xd800) << 10) + (*low - 0xdc00));
    }
}

std::optional<std::string> json_line::number_into(std::string& out)
{
    // JSON's grammar: a minus perhaps, 0 or digits not led by 0, a point
    // with digits perhaps, an exponent with digits perhaps.
    const std::size_t first = at_;
    take('-');
    bool sound = true;
    if (!take('0')) {
        sound = !at_end() && json_digit(peek());
        while (!at_end() && json_digit(peek()))
            ++at_;
    }
    if (sound && take('.')) {
        sound = !at_end() && json_digit(peek());
        while (!at_end() && json_digit(peek()))
            ++at_;
    }
    if (sound && (take('e') || take('E'))) {
        if (!take('+'))
            take('-');
        sound = !at_end() && json_digit(peek());
        while (!at_end() && json_digit(peek()))
            ++at_;
    }
    // What follows a number ends it: "01" and "1x" are no numbers.
    const char after = peek();
    if (!at_end() && after != ',' && after != '}' && after != ']' && after != ' ' && after != '\t')
        sound = false;
    if (!sound)
        return quoted(token(first)) + " is not a JSON number";
    out.append(text_, first, at_ - first);
    return std::nullopt;
}

std::optional<std::string> json_line::value_into(std::string& out, std::string_view key)
{
    const char first = at_end() ? '\0' : peek();
    if (first == '"') {
        if (auto wrong = string_into(out))
            return wrong;
    } else if (first == '-' || json_digit(first)) {
        if (auto wrong = number_into(out))
            return wrong;
    } else if (word("true")) {
        out = "true";
    } else if (word("false")) {
        out = "false";
    } else if (word("null")) {
    } else if (first == '[') {
        // An option given several times: its texts joined by ';'.
        take('[');
        skip_blanks();
        if (!take(']')) {
            for (;;) {
                skip_blanks();
                const char element = at_end() ? '\0' : peek();
                std::optional<std::string> wrong;
                if (element == '"')
                    wrong = string_into(out);
                else if (element == '-' || json_digit(element))
                    wrong = number_into(out);
                else
                    return "the list of " + quoted(key) + " holds strings and numbers, not " +
                           found();
                if (wrong)
                    return wrong;
                skip_blanks();
                if (take(']'))
                    break;
                if (!take(','))
                    return "a comma or ] was expected in the list of " + quoted(key) + ", not " +
                           found();
                out += ';';
            }
        }
    } else if (first == '{') {
        return "the value of " + quoted(key) +
               " is an object; a row's values are strings, numbers, true, false, null and lists";
    } else {
        return "a value was expected for the key " + quoted(key) + ", not " + found();
    }
    return std::nullopt;
}
