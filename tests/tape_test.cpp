// A tape of loans through the built program: its header and lines, what the
// command line gives every loan, refusals on their lines, the tape's own
// failures, and, for random loans of every kind the tape carries, each line
// against the program run alone on the same loan.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program_runner.h"
#include "scratch_file.h"

namespace {

using arguments = std::vector<std::string>;

// The summary's fields as the manual's table lists them, in its order.
const char summary_header[] =
    "amount,rate_percent,years,periods,periods_per_year,compounded_per_year,payment,method,"
    "principal_part,flat_interest,rounding,extra,solved,start,paid_off,day_count,loan_date,"
    "price,down_payment,payments,paid,interest,principal,payments_saved,interest_saved,"
    "holiday_cost,fees,apr_percent,effective_annual_percent,escrow,pmi,total";

// One string serves both as the exact first line expected of a CSV tape and as the list of names
// for by_name. The closing newline lets it be compared with the raw output, and when by_name
// splits it, the newline stays on the last name, "total".
const std::string header = std::string("loan_id,error,") + summary_header + "\n";

// Feeds the tape through standard input, which `--tape=-` asks for, so messages about it name
// "standard input" and not a path. The extra words follow that option, and nothing is asserted
// here: the caller checks exit status, output and errors.
program_result run_tape(const std::string& tape, arguments words)
{
    program_input input;
    input.arguments = {"--tape=-"};
    input.arguments.insert(input.arguments.end(), words.begin(), words.end());
    input.text = tape;
    // This limit has to cover the largest tape sent this way, the 5,000 loans of the thread test,
    // and not just the short ones.
    input.cpu_seconds = 60;
    return run_program(input);
}

// The fields of one CSV line, quotes undone.
std::vector<std::string> csv_fields(const std::string& line)
{
    // Starting with one empty field makes n separating commas give n + 1 fields: "a,,b" gives
    // three, "a," gives two with the last empty, and an empty line gives one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and the second of the pair is
            // skipped so that it does not close the field: "a""b" in quotes reads as a"b. The test
            // on `at + 1` keeps a quote at the very end of the line from reading past it.
            if (c == '"' && at + 1 < line.size() && line[at + 1] == '"') {
                fields.back() += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            // The quote itself is not kept. From here commas are text until the closing quote, so
            // "car, red" stays one field.
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A CSV line under `header`, by name.
std::map<std::string, std::string> by_name(const std::string& names, const std::string& line)
{
    const std::vector<std::string> keys = csv_fields(names);
    const std::vector<std::string> values = csv_fields(line);
    std::map<std::string, std::string> row;
    // A wrong field count is reported without stopping, since gtest's ASSERT macros need a
    // function returning void. The loop below therefore stops at the shorter of the two lists.
    EXPECT_EQ(keys.size(), values.size()) << line;
    for (std::size_t at = 0; at < keys.size() && at < values.size(); ++at)
        row[keys[at]] = values[at];
    return row;
}

// A JSON document's scalars by key, nested keys after their parent's and a
// dot, each as its text: numbers as written, strings as their contents.
class scalar_texts : public nlohmann::json::json_sax_t {
public:
    std::map<std::string, std::string> texts;

    bool null() override { return put("null"); }
    bool boolean(bool value) override { return put(value ? "true" : "false"); }
    // nlohmann hands a whole number by its value alone, whose digits are
    // the text of a number written without a point or an exponent.
    bool number_integer(number_integer_t value) override { return put(std::to_string(value)); }
    // nlohmann's parser sends whole numbers without a minus sign here and negative ones to
    // number_integer, so both overrides are needed to catch every whole number.
    bool number_unsigned(number_unsigned_t value) override { return put(std::to_string(value)); }
    // The second argument is the number as it stood in the document, so a trailing zero such as
    // that of 1264.10 is kept, where converting the double back would lose it.
    bool number_float(number_float_t, const string_t& text) override { return put(text); }
    bool string(string_t& text) override { return put(text); }
    // JSON text has no binary values, so this is not reached when parsing text; false would end
    // the parse.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override
    {
        // Saves the key this object stands under. The outermost object has no key and pushes an
        // empty string, which put() skips, so top-level names get no leading dot.
        path_.push_back(key_);
        key_.clear();
        return true;
    }
    bool end_object() override
    {
        // The old key need not be restored: another member of the enclosing object brings its own
        // key() call before its value.
        path_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        // A depth and not a flag, so that leaving an inner array does not make the rest of the
        // outer one count as plain fields.
        ++arrays_;
        return true;
    }
    bool end_array() override
    {
        --arrays_;
        return true;
    }
    bool key(string_t& name) override
    {
        key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        // Returning false makes sax_parse return false, which texts_of reports together with the
        // document.
        return false;
    }

private:
    // Builds the name from the enclosing keys: with the path holding "" and "totals" and the key
    // "interest", the text is stored under "totals.interest". Values inside arrays are passed
    // over, and a repeated key keeps its last value. The result is true either way so that parsing
    // goes on.
    bool put(const std::string& text)
    {
        if (arrays_ == 0) {
            std::string name;
            for (const std::string& part : path_) {
                if (!part.empty())
                    name += part + ".";
            }
            texts[name + key_] = text;
        }
        return true;
    }

    std::vector<std::string> path_;
    std::string key_;
    int arrays_ = 0;
};

// A document that does not parse fails the test at once but still returns the fields read before
// the error, so the caller's comparisons run on what there is.
std::map<std::string, std::string> texts_of(const std::string& document)
{
    scalar_texts sax;
    EXPECT_TRUE(nlohmann::json::sax_parse(document, &sax)) << document;
    return sax.texts;
}

// What `amortize -s -f json` writes of a loan, under the tape's names: a
// monthly loan's months and monthly payment are its periods and payment, the
// totals are fields of their own, and what the summary does not hold (a
// home's costs, the plan) is left out.
std::map<std::string, std::string> as_tape_names(const std::map<std::string, std::string>& alone)
{
    std::map<std::string, std::string> named;
    for (const auto& [key, text] : alone) {
        std::string name = key;
        // The prefix "totals." is seven characters long, so "totals.interest" becomes "interest".
        // Any other name with a dot belongs to a nested object the tape has no column for, and is
        // dropped.
        if (name.rfind("totals.", 0) == 0)
            name = name.substr(7);
        else if (name.find('.') != std::string::npos)
            continue;
        if (name == "months")
            name = "periods";
        if (name == "monthly_payment")
            name = "payment";
        named[name] = text;
    }
    // Looks in the original map, because in `named` the key has by now become "periods". A loan
    // stated in months does not give its periods a year, while the tape's line always expects 12
    // for it.
    if (alone.count("months") != 0)
        named["periods_per_year"] = "12";
    // Alone, a level loan is written without a method, while the tape names it; without this every
    // level loan would differ by one field.
    if (named.count("method") == 0)
        named["method"] = "level";
    return named;
}

// Cuts a message down to what the tape puts in its error field: "amortize: some message" and a
// newline become "some message". Text with no newline is taken whole, and text without the
// program's name is returned as it is.
std::string first_line_of(const std::string& err)
{
    const std::string line = err.substr(0, err.find('\n'));
    const std::string name = "amortize: ";
    return line.rfind(name, 0) == 0 ? line.substr(name.size()) : line;
}

// Compares the whole output byte for byte, so it also fixes the order of the columns, the empty
// fields and the quoting of an id that holds a comma. With rounding "none" the total comes from
// the unrounded payment: 360 times 1,264.14 would be 455,090.40, but the line says 455,088.98.
TEST(tape, writes_one_header_and_a_summary_line_a_loan_in_the_tapes_order)
{
    // 200,000 at 6.5 % over 30 years pays 1,264.14 a month, 255,088.98 of
    // interest in all; 1,500 at 6.5 % over a year 129.44, 53.34 of interest.
    const program_result run =
        run_tape("loan_id,amount,rate,years\nhouse,200000,6.5,30\n\"car, red\",1500,6.5,1\n", {});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              header +
                  "house,,200000.00,6.5,30,360,12,,1264.14,level,,,none,0.00,,,,,,,,360,"
                  "455088.98,255088.98,200000.00,,,,,,,,,\n"
                  "\"car, red\",,1500.00,6.5,1,12,12,,129.44,level,,,none,0.00,,,,,,,,12,"
                  "1553.34,53.34,1500.00,,,,,,,,,\n");
}

// Crosses the two input forms with the two output forms, so each of the four pairs must give the
// same payment for the same loan.
TEST(tape, json_lines_in_and_out_carry_the_same_loans)
{
    const std::string csv = "loan_id,amount,rate,years\nhouse,200000,6.5,30\n";
    const std::string json =
        "{\"loan_id\": \"house\", \"amount\": 200000, \"rate\": 6.5, \"years\": 30}\n";
    for (const std::string& tape : {csv, json}) {
        SCOPED_TRACE(tape);
        const program_result out_csv = run_tape(tape, {});
        EXPECT_EQ(out_csv.exit_status, 0);
        EXPECT_EQ(by_name(header, lines_of(out_csv.out).at(1))["payment"], "1264.14");
        const program_result out_json = run_tape(tape, {"-f", "json"});
        ASSERT_EQ(out_json.exit_status, 0) << out_json.err;
        // JSON lines have no header: one loan is exactly one line.
        ASSERT_EQ(lines_of(out_json.out).size(), 1u);
        const std::map<std::string, std::string> line = texts_of(out_json.out);
        EXPECT_EQ(line.at("loan_id"), "house");
        EXPECT_EQ(line.at("payment"), "1264.14");
        EXPECT_EQ(line.at("interest"), "255088.98");
        EXPECT_EQ(line.count("error"), 0u);
        // Fields a loan does not have are left out.
        EXPECT_EQ(line.count("apr_percent"), 0u);
    }
}

TEST(tape, the_command_line_gives_what_a_row_leaves_out_and_a_group_is_given_whole)
{
    // One tape, the options given beside it, and the options that should mean the same loan
    // without a tape. The third list is the expected result of merging the first two.
    struct case_ {
        const char* tape;
        arguments line;
        arguments alone; // the loan's options when run alone
    };
    const case_ cases[] = {
        {"loan_id,years\na,30\n", {"--amount=200000", "--rate=6.5"},
         {"--amount=200000", "--rate=6.5", "--years=30"}},
        // The row's term is the whole term: the line's years are dropped.
        {"loan_id,months\na,120\n", {"--amount=200000", "--rate=6.5", "--years=30"},
         {"--amount=200000", "--rate=6.5", "--months=120"}},
        // The row's rate is the whole of the figures: the line's amount too
        // is dropped, and the loan lacks it.
        {"loan_id,rate\na,5\n", {"--amount=200000", "--years=30"}, {"--rate=5", "--years=30"}},
        // A row that gives none of a group keeps the line's.
        {"loan_id,cents\na,yes\n", {"--amount=1000", "--rate=5", "--years=2"},
         {"--amount=1000", "--rate=5", "--years=2", "--cents"}},
        {"loan_id,cents,amount,rate,years\na,no,1000,5,2\n", {"--cents"},
         {"--amount=1000", "--rate=5", "--years=2"}},
        {"loan_id,recast,amount,rate,years,lump\na,true,1000,5,2,100@3\n", {},
         {"--amount=1000", "--rate=5", "--years=2", "--recast", "--lump=100@3"}},
        {"loan_id,recast,amount,rate,years,lump\na,0,1000,5,2,100@3\n", {"--recast"},
         {"--amount=1000", "--rate=5", "--years=2", "--lump=100@3"}},
        {"loan_id,cents,amount,rate,years\na,1,1000,5,2\n", {},
         {"--amount=1000", "--rate=5", "--years=2", "--cents"}},
        {"loan_id,cents,amount,rate,years\na,false,1000,5,2\n", {"--cents"},
         {"--amount=1000", "--rate=5", "--years=2"}},
        // Several values of one option, parted by ';', in place of the line's.
        {"loan_id,extra,amount,rate,years\na,100@1-12;50@13,10000,5,3\n", {"--extra=7"},
         {"--amount=10000", "--rate=5", "--years=3", "--extra=100@1-12", "--extra=50@13"}},
        {"loan_id,holiday,amount,rate,years\na,3;7-8,10000,5,3\n", {},
         {"--amount=10000", "--rate=5", "--years=3", "--holiday=3", "--holiday=7-8"}},
        // _ stands for -.
        {"loan_id,rate_change,amount,rate,years\na,8@4,10000,5,3\n", {},
         {"--amount=10000", "--rate=5", "--years=3", "--rate-change=8@4"}},
        {"{\"loan_id\": \"a\", \"lump\": [\"100@3\", \"200@5\"], \"amount\": 1000, \"rate\": 5, "
         "\"years\": 2, \"cents\": true}\n",
         {},
         {"--amount=1000", "--rate=5", "--years=2", "--lump=100@3", "--lump=200@5", "--cents"}},
    };
    // The expected values are not written down but come from running the program on the merged
    // options, so a case holds when both ways agree, whether the loan is worked out or refused.
    for (const case_& c : cases) {
        SCOPED_TRACE(c.tape);
        arguments words = c.line;
        words.insert(words.end(), {"-f", "json"});
        const program_result tape = run_tape(c.tape, words);
        ASSERT_EQ(tape.exit_status, 0) << tape.err;
        arguments alone = {"-s", "-f", "json"};
        alone.insert(alone.end(), c.alone.begin(), c.alone.end());
        const program_result single = run_with_arguments(alone);
        std::map<std::string, std::string> line = texts_of(tape.out);
        EXPECT_EQ(line["loan_id"], "a");
        // A loan run alone has no id, so the field is checked and then removed before the maps are
        // compared whole.
        line.erase("loan_id");
        // A case may be meant to fail: a rate in the row drops the line's amount, and the loan
        // must then be refused with the same words as a run with no amount.
        if (single.exit_status != 0) {
            EXPECT_EQ(line["error"], first_line_of(single.err));
            continue;
        }
        line.erase("fees");
        EXPECT_EQ(line, as_tape_names(texts_of(single.out)));
    }
}

// The last row is an accepted loan after a run of refused ones, which shows that the tape carries
// on, and the exit status stays 0 although most lines hold errors.
TEST(tape, a_refused_loan_has_its_line_with_the_command_lines_message_and_the_tape_goes_on)
{
    // Each row's loan, and the same options alone.
    const std::vector<std::pair<std::string, arguments>> loans = {
        {"1000,abc,2,,,", {"--amount=1000", "--rate=abc", "--years=2"}},
        {"1000,5,2,3,,", {"--amount=1000", "--rate=5", "--years=2", "--months=3"}},
        {"1000,5,,,,", {"--amount=1000", "--rate=5"}},
        {"1000,5,2,,actual/365,", {"--amount=1000", "--rate=5", "--years=2",
                                   "--day-count=actual/365"}},
        {"1000,5,2,,weird,", {"--amount=1000", "--rate=5", "--years=2", "--day-count=weird"}},
        {"1000,5,2,,,maybe", {"--amount=1000", "--rate=5", "--years=2", "--cents=maybe"}},
        {"1000,5,100000,,,", {"--amount=1000", "--rate=5", "--years=100000"}},
        {"1000,5,2,,,", {"--amount=1000", "--rate=5", "--years=2"}},
    };
    // Each row in `loans` holds the six fields after the id, so its text needs exactly five
    // commas. A row with more or fewer would test the tape's own failure and not a refused loan.
    std::string tape = "loan_id,amount,rate,years,months,day-count,cents\n";
    for (std::size_t at = 0; at < loans.size(); ++at)
        tape += "l" + std::to_string(at) + "," + loans[at].first + "\n";
    const program_result run = run_tape(tape, {});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = lines_of(run.out);
    // An ASSERT, because the loop below indexes one output line for each loan after the header.
    ASSERT_EQ(lines.size(), loans.size() + 1);
    for (std::size_t at = 0; at < loans.size(); ++at) {
        SCOPED_TRACE(loans[at].first);
        std::map<std::string, std::string> line = by_name(lines[0], lines[at + 1]);
        EXPECT_EQ(line["loan_id"], "l" + std::to_string(at));
        arguments alone = {"-s", "-f", "json"};
        alone.insert(alone.end(), loans[at].second.begin(), loans[at].second.end());
        const program_result single = run_with_arguments(alone);
        if (loans[at].first.find("maybe") != std::string::npos) {
            // --cents takes no value on a command line: the tape's own words.
            EXPECT_EQ(line["error"], "--cents is yes, no, true, false, 1 or 0, not \"maybe\"");
            continue;
        }
        if (single.exit_status == 0) {
            EXPECT_EQ(line["error"], "");
            EXPECT_EQ(line["payment"], texts_of(single.out).at("monthly_payment"));
            continue;
        }
        EXPECT_EQ(line["error"], first_line_of(single.err));
        // On a refused line just three columns may hold text: the id, the error and the rounding,
        // which is stated even when nothing was worked out.
        for (const auto& [name, text] : line) {
            if (name != "loan_id" && name != "error" && name != "rounding") {
                EXPECT_EQ(text, "") << name;
            }
        }
        EXPECT_EQ(line["rounding"], "none");
    }
}

// In the JSON case the first line is a good loan and the bad key comes on the second, yet the
// output must still be empty. The tape's keys must therefore be checked before the first loan's
// line goes out.
TEST(tape, a_column_that_describes_no_loan_is_refused_before_anything_is_written)
{
    // The last entry is two columns, not one: both spellings name the same option, and giving it
    // twice is refused. The others name options that do not describe a loan, or no option at all.
    const char* const columns[] = {"colour", "paid", "payoff", "refinance", "compare",
                                   "tape",   "format", "summary", "rate-change,rate_change"};
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        for (const bool json : {false, true}) {
            // The name expected in the message is the part before the comma, so the doubled column
            // is reported under "rate-change".
            const std::string first = std::string(column).substr(0, std::string(column).find(','));
            // A JSON tape's key may first come on a later line.
            const std::string tape =
                json ? "{\"amount\": 1000, \"rate\": 5, \"years\": 2}\n{\"" + first + "\": \"x\"}\n"
                     : std::string("amount,rate,years,") + column + "\n1000,5,2,x\n";
            // The doubled entry is tried as CSV alone, since the JSON text built above would hold
            // just one of its two spellings.
            if (json && first != column)
                continue;
            const program_result run = run_tape(tape, {});
            EXPECT_EQ(run.exit_status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("\"" + first + "\""), std::string::npos) << run.err;
            EXPECT_EQ(run.err.rfind("amortize: standard input: ", 0), 0u) << run.err;
            // Counting newlines makes sure the refusal is a single line, with no usage text or
            // second message after it.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
        }
    }
}

TEST(tape, strict_stops_at_the_first_refused_loan_naming_its_line)
{
    const std::string tape = "loan_id,amount,rate,years\na,1000,5,2\n\nb,1000,abc,2\nc,1000,5,2\n";
    const program_result run = run_tape(tape, {"--tape-strict"});
    EXPECT_EQ(run.exit_status, 1);
    const program_result first = run_tape("loan_id,amount,rate,years\na,1000,5,2\n", {});
    // What was written before the stop must be just what a tape holding loan a by itself gives,
    // header included.
    EXPECT_EQ(run.out, first.out);
    const program_result alone = run_with_arguments({"-s", "--amount=1000", "--rate=abc",
                                                     "--years=2"});
    EXPECT_EQ(run.err, "amortize: standard input: line 4: " + first_line_of(alone.err) + "\n");
}

// Sets a tape that cannot be read as CSV apart from a loan that is refused: here the run ends with
// status 1 even without --tape-strict, but the lines already written remain.
TEST(tape, a_tape_that_cannot_be_read_stops_it_and_the_lines_before_stay)
{
    const program_result missing = run_with_arguments({"--tape=/nonexistent/loans.csv"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "amortize: \"/nonexistent/loans.csv\": No such file or directory\n");

    const std::string good = "loan_id,amount,rate,years\na,1000,5,2\nb,2000,5,2\n";
    const program_result whole = run_tape(good, {});
    ASSERT_EQ(whole.exit_status, 0);
    const struct {
        const char* rest;
        const char* line;
    } broken[] = {{"c,\"3000,5,2\n", "4"}, {"c,3000,5,2,9\n", "4"}};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.rest);
        const program_result run = run_tape(good + b.rest, {});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.out, whole.out);
        // Only the start of the message is fixed: rfind with position 0 matches at the beginning
        // or not at all, leaving the wording after the line number free.
        EXPECT_EQ(run.err.rfind(std::string("amortize: standard input: line ") + b.line + ": ", 0),
                  0u)
            << run.err;
    }
    // The same failure read from a file, to check that the message then gives the file's path in
    // place of "standard input".
    const scratch_file file(good + "c,\"3000\n");
    const program_result named = run_with_arguments({"--tape=" + file.path()});
    EXPECT_EQ(named.exit_status, 1);
    EXPECT_EQ(named.out, whole.out);
    EXPECT_EQ(named.err.rfind("amortize: " + file.path() + ": line 4: ", 0), 0u) << named.err;
}

