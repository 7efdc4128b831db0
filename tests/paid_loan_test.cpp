// A history's split, fed payments from memory: no file, no program. The
// figures are worked by hand in exact fractions (each row's interest the
// balance times each rate over its own days of actual/365, summed, and in
// whole cents rounded once, halves away from zero).
#include "paid_loan.h"

#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// 10,000 lent on 2025-01-01 at 12 %, 6 % from 2025-05-06, actual/365.
template <typename Money>
paid_terms<Money> terms_with(Money amount)
{
    // The amount goes in as given, so it must already be in the unit of Money: 1000000 for whole
    // cents and 10000.0 for unrounded stand for the same loan.
    paid_terms<Money> terms;
    terms.days = day_terms{day_count::actual_365, {2025, 1, 1}, {2025, 2, 1}};
    terms.amount = amount;
    // Each rate is written twice, as a double and as a decimal read from text. The two must be
    // changed together, since both bookings are tested with these terms.
    terms.rates.push_back({{2025, 1, 1}, 12.0, *decimal_rate::read("12")});
    terms.rates.push_back({{2025, 5, 6}, 6.0, *decimal_rate::read("6")});
    return terms;
}

// On time; 30.00 below the 96.93 of interest (66.93 left unpaid); 2000.00
// the same day, which pays the unpaid interest first; and one across the
// rate change, 62 days at 12 % and 4 at 6 %.
const std::vector<history_payment> made = {
    {{2025, 2, 1}, 88849, 2},
    {{2025, 3, 5}, 3000, 3},
    {{2025, 3, 5}, 200000, 4},
    {{2025, 5, 10}, 88849, 5},
};

// Money here is in units, not cents, for both bookings. In each row payment is interest plus
// principal, and closing is opening less principal; unpaid is interest still owed and is not added
// to closing.
struct expected_row {
    civil_date date;
    long long days;
    double opening, payment, interest, principal, closing, unpaid;
};

// Collects rows until the history ends or a payment is refused. A refusal is recorded as a test
// failure and the rows so far are returned; ASSERT_ macros can't be used here, as they need a
// function returning void.
template <booking books>
std::vector<paid_row<money_of<books>>> split(listed_payments& source,
                                             const paid_terms<money_of<books>>& terms)
{
    std::vector<paid_row<money_of<books>>> rows;
    paid_rows<books> walk(source, terms);
    paid_row<money_of<books>> row;
    for (;;) {
        const judged<bool> got = walk.next(row);
        if (const problem* refused = std::get_if<problem>(&got)) {
            ADD_FAILURE() << refused->message;
            break;
        }
        // False means the history has ended and no new row was given. Testing it before the push
        // keeps the last row from being stored twice.
        if (!std::get<bool>(got))
            break;
        rows.push_back(row);
    }
    return rows;
}

TEST(paid_loan, a_history_in_whole_cents_splits_as_worked_by_hand)
{
    // In the last row, 7280.36 earns 148.40 over 62 days at 12 % and 4.79 over 4 days at 6 %,
    // 153.19 together; 888.49 less that repays 735.30.
    const expected_row expected[] = {
        {{2025, 2, 1}, 31, 10000.00, 888.49, 101.92, 786.57, 9213.43, 0.00},
        {{2025, 3, 5}, 32, 9213.43, 30.00, 30.00, 0.00, 9213.43, 66.93},
        {{2025, 3, 5}, 0, 9213.43, 2000.00, 66.93, 1933.07, 7280.36, 0.00},
        {{2025, 5, 10}, 66, 7280.36, 888.49, 153.19, 735.30, 6545.06, 0.00},
    };
    listed_payments source(made);
    const paid_terms<cent_count> terms = terms_with<cent_count>(1000000);
    const auto rows = split<booking::whole_cents>(source, terms);
    // This must stop the test on a mismatch, because the loop below indexes expected by the
    // position in rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    // Rounds rather than truncates: a product such as 888.49 * 100 need not be exact in binary,
    // and cutting it off could lose a cent.
    const auto cents = [](double units) { return std::llround(units * 100.0); };
    for (std::size_t at = 0; at < rows.size(); ++at) {
        SCOPED_TRACE("payment " + std::to_string(at + 1));
        const expected_row& want = expected[at];
        EXPECT_EQ(rows[at].number, static_cast<long long>(at + 1));
        EXPECT_EQ(rows[at].date, want.date);
        EXPECT_EQ(rows[at].days, want.days);
        EXPECT_EQ(rows[at].opening, cents(want.opening));
        EXPECT_EQ(rows[at].payment, cents(want.payment));
        EXPECT_EQ(rows[at].interest, cents(want.interest));
        EXPECT_EQ(rows[at].principal, cents(want.principal));
        EXPECT_EQ(rows[at].closing, cents(want.closing));
        EXPECT_EQ(rows[at].unpaid, cents(want.unpaid));
    }
    // What settles it on 2025-07-01: 52 days at 6 % of 6545.06, 55.946...
    EXPECT_EQ(paid_interest(terms, rows.back().closing, {2025, 5, 10}, {2025, 7, 1}),
              std::optional<cent_count>(5595));
}

