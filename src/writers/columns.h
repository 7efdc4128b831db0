#pragma once

// The columns of a table: each right-aligned, as wide as its title and the
// widest text of its figures, two blanks after the column before it.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "figure_text.h"
#include "output_buffer.h"
#include "totals.h"

inline constexpr std::size_t column_gap = 2;

// The length of a whole number's text.
inline std::size_t text_width(long long value)
{
    char text[24];
    return static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
}

// The length of a money figure's text, as every writer formats it.
template <typename Money>
std::size_t text_width(Money value)
{
    char text[money_text_size];
    return money_text(text, value).size();
}

// The longest text of the figures in `range`: that of its least or of its
// most, as a figure's text grows with its size (or none, where none was seen).
template <typename T>
std::size_t widest_of(const value_range<T>& range)
{
    return range.seen() ? std::max(text_width(range.least), text_width(range.most)) : 0;
}

// Columns as wide as their titles, widened to what they must hold, then
// written: the rooms are measured before the first line, so that no figure
// pushes the rest along.
class table_columns {
public:
    explicit table_columns(std::initializer_list<std::string_view> titles)
        : table_columns(std::vector<std::string_view>(titles))
    {
    }
    explicit table_columns(std::vector<std::string_view> titles) : titles_(std::move(titles))
    {
        for (std::size_t column = 0; column < titles_.size(); ++column)
            room_.push_back(titles_[column].size() + gap(column));
    }

    // Widens a column to hold a text `width` long.
    void fit(std::size_t column, std::size_t width)
    {
        room_[column] = std::max(room_[column], width + gap(column));
    }
    template <typename T>
    void fit(std::size_t column, const value_range<T>& range)
    {
        fit(column, widest_of(range));
    }

    std::size_t room(std::size_t column) const { return room_[column]; }
    // The room of the columns before `column` together.
    std::size_t room_before(std::size_t column) const
    {
        std::size_t before = 0;
        for (std::size_t at = 0; at < column; ++at)
            before += room_[at];
        return before;
    }

    void put_titles(output_buffer& out) const
    {
        for (std::size_t column = 0; column < titles_.size(); ++column)
            out.put_right(titles_[column], room_[column]);
        out.put('\n');
    }
    void put(output_buffer& out, std::size_t column, std::string_view text) const
    {
        out.put_right(text, room_[column]);
    }
    void put(output_buffer& out, std::size_t column, long long value) const
    {
        char text[24];
        put(out, column,
            std::string_view(text, static_cast<std::size_t>(
                                       std::to_chars(text, text + sizeof text, value).ptr - text)));
    }
    template <typename Money>
    void put_money(output_buffer& out, std::size_t column, Money value) const
    {
        char text[money_text_size];
        put(out, column, money_text(text, value));
    }

private:
    static std::size_t gap(std::size_t column) { return column > 0 ? column_gap : 0; }

    std::vector<std::string_view> titles_;
    std::vector<std::size_t> room_;
};
