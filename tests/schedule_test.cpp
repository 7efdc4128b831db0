#include "schedule.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>
#include <cmath>

#include <gtest/gtest.h>

#include "loan_math.h"

namespace {

const char* const header = "YEAR / MONTH       Loan Balance    Intrest Pd. \n";
const char* const page_end = "\n press ENTER to continue\n";

struct schedule_run {
    std::string text;
    double last_payment_gap; // the last month's payment less the level payment
    std::string unread_input;
};

schedule_run run_schedule(double amount, double percent, int years, const std::string& typed)
{
    const double annual_rate = percent * one_hundredth;
    const double payment = monthly_payment(amount, years, annual_rate);
    // The stream's own number format must not matter.
    std::ostringstream out;
    out << std::scientific << std::setprecision(9) << std::showpos;
    std::istringstream in(typed);
    const loan_months months(amount, annual_rate, years, payment);
    EXPECT_EQ(write_schedule(out, in, months), pages_end::done);
    std::string rest;
    std::getline(in, rest, '\0');
    loan_months walk = months;
    month_row row, last;
    while (walk.next(row))
        last = row;
    EXPECT_EQ(last.closing, 0.0);
    return {out.str(), last.payment - payment, rest};
}

TEST(schedule, one_year_loan_prints_every_month_exactly)
{
    const schedule_run run = run_schedule(100.0, 12.0, 1, "\n");
    EXPECT_EQ(run.text, std::string(header) +
                            "Year 1/ Month 1   $100.00      1.00\n"
                            "Year 1/ Month 2   $92.12      0.92\n"
                            "Year 1/ Month 3   $84.15      0.84\n"
                            "Year 1/ Month 4   $76.11      0.76\n"
                            "Year 1/ Month 5   $67.98      0.68\n"
                            "Year 1/ Month 6   $59.78      0.60\n"
                            "Year 1/ Month 7   $51.49      0.51\n"
                            "Year 1/ Month 8   $43.12      0.43\n"
                            "Year 1/ Month 9   $34.67      0.35\n"
                            "Year 1/ Month 10   $26.13      0.26\n"
                            "Year 1/ Month 11   $17.51      0.18\n"
                            "Year 1/ Month 12   $8.80      0.09\n" +
                            page_end);
    // Twelve level payments repay the loan, to within rounding noise.
    EXPECT_NEAR(run.last_payment_gap, 0.0, 1e-9);
}

TEST(schedule, each_year_is_a_page_with_its_own_pause)
{
    // A pause takes a whole line, whatever was typed on it.
    const schedule_run run = run_schedule(1000.0, 6.0, 2, "abc\n\nrest");
    const std::string& text = run.text;

    const std::size_t second_page = text.find(std::string(page_end) + header);
    ASSERT_NE(second_page, std::string::npos);
    const std::string first = text.substr(0, second_page + std::string(page_end).size());
    const std::string second = text.substr(first.size());

    const struct {
        const std::string& page;
        int year;
    } pages[] = {{first, 1}, {second, 2}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.year);
        std::istringstream lines(p.page);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line + "\n", header);
        for (int month = 1; month <= 12; ++month) {
            std::getline(lines, line);
            const std::string label =
                "Year " + std::to_string(p.year) + "/ Month " + std::to_string(month) + "   $";
            EXPECT_EQ(line.substr(0, label.size()), label);
        }
        std::string tail;
        std::getline(lines, tail, '\0');
        EXPECT_EQ(tail, page_end);
    }
    EXPECT_EQ(first.find("Year 1/ Month 1   $1000.00      5.00\n"), std::string(header).size());
    EXPECT_NEAR(run.last_payment_gap, 0.0, 1e-9);
    EXPECT_EQ(run.unread_input, "rest");
}

TEST(schedule, zero_and_tiny_rates_repay_the_loan)
{
    struct row {
        double percent;
        const char* last_line;
    };
    const row rows[] = {
        {0.0, "Year 30/ Month 12   $277.78      0.00\n"},
        {1e-12, "Year 30/ Month 12   $277.78      0.00\n"},
        {1e-20, "Year 30/ Month 12   $277.78      0.00\n"},
        {0.001, "Year 30/ Month 12   $277.82      0.00\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.percent);
        const schedule_run run = run_schedule(100000.0, r.percent, 30, "");
        EXPECT_NEAR(run.last_payment_gap, 0.0, 1e-6);
        EXPECT_NE(run.text.find(r.last_line), std::string::npos);
    }
}

TEST(schedule, no_term_prints_nothing_and_reads_nothing)
{
    for (int years : {0, -1}) {
        SCOPED_TRACE(years);
        std::ostringstream out;
        std::istringstream in("x");
        const loan_months months(100.0, 0.12, years, 5.0);
        EXPECT_EQ(write_schedule(out, in, months), pages_end::done);
        month_row row;
        EXPECT_FALSE(loan_months(months).next(row));
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(in.get(), 'x');
    }
}

TEST(schedule, stops_before_a_figure_that_is_not_a_number)
{
    // At -3600 % a year the balance changes sign and doubles every month; the
    // second month's interest, -3 times the balance, overflows.
    std::ostringstream out;
    std::istringstream in;
    EXPECT_EQ(write_schedule(out, in, loan_months(5e307, -36.0, 1, 0.0)), pages_end::not_finite);
    const std::string text = out.str();
    EXPECT_NE(text.find("Year 1/ Month 1   $"), std::string::npos);
    EXPECT_EQ(text.find("Month 2"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
}

// Output that takes `room` characters and then fails, as a full disk does.
class full_after : public std::streambuf {
public:
    explicit full_after(std::size_t room) : room_(room) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()) || taken_ == room_)
            return traits_type::eof();
        ++taken_;
        return c;
    }

private:
    std::size_t room_;
    std::size_t taken_ = 0;
};

