// libFuzzer target: a tape of loans on any bytes. The first byte says which
// columns are given, if any; the rest is the tape, read from memory to its
// end or its refusal. Crashes, sanitizer reports and broken promises are
// findings: every row starts on a later line than the one before and within
// the tape, a CSV row has a text for each column, a refusal is one printable
// line naming the tape and a line no earlier than the last row's; a CSV
// tape's records are those csv_reader reads from its start alone, and a
// JSON row holds what nlohmann's parser reads of its line, which accepts
// each line the reader does not refuse for a reason of its own.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "export_text.h"
#include "fuzz_promises.h"
#include "tape_records.h"

namespace {

using fuzz_promises::require;
using fuzz_promises::starts_with;

const std::string tape_name = "tape";

const std::vector<std::vector<std::string>>& given_columns()
{
    static const std::vector<std::vector<std::string>> given = {
        {}, {"loan_id", "amount", "rate", "years"}, {"amount"}};
    return given;
}

// The tape's lines as the reader counts them: LF, CRLF or CR ends one.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

long long line_of(const std::string& message)
{
    const std::string start = tape_name + ": line ";
    if (!starts_with(message, start.c_str()))
        return 0;
    long long line = 0;
    for (std::size_t at = start.size(); at < message.size() && message[at] != ':'; ++at) {
        require(message[at] >= '0' && message[at] <= '9');
        line = line * 10 + (message[at] - '0');
    }
    return line;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A value of a row as the reader hands it on: what nlohmann read of it.
void require_json_text(const nlohmann::json& value, const std::string& text)
{
    if (value.is_string()) {
        require(text == value.get<std::string>());
    } else if (value.is_number()) {
        require(nlohmann::json::parse(text, nullptr, false) == value);
    } else if (value.is_boolean()) {
        require(text == (value.get<bool>() ? "true" : "false"));
    } else if (value.is_null()) {
        require(text.empty());
    } else {
        require(value.is_array());
        // Split back at ';' where no string holds one.
        for (const auto& element : value) {
            if (element.is_string() && contains(element.get<std::string>(), ";"))
                return;
        }
        std::vector<std::string> parts(1);
        for (const char c : text) {
            if (c == ';')
                parts.emplace_back();
            else
                parts.back() += c;
        }
        if (value.empty()) {
            require(text.empty());
            return;
        }
        require(parts.size() == value.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            require(value[i].is_string() || value[i].is_number());
            require_json_text(value[i], parts[i]);
        }
    }
}

// A flat object of the values a row may hold, as nlohmann reads it.
bool flat(const nlohmann::json& object)
{
    if (!object.is_object())
        return false;
    for (const auto& [key, value] : object.items()) {
        if (key.empty() || value.is_object())
            return false;
        if (value.is_array()) {
            for (const auto& element : value) {
                if (!element.is_string() && !element.is_number())
                    return false;
            }
        }
    }
    return true;
}

// What nlohmann's parser refuses and a tape's reader may hand on: bytes
// that are not ASCII, which nlohmann takes only as UTF-8, and numbers beyond
// a double's range, which the reader keeps as text.
bool beyond_nlohmann(const std::string& line, const std::vector<std::string>& texts)
{
    for (const char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    for (const std::string& text : texts) {
        std::size_t from = 0;
        while (from <= text.size()) {
            std::size_t to = text.find(';', from);
            if (to == std::string::npos)
                to = text.size();
            const std::string part = text.substr(from, to - from);
            if (!part.empty() && (part[0] == '-' || (part[0] >= '0' && part[0] <= '9'))) {
                errno = 0;
                std::strtod(part.c_str(), nullptr);
                if (errno == ERANGE)
                    return true;
            }
            from = to + 1;
        }
    }
    return false;
}

struct csv_record {
    long long line;
    std::vector<std::string> fields;
};

// The records csv_reader alone reads of the tape, to the first refusal.
std::vector<csv_record> csv_records(std::string text, std::string& refusal)
{
    std::vector<csv_record> records;
    std::FILE* in = fmemopen(text.data(), text.size(), "rb");
    require(in != nullptr);
    csv_reader csv(in, tape_name);
    std::vector<std::string> fields;
    for (;;) {
        const judged<bool> got = csv.record(fields);
        if (const problem* refused = std::get_if<problem>(&got)) {
            refusal = refused->message;
            break;
        }
        if (!std::get<bool>(got))
            break;
        records.push_back({csv.record_line(), fields});
    }
    std::fclose(in);
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return -1;
    const std::vector<std::string>& given = given_columns()[data[0] % given_columns().size()];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = lines_of(text);

    std::string bytes = text;
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
    require(in != nullptr);
    tape_reader reader(in, tape_name, given);
    tape_row row;
    std::vector<tape_row> rows;
    std::string refusal;
    for (;;) {
        const judged<bool> got = reader.next(row);
        if (const problem* refused = std::get_if<problem>(&got)) {
            refusal = refused->message;
            break;
        }
        if (!std::get<bool>(got))
            break;
        require(row.line >= 1 && row.line <= static_cast<long long>(lines.size()));
        require(rows.empty() || row.line > rows.back().line);
        const std::size_t columns = reader.columns().size();
        switch (reader.tape_kind()) {
        case tape_reader::kind::csv:
            require(row.fields.size() == columns);
            break;
        case tape_reader::kind::json_lines:
            require(row.fields.size() <= columns);
            require(rows.empty() || row.fields.size() >= rows.back().fields.size());
            break;
        }
        rows.push_back(row);
    }
    std::fclose(in);

    const std::vector<std::string>& columns = reader.columns();
    require(columns.size() <= tape_reader::most_columns ||
            reader.tape_kind() == tape_reader::kind::csv);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        require(!columns[i].empty());
        for (std::size_t j = 0; j < i; ++j)
            require(columns[i] != columns[j]);
    }
    for (std::size_t i = 0; i < given.size() && i < columns.size(); ++i)
        require(columns[i] == given[i]);

    // A refusal is one printable line naming the tape and its line.
    const long long refused_at = line_of(refusal);
    if (!refusal.empty()) {
        for (const char c : refusal)
            require(c >= 0x20 && c < 0x7f);
        require(refused_at >= 1 && refused_at <= static_cast<long long>(lines.size()));
        require(rows.empty() || refused_at > rows.back().line);
    }

    switch (reader.tape_kind()) {
    case tape_reader::kind::csv: {
        // The records as csv_reader reads them from the start, its own
        // byte-order mark and blanks read by itself: the header, if the
        // columns are not given, then the rows.
        std::string csv_refusal;
        const std::vector<csv_record> records = csv_records(text, csv_refusal);
        const std::size_t header = given.empty() && !records.empty() ? 1 : 0;
        require(records.size() >= header + rows.size());
        if (header == 1) {
            require(columns.size() <= records[0].fields.size());
            for (std::size_t i = 0; i < columns.size(); ++i)
                require(columns[i] == without_blanks(records[0].fields[i]));
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const csv_record& record = records[header + r];
            require(record.line == rows[r].line);
            for (std::size_t i = 0; i < columns.size(); ++i)
                require(rows[r].fields[i] ==
                        (i < record.fields.size() ? record.fields[i] : std::string()));
            for (std::size_t i = columns.size(); i < record.fields.size(); ++i)
                require(without_blanks(record.fields[i]).empty());
        }
        if (refusal.empty()) {
            require(csv_refusal.empty());
            require(records.size() == header + rows.size());
        } else if (contains(refusal, "characters is no loan") ||
                   contains(refusal, "quoted field is not closed")) {
            // csv_reader's own refusal, in a tape's words.
            std::string expected = refusal;
            const std::size_t noun = expected.rfind("no loan");
            if (noun != std::string::npos)
                expected.replace(noun, 7, "no payment");
            require(csv_refusal == expected);
            require(records.size() == header + rows.size());
        } else if (contains(refusal, " fields, but ")) {
            // A record csv_reader reads with a text beyond the columns.
            require(records.size() > header + rows.size());
            const csv_record& record = records[header + rows.size()];
            require(record.line == refused_at && record.fields.size() > columns.size());
        } else {
            // The header's names.
            require(contains(refusal, "the header ") && header == 1 && rows.empty());
            require(records[0].line == refused_at);
        }
        break;
    }
    case tape_reader::kind::json_lines:
        for (const tape_row& got : rows) {
            const std::string& line = lines[static_cast<std::size_t>(got.line - 1)];
            const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
            if (object.is_discarded()) {
                require(beyond_nlohmann(line, got.fields));
                continue;
            }
            require(object.is_object());
            for (std::size_t i = 0; i < got.fields.size(); ++i) {
                const auto value = object.find(columns[i]);
                if (value == object.end())
                    require(got.fields[i].empty());
                else
                    require_json_text(*value, got.fields[i]);
            }
            for (const auto& [key, value] : object.items()) {
                bool named = false;
                for (std::size_t i = 0; i < got.fields.size(); ++i)
                    named = named || columns[i] == key;
                require(named);
            }
        }
        if (refused_at > 0 && !contains(refusal, "is given twice") &&
            !contains(refusal, "columns") && !contains(refusal, "characters is no loan")) {
            // A line nlohmann reads as a flat object is no refusal's; but
            // nlohmann passes over a byte-order mark that starts any line,
            // and ends its input at a NUL.
            const std::string& line = lines[static_cast<std::size_t>(refused_at - 1)];
            require(!flat(nlohmann::json::parse(line, nullptr, false)) ||
                    (refused_at > 1 && starts_with(line, "\xef\xbb\xbf")) ||
                    line.find('\0') != std::string::npos);
        }
        break;
    }
    return 0;
}
