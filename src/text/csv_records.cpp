#include "csv_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "export_text.h"

namespace {

// A row of nothing but blanks and separators is a blank line: spreadsheets
// save their empty rows as ",,,".
bool blank(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& field) { return without_blanks(field).empty(); });
}

} // namespace

judged<bool> csv_reader::record(std::vector<std::string>& fields)
{
    for (;;) {
        fields.assign(1, std::string());
        const long long first_line = line_ + 1;
        bool quoted_field = false; // inside quotes
        std::size_t size = 0;
        if (!lead_.empty()) {
            fields.back().swap(lead_);
            size = fields.back().size();
        }
        int c = get();
        if (c == EOF && size == 0) {
            if (std::ferror(in_))
                return problem{name_ + ": cannot be read: " + std::strerror(errno)};
            return false;
        }
        for (; c != EOF; c = get()) {
            if (++size > longest_record)
                return at_line(first_line, "a row of more than " + std::to_string(longest_record) +
                                               " characters is no " + row_);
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
        if (!blank(fields)) {
            record_line_ = first_line;
            return true;
        }
        if (c == EOF)
            return false;
    }
}
