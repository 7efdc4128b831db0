#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The keys that some object of a JSON text names twice, each once per
// repeat: a parser keeps one of the two and drops the other unseen. Empty
// also for a text that does not parse (which the caller checks on its own).
inline std::vector<std::string> keys_named_twice(const std::string& text)
{
    std::vector<std::set<std::string>> open;
    std::vector<std::string> twice;
    const nlohmann::json::parser_callback_t note =
        [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (event == nlohmann::json::parse_event_t::object_start)
                open.emplace_back();
            else if (event == nlohmann::json::parse_event_t::object_end && !open.empty())
                open.pop_back();
            else if (event == nlohmann::json::parse_event_t::key && !open.empty() &&
                     !open.back().insert(parsed.get<std::string>()).second)
                twice.push_back(parsed.get<std::string>());
            return true;
        };
    const nlohmann::json ignored = nlohmann::json::parse(text, note, false);
    (void)ignored;
    return twice;
}
