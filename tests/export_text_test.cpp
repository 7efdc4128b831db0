// A bank's amounts and header names, read as banks write them.
#include "export_text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each whole optional is compared, so a refused text must give nothing at all: "0.00" is an amount
// of 0 cents, while "" is none. Brackets negate as a minus does, and "(-5)", which has both, is
// refused.
TEST(export_text, amounts_as_banks_write_them)
{
    const struct {
        const char* text;
        std::optional<cent_count> cents; // nothing: not an amount
    } cases[] = {
        {"567.20", 56720},
        {"567.2", 56720},
        {"567", 56700},
        {"-567.20", -56720},
        {"+567.20", 56720},
        {"(567.20)", -56720},
        {"( 567.20 )", -56720},
        {"$567.20", 56720},
        {"-$567.20", -56720},
        {"$-567.20", -56720},
        {"($1,234.56)", -123456},
        {"\xe2\x82\xac 1,234.56", 123456}, // euro, a blank after it
        {"\xc2\xa3" "12,345,678", 1234567800},
        {"1,234,567.89", 123456789},
        {"1000000", 100000000},
        {"0.00", 0},
        // Grouping only by thousands, one sign, one point, two decimals.
        {"1,23", std::nullopt},
        {"1234,567", std::nullopt},
        {",123", std::nullopt},
        {"1,2345", std::nullopt},
        {"1,,234", std::nullopt},
        {"--5", std::nullopt},
        {"(-5)", std::nullopt},
        {"$-", std::nullopt},
        {"5 $", std::nullopt},
        {"5.", std::nullopt},
        {"5.123", std::nullopt},
        {"1.2.3", std::nullopt},
        {"USD 5", std::nullopt},
        {"", std::nullopt},
        {"()", std::nullopt},
    };
    for (const auto& c : cases) {
        // Puts the text into a failure's report, since all rows share the one check below.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(export_amount(c.text), c.cents);
    }
}

// Case is ignored and blanks are dropped at the ends only, so a header cell padded by its bank
// still matches.
TEST(export_text, names_are_one_whatever_their_case_and_blanks)
{
    EXPECT_TRUE(same_name("Date", "date"));
    EXPECT_TRUE(same_name(" AMOUNT\t", "amount"));
    EXPECT_TRUE(same_name("Posted Date", "posted date"));
    // A blank inside a name counts, and a name that merely begins with the wanted one is a
    // different name.
    EXPECT_FALSE(same_name("Posted Date", "posteddate"));
    EXPECT_FALSE(same_name("Date Posted", "date"));
    // Spaces and tabs go from both ends; the blank between the letters stays.
    EXPECT_EQ(without_blanks(" \t x y \t"), "x y");
}

} // namespace
