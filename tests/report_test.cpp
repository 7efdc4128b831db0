#include "report.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    // 10^17 cents still fits 64 bits, but at 1000 % a year the first month's interest is about 8.3
    // * 10^16, and 360 such months pass the limit of about 9.2 * 10^18.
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
        // Must be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, r.message);
        EXPECT_EQ(out.str(), "");
    }
}

// The command line of `words`, read as the program reads it: its loan and
// its layout.
command_request command_of(std::vector<std::string> words)
{
    const auto read = read_words(std::move(words));
    if (const command_refusal* refused = std::get_if<command_refusal>(&read)) {
        ADD_FAILURE() << refused->message;
        return command_request();
    }
    return std::get<command_request>(read);
}

std::string joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string written(const worked_loan& loan, const report_layout& layout)
{
    std::ostringstream out;
    write_worked(out, loan, layout);
    return out.str();
}

std::string reported(const loan_request& loan, const report_layout& layout)
{
    std::ostringstream out;
    const std::optional<problem> refused = write_report(out, loan, layout);
    if (refused)
        ADD_FAILURE() << refused->message;
    return out.str();
}

// The loan's figures as a reader takes them, in units of money whichever
// the books.
struct seen_figures {
    double payment = 0.0;
    long long payments = 0;
    double interest = 0.0;
    long long payments_saved = 0;
    double interest_saved = 0.0;
    std::optional<double> apr_percent;
    std::optional<double> effective_percent;
};

seen_figures figures_of(const worked_loan& worked)
{
    return std::visit(
        [](const auto& in) {
            const auto& loan = in.loan;
            seen_figures seen;
            seen.payment = units_of(loan.stated_payment());
            seen.payments = loan.summary.payments;
            seen.interest = units_of(loan.summary.interest);
            seen.payments_saved = loan.payments_saved;
            seen.interest_saved = units_of(loan.interest_saved);
            if (loan.apr) {
                seen.apr_percent = loan.apr->percent;
                seen.effective_percent = loan.apr->effective_percent;
            }
            return seen;
        },
        worked.books);
}

TEST(report, a_worked_loan_holds_the_figures_of_exact_arithmetic)
{
    // 200,000 at 6.5 % over 30 years, worked with Python's fractions: the
    // level payment 200000 r / (1 - (1 + r)^-360) at r = 0.065 / 12 is
    // 1264.136046985927; in whole cents 1264.14, each month's interest the
    // balance times r rounded half away from zero, the last payment what
    // settles it. With 200.00 more each month it is repaid by payment 250.
    // With fees of 3000 the APR is 12 i where the payments at i a month are
    // worth 197,000, and the effective rate (1 + i)^12 - 1.
    // Without fees the APR asked for is the rate, compounded monthly.
    worked_needs apr_asked;
    apr_asked.apr = true;
    const struct {
        std::vector<std::string> words;
        worked_needs needs;
        double tolerance; // none in whole cents
        seen_figures expected;
    } cases[] = {
        {{"--cents", "200000", "6.5", "30"},
         {},
         0.0,
         {1264.14, 360, 255085.82, 0, 0.0, std::nullopt, std::nullopt}},
        {{"--cents", "--extra=200", "200000", "6.5", "30"},
         {},
         0.0,
         {1264.14, 250, 165011.16, 110, 90074.66, std::nullopt, std::nullopt}},
        {{"--fees=3000", "200000", "6.5", "30"},
         {},
         1e-6,
         {1264.136046985927, 360, 255088.976914934, 0, 0.0, 6.6458987188, 6.8521193773}},
        {{"200000", "6.5", "30"},
         apr_asked,
         1e-6,
         {1264.136046985927, 360, 255088.976914934, 0, 0.0, 6.5, 6.6971852003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.words));
        const judged<worked_loan> worked =
            work_out(std::make_shared<const loan_request>(request_of(c.words)), c.needs);
        ASSERT_TRUE(std::holds_alternative<worked_loan>(worked))
            << std::get<problem>(worked).message;
        const seen_figures seen = figures_of(std::get<worked_loan>(worked));
        // Whole cents are exact, and exact in a double's units at these sizes.
        const double within = c.tolerance > 0.0 ? c.tolerance : 1e-9;
        EXPECT_NEAR(seen.payment, c.expected.payment, within);
        EXPECT_EQ(seen.payments, c.expected.payments);
        EXPECT_NEAR(seen.interest, c.expected.interest, within);
        EXPECT_EQ(seen.payments_saved, c.expected.payments_saved);
        EXPECT_NEAR(seen.interest_saved, c.expected.interest_saved, within);
        ASSERT_EQ(seen.apr_percent.has_value(), c.expected.apr_percent.has_value());
        if (c.expected.apr_percent) {
            // The search promises 1e-9 of a percent; the fixture's digits stop at 1e-10.
            EXPECT_NEAR(*seen.apr_percent, *c.expected.apr_percent, 1e-8);
            EXPECT_NEAR(*seen.effective_percent, *c.expected.effective_percent, 1e-8);
        }
    }
}

