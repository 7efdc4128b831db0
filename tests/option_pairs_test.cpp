// Every option family with every other: each run keeps the promises that hold
// for any command line, whatever it asks.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json_keys.h"
#include "svg_document.h"
#include "option_rules.h"
#include "program_runner.h"

namespace {

using arguments = std::vector<std::string>;

// A family of options: the ways of giving it, the first none at all. A
// solve pick names the figure left out instead of options.
struct family {
    const char* name;
    std::vector<arguments> picks;
};

const std::vector<family>& families()
{
    static const std::vector<family> all = {
        {"format",
         {{},
          {"-f", "csv"},
          {"-f", "json"},
          {"-f", "ledger", "--start=2026-01-15"},
          {"-f", "beancount", "--start=2026-01-15"},
          {"-f", "svg"},
          {"-f", "svg", "--size=300x200"}}},
        {"books", {{}, {"--cents"}}},
        {"shape", {{}, {"--yearly"}, {"--summary"}}},
        {"frequency",
         {{},
          {"--frequency=biweekly"},
          {"--frequency=weekly"},
          {"--frequency=quarterly"},
          {"--frequency=annually"},
          {"--frequency=semiannual"},
          {"--frequency=semimonthly"}}},
        {"compounding",
         {{}, {"--compounding=semiannual"}, {"--compounding=monthly"}, {"--compounding=annually"}}},
        {"plan",
         {{},
          {"--extra=100@3-20"},
          {"--extra=100@3-"},
          {"--lump=2500@6"},
          {"--lump=2500@6", "--recast"},
          {"--rate-change=8@13"},
          {"--interest-only=6"},
          {"--balloon=24"},
          {"--extra=50", "--lump=1000@2", "--rate-change=3@5"}}},
        {"solve", {{}, {"amount"}, {"term"}, {"rate"}}},
        {"dates", {{}, {"--start=2024-01-31"}, {"--start=2024-02-29"}}},
        {"fees", {{}, {"--fees=500"}}},
        {"days",
         {{},
          {"--day-count=actual/365", "--start=2024-01-31"},
          {"--day-count=30/360", "--start=2024-03-15", "--loan-date=2024-01-20"},
          {"--day-count=actual/actual", "--start=2024-02-29", "--payoff=2025-06-30"}}},
        {"method", {{}, {"--method=equal-principal"}, {"--method=flat"}, {"--holiday=3-5"}}},
        {"home",
         {{},
          {"--price=400000", "--tax=4800", "--insurance=1500", "--hoa=250", "--pmi=0.5"},
          {"--price=250000", "--down=10%", "--pmi=0.8", "--pmi-until=80"}}},
        {"paid",
         {{},
          {"--paid=" AMORTIZE_FIXTURES "/paid_history.csv", "--day-count=actual/365",
           "--start=2025-02-01"},
          {"--paid=" AMORTIZE_FIXTURES "/paid_history.csv", "--day-count=30/360",
           "--start=2025-02-01", "--payoff=2026-06-30"},
          {"--paid=" AMORTIZE_FIXTURES "/bank_export.csv", "--history-columns=Posted Date,Amount",
           "--history-dates=MM/DD/YYYY", "--day-count=actual/actual", "--start=2025-02-01"}}},
        {"compare",
         {{},
          {"--compare=150000 5.5 30 --fees=3000"},
          {"--compare=900 3.5 2 --frequency=quarterly --extra=10 --cents"}}},
        {"refinance", {{}, {"--refinance=5,20,3000@12"}}},
    };
    return all;
}

struct loan {
    const char* amount;
    const char* rate;
    const char* years;
    const char* payment; // what a solve pays
};

constexpr loan loans[] = {{"200000", "6.5", "30", "1500"},
                          {"1000", "0", "1", "90"},
                          {"5000", "24.99", "3", "210"},
                          {"350000", "4.25", "25", "1900"}};

arguments command_line(const loan& l, const std::vector<const arguments*>& picks)
{
    arguments args;
    std::string solve;
    // A down payment gives the amount in place of its figure.
    bool down = false;
    for (const arguments* pick : picks) {
        for (const std::string& word : *pick) {
            if (word == "amount" || word == "term" || word == "rate")
                solve = word;
            else
                args.push_back(word);
            down = down || word.rfind("--down=", 0) == 0;
        }
    }
    if (solve.empty()) {
        args.push_back("--");
        if (!down)
            args.push_back(l.amount);
        for (const char* word : {l.rate, l.years})
            args.push_back(word);
        return args;
    }
    args.push_back(std::string("--payment=") + l.payment);
    if (solve != "amount" && !down)
        args.push_back(std::string("--amount=") + l.amount);
    if (solve != "rate")
        args.push_back(std::string("--rate=") + l.rate);
    if (solve != "term")
        args.push_back(std::string("--years=") + l.years);
    return args;
}

std::string format_of(const arguments& args)
{
    for (std::size_t at = 0; at + 1 < args.size(); ++at) {
        if (args[at] == "-f")
            return args[at + 1];
    }
    return "table";
}

bool has(const arguments& args, const char* word)
{
    for (const std::string& arg : args) {
        if (arg == word)
            return true;
    }
    return false;
}

// Rows of a schedule by their names: opening, payment, interest, principal
// and closing balance keep the books' promises, and the loan ends at zero.
void check_rows(const std::vector<std::map<std::string, double>>& rows)
{
    double last = 0.0;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "row " << at + 1);
        const auto& row = rows[at];
        const double opening = row.at("opening_balance"), payment = row.at("payment"),
                     interest = row.at("interest"), principal = row.at("principal"),
                     closing = row.at("closing_balance");
        EXPECT_GE(opening, -0.005);
        EXPECT_GE(closing, -0.005);
        EXPECT_GE(payment, -0.005);
        // Every loan here lends at a rate of zero or more.
        EXPECT_GE(interest, -0.005);
        // Three figures, each rounded to the cent on its own.
        EXPECT_NEAR(payment, interest + principal, 0.0151);
        EXPECT_NEAR(opening - principal, closing, 0.0151);
        if (at > 0) {
            EXPECT_NEAR(opening, last, 0.0001);
        }
        last = closing;
    }
    // A schedule ends at zero; a history of payments made may stop anywhere.
    if (!rows.empty() && rows.back().count("unpaid_interest") == 0) {
        EXPECT_NEAR(last, 0.0, 0.005);
    }
}

