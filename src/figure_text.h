#pragma once

#include <cstring>
#include <string_view>

#include "money.h"

// The text of a report's money figure: two decimals, never -0.00.
inline std::string_view money_text(char (&text)[money_text_size], double value)
{
    return {text, static_cast<std::size_t>(format_report_money(text, text + sizeof text, value) -
                                           text)};
}

inline std::string_view money_text(char (&text)[money_text_size], cent_count cents)
{
    return {text, static_cast<std::size_t>(format_cents(text, text + sizeof text, cents) - text)};
}

// The text of the last figure formatted, kept because the next is often the
// same: a month's payment is the last month's, and its opening balance the
// last month's closing one. Copying the text costs a fraction of making it.
template <typename Money>
class remembered_money {
public:
    std::string_view text(Money value)
    {
        if (!known_ || !same(value, value_)) {
            value_ = value;
            known_ = true;
            length_ = money_text(text_, value).size();
        }
        return {text_, length_};
    }

private:
    // Bit for bit: -0.0 and 0.0 are told apart, though both print 0.00.
    static bool same(Money a, Money b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    Money value_{};
    bool known_ = false;
    std::size_t length_ = 0;
    char text_[money_text_size];
};
