#include "summary_record.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output_buffer.h"
#include "record_writer.h"
#include "report.h"
#include "test_support.h"

// The summary record filled from loans worked out through the library, held
// to figures worked apart from the program: in exact arithmetic (Python's
// fractions: the level payment A r / (1 - (1 + r)^-n), which the settling
// last payment keeps for every payment, and in whole cents each period's
// interest rounded half away from zero), and the APR by bisection on the
// payments' worth.

namespace {

template <booking books>
summary_record<books> summary_for(const std::vector<std::string>& words)
{
    const loan_request request = request_of(words);
    const auto summary = summary_of<books>(request);
    if (const problem* refused = std::get_if<problem>(&summary)) {
        ADD_FAILURE() << refused->message;
        return summary_record<books>();
    }
    return std::get<summary_record<books>>(summary);
}

TEST(summary_record, unrounded_loans_of_either_frequency)
{
    struct row {
        std::vector<std::string> words;
        int years;
        long long periods;
        int periods_per_year;
        double payment, paid, interest;
    };
    const row rows[] = {
        {{"1500", "6.5", "1"}, 1, 12, 12, 129.44462544042213, 1553.3355052850654,
         53.33550528506542},
        {{"--frequency=weekly", "10000", "5", "2"}, 2, 104, 52, 101.0878352417855,
         10513.134865145692, 513.1348651456923},
    };
    for (const row& loan : rows) {
        SCOPED_TRACE(loan.words.back());
        const summary_record<booking::unrounded> record =
            summary_for<booking::unrounded>(loan.words);
        EXPECT_EQ(record.periods, loan.periods);
        EXPECT_EQ(record.periods_per_year, loan.periods_per_year);
        EXPECT_EQ(record.payments, loan.periods);
        EXPECT_EQ(record.years, loan.years);
        EXPECT_NEAR(record.payment, loan.payment, 1e-9);
        EXPECT_NEAR(record.paid, loan.paid, 1e-8);
        EXPECT_NEAR(record.interest, loan.interest, 1e-8);
        EXPECT_NEAR(record.principal, loan.paid - loan.interest, 1e-8);
        EXPECT_EQ(record.method, "level");
        EXPECT_EQ(record.rounding, "none");
        EXPECT_EQ(record.extra, 0.0);
        // What only some loans have is absent.
        EXPECT_FALSE(record.compounded_per_year || record.principal_part ||
                     record.flat_interest || record.solved || record.start ||
                     record.paid_off || record.day_count || record.price ||
                     record.payments_saved || record.holiday_cost || record.fees ||
                     record.apr_percent || record.escrow);
    }
}

TEST(summary_record, whole_cents_weekly)
{
    // 1,000,000 cents at 5 % over 104 weeks: a payment of 101.09, every
    // week's interest rounded to the cent, the last settling the balance.
    const summary_record<booking::whole_cents> record =
        summary_for<booking::whole_cents>({"--cents", "--frequency=weekly", "10000", "5", "2"});
    EXPECT_EQ(record.amount, 1000000);
    EXPECT_EQ(record.payment, 10109);
    EXPECT_EQ(record.periods, 104);
    EXPECT_EQ(record.periods_per_year, 52);
    EXPECT_EQ(record.paid, 1051312);
    EXPECT_EQ(record.interest, 51312);
    EXPECT_EQ(record.principal, 1000000);
    EXPECT_EQ(record.rounding, "cents");
}

TEST(summary_record, fields_a_loan_has_only_when_asked)
{
    // 100 of fees on 1500 at 6.5 % over a year: twelve payments of
    // 129.4446... worth 1400 at 1.6363...% a month.
    const summary_record<booking::unrounded> fees =
        summary_for<booking::unrounded>({"--fees=100", "1500", "6.5", "1"});
    ASSERT_TRUE(fees.apr_percent && fees.effective_annual_percent && fees.fees);
    EXPECT_NEAR(*fees.apr_percent, 19.636129181071503, 1e-8);
    EXPECT_NEAR(*fees.effective_annual_percent, 21.503396646201786, 1e-8);
    EXPECT_EQ(*fees.fees, 100.0);

    // Monthly from the 15th of January: the twelfth payment on the 15th of
    // December; a yearly tax of 1200.00 is 100.00 with each payment.
    const summary_record<booking::unrounded> home = summary_for<booking::unrounded>(
        {"--start=2025-01-15", "--tax=1200", "1500", "6.5", "1"});
    ASSERT_TRUE(home.start && home.paid_off && home.escrow && home.pmi);
    EXPECT_EQ(*home.start, (civil_date{2025, 1, 15}));
    EXPECT_EQ(*home.paid_off, (civil_date{2025, 12, 15}));
    EXPECT_EQ(*home.escrow, 120000);
    EXPECT_EQ(*home.pmi, 0);
    EXPECT_FALSE(home.apr_percent);

    // 100 more with each payment: six payments of 229.44... and the rest,
    // five fewer than twelve, and 21.86 less interest than 53.34.
    const summary_record<booking::unrounded> extra =
        summary_for<booking::unrounded>({"--extra=100", "1500", "6.5", "1"});
    ASSERT_TRUE(extra.payments_saved && extra.interest_saved);
    EXPECT_EQ(extra.extra, 100.0);
    EXPECT_EQ(extra.payments, 7);
    EXPECT_EQ(*extra.payments_saved, 5);
    EXPECT_NEAR(*extra.interest_saved, 21.864123036624918, 1e-9);
}

// The record's flat fields written by the record writers, as many loans'
// summaries are written together.
template <booking books, typename Put>
std::string written(const summary_record<books>& summary, Put put)
{
    std::ostringstream text;
    {
        output_buffer out(text);
        put(out, [&summary](auto take) { each_summary_field(summary, take); });
        out.flush_all();
    }
    return text.str();
}

TEST(summary_record, one_header_for_every_loan)
{
    const std::string header =
        "amount,rate_percent,years,periods,periods_per_year,compounded_per_year,payment,method,"
        "principal_part,flat_interest,rounding,extra,solved,start,paid_off,day_count,loan_date,"
        "price,down_payment,payments,paid,interest,principal,payments_saved,interest_saved,"
        "holiday_cost,fees,apr_percent,effective_annual_percent,escrow,pmi,total\n";
    const auto put_header = [](output_buffer& out, auto each) {
        record::put_csv_header(out, each);
    };
    const std::vector<std::string> loans[] = {
        {"1500", "6.5", "1"},
        {"--cents", "--frequency=weekly", "10000", "5", "2"},
        {"--fees=100", "--start=2025-01-15", "--tax=1200", "--extra=100", "1500", "6.5", "1"},
        {"--method=flat", "--payment=100", "--rate=10", "--years=2"},
        {"--method=equal-principal", "--compounding=annually", "1500", "6.5", "1"},
        {"--day-count=actual/365", "--start=2025-01-15", "--price=2000", "--down=500", "6.5", "1"},
    };
    for (const std::vector<std::string>& words : loans) {
        SCOPED_TRACE(words.front());
        const loan_request request = request_of(words);
        if (request.books() == booking::whole_cents)
            EXPECT_EQ(written(summary_for<booking::whole_cents>(words), put_header), header);
        else
            EXPECT_EQ(written(summary_for<booking::unrounded>(words), put_header), header);
    }
}

TEST(summary_record, flat_fields_in_csv_and_json)
{
    // The weekly loan above, in whole cents: its figures worked apart, and
    // the fields it lacks left empty in CSV and out of JSON.
    const summary_record<booking::whole_cents> weekly =
        summary_for<booking::whole_cents>({"--cents", "--frequency=weekly", "10000", "5", "2"});
    const auto put_values = [](output_buffer& out, auto each) { record::put_csv_values(out, each); };
    EXPECT_EQ(written(weekly, put_values),
              "10000.00,5,2,104,52,,101.09,level,,,cents,0.00,,,,,,,,104,10513.12,513.12,"
              "10000.00,,,,,,,,,\n");
    const auto put_json = [](output_buffer& out, auto each) {
        record::put_json_members(out, "{", ", ", each);
        out.put('}');
    };
    EXPECT_EQ(written(weekly, put_json),
              "{\"amount\": 10000.00, \"rate_percent\": 5, \"years\": 2, \"periods\": 104, "
              "\"periods_per_year\": 52, \"payment\": 101.09, \"method\": \"level\", "
              "\"rounding\": \"cents\", \"extra\": 0.00, \"payments\": 104, "
              "\"paid\": 10513.12, \"interest\": 513.12, \"principal\": 10000.00}");

    // Dated, with fees: the dates and the APR's fewest decimals within
    // 1e-9 of a percent of 19.636129181...
    const summary_record<booking::unrounded> dated = summary_for<booking::unrounded>(
        {"--fees=100", "--start=2025-01-15", "1500", "6.5", "1"});
    const std::string line = written(dated, put_values);
    EXPECT_NE(line.find(",2025-01-15,2025-12-15,"), std::string::npos) << line;
    EXPECT_NE(line.find(",100.00,19.636129181,"), std::string::npos) << line;
}

} // namespace