void check_csv(const std::string& text, bool rows_of_periods)
{
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> names = fields_of(lines[0]);
    std::vector<std::map<std::string, double>> rows;
    for (std::size_t at = 1; at < lines.size(); ++at) {
        const std::vector<std::string> fields = fields_of(lines[at]);
        ASSERT_EQ(fields.size(), names.size()) << lines[at];
        std::map<std::string, double> row;
        for (std::size_t column = 0; column < names.size(); ++column)
            row[names[column]] = std::strtod(fields[column].c_str(), nullptr);
        rows.push_back(row);
    }
    if (rows_of_periods)
        check_rows(rows);
}

void check_json(const std::string& text, bool rows_of_periods)
{
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << text.substr(0, 200);
    EXPECT_EQ(keys_named_twice(text), std::vector<std::string>());
    if (doc.contains("payoff")) {
        // A statement of its own: what is owed, a history's interest unpaid,
        // and the interest since.
        const nlohmann::json& payoff = doc["payoff"];
        EXPECT_GE(payoff["balance"].get<double>(), 0.0);
        EXPECT_NEAR(payoff["payoff"].get<double>(),
                    payoff["balance"].get<double>() + payoff.value("unpaid_interest", 0.0) +
                        payoff["interest"].get<double>(),
                    0.0151);
        EXPECT_FALSE(doc.contains("schedule"));
        return;
    }
    if (doc.contains("refinance")) {
        // The balance borrowed again; the saving a payment and the interest
        // saved are differences of the figures stated.
        const nlohmann::json& refinance = doc["refinance"];
        EXPECT_GT(refinance["balance"].get<double>(), 0.0);
        EXPECT_NEAR(refinance["saving"].get<double>(),
                    refinance["payment"].get<double>() - refinance["new_payment"].get<double>(),
                    0.0051);
        EXPECT_NEAR(refinance["interest_saved"].get<double>(),
                    refinance["old_interest"].get<double>() -
                        refinance["new_interest"].get<double>() - refinance["costs"].get<double>(),
                    0.0151);
        EXPECT_FALSE(doc.contains("schedule"));
        return;
    }
    if (doc.contains("loans")) {
        // Each loan repays its amount; each after the first breaks even or not.
        ASSERT_GE(doc["loans"].size(), 2u);
        for (std::size_t at = 0; at < doc["loans"].size(); ++at) {
            const nlohmann::json& loan = doc["loans"][at];
            EXPECT_GT(loan["payments"].get<long long>(), 0);
            EXPECT_NEAR(loan["paid"].get<double>() - loan["interest"].get<double>(),
                        loan["amount"].get<double>(), 0.011);
            EXPECT_EQ(loan.contains("break_even"), at > 0);
        }
        return;
    }
    const nlohmann::json& totals = doc["totals"];
    EXPECT_GT(totals["payments"].get<long long>(), 0);
    // A history's payments repay what they repay; a schedule the amount.
    const bool history = totals.contains("unpaid_interest");
    if (!history) {
        EXPECT_NEAR(totals["principal"].get<double>(), doc["amount"].get<double>(), 0.011);
    }
    const char* rows_key = history ? "payments" : "schedule";
    if (!rows_of_periods || !doc.contains(rows_key))
        return;
    std::vector<std::map<std::string, double>> rows;
    for (const nlohmann::json& entry : doc[rows_key]) {
        std::map<std::string, double> row;
        for (const auto& [key, value] : entry.items()) {
            if (value.is_number())
                row[key] = value.get<double>();
        }
        rows.push_back(row);
    }
    check_rows(rows);
}

