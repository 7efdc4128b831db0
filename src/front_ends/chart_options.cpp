/*
 * Checks the --size value in two passes over one parser, read_size. size_shape_problem refuses
 * text that does not give two numbers. judge_chart_size relies on that having passed, since it
 * dereferences both numbers without testing them, then checks the range and fills in the layout.
 */
#include "chart_options.h"

#include <string>
#include <string_view>

#include "number_text.h"

namespace {

constexpr chart_size least_size{200, 120};
constexpr chart_size most_size{8000, 8000};
// Far past the largest size taken, so that any larger number is refused
// as too large, never read wrong.
constexpr long long most_read = 1000000000;

struct size_read {
    std::optional<long long> width;
    std::optional<long long> height;
};

size_read read_size(std::string_view value)
{
    // Splits at the first x of either case, so 800x480x2 leaves "480x2" as the height's text.
    const std::size_t by = value.find_first_of("xX");
    if (by == std::string_view::npos)
        return {};
    return {read_whole(value.substr(0, by), most_read), read_whole(value.substr(by + 1), most_read)};
}

} // namespace

std::optional<usage_error> size_shape_problem(const char* value)
{
    const size_read size = read_size(value);
    if (size.width && size.height)
        return std::nullopt;
    return usage_error{"--size=" + quoted(value) +
                       ": give a chart's size in pixels as WIDTHxHEIGHT, such as 800x480"};
}

std::optional<problem> judge_chart_size(const char* value, report_layout& layout)
{
    if (value == nullptr)
        return std::nullopt;
    const size_read size = read_size(value);
    // Both limits are inclusive: 200x120 passes, 199x120 does not.
    if (*size.width < least_size.width || *size.height < least_size.height ||
        *size.width > most_size.width || *size.height > most_size.height)
        return problem{"--size=" + quoted(value) + ": a chart is from " +
                       std::to_string(least_size.width) + "x" + std::to_string(least_size.height) +
                       " to " + std::to_string(most_size.width) + "x" +
                       std::to_string(most_size.height) + " pixels"};
    // Neither side exceeds 8000 here, so narrowing to int loses nothing; a refused size leaves the
    // layout untouched.
    layout.size = {static_cast<int>(*size.width), static_cast<int>(*size.height)};
    return std::nullopt;
}
