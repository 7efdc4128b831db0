#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program_runner.h"

namespace {

using arguments = std::vector<std::string>;

nlohmann::json json_of(arguments args)
{
    args.insert(args.begin(), {"-f", "json", "-s"});
    const program_result run = run_with_arguments(args);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return nlohmann::json::parse(run.out, nullptr, false);
}

TEST(frequency, each_frequency_pays_its_closed_form)
{
    // The rate per period is the yearly rate times 1 / payments a year, and
    // the term has that many periods a year.
    const struct {
        const char* name;
        int per_year;
    } frequencies[] = {{"monthly", 12},  {"biweekly", 26},  {"fortnightly", 26},
                       {"weekly", 52},   {"quarterly", 4},  {"annually", 1}};
    for (const auto& f : frequencies) {
        SCOPED_TRACE(f.name);
        const nlohmann::json loan =
            json_of({std::string("--frequency=") + f.name, "250000", "5.5", "20"});
        const double r = 0.055 * (1.0 / f.per_year);
        const double n = 20.0 * f.per_year;
        const double payment = 250000.0 * r / (1.0 - std::pow(1.0 + r, -n));
        const bool monthly = f.per_year == 12;
        const double given = loan[monthly ? "monthly_payment" : "payment"].get<double>();
        EXPECT_NEAR(given, payment, 0.005);
        EXPECT_EQ(loan["totals"]["payments"], 20 * f.per_year);
        EXPECT_EQ(loan.contains("periods_per_year"), !monthly);
        EXPECT_EQ(loan.contains("months"), monthly);
    }
}

TEST(frequency, compounding_twice_a_year_matches_published_mortgages)
{
    // 500,000 at 5 % over 25 years: 2,908.02 a month compounded twice a
    // year, 2,922.95 compounded monthly; 100,000 at 6 %: 639.81.
    EXPECT_EQ(json_of({"--compounding=semiannual", "500000", "5", "25"})["monthly_payment"],
              2908.02);
    EXPECT_EQ(json_of({"--compounding=monthly", "500000", "5", "25"})["monthly_payment"],
              2922.95);
    EXPECT_EQ(json_of({"500000", "5", "25"})["monthly_payment"], 2922.95);
    EXPECT_EQ(json_of({"--compounding=semiannual", "100000", "6", "25"})["monthly_payment"],
              639.81);
}

TEST(frequency, rows_of_other_frequencies_have_periods_and_no_months)
{
    const program_result csv =
        run_with_arguments({"-f", "csv", "--frequency=quarterly", "10000", "6", "1"});
    EXPECT_EQ(csv.out,
              "period,year,opening_balance,payment,interest,principal,closing_balance\n"
              "1,1,10000.00,2594.45,150.00,2444.45,7555.55\n"
              "2,1,7555.55,2594.45,113.33,2481.11,5074.44\n"
              "3,1,5074.44,2594.45,76.12,2518.33,2556.11\n"
              "4,1,2556.11,2594.45,38.34,2556.11,0.00\n");
    const program_result yearly =
        run_with_arguments({"-y", "-f", "csv", "--frequency=weekly", "10000", "6", "2"});
    EXPECT_NE(yearly.out.find("\n1,52,"), std::string::npos) << yearly.out;
    EXPECT_NE(yearly.out.find("\n2,52,"), std::string::npos) << yearly.out;
}

TEST(frequency, unknown_names_and_months_of_other_frequencies_are_usage_errors)
{
    const struct {
        arguments args;
        const char* error;
    } rows[] = {
        {{"--frequency=daily", "100", "5", "1"},
         "amortize: invalid frequency \"daily\"; valid frequencies are monthly, biweekly, "
         "fortnightly, weekly, quarterly and annually"},
        {{"--compounding=hourly", "100", "5", "1"},
         "amortize: invalid compounding \"hourly\"; valid ones are weekly, biweekly, monthly, "
         "quarterly, semiannual and annually"},
        {{"--frequency=weekly", "-m", "12", "100", "5"},
         "amortize: --months goes with monthly payments only; give the term in years"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        const program_result run = run_with_arguments(r.args);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), r.error);
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