// Every entry of a journal adds up to zero cents, and the loan's account
// ends at zero where the loan is `repaid` (a history may stop anywhere); the
// tools that read the journal's `format` read it.
void check_journal(const std::string& text, bool repaid, const std::string& format)
{
    const bool beancount = format == "beancount";
    const std::string loan_name = beancount ? "Liabilities:Loan" : "liabilities:loan";
    std::istringstream lines(text);
    long long entry = 0;
    long long loan_account = 0;
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            EXPECT_EQ(entry, 0) << "entry " << entries;
            entry = 0;
            ++entries;
            continue;
        }
        if (line.rfind("    ", 0) != 0)
            continue;
        const std::size_t note = line.find("  ;");
        const std::size_t end = note == std::string::npos ? line.size() : note;
        const std::string amount = line.substr(line.rfind(' ', end - 1) + 1, end);
        const long long cents = std::llround(std::strtod(amount.c_str(), nullptr) * 100);
        entry += cents;
        if (line.find(loan_name) != std::string::npos)
            loan_account += cents;
    }
    EXPECT_EQ(entry, 0);
    EXPECT_GT(entries, 1);
    // The tools its users read it with read it, where they are installed.
    static const bool bean_check = installed("bean-check");
    if (beancount && bean_check) {
        char name[] = "/tmp/amortize-pairs-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        // bean-check says nothing, and succeeds, on a ledger it accepts.
        EXPECT_EQ(shell_output(std::string("bean-check ") + name + " 2>&1 && echo read"), "read\n")
            << text.substr(0, 300);
        std::remove(name);
    }
    static const bool hledger = installed("hledger");
    static const bool ledger = installed("ledger");
    if (!beancount && (hledger || ledger)) {
        char name[] = "/tmp/amortize-pairs-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        const std::string file = std::string(" -f ") + name;
        if (hledger) {
            EXPECT_EQ(shell_output("hledger" + file + " balance >/dev/null 2>&1 && echo read"),
                      "read\n")
                << text.substr(0, 300);
        }
        if (ledger) {
            EXPECT_EQ(shell_output("ledger" + file + " balance >/dev/null 2>&1 && echo read"),
                      "read\n")
                << text.substr(0, 300);
        }
        std::remove(name);
    }
    if (repaid) {
        EXPECT_EQ(loan_account, 0);
    }
}

// A chart parses as XML, is an SVG document of the size asked for, and
// draws the balance at least.
void check_svg(const std::string& text, const arguments& args)
{
    const xml_parsed parsed = parse_xml(text);
    ASSERT_TRUE(parsed.root) << parsed.error;
    EXPECT_EQ(parsed.root->name, "svg");
    const bool sized = has(args, "--size=300x200");
    EXPECT_EQ(*parsed.root->attribute("width"), sized ? "300" : "800");
    EXPECT_EQ(*parsed.root->attribute("height"), sized ? "200" : "480");
    bool balance = false;
    for (const xml_element* path : parsed.root->all("path")) {
        const std::string* kind = path->attribute("class");
        balance = balance || (kind != nullptr && *kind == "balance");
        EXPECT_TRUE(svg_reading::path_within(*path->attribute("d"), sized ? 300 : 800,
                                             sized ? 200 : 480))
            << *path->attribute("d");
    }
    EXPECT_TRUE(balance);
}