// Output that keeps what is written and counts how often it is flushed.
class counting_flushes : public std::stringbuf {
public:
    int flushes = 0;

protected:
    int sync() override
    {
        ++flushes;
        return std::stringbuf::sync();
    }
};

TEST(schedule, flushes_only_before_a_pause_that_may_wait)
{
    // Once the input has ended (as on a pipe), pages must pile up in the
    // output's buffer: a flush a page would be a write a page. Only the first
    // pause, which finds the end, comes after a flush.
    counting_flushes sink;
    std::ostream out(&sink);
    std::istringstream ended;
    const loan_months months(1000.0, 0.06, 3, monthly_payment(1000.0, 3, 0.06));
    EXPECT_EQ(write_schedule(out, ended, months), pages_end::done);
    EXPECT_EQ(sink.flushes, 1);
    EXPECT_NE(sink.str().find("Year 3/ Month 12 "), std::string::npos);

    // While someone may be typing, each page is flushed before its pause.
    counting_flushes shown;
    std::ostream screen(&shown);
    std::istringstream typed("\n\n\n");
    EXPECT_EQ(write_schedule(screen, typed, months), pages_end::done);
    EXPECT_EQ(shown.flushes, 3);
}

TEST(schedule, stops_before_waiting_once_output_has_failed)
{
    full_after disk(200); // a few lines' room
    std::ostream out(&disk);
    std::istringstream in("1\n2\n3\n");
    EXPECT_EQ(write_schedule(out, in, loan_months(100.0, 0.12, 1000, 8.88)),
              pages_end::write_failed);
    EXPECT_TRUE(out.bad());
    // Not even the first page's pause was taken: no one saw the page.
    std::string rest;
    std::getline(in, rest, '\0');
    EXPECT_EQ(rest, "1\n2\n3\n");
}

// The months of a loan, walked to the end.
std::vector<month_row> all_months(loan_months months)
{
    std::vector<month_row> rows;
    month_row row;
    while (months.next(row))
        rows.push_back(row);
    return rows;
}

TEST(loan_months, every_month_carries_the_balance_exactly_as_the_dialogue_does)
{
    struct row {
        double amount;
        double percent;
        int years;
    };
    const row loans[] = {{100.0, 12.0, 1}, {200000.0, 6.5, 30}, {1000.0, -5.0, 3}, {5e5, 0.0, 2}};
    for (const row& loan : loans) {
        SCOPED_TRACE(testing::Message() << loan.amount << " at " << loan.percent << " % over "
                                        << loan.years);
        const double annual_rate = loan.percent * one_hundredth;
        const double payment = monthly_payment(loan.amount, loan.years, annual_rate);
        const std::vector<month_row> months =
            all_months(loan_months(loan.amount, annual_rate, loan.years, payment));
        ASSERT_EQ(months.size(), static_cast<std::size_t>(loan.years * 12));
        // The running balance as the dialogue has always carried it.
        double balance = loan.amount;
        for (const month_row& month : months) {
            SCOPED_TRACE(month.period);
            const double interest = monthly_interest(balance, annual_rate);
            EXPECT_EQ(month.opening, balance);
            EXPECT_EQ(month.interest, interest);
            EXPECT_EQ(month.year, (month.period - 1) / 12 + 1);
            EXPECT_EQ(month.month, (month.period - 1) % 12 + 1);
            EXPECT_EQ(month.principal, month.payment - month.interest);
            balance = (balance - payment) + interest;
            if (month.period < loan.years * 12) {
                EXPECT_EQ(month.payment, payment);
                EXPECT_EQ(month.closing, balance);
            }
        }
        // The last month settles what is left: the loan closes at zero.
        const month_row& last = months.back();
        EXPECT_EQ(last.payment, last.opening + last.interest);
        EXPECT_EQ(last.closing, 0.0);
        EXPECT_NEAR(last.payment, payment, 1e-9 * std::fabs(payment) + 1e-12);
    }
}

TEST(loan_months, an_extra_payment_ends_the_loan_early)
{
    // 1200 at 0 %: 100 a month for a year; with 50 more, 150 a month repays
    // it in 8 months, the last paying exactly what is left.
    const std::vector<month_row> months = all_months(loan_months(1200.0, 0.0, 1, 100.0, 50.0));
    ASSERT_EQ(months.size(), 8u);
    EXPECT_EQ(months[0].payment, 150.0);
    EXPECT_EQ(months[0].closing, 1050.0);
    EXPECT_EQ(months[7].opening, 150.0);
    EXPECT_EQ(months[7].payment, 150.0);
    EXPECT_EQ(months[7].closing, 0.0);
    // 70 more: still 8 months, the last paying only the 10 that is left.
    const std::vector<month_row> odd = all_months(loan_months(1200.0, 0.0, 1, 100.0, 70.0));
    ASSERT_EQ(odd.size(), 8u);
    EXPECT_EQ(odd[6].closing, 1200.0 - 7 * 170.0);
    EXPECT_EQ(odd[7].payment, 10.0);
}

} // namespace