// These figures can't be had by rounding to or from the whole-cent table. Interest rounded at each
// row shifts the balance, so the last closing is 6545.0548 here but 6545.06 there.
TEST(paid_loan, a_history_unrounded_splits_as_the_exact_fractions)
{
    // The same payments, the exact figures to 1e-9 of a unit.
    const expected_row expected[] = {
        {{2025, 2, 1}, 31, 10000.0, 888.49, 101.917808219178, 786.572191780822, 9213.427808219178,
         0.0},
        {{2025, 3, 5}, 32, 9213.427808219178, 30.0, 30.0, 0.0, 9213.427808219178, 66.930308996059},
        {{2025, 3, 5}, 0, 9213.427808219178, 2000.0, 66.930308996059, 1933.069691003941,
         7280.358117215237, 0.0},
        {{2025, 5, 10}, 66, 7280.358117215237, 888.49, 153.186713260858, 735.303286739142,
         6545.054830476095, 0.0},
    };
    listed_payments source(made);
    // The payments stay in cents even though this loan is in units, so 88849 has to come out as
    // 888.49 in the rows.
    const auto rows = split<booking::unrounded>(source, terms_with<double>(10000.0));
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t at = 0; at < rows.size(); ++at) {
        SCOPED_TRACE("payment " + std::to_string(at + 1));
        const expected_row& want = expected[at];
        EXPECT_EQ(rows[at].date, want.date);
        EXPECT_EQ(rows[at].days, want.days);
        EXPECT_NEAR(rows[at].opening, want.opening, 1e-9);
        EXPECT_NEAR(rows[at].payment, want.payment, 1e-9);
        EXPECT_NEAR(rows[at].interest, want.interest, 1e-9);
        EXPECT_NEAR(rows[at].principal, want.principal, 1e-9);
        EXPECT_NEAR(rows[at].closing, want.closing, 1e-9);
        EXPECT_NEAR(rows[at].unpaid, want.unpaid, 1e-9);
    }
}

TEST(paid_loan, a_payment_that_cannot_be_split_is_refused_naming_its_source_and_line)
{
    const struct {
        const char* what;
        std::vector<history_payment> payments;
        std::size_t split; // rows before the refusal
        // Null where the history is expected to end without a refusal.
        const char* message;
    } cases[] = {
        {"before the loan date", {{{2024, 12, 31}, 88849, 2}}, 0,
         "listed: line 2: 2024-12-31 comes before the loan date, 2025-01-01"},
        {"out of date order",
         {{{2025, 3, 5}, 88849, 2}, {{2025, 2, 1}, 88849, 7}},
         1,
         "listed: line 7: 2025-02-01 comes before the payment before it, 2025-03-05"},
        // 10,000 and its 31 days' interest, 101.92, are owed: a cent more
        // is refused, the figure itself settles the loan.
        {"a cent over everything owed", {{{2025, 2, 1}, 1010193, 2}}, 0,
         "listed: line 2: the payment 10101.93 is more than everything owed on 2025-02-01, "
         "10101.92"},
        {"everything owed", {{{2025, 2, 1}, 1010192, 2}}, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listed_payments source(c.payments);
        const paid_terms<cent_count> terms = terms_with<cent_count>(1000000);
        paid_rows<booking::whole_cents> rows(source, terms);
        paid_row<cent_count> row;
        // The rows due before the outcome under test are taken first. A refusal among them makes
        // std::get throw, which also fails the test.
        for (std::size_t at = 0; at < c.split; ++at)
            ASSERT_EQ(std::get<bool>(rows.next(row)), true);
        // This call gives the refusal or the end of the history. At the end, row must still hold
        // the last payment's figures, which the checks below read: 1010192 paid less 10192
        // interest repays all 1000000.
        const judged<bool> got = rows.next(row);
        if (c.message == nullptr) {
            ASSERT_TRUE(std::holds_alternative<bool>(got));
            EXPECT_FALSE(std::get<bool>(got));
            EXPECT_EQ(row.closing, 0);
            EXPECT_EQ(row.interest, 10192);
        } else {
            ASSERT_TRUE(std::holds_alternative<problem>(got));
            EXPECT_EQ(std::get<problem>(got).message, c.message);
        }
    }
}

} // namespace
