#include "chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


pixel_samples::pixel_samples(double from, double to, int pixels, chart_point opening)
    : from_(from), span_(to > from ? to - from : 1.0), pixels_(std::max(1, pixels))
{
    balance_.push_back(opening);
}

void pixel_samples::add(double start, double end, double interest, double principal,
                        double closing)
{
    const double at = std::floor((end - from_) / span_ * pixels_);
    const long long pixel =
        std::clamp(std::isfinite(at) ? static_cast<long long>(at) : 0LL, 0LL,
                   static_cast<long long>(pixels_) - 1);
    if (pixel != pixel_ || bars_.empty()) {
        bars_.push_back({start, end, interest, principal, 1});
        balance_.push_back({end, closing});
        pixel_ = pixel;
        return;
    }
    chart_bar& bar = bars_.back();
    bar.to = end;
    bar.interest += interest;
    bar.principal += principal;
    ++bar.periods;
    balance_.back() = {end, closing};
}

std::vector<double> round_ticks(double low, double high, int most, bool inside)
{
    most = std::max(2, most);
    if (!(high > low) || !std::isfinite(high - low))
        return {low};
    // The smallest step of 1, 2 or 5 times a power of ten that keeps the
    // count within `most`, starting a little below the one that may.
    double power = std::pow(10.0, std::floor(std::log10((high - low) / most)));
    for (;;) {
        for (const double times : {1.0, 2.0, 5.0}) {
            const double step = times * power;
            const double first = inside ? std::ceil(low / step) : std::floor(low / step);
            const double last = inside ? std::floor(high / step) : std::ceil(high / step);
            if (last - first + 1 <= most) {
                std::vector<double> ticks;
                for (double k = first; k <= last; ++k)
                    ticks.push_back(k * step == 0.0 ? 0.0 : k * step);
                return ticks;
            }
        }
        power *= 10.0;
    }
}

std::string grouped_number(double value, int decimals)
{
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
        return "?";
    const std::string digits(text, static_cast<std::size_t>(length));
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::string grouped;
    for (std::size_t at = 0; at < point; ++at) {
        if (at > 0 && (point - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    grouped += digits.substr(point);
    // A figure that rounds to zero has no sign.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return value < 0.0 && !zero ? "-" + grouped : grouped;
}

std::string xml_escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

double time_in_years(const civil_date& date)
{
    int day = date.day - 1;
    for (int month = 1; month < date.month; ++month)
        day += days_in_month(date.year, month);
    return date.year + day / (is_leap_year(date.year) ? 366.0 : 365.0);
}
