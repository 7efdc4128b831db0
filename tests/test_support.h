#pragma once

// Helpers shared by the unit tests.

#include <cstdio>
#include <istream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "loan_math.h"
#include "payment_source.h"
#include "period_rows.h"

// A command line of `words` after the program's name, read and judged by the
// program's own front end.
inline judged<command_request, command_refusal> read_words(std::vector<std::string> words)
{
    words.insert(words.begin(), "amortize");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return read_command_line(static_cast<int>(words.size()), argv.data());
}

// The loan a command line of `words` asks for; fails the calling test when
// the line is refused.
inline loan_request request_of(std::vector<std::string> words)
{
    const auto read = read_words(std::move(words));
    const command_request* request = std::get_if<command_request>(&read);
    if (request == nullptr) {
        ADD_FAILURE() << std::get<command_refusal>(read).message;
        return loan_request();
    }
    return request->loan;
}

// Whatever is left to read in `in`, its failed or ended state cleared first.
inline std::string rest_of(std::istream& in)
{
    in.clear();
    std::string rest;
    std::getline(in, rest, '\0');
    return rest;
}

// Every month of a loan, in order.
template <booking books>
std::vector<period_row<money_of<books>>> all_months(period_rows<books> months)
{
    std::vector<period_row<money_of<books>>> rows;
    period_row<money_of<books>> row;
    while (months.next(row))
        rows.push_back(row);
    return rows;
}

// The plan of a level-payment loan, unrounded, as the dialogue makes it.
inline loan_plan<double> plan_of(double amount, double percent, int years)
{
    return {amount, percent, years * months_per_year,
            monthly_payment(amount, years, percent * one_hundredth)};
}

// A plan whose only change is `amount` more with every payment of a term of
// `months`.
template <typename Money>
loan_changes<Money> extra_throughout(Money amount, int months)
{
    loan_changes<Money> changes;
    changes.extras.push_back({amount, 1, months});
    return changes;
}

// The invariants of books kept in whole cents: every month opens with the
// last one's closing balance, pays interest + principal and closes at
// opening - principal, never below zero; the loan closes at 0.00, the
// principal adds up to the amount and the payments to amount + interest.
inline void expect_balanced_books(const std::vector<period_row<cent_count>>& months,
                                  cent_count amount)
{
    ASSERT_FALSE(months.empty());
    cent_count principal = 0, interest = 0, paid = 0, opening = amount;
    for (const period_row<cent_count>& month : months) {
        ASSERT_EQ(month.opening, opening) << month.period;
        ASSERT_EQ(month.payment, month.interest + month.principal) << month.period;
        ASSERT_EQ(month.closing, month.opening - month.principal) << month.period;
        ASSERT_GE(month.closing, 0) << month.period;
        opening = month.closing;
        principal += month.principal;
        interest += month.interest;
        paid += month.payment;
    }
    EXPECT_EQ(months.back().closing, 0);
    EXPECT_EQ(principal, amount);
    EXPECT_EQ(paid, amount + interest);
}

// A figure as printf's "%.2f" writes it, the reference for money formatting.
inline std::string two_decimals(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Payments listed in the order given, whatever their dates: a source that
// keeps the date order is the reader's job, and one that does not must be
// refused by the split, not split backwards.
class listed_payments final : public payment_source {
public:
    explicit listed_payments(std::vector<history_payment> payments)
        : payments_(std::move(payments))
    {
    }
    void restart() override { at_ = 0; }
    judged<std::optional<history_payment>> next() override
    {
        if (at_ == payments_.size())
            return std::optional<history_payment>();
        return std::optional<history_payment>(payments_[at_++]);
    }
    const std::string& name() const override { return name_; }

private:
    std::vector<history_payment> payments_;
    std::size_t at_ = 0;
    std::string name_ = "listed";
};