// Usage errors end with status 2 and write nothing, unlike the status 1 of a tape or loan that
// fails. They are found from the words alone, so most cases run with no tape text.
TEST(tape, words_that_cannot_go_with_a_tape_are_usage_errors)
{
    const struct {
        arguments words;
        const char* message;
    } cases[] = {
        {{"--tape=-", "1000"},
         "extra operand \"1000\"; with --tape each loan's figures are its row's"},
        {{"--tape-strict"}, "--tape-strict needs --tape: it is a rule of a tape's"},
        {{"--tape-threads=2", "1000", "5", "2"},
         "--tape-threads needs --tape: it is a rule of a tape's"},
        {{"--tape=-", "--tape-threads=0"},
         "invalid --tape-threads \"0\"; give a whole number from 1 to 256"},
        {{"--tape=-", "--tape-threads=x"},
         "invalid --tape-threads \"x\"; give a whole number from 1 to 256"},
        {{"--tape=-", "-y"}, "--tape with --yearly: a tape writes one summary a loan, as CSV or "
                             "JSON lines"},
        {{"--tape=-", "-f", "table"},
         "--tape with --format=table: a tape writes one summary a loan, as CSV or JSON lines"},
        {{"--ta=1"}, "option \"--ta=1\" is ambiguous; possibilities: --tax --tape --tape-columns "
                     "--tape-no-header --tape-rows --tape-strict --tape-threads"},
        {{"--tape=-", "--tape-rows=months"},
         "invalid --tape-rows \"months\"; valid ones are periods and years"},
        {{"--tape=-", "--tape-rows=years", "-f", "json"},
         "--tape-rows with --format=json: the rows of every loan stand under one CSV header"},
        {{"--tape-rows=years"}, "--tape-rows needs --tape: it is a rule of a tape's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const program_result run = run_with_arguments(c.words);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        // Just the first line of the errors is compared, which leaves the program free to add a
        // hint below it.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  std::string("amortize: ") + c.message);
    }
    // The summary is what a tape writes anyway.
    const program_result summary = run_tape("amount,rate,years\n1000,5,2\n", {"-s"});
    EXPECT_EQ(summary.exit_status, 0);
    EXPECT_EQ(summary.out, run_tape("amount,rate,years\n1000,5,2\n", {}).out);
}

// A random loan of the kinds a tape carries: its row's fields by column,
// and the same options for the program alone.
struct random_loan {
    std::map<std::string, std::string> fields;
    arguments alone;
};

// tape_of writes exactly these columns. A column drawn in draw_loan but absent here would be lost
// from the tape while still given to the program alone, and the two would then disagree. One that
// is never drawn, such as "pmi-until", is just left empty.
const std::vector<std::string> random_columns = {
    "loan_id", "amount", "rate", "years", "months", "periods", "payment", "frequency",
    "compounding", "method", "cents", "extra", "lump", "recast", "rate-change",
    "interest-only", "balloon", "holiday", "start", "loan-date", "day-count", "fees", "price",
    "down", "tax", "insurance", "hoa", "pmi", "pmi-until"};

// Every choice comes from the one generator passed in, so a seed fixes the whole series of loans.
// Adding, removing or moving a draw changes all the loans after it, and with them the shares of
// refused and cents loans that the tests check.
random_loan draw_loan(std::mt19937& random, int number)
{
    random_loan loan;
    // Gives 0 to count - 1, so count must not be 0. Thus chance(15) is true for 15 of the 100
    // values.
    const auto pick = [&](int count) { return static_cast<int>(random() % count); };
    const auto chance = [&](int percent) { return pick(100) < percent; };
    // Records one option on both sides, so that the tape and the lone run cannot drift apart.
    // Flags and repeated options have different forms on the two sides and are recorded by hand
    // below.
    const auto give = [&](const std::string& column, const std::string& value) {
        loan.fields[column] = value;
        loan.alone.push_back("--" + column + "=" + value);
    };
    // The part after the point is 10 to 99 and so needs no padding: money(10, 300) runs from 10.10
    // to 299.99, with `high` itself never reached.
    const auto money = [&](int low, int high) {
        return std::to_string(low + pick(high - low)) + "." + std::to_string(10 + pick(90));
    };
    loan.fields["loan_id"] = "loan " + std::to_string(number);
    const int years = 1 + pick(30);
    const bool home = chance(15);
    // Loans where a figure is left out for the program to solve are never homes, whose amount
    // comes from the price and the down payment.
    const bool solve = !home && chance(15);
    const int term = pick(3);
    const std::string term_column = term == 0 ? "years" : term == 1 ? "months" : "periods";
    const std::string term_value = std::to_string(term == 0 ? years : years * 12);
    if (home) {
        const int price = 50000 + pick(900000);
        give("price", std::to_string(price));
        // Down payments come in both forms: a percentage from 5% to 34%, or a plain sum that is a
        // fifth of the price.
        give("down", chance(50) ? std::to_string(5 + pick(30)) + "%" : std::to_string(price / 5));
        if (chance(50))
            give("pmi", "0." + std::to_string(1 + pick(9)));
        if (chance(50))
            give("tax", money(500, 9000));
        if (chance(40))
            give("insurance", money(300, 3000));
        if (chance(30))
            give("hoa", money(20, 500));
    } else if (!solve || pick(3) != 0) {
        give("amount", money(1000, 900000));
    }
    // The digits after the point are not padded, so the rate may have one, two or three of them:
    // 5.7, 5.70 and 5.707 can all come up, which varies how the tape must repeat a rate.
    const std::string rate = std::to_string(pick(20)) + "." + std::to_string(pick(1000));
    // Together with the next test this leaves exactly one unknown beside the payment: without an
    // amount, both rate and term are given; with an amount but no rate, the term is given; with
    // both, the term is left out.
    if (!solve || loan.fields.count("amount") == 0 || pick(2) == 0)
        give("rate", rate);
    if (!solve || loan.fields.count("rate") == 0 || loan.fields.count("amount") == 0)
        give(term_column, term_value);
    if (solve)
        give("payment", money(100, 5000));
    const char* const frequencies[] = {"monthly", "biweekly", "weekly", "quarterly",
                                       "semiannual", "annually", "semimonthly"};
    // A term in months is not combined with a payment frequency; terms in years or periods may be.
    if (term != 1 && chance(25))
        give("frequency", frequencies[pick(7)]);
    if (chance(10))
        give("compounding", chance(50) ? "semiannual" : "annually");
    if (chance(15))
        give("method", chance(50) ? "equal-principal" : "flat");
    if (chance(30)) {
        // The tape's cell needs a word, while the command line takes a bare flag. A "no" below
        // adds nothing to `alone`, since leaving the flag out says the same.
        loan.fields["cents"] = chance(50) ? "yes" : "1";
        loan.alone.push_back("--cents");
    } else if (chance(10)) {
        loan.fields["cents"] = "no";
    }
    if (chance(20)) {
        std::string values;
        // One or two ranges, each starting in periods 1 to 6 and ending in 7 to 18, so two of them
        // always overlap.
        for (int count = 1 + pick(2); count > 0; --count) {
            const std::string value = money(10, 300) + "@" + std::to_string(1 + pick(6)) + "-" +
                                      std::to_string(7 + pick(12));
            values += (values.empty() ? "" : ";") + value;
            loan.alone.push_back("--extra=" + value);
        }
        loan.fields["extra"] = values;
    }
    if (chance(15))
        give("lump", money(100, 5000) + "@" + std::to_string(2 + pick(10)));
    if (chance(10)) {
        loan.fields["recast"] = chance(50) ? "yes" : "true";
        loan.alone.push_back("--recast");
    }
    if (chance(10))
        give("rate-change", std::to_string(pick(15)) + ".5@" + std::to_string(2 + pick(10)));
    if (chance(8))
        give("interest-only", std::to_string(1 + pick(6)));
    if (chance(5))
        give("balloon", std::to_string(6 + pick(6)));
    if (chance(10)) {
        std::string values;
        for (int count = 1 + pick(2); count > 0; --count) {
            // Counting down puts the later range first: with two, the first starts at 14 to 18 and
            // the second at 8 to 12. The list is thus out of order on purpose of the draw, and
            // both sides get it in the same order.
            const int from = 2 + pick(5) + count * 6;
            const std::string value = std::to_string(from) + "-" + std::to_string(from + pick(3));
            values += (values.empty() ? "" : ";") + value;
            loan.alone.push_back("--holiday=" + value);
        }
        loan.fields["holiday"] = values;
    }
    if (chance(35)) {
        // Years 2020 to 2029, months 01 to 09 and days 10 to 18: each part keeps two digits with
        // no padding, and each date exists in its month.
        give("start", "20" + std::to_string(20 + pick(10)) + "-0" + std::to_string(1 + pick(9)) +
                          "-1" + std::to_string(pick(9)));
        if (chance(50)) {
            const char* const counts[] = {"30/360", "30E/360", "actual/365", "actual/360",
                                          "actual/actual"};
            give("day-count", counts[pick(5)]);
            // Loan dates fall on 1 to 9 December 2019, before the earliest start that can be
            // drawn, 10 January 2020.
            if (chance(40))
                give("loan-date", "2019-12-0" + std::to_string(1 + pick(9)));
        }
    } else if (chance(3)) {
        give("day-count", "actual/365"); // without its start: refused
    }
    if (chance(20))
        give("fees", money(0, 3000));
    // This may replace a number of years already given: the row then holds just the bad value,
    // while the lone run gets both options.
    if (chance(4))
        give("years", "x" + std::to_string(years)); // refused as no number
    return loan;
}

// Does the reverse of csv_fields for one value. Quotes are added only when a comma, a quote or a
// newline needs them, and inner quotes are doubled: a"b becomes "a""b" with quotes around it.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Each row has a field for every column, empty where the loan has none, so its commas always match
// the header or the list given as --tape-columns when the header is left out.
std::string tape_of(const std::vector<random_loan>& loans, bool with_header)
{
    std::string tape;
    if (with_header) {
        for (std::size_t at = 0; at < random_columns.size(); ++at)
            tape += (at == 0 ? "" : ",") + random_columns[at];
        tape += "\n";
    }
    for (const random_loan& loan : loans) {
        for (std::size_t at = 0; at < random_columns.size(); ++at) {
            const auto found = loan.fields.find(random_columns[at]);
            tape += (at == 0 ? "" : ",") +
                    (found == loan.fields.end() ? std::string() : csv_field(found->second));
        }
        tape += "\n";
    }
    return tape;
}

TEST(tape, every_line_is_what_the_program_alone_states_of_its_loan)
{
    // Each loan is run alone too: under AddressSanitizer a run starts twenty
    // times slower, and a quarter of them keeps the test within a minute.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int count = 500;
#else
    constexpr int count = 2000;
#endif
    // A fixed seed gives the same loans on each run, so a failure can be repeated. The trace in
    // the loop prints the options of the loan that differs, ready to be tried alone.
    std::mt19937 random(20270104);
    std::vector<random_loan> loans;
    for (int number = 0; number < count; ++number)
        loans.push_back(draw_loan(random, number));
    const std::string tape = tape_of(loans, true);
    const program_result json = run_tape(tape, {"-f", "json"});
    ASSERT_EQ(json.exit_status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const program_result csv = run_tape(tape, {});
    ASSERT_EQ(csv.exit_status, 0) << csv.err;
    const std::vector<std::string> json_lines = lines_of(json.out);
    const std::vector<std::string> csv_lines = lines_of(csv.out);
    // JSON has one line a loan, CSV one more for its header, so loan `at` is JSON line `at` and
    // CSV line `at` + 1.
    ASSERT_EQ(json_lines.size(), loans.size());
    ASSERT_EQ(csv_lines.size(), loans.size() + 1);
    int refused = 0;
    int cents = 0;
    for (std::size_t at = 0; at < loans.size(); ++at) {
        SCOPED_TRACE(testing::PrintToString(loans[at].alone));
        std::map<std::string, std::string> line = texts_of(json_lines[at]);
        EXPECT_EQ(line["loan_id"], loans[at].fields["loan_id"]);
        // CSV holds the same texts, and empty fields for those JSON leaves out.
        for (const auto& [name, text] : by_name(csv_lines[0], csv_lines[at + 1])) {
            const auto found = line.find(name);
            EXPECT_EQ(text, found == line.end() ? std::string() : found->second) << name;
        }
        arguments alone = {"-s", "-f", "json"};
        alone.insert(alone.end(), loans[at].alone.begin(), loans[at].alone.end());
        const program_result single = run_with_arguments(alone);
        // The expected rounding is read from the options, not from the lone run, because it is
        // stated on refused lines too, where the lone run gives only a message.
        const bool in_cents = std::find(alone.begin(), alone.end(), "--cents") != alone.end();
        EXPECT_EQ(line["rounding"], in_cents ? "cents" : "none");
        cents += in_cents ? 1 : 0;
        line.erase("loan_id");
        if (single.exit_status != 0) {
            ++refused;
            // Comparing the whole map shows that a refused loan's JSON line carries these two
            // fields beside its id and nothing else, so no half-finished figure slips out.
            EXPECT_EQ(line, (std::map<std::string, std::string>{
                                {"error", first_line_of(single.err)},
                                {"rounding", in_cents ? "cents" : "none"}}));
            continue;
        }
        // The summary states fees as given; alone, JSON leaves them to the APR.
        const auto fees = loans[at].fields.find("fees");
        if (fees != loans[at].fields.end())
            line.erase("fees");
        EXPECT_EQ(line, as_tape_names(texts_of(single.out)));
    }
    // Both kinds of line, and both books, were held.
    EXPECT_GT(refused, count / 30);
    EXPECT_LT(refused, count * 2 / 3);
    EXPECT_GT(cents, count / 6);
}

// A loan takes as many lines here as its schedule has rows, so lines cannot be found by the loan's
// number. The test walks the tape's output with one position while it runs the loans alone in the
// same order.
TEST(tape, rows_are_each_loans_schedule_as_the_program_alone_writes_it)
{
    // The columns of a schedule's CSV rows, by period and by year, in order.
    const std::string by_period = "loan_id,error,period,date,year,month,opening_balance,payment,"
                                  "interest,principal,closing_balance,extra,rate_percent,days,"
                                  "escrow,pmi,total";
    const std::string by_year = "loan_id,error,year,payments,paid,interest,principal,"
                                "closing_balance,extra,rate_percent,escrow,pmi,total";
    std::mt19937 random(3);
    std::vector<random_loan> loans;
    for (int number = 0; number < 120; ++number)
        loans.push_back(draw_loan(random, number));
    const std::string tape = tape_of(loans, true);
    for (const bool yearly : {false, true}) {
        SCOPED_TRACE(yearly ? "years" : "periods");
        const program_result run =
            run_tape(tape, {std::string("--tape-rows=") + (yearly ? "years" : "periods")});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], yearly ? by_year : by_period);
        // Position of the next tape line not yet matched, starting after the header. A refused
        // loan uses one line, an accepted one a line for each row of its own schedule.
        std::size_t at = 1;
        for (const random_loan& loan : loans) {
            SCOPED_TRACE(testing::PrintToString(loan.alone));
            arguments alone = {"-f", "csv"};
            if (yearly)
                alone.push_back("-y");
            alone.insert(alone.end(), loan.alone.begin(), loan.alone.end());
            const program_result single = run_with_arguments(alone);
            if (single.exit_status != 0) {
                // Checked before the line is read: if the tape wrote too few lines, the test stops
                // here and does not index past the end.
                ASSERT_LT(at, lines.size());
                std::map<std::string, std::string> line = by_name(lines[0], lines[at++]);
                EXPECT_EQ(line["loan_id"], loan.fields.at("loan_id"));
                EXPECT_EQ(line["error"], first_line_of(single.err));
                continue;
            }
            const std::vector<std::string> rows = lines_of(single.out);
            // Row 0 of the lone run is its own header, which gives the names for the rows after
            // it.
            for (std::size_t row = 1; row < rows.size(); ++row) {
                ASSERT_LT(at, lines.size());
                std::map<std::string, std::string> line = by_name(lines[0], lines[at++]);
                EXPECT_EQ(line["loan_id"], loan.fields.at("loan_id"));
                EXPECT_EQ(line["error"], "");
                // Each of the loan's own columns as alone, every other empty.
                std::map<std::string, std::string> own = by_name(rows[0], rows[row]);
                // Goes through the tape's columns, which are the same for all loans, while a lone
                // run may have fewer. A column the loan does not have must be empty and not hold a
                // value of another loan.
                for (const auto& [name, text] : line) {
                    if (name == "loan_id" || name == "error")
                        continue;
                    const auto found = own.find(name);
                    EXPECT_EQ(text, found == own.end() ? std::string() : found->second) << name;
                }
            }
        }
        // Once all loans are matched nothing may be left over, which would mean extra rows on the
        // tape.
        EXPECT_EQ(at, lines.size());
    }
}

