#include "money.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string money(double value)
{
    char text[money_text_size];
    return std::string(text, format_money(text, text + sizeof text, value));
}

std::string printf_cents(double value)
{
    char text[money_text_size + 1];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST(money, two_decimals_exactly_as_printf_writes_them)
{
    const double largest = std::numeric_limits<double>::max();
    struct row {
        double value;
        const char* text;
    };
    const row rows[] = {
        {8.884878867834166, "8.88"},
        {0.3467, "0.35"},
        {1.0, "1.00"},
        {0.0, "0.00"},
        {-0.0, "-0.00"},
        {-0.5, "-0.50"},
        {-0.001, "-0.00"}, // rounds to zero, keeps its sign, as printf does
        {0.125, "0.12"},   // an exact half: to even
        {0.375, "0.38"},
        {2.675, "2.67"},   // just below the half in binary
        {1.005, "1.00"},
        {1234567.895, "1234567.90"}, // just above
        {1e22, "10000000000000000000000.00"},
        {std::numeric_limits<double>::denorm_min(), "0.00"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.value);
        EXPECT_EQ(money(r.value), r.text);
        EXPECT_EQ(printf_cents(r.value), r.text);
    }
    // The widest of all fits the room the header promises.
    EXPECT_EQ(money(-largest), printf_cents(-largest));
    EXPECT_EQ(money(-largest).size(), money_text_size);
}

TEST(money, matches_printf_across_magnitudes)
{
    // Figures from a cent to the largest doubles, and every half-cent tie
    // below a thousand, where a formatter that rounds twice goes wrong.
    for (int exponent = -3; exponent <= 308; ++exponent) {
        for (double mantissa = 1.0; mantissa < 10.0; mantissa += 0.0625) {
            const double value = mantissa * std::pow(10.0, exponent);
            ASSERT_EQ(money(value), printf_cents(value)) << value;
            ASSERT_EQ(money(-value), printf_cents(-value)) << -value;
        }
    }
    for (int half_cents = 1; half_cents < 200000; half_cents += 2) {
        const double value = half_cents * 0.005;
        ASSERT_EQ(money(value), printf_cents(value)) << value;
    }
}

} // namespace
