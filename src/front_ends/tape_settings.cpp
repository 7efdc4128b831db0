#include "tape_settings.h"

#include <variant>

int threads_of(const char* word)
{
    if (word == nullptr)
        return 1;
    int count = 0;
    for (const char* at = word; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || count > most_threads)
            return 0;
        count = count * 10 + (*at - '0');
    }
    return count <= most_threads ? count : 0;
}

tape_settings settings_of(const parsed_line& line)
{
    tape_settings settings;
    settings.json = line.layout.format == report_format::json;
    settings.strict = line.tape.strict;
    settings.rows = std::get<rows_kind>(rows_named(line.tape.rows));
    settings.defaults = line;
    parsed_line& defaults = settings.defaults;
    defaults.tape = tape_words();
    defaults.given.clear();
    const bool summary = settings.rows == rows_kind::none;
    defaults.layout.format = summary ? report_format::json : report_format::csv;
    defaults.layout.yearly = settings.rows == rows_kind::years;
    defaults.summary = summary;
    settings.layout = defaults.layout;
    settings.layout.summary = summary;
    for (const bool cents : {false, true})
        settings.refused_tail[cents ? 1 : 0] = refused_fields(settings.rows, cents);
    return settings;
}