TEST(tape, a_tape_split_anywhere_writes_the_same_lines)
{
    std::mt19937 random(7);
    std::vector<random_loan> loans;
    for (int number = 0; number < 300; ++number)
        loans.push_back(draw_loan(random, number));
    const program_result whole = run_tape(tape_of(loans, true), {});
    ASSERT_EQ(whole.exit_status, 0);
    // The parts are run with no header, so the whole tape's header line is removed before the
    // comparison.
    const std::string lines = whole.out.substr(whole.out.find('\n') + 1);
    std::string columns;
    for (const std::string& column : random_columns)
        columns += (columns.empty() ? "" : ",") + column;
    for (int split = 0; split < 4; ++split) {
        // With both ends among the cuts, the sorted list covers every loan once. The loop adds one
        // to four more, giving two to five parts. Cuts may coincide, and the part between them is
        // then an empty tape, which must succeed and write nothing.
        std::vector<std::size_t> cuts = {0, loans.size()};
        for (int count = 1 + split; count > 0; --count)
            cuts.push_back(random() % loans.size());
        std::sort(cuts.begin(), cuts.end());
        std::string joined;
        for (std::size_t part = 0; part + 1 < cuts.size(); ++part) {
            const std::vector<random_loan> some(loans.begin() + cuts[part],
                                                loans.begin() + cuts[part + 1]);
            // Without a header in the text, the column names come from the command line, in the
            // order tape_of writes the fields.
            const program_result run =
                run_tape(tape_of(some, false), {"--tape-columns=" + columns, "--tape-no-header"});
            EXPECT_EQ(run.exit_status, 0);
            joined += run.out;
        }
        SCOPED_TRACE(testing::PrintToString(cuts));
        EXPECT_EQ(joined, lines);
    }
}

