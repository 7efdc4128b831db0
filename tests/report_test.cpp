#include "report.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "full_disk.h"
#include "test_support.h"

namespace {

loan_request request(double amount, double percent, int years)
{
    loan_request loan;
    loan.figures.amount = amount;
    loan.figures.rate_percent = percent;
    loan.figures.years = years;
    return loan;
}

TEST(report, a_failed_write_stops_the_writing_at_once)
{
    // Twelve million rows: written in full after the failure, they would
    // take seconds, and try thousands of writes more.
    for (const report_format format :
         {report_format::table, report_format::csv, report_format::json}) {
        SCOPED_TRACE(static_cast<int>(format));
        full_disk disk;
        std::ostream out(&disk);
        out.exceptions(std::ios::badbit);
        report_layout layout;
        layout.format = format;
        try {
            write_report(out, request(100.0, 0.0, 1000000), layout);
            ADD_FAILURE() << "the failed write went unnoticed";
        } catch (const output_failure& failure) {
            EXPECT_EQ(failure.reason, std::errc::no_space_on_device);
        }
        EXPECT_EQ(disk.tries, 1);
    }
}

TEST(report, a_loan_that_cannot_be_written_writes_nothing)
{
    struct row {
        const char* name;
        loan_request loan;
        const char* message;
    };
    loan_request huge_cents = request(1e15, 1000.0, 30);
    huge_cents.book_in_whole_cents();
    huge_cents.amount_cents = 100000000000000000;
    const row rows[] = {
        {"payments past what doubles carry to the cent", request(1e308, 5.0, 30),
         "the figures of this loan cannot be carried to the cent without rounding: they could "
         "be off by half a cent or more; book it in whole cents with --cents"},
        {"no payment for so long a term", request(100000.0, 6.0, 11860),
         "no monthly payment can be computed for a term this long at this rate; the longest "
         "is 209 years"},
        {"interest past 64-bit cents", huge_cents,
         "the figures of this loan do not fit whole cents in 64-bit integers; nothing is "
         "written"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::ostringstream out;
        const std::optional<problem> refused = write_report(out, r.loan, report_layout());
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, r.message);
        EXPECT_EQ(out.str(), "");
    }
}

} // namespace
