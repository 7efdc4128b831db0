#include "pages.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>
#include <cmath>

#include <gtest/gtest.h>

#include "loan_math.h"
#include "full_disk.h"
#include "test_support.h"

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
    const loan_plan<double> plan = plan_of(amount, percent, years);
    // The stream's own number format must not matter.
    std::ostringstream out;
    out << std::scientific << std::setprecision(9) << std::showpos;
    std::istringstream in(typed);
    output_buffer text(out);
    EXPECT_EQ(write_pages(text, in, period_rows<booking::unrounded>(plan)), pages_end::done);
    text.flush();
    const std::string rest = rest_of(in);
    const period_row<double> last = all_months(period_rows<booking::unrounded>(plan)).back();
    EXPECT_EQ(last.closing, 0.0);
    return {out.str(), last.payment - plan.payment, rest};
}

TEST(pages, one_year_loan_prints_every_month_exactly)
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

TEST(pages, each_year_is_a_page_with_its_own_pause)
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

TEST(pages, zero_and_tiny_rates_repay_the_loan)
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

TEST(pages, no_term_prints_nothing_and_reads_nothing)
{
    for (int years : {0, -1}) {
        SCOPED_TRACE(years);
        std::ostringstream out;
        std::istringstream in("x");
        const period_rows<booking::unrounded> months({100.0, 12.0, years * 12, 5.0});
        output_buffer text(out);
        EXPECT_EQ(write_pages(text, in, months), pages_end::done);
        text.flush();
        EXPECT_TRUE(all_months(months).empty());
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(in.get(), 'x');
    }
}

TEST(pages, stops_before_a_figure_that_is_not_a_number)
{
    // At -3600 % a year the balance changes sign and doubles every month; the
    // second month's interest, -3 times the balance, overflows.
    std::ostringstream out;
    std::istringstream in;
    output_buffer buffer(out);
    EXPECT_EQ(write_pages(buffer, in, period_rows<booking::unrounded>({5e307, -3600.0, 12, 0.0})),
              pages_end::not_finite);
    buffer.flush();
    const std::string text = out.str();
    EXPECT_NE(text.find("Year 1/ Month 1   $"), std::string::npos);
    EXPECT_EQ(text.find("Month 2"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
}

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

TEST(pages, flushes_only_before_a_pause_that_may_wait)
{
    // Once the input has ended (as on a pipe), pages must pile up in the
    // output's buffer: a flush a page would be a write a page. Only the first
    // pause, which finds the end, comes after a flush.
    counting_flushes sink;
    std::ostream out(&sink);
    std::istringstream ended;
    const period_rows<booking::unrounded> months(plan_of(1000.0, 6.0, 3));
    output_buffer text(out);
    EXPECT_EQ(write_pages(text, ended, months), pages_end::done);
    text.flush();
    EXPECT_EQ(sink.flushes, 1);
    EXPECT_NE(sink.str().find("Year 3/ Month 12 "), std::string::npos);

    // While someone may be typing, each page is flushed before its pause.
    counting_flushes shown;
    std::ostream screen(&shown);
    std::istringstream typed("\n\n\n");
    output_buffer shown_text(screen);
    EXPECT_EQ(write_pages(shown_text, typed, months), pages_end::done);
    EXPECT_EQ(shown.flushes, 3);
}

TEST(pages, stops_before_waiting_once_output_has_failed)
{
    full_disk disk(200); // a few lines' room
    std::ostream out(&disk);
    out.exceptions(std::ios::badbit);
    std::istringstream in("1\n2\n3\n");
    output_buffer text(out);
    try {
        write_pages(text, in, period_rows<booking::unrounded>({100.0, 12.0, 12000, 8.88}));
        ADD_FAILURE() << "the failed write went unnoticed";
    } catch (const output_failure& failure) {
        EXPECT_EQ(failure.reason, std::errc::no_space_on_device);
    }
    EXPECT_EQ(disk.taken.size(), 200u);
    // Not even the first page's pause was taken: no one saw the page.
    EXPECT_EQ(rest_of(in), "1\n2\n3\n");
}

} // namespace