// Runs enough loans that several threads have work at the same time, and compares the raw bytes,
// so lines out of order fail just as wrong figures do.
TEST(tape, every_number_of_threads_writes_the_same_bytes)
{
    std::mt19937 random(11);
    std::vector<random_loan> loans;
    for (int number = 0; number < 5000; ++number)
        loans.push_back(draw_loan(random, number));
    const std::string tape = tape_of(loans, true);
    const program_result one = run_tape(tape, {"--tape-threads=1"});
    ASSERT_EQ(one.exit_status, 0);
    ASSERT_EQ(lines_of(one.out).size(), loans.size() + 1);
    for (const char* threads : {"2", "4", "7"}) {
        SCOPED_TRACE(threads);
        for (const char* format : {"csv", "json"}) {
            const program_result many =
                run_tape(tape, {std::string("--tape-threads=") + threads, "-f", format});
            EXPECT_EQ(many.exit_status, 0);
            // The reference is the same tape and format with no thread count given, so the default
            // must agree with each of the counts tried.
            EXPECT_EQ(many.out, run_tape(tape, {"-f", format}).out);
        }
    }
    // Strict, the same lines stand before the same refusal.
    const program_result strict_one = run_tape(tape, {"--tape-strict"});
    const program_result strict_many = run_tape(tape, {"--tape-strict", "--tape-threads=4"});
    // The drawn loans include refused ones, so a strict run must stop with status 1. Any thread
    // count must stop at the same loan, even if a later refused one was worked out sooner.
    EXPECT_EQ(strict_one.exit_status, 1);
    EXPECT_EQ(strict_many.exit_status, 1);
    EXPECT_EQ(strict_many.out, strict_one.out);
    EXPECT_EQ(strict_many.err, strict_one.err);
}

