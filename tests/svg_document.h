#pragma once

// A chart the program wrote, read back as a reader of the picture would: its
// axes' figures from their tick labels and where they stand, and its lines
// and bars in those figures. Nothing here shares code with the program.

#include <cmath>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "xml_document.h"

namespace svg_reading {

struct point {
    double time = 0.0;
    double value = 0.0;
};

struct bar {
    double from = 0.0, to = 0.0;   // in time
    double low = 0.0, high = 0.0;  // in money
};

// A straight map from pixels to figures, from an axis's first and last tick.
struct axis_map {
    double pixel_a = 0.0, value_a = 0.0, pixel_b = 1.0, value_b = 1.0;
    double value(double pixel) const
    {
        return value_a + (pixel - pixel_a) * (value_b - value_a) / (pixel_b - pixel_a);
    }
    // What one pixel is worth in figures.
    double per_pixel() const { return std::fabs((value_b - value_a) / (pixel_b - pixel_a)); }
};

// A tick's figure as its label reads: "1,500" is 1500, "2030" the start of
// 2030, "2024-03" the start of March 2024 and "2024-03-05" of its 5th (in
// years, as days gone by in it).
inline double label_value(const std::string& label)
{
    static const std::regex month("^([0-9]{4,})-([0-9]{2})(-([0-9]{2}))?$");
    std::smatch parts;
    if (std::regex_match(label, parts, month)) {
        const int year = std::stoi(parts[1]);
        const int in = std::stoi(parts[2]);
        const int day = parts[4].matched ? std::stoi(parts[4]) : 1;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int days = 0;
        for (int m = 1; m < in; ++m)
            days += lengths[m - 1];
        return year + (days + day - 1) / (leap ? 366.0 : 365.0);
    }
    std::string digits;
    for (const char c : label) {
        if (c != ',')
            digits += c;
    }
    return std::strtod(digits.c_str(), nullptr);
}

inline const xml_element* with_id(const xml_element& root, const std::string& id)
{
    for (const char* name : {"g", "path"}) {
        for (const xml_element* e : root.all(name)) {
            if (const std::string* own = e->attribute("id"); own && *own == id)
                return e;
        }
    }
    return nullptr;
}

// The map of the axis whose labels stand in group `id`, read along
// attribute `along` ("y" for money, "x" for time): labels with a figure only.
inline std::optional<axis_map> axis_of(const xml_element& root, const std::string& id,
                                       const char* along)
{
    const xml_element* group = with_id(root, id);
    if (group == nullptr)
        return std::nullopt;
    std::vector<std::pair<double, double>> ticks;
    static const std::regex figure("^-?[0-9][0-9,]*(\\.[0-9]+)?$|^[0-9]{4,}-[0-9]{2}(-[0-9]{2})?$");
    for (const xml_element& text : group->children) {
        if (text.name != "text" || !std::regex_match(text.text, figure) || text.attribute(along) == nullptr)
            continue;
        ticks.push_back({std::strtod(text.attribute(along)->c_str(), nullptr), label_value(text.text)});
    }
    if (ticks.size() < 2)
        return std::nullopt;
    return axis_map{ticks.front().first, ticks.front().second, ticks.back().first,
                    ticks.back().second};
}

// The pairs of numbers of a path's data "M x,y L x,y x,y ...".
inline std::vector<std::pair<double, double>> path_pairs(const std::string& d)
{
    std::vector<std::pair<double, double>> pairs;
    static const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), pair); it != std::sregex_iterator(); ++it)
        pairs.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return pairs;
}

// Every path of class `kind` in the document, in order.
inline std::vector<const xml_element*> paths_of(const xml_element& root, const std::string& kind)
{
    std::vector<const xml_element*> found;
    for (const xml_element* path : root.all("path")) {
        if (const std::string* own = path->attribute("class"); own && *own == kind)
            found.push_back(path);
    }
    return found;
}

// A line's points in figures: time by `time`, money by `money`.
inline std::vector<point> line_points(const xml_element& path, const axis_map& time,
                                      const axis_map& money)
{
    std::vector<point> points;
    for (const auto& [x, y] : path_pairs(*path.attribute("d")))
        points.push_back({time.value(x), money.value(y)});
    return points;
}

// A bar path's rectangles "Mx,yHxVyHxZ" in figures.
inline std::vector<bar> bars_of(const xml_element& path, const axis_map& time, const axis_map& money)
{
    std::vector<bar> bars;
    const std::string& d = *path.attribute("d");
    static const std::regex rect("M(-?[0-9.]+),(-?[0-9.]+)H(-?[0-9.]+)V(-?[0-9.]+)H(-?[0-9.]+)Z");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), rect); it != std::sregex_iterator(); ++it) {
        const double a = money.value(std::stod((*it)[2]));
        const double b = money.value(std::stod((*it)[4]));
        bars.push_back({time.value(std::stod((*it)[1])), time.value(std::stod((*it)[3])),
                        std::min(a, b), std::max(a, b)});
    }
    return bars;
}

// Whether every point of a path's data "Mx,y Lx,y x,y Hx Vy Z" lies within
// [0, width] x [0, height], and the data holds nothing else: what the
// program draws, it draws inside the drawing.
inline bool path_within(const std::string& d, double width, double height)
{
    char command = 0;
    std::size_t at = 0;
    const auto number = [&](double& value) {
        const char* start = d.c_str() + at;
        char* end = nullptr;
        value = std::strtod(start, &end);
        if (end == start)
            return false;
        at += static_cast<std::size_t>(end - start);
        return std::isfinite(value);
    };
    while (at < d.size()) {
        const char c = d[at];
        if (c == ' ') {
            ++at;
        } else if (c == 'M' || c == 'L' || c == 'H' || c == 'V' || c == 'Z') {
            command = c;
            ++at;
        } else if (command == 'M' || command == 'L') {
            double x = 0.0;
            double y = 0.0;
            if (!number(x) || at >= d.size() || d[at] != ',')
                return false;
            ++at;
            if (!number(y) || x < 0.0 || x > width || y < 0.0 || y > height)
                return false;
        } else if (command == 'H' || command == 'V') {
            double v = 0.0;
            if (!number(v) || v < 0.0 || v > (command == 'H' ? width : height))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace svg_reading
