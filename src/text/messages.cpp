#include "messages.h"

namespace {

constexpr char program_name[] = "amortize";

// How much of a word a message shows.
constexpr std::size_t quoted_length = 40;

} // namespace

void tell(std::ostream& err, std::string_view message)
{
    err << program_name << ": " << message << '\n';
}

void tell_usage_error(std::ostream& err, std::string_view message)
{
    tell(err, message);
    err << "Try '" << program_name << " --help' for more information.\n";
}

std::string read_error(const std::error_code& reason)
{
    return "read error: " + reason.message();
}

std::string write_error(const std::error_code& reason)
{
    return "write error: " + reason.message();
}

std::string quoted(std::string_view word)
{
    static const char hex[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : word.substr(0, quoted_length)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += c;
        } else {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
        }
    }
    text += '"';
    if (word.size() > quoted_length)
        text += "...";
    return text;
}

std::string names_listed(const std::vector<std::string_view>& names)
{
    std::string listed;
    for (std::size_t at = 0; at < names.size(); ++at) {
        listed += at == 0 ? "" : at + 1 == names.size() ? " and " : ", ";
        listed += names[at];
    }
    return listed;
}
