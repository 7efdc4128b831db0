#pragma once

#include <charconv>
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

// The text of a whole number that most often goes up by one, or stays, from
// one row to the next: the period, the year. Counting in its digits costs
// less than formatting it anew. Its text may be read copy_block far.
class counted_whole {
public:
    // Inline, as the usual case is a comparison or two.
    [[gnu::always_inline]] std::string_view text(long long value)
    {
        if (value == value_ + 1 && value_ >= 0 && text_[digits_ - 1] != '9')
            ++text_[digits_ - 1];
        else if (value != value_)
            change_to(value);
        value_ = value;
        return {text_ + start_, digits_ - start_};
    }

private:
    [[gnu::noinline]] void change_to(long long value)
    {
        if (value == value_ + 1 && value_ >= 0)
            count_up();
        else
            start_at(value);
    }

    void start_at(long long value)
    {
        char digits[digits_];
        const std::size_t length =
            static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                     digits);
        start_ = digits_ - length;
        std::memcpy(text_ + start_, digits, length);
    }

    void count_up()
    {
        for (std::size_t at = digits_; at-- > start_;) {
            if (text_[at] != '9') {
                ++text_[at];
                return;
            }
            text_[at] = '0';
        }
        text_[--start_] = '1';
    }

    static constexpr std::size_t digits_ = 24; // more than any long long has
    long long value_ = -1;
    std::size_t start_ = digits_;
    // The digits end at digits_; what follows is room for a block's copy.
    char text_[digits_ + 32] = {};
};