TEST(tape, a_million_loans_take_memory_that_does_not_grow_with_the_tape)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine and its shadow "
                    "besides: its peak measures the sanitizer, not the tape";
#endif
    // The rule of a generated tape of plain loans: an id, 10,000.00 to
    // 999,999.99, 0 to 12 % in eighths, 10, 15, 20 or 30 years.
    std::mt19937 random(6);
    std::string tape = "loan_id,amount,rate,years\n";
    const int terms[] = {10, 15, 20, 30};
    for (int number = 1; number <= 1000000; ++number) {
        // Whole cents from 1,000,000 to 99,999,999. The last two digits are written one by one
        // below, so 1,000,005 cents gives 10000.05 and not 10000.5.
        const unsigned cents = 1000000 + random() % 99000000;
        // 0 to 96 eighths of a percent, written in thousandths: 9 eighths are 1,125, giving 1.125.
        // The remainder is 0 or one of 125 to 875, so it never needs leading zeros.
        const unsigned eighths = random() % 97;
        tape += std::to_string(number) + "," + std::to_string(cents / 100) + "." +
                std::to_string(cents % 100 / 10) + std::to_string(cents % 10) + "," +
                std::to_string(eighths * 125 / 1000) + "." +
                std::to_string(eighths * 125 % 1000) + "," + std::to_string(terms[random() % 4]) +
                "\n";
    }
    const scratch_file file(tape);
    // The file now holds the tape, so the test's own copy is let go before the program starts.
    // clear() alone would keep the capacity, which is why shrink_to_fit follows.
    tape.clear();
    tape.shrink_to_fit();
    program_input input;
    input.arguments = {"--tape=" + file.path(), "--tape-threads=4"};
    // Sent to /dev/null so that the lines of a million loans are not gathered in memory by the
    // test.
    input.stdout_path = "/dev/null";
    input.cpu_seconds = 120;
    const program_result run = run_program(input);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The limit is 64 MB, in kilobytes, for a million loans on four threads. Keeping every loan or
    // every line of output until the end would soon use it up.
    EXPECT_LT(run.max_rss_kb, 64 * 1024);
    // A peak of 0 would mean nothing was measured, and the limit above would then pass without
    // showing anything.
    EXPECT_GT(run.max_rss_kb, 0);
}

} // namespace