void check_run(const arguments& args, const program_result& run)
{
    const std::vector<std::string> err = lines_of(run.err);
    ASSERT_EQ(run.signal, 0) << "killed: its work is unbounded";
    switch (run.exit_status) {
    case 0: {
        EXPECT_EQ(run.err, "");
        ASSERT_FALSE(run.out.empty());
        // No infinity, no number that is not one, no zero with a sign
        // (-0.00, -0.000), no noise of a double's last bits (1e-14).
        static const std::regex bad("(^|[^a-z])(nan|inf|infinity)([^a-z]|$)"
                                    "|(^|[^0-9.])-0\\.0+([^0-9]|$)|[0-9][eE]-[0-9][0-9]",
                                    std::regex::icase);
        EXPECT_FALSE(std::regex_search(run.out, bad)) << run.out.substr(0, 300);
        const bool payoff = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
            return arg.rfind("--payoff=", 0) == 0;
        });
        // A comparison and a refinance are statements of their own, as a
        // payoff is: no rows.
        const bool statement =
            payoff || std::any_of(args.begin(), args.end(), [](const std::string& arg) {
                return arg.rfind("--compare=", 0) == 0 || arg.rfind("--refinance=", 0) == 0;
            });
        const bool rows_of_periods =
            !has(args, "--yearly") && !has(args, "--summary") && !statement;
        const std::string format = format_of(args);
        if (format == "csv")
            check_csv(run.out, rows_of_periods);
        else if (format == "json")
            check_json(run.out, rows_of_periods);
        else if (format == "svg")
            check_svg(run.out, args);
        else if (format == "ledger" || format == "beancount")
            check_journal(
                run.out,
                !std::any_of(args.begin(), args.end(),
                             [](const std::string& a) {
                                 return a.rfind("--paid=", 0) == 0; // a history may stop anywhere
                             }),
                format);
        else
            EXPECT_EQ(run.out.rfind("Loan ", 0), 0u);
        break;
    }
    case 1:
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(err.size(), 1u) << run.err;
        EXPECT_EQ(err[0].rfind("amortize: ", 0), 0u);
        break;
    case 2:
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(err.size(), 2u) << run.err;
        EXPECT_EQ(err[0].rfind("amortize: ", 0), 0u);
        EXPECT_EQ(err[1], "Try 'amortize --help' for more information.");
        break;
    default:
        ADD_FAILURE() << "exit status " << run.exit_status;
    }
}

TEST(option_pairs, every_family_with_every_other_keeps_the_promises)
{
    const std::vector<family>& all = families();
    std::size_t tried = 0;
    for (std::size_t a = 0; a < all.size(); ++a) {
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            for (const arguments& first : all[a].picks) {
                for (const arguments& second : all[b].picks) {
                    const loan& l = loans[tried++ % std::size(loans)];
                    program_input input;
                    input.arguments = command_line(l, {&first, &second});
                    // A bound on the processor time, which the kernel counts:
                    // every run's work is bounded, and none comes near it.
                    input.cpu_seconds = 10;
                    SCOPED_TRACE(testing::PrintToString(input.arguments));
                    check_run(input.arguments, run_program(input));
                }
            }
        }
    }
    // (61 picks in all)^2 less each family's own pairs, halved: every pair
    // ran. (The format's 7 picks meet the other 54 each.)
    EXPECT_EQ(tried, 1707u);
}

TEST(option_pairs, loans_at_the_edge_of_what_doubles_carry_are_refused_or_sound)
{
    // Each is refused, or written with figures that are right to the cent;
    // never printed wrong.
    const loan edges[] = {{"1090.49", "34.25", "100", ""}, {"25575.38", "193.8", "20", ""},
                          {"1e13", "10.6", "30", ""},      {"1234.56", "10000", "2", ""},
                          {"0.01", "0.0001", "40", ""},    {"1e9", "50", "50", ""}};
    const std::vector<family>& all = families();
    for (const loan& l : edges) {
        for (const family& f : all) {
            if (std::string(f.name) == "solve")
                continue;
            for (const arguments& pick : f.picks) {
                program_input input;
                input.arguments = command_line(l, {&pick});
                input.cpu_seconds = 10;
                SCOPED_TRACE(testing::PrintToString(input.arguments));
                check_run(input.arguments, run_program(input));
            }
        }
    }
}