TEST(report, a_worked_loan_outlives_the_request_it_came_from)
{
    // The plan points into the request's changes (the extras, the holiday)
    // and its home's costs: a value that did not keep them would read
    // memory freed, and here taken again by another loan.
    const std::vector<std::string> words = {"--cents",   "--extra=200@12-60", "--holiday=3",
                                            "--tax=3000", "--insurance=1200", "-f",
                                            "json",      "200000",            "6.5",
                                            "30"};
    const command_request asked = command_of(words);
    const std::string expected = reported(asked.loan, asked.layout);
    ASSERT_NE(expected, "");
    std::optional<worked_loan> kept;
    {
        auto request = std::make_shared<loan_request>(asked.loan);
        judged<worked_loan> worked = work_out(request, needs_of(asked.layout));
        request.reset();
        ASSERT_TRUE(std::holds_alternative<worked_loan>(worked))
            << std::get<problem>(worked).message;
        const worked_loan first = std::move(std::get<worked_loan>(worked));
        kept.emplace(first);
    }
    const auto other = std::make_shared<loan_request>(request_of(
        {"--cents", "--extra=999@1-2", "--holiday=5", "--tax=1", "--insurance=7", "1000", "1", "1"}));
    EXPECT_EQ(written(*kept, asked.layout), expected);
    const worked_loan moved = std::move(*kept);
    kept.reset();
    EXPECT_EQ(written(moved, asked.layout), expected);
    EXPECT_EQ(written(moved, asked.layout), expected);
}

// A history kept in memory, whose openings are counted.

history_opener opener_of(std::vector<history_payment> payments, int& openings)
{
    return [payments, &openings]() -> judged<std::unique_ptr<payment_source>> {
        ++openings;
        return std::unique_ptr<payment_source>(std::make_unique<listed_payments>(payments));
    };
}

// 10,000 lent on 2025-01-01 at 12 % for a year, by the day: its payment is
// 888.49.
const std::vector<std::string> by_the_day = {"--day-count=actual/365", "--loan-date=2025-01-01",
                                             "--start=2025-02-01", "--cents"};