// The words that give each option the pairs name, with whatever it needs of
// other options, on a loan of 10,000 at 12 % that the fixture history pays.
const std::map<std::string, arguments>& words_giving()
{
    static const std::map<std::string, arguments> words = {
        {"--years", {"--years=1"}},
        {"--months", {"--months=12"}},
        {"--periods", {"--periods=12"}},
        {"--frequency other than monthly", {"--frequency=quarterly"}},
        {"--format=ledger", {"-f", "ledger", "--start=2025-02-01"}},
        {"--format=beancount", {"-f", "beancount", "--start=2025-02-01"}},
        {"--format=svg", {"-f", "svg"}},
        {"--yearly", {"--yearly"}},
        {"--summary", {"--summary"}},
        {"--payoff", {"--payoff=2025-06-15", "--day-count=actual/365", "--start=2025-02-01"}},
        {"--paid",
         {"--paid=" AMORTIZE_FIXTURES "/paid_history.csv", "--day-count=actual/365",
          "--start=2025-02-01"}},
        {"--fees", {"--fees=100"}},
        {"--payment", {"--payment=900"}},
        {"--holiday", {"--holiday=3"}},
        {"--method=flat", {"--method=flat"}},
        {"--day-count", {"--day-count=30/360", "--start=2025-02-01"}},
        {"--compounding", {"--compounding=semiannual"}},
        {"--extra", {"--extra=50"}},
        {"--lump", {"--lump=500@3"}},
        {"--rate-change", {"--rate-change=8@4"}},
        {"--interest-only", {"--interest-only=2"}},
        {"--balloon", {"--balloon=10"}},
        {"--recast", {"--recast"}},
        {"--payment of an equal-principal loan", {"--method=equal-principal", "--payment=900"}},
        {"--method=equal-principal", {"--method=equal-principal"}},
        {"--compare", {"--compare=10000 10 1 --fees=100"}},
        {"--refinance", {"--refinance=6,1,0@6"}},
        {"--amount", {"--amount=10000"}},
        {"--price", {"--price=12000"}},
        {"--down", {"--price=12000", "--down=2000"}},
        {"--tax", {"--tax=1200"}},
        {"--insurance", {"--insurance=600"}},
        {"--hoa", {"--hoa=50"}},
        {"--pmi", {"--price=11000", "--pmi=0.5"}},
        {"--tape", {"--tape=" AMORTIZE_FIXTURES "/tape_loans.csv"}},
        {"--format=table", {"-f", "table"}},
    };
    return words;
}

// The words of options, and the loan's figures by name: the term is left to
// be solved where a payment is given, and to the words where they give it.
arguments with_figures(arguments words)
{
    const auto gives = [&words](const char* start) {
        return std::any_of(words.begin(), words.end(), [start](const std::string& word) {
            return word.rfind(start, 0) == 0;
        });
    };
    if (!gives("--down="))
        words.push_back("--amount=10000");
    words.push_back("--rate=12");
    if (!gives("--payment=") && !gives("--years=") && !gives("--months=") && !gives("--periods="))
        words.push_back("--years=1");
    return words;
}

TEST(option_pairs, every_pair_that_cannot_go_together_is_refused_either_way_round)
{
    const std::map<std::string, arguments>& words = words_giving();
    ASSERT_GT(apart_option_count, 0u);
    for (std::size_t at = 0; at < apart_option_count; ++at) {
        const options_apart& pair = apart_options[at];
        const std::string message = apart_message(pair);
        SCOPED_TRACE(message);
        const auto first = words.find(pair.first.name);
        const auto second = words.find(pair.second.name);
        ASSERT_NE(first, words.end()) << "give the words of " << pair.first.name << " here";
        ASSERT_NE(second, words.end()) << "give the words of " << pair.second.name << " here";
        // Each alone is taken: the refusal is the pair's.
        for (const arguments& alone : {first->second, second->second}) {
            const program_result run = run_with_arguments(with_figures(alone));
            EXPECT_EQ(run.exit_status, 0) << testing::PrintToString(alone) << run.err;
        }
        for (const auto& [a, b] : {std::pair{first, second}, std::pair{second, first}}) {
            arguments both = a->second;
            both.insert(both.end(), b->second.begin(), b->second.end());
            SCOPED_TRACE(testing::PrintToString(both));
            const program_result run = run_with_arguments(with_figures(both));
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "amortize: " + message +
                                   "\nTry 'amortize --help' for more information.\n");
        }
    }
}

} // namespace