std::vector<std::string> and_then(std::vector<std::string> words,
                                  const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

TEST(report, a_worked_loan_writes_the_same_bytes_in_any_layout_and_as_often_as_asked)
{
    int openings = 0;
    const struct {
        std::vector<std::string> words;
        std::vector<history_payment> paid; // a history, where given
    } cases[] = {
        {{"--extra=100@3-9", "--holiday=12", "-y", "25000", "5.25", "3"}, {}},
        {{"--cents", "--lump=5000@7", "-f", "csv", "25000", "5.25", "3"}, {}},
        {{"--cents", "-s", "--extra=100", "-f", "csv", "25000", "5.25", "3"}, {}},
        {{"--fees=500", "-f", "json", "25000", "5.25", "3"}, {}},
        {{"--refinance=4,2,300@12", "25000", "5.25", "3"}, {}},
        {and_then(by_the_day, {"--payoff=2025-06-10", "10000", "12", "1"}), {}},
        {and_then(by_the_day, {"10000", "12", "1"}),
         {{{2025, 2, 1}, 88849, 2}, {{2025, 3, 5}, 3000, 3}, {{2025, 3, 5}, 200000, 4}}},
        {and_then(by_the_day, {"-f", "json", "10000", "12", "1"}),
         {{{2025, 2, 1}, 88849, 2}, {{2025, 3, 1}, 88849, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.words));
        command_request asked = command_of(c.words);
        if (!c.paid.empty())
            asked.loan.paid_history = opener_of(c.paid, openings);
        const std::string expected = reported(asked.loan, asked.layout);
        ASSERT_NE(expected, "");
        const judged<worked_loan> worked =
            work_out(std::make_shared<const loan_request>(asked.loan), needs_of(asked.layout));
        ASSERT_TRUE(std::holds_alternative<worked_loan>(worked))
            << std::get<problem>(worked).message;
        const worked_loan& loan = std::get<worked_loan>(worked);
        const int opened = openings;
        EXPECT_EQ(written(loan, asked.layout), expected);
        // A history is walked again, not opened again.
        EXPECT_EQ(written(loan, asked.layout), expected);
        EXPECT_EQ(openings, opened);
    }
    // Worked out once for JSON, which needs every sum, it is written as CSV
    // as well, rows and summary, as each would be on its own.
    const command_request asked = command_of({"--cents", "--extra=50", "25000", "5.25", "3"});
    report_layout json = asked.layout;
    json.format = report_format::json;
    const judged<worked_loan> worked =
        work_out(std::make_shared<const loan_request>(asked.loan), needs_of(json));
    ASSERT_TRUE(std::holds_alternative<worked_loan>(worked));
    report_layout csv = json;
    csv.format = report_format::csv;
    report_layout csv_summary = csv;
    csv_summary.summary = true;
    for (const report_layout& layout : {csv, json, csv_summary, csv}) {
        SCOPED_TRACE(static_cast<int>(layout.format));
        EXPECT_EQ(written(std::get<worked_loan>(worked), layout), reported(asked.loan, layout));
    }
}

TEST(report, a_refusal_is_a_value_and_the_history_waits_for_the_loans_own)
{
    // 10,000 and its 31 days' interest at 12 %, 101.92, are owed on
    // 2025-02-01: a cent more is refused.
    const std::vector<history_payment> over = {{{2025, 2, 1}, 1010193, 2}};
    const struct {
        const char* what;
        std::vector<std::string> words;
        int openings; // of the history
        const char* message;
    } cases[] = {
        {"a loan that cannot be booked, its history unopened",
         and_then(by_the_day, {"1e15", "1000", "30"}), 0,
         "the figures of this loan do not fit whole cents in 64-bit integers; nothing is "
         "written"},
        {"a rate below zero, its history unopened", and_then(by_the_day, {"10000", "-1", "1"}),
         0,
         "a payment history needs a rate of zero or more: its unpaid interest would be owed by "
         "the lender"},
        {"a payment over everything owed", and_then(by_the_day, {"10000", "12", "1"}), 1,
         "listed: line 2: the payment 10101.93 is more than everything owed on 2025-02-01, "
         "10101.92"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int openings = 0;
        loan_request loan = request_of(c.words);
        loan.paid_history = opener_of(over, openings);
        const judged<worked_loan> worked =
            work_out(std::make_shared<const loan_request>(loan), worked_needs());
        ASSERT_TRUE(std::holds_alternative<problem>(worked));
        EXPECT_EQ(std::get<problem>(worked).message, c.message);
        EXPECT_EQ(openings, c.openings);
        std::ostringstream out;
        const std::optional<problem> refused = write_report(out, loan, report_layout());
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
        EXPECT_EQ(out.str(), "");
    }
}

} // namespace
