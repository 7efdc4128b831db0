// Python's front end in the process: a statement's CSV read back into typed
// columns, a tape's records put in the same columns without their text, and
// keywords taken as the command line takes its options.
#include "frame_columns.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_dates.h"
#include "keyword_loan.h"
#include "options.h"
#include "record_columns.h"
#include "report.h"
#include "scratch_file.h"
#include "tape.h"
#include "tape_lines.h"
#include "test_support.h"

namespace {

TEST(frame_columns, each_field_is_read_as_its_columns_type)
{
    // The frame is given names and no types, so a column's type follows from its name: here text,
    // cents, whole numbers, days, doubles and words, in that order.
    frame_columns frame({"loan_id", "amount", "periods", "start", "rate_percent", "method"});
    // read answers with a problem, or with nothing when all went in. The first record runs over
    // two physical lines, because a line end inside quotes belongs to the field; a doubled quote
    // there stands for one.
    ASSERT_FALSE(frame
                     .read("\"a,\"\"b\"\"\nc\",1234.56,360,2000-03-01,6.125,level\n"
                           ",-0.05,,1600-02-29,,\n"
                           "x,12345678901234567.89,0,2024-02-29,1e-07,flat\n")
                     .has_value());
    // Four line ends make three rows, the quoted one not counting. The assertion stops the test
    // here, since the lines below index rows that must exist.
    ASSERT_EQ(frame.rows(), 3u);
    const std::vector<frame_column>& columns = frame.columns();
    EXPECT_EQ(columns[0].texts[0], "a,\"b\"\nc");
    EXPECT_EQ(columns[0].given, (std::vector<unsigned char>{1, 0, 1}));
    // Money: the float is the decimal's nearest, the cents exact, also
    // where a double no longer holds every cent.
    EXPECT_EQ(columns[1].whole, (std::vector<std::int64_t>{123456, -5, 1234567890123456789}));
    EXPECT_EQ(units_of_cents(columns[1].whole[0]), 1234.56);
    EXPECT_EQ(units_of_cents(columns[1].whole[1]), -0.05);
    // 1234567890123456789 cents is far above 2^53, up to which a double holds every whole number.
    // Turning the cents into a double and then dividing by 100 would round twice and could miss
    // the nearest double, so the conversion has to round once.
    EXPECT_EQ(units_of_cents(columns[1].whole[2]), 12345678901234567.89);
    EXPECT_EQ(units_of_cents(-1234567890123456789), -12345678901234567.89);
    // The empty field of the second row and the typed 0 of the third both leave 0 here. What tells
    // them apart is given, which is 0 for the one and 1 for the other.
    EXPECT_EQ(columns[2].whole, (std::vector<std::int64_t>{360, 0, 0}));
    EXPECT_EQ(columns[2].given, (std::vector<unsigned char>{1, 0, 1}));
    // Days from 1970-01-01, as Python's datetime counts them.
    EXPECT_EQ(columns[3].whole, (std::vector<std::int64_t>{11017, -135081, 19782}));
    EXPECT_EQ(columns[4].numbers[0], 6.125);
    // A missing number is kept as NaN, which equals nothing, itself included, so it cannot be
    // checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(columns[4].numbers[1]));
    EXPECT_EQ(columns[4].numbers[2], 1e-07);
    // Words are kept once, each row holding its place among them.
    EXPECT_EQ(text_at(columns[5], 0), "level");
    // An empty field reads back as empty text but adds no entry to words, which holds just the two
    // that were typed.
    EXPECT_EQ(text_at(columns[5], 1), "");
    EXPECT_EQ(text_at(columns[5], 2), "flat");
    EXPECT_EQ(columns[5].words, (std::vector<std::string>{"level", "flat"}));
    // Signed 64-bit nanoseconds from 1970 begin some minutes into 1677-09-21, so the first day
    // whose midnight fits is the 22nd. At the other end they run out late on 2262-04-11, whose
    // midnight still fits.
    EXPECT_EQ(days_of(1677, 9, 22), earliest_nanosecond_day);
    EXPECT_EQ(days_of(2262, 4, 11), latest_nanosecond_day);
}

TEST(frame_columns, every_quoted_field_of_a_line_keeps_its_text)
{
    // More quoted fields on a later line than on any before it: each
    // field's text must stay where the line's other fields see it.
    frame_columns frame({"loan_id", "error", "method", "solved"});
    // The first line has one quoted field, the second four. A field with doubled quotes differs
    // from its characters in the line, so its text needs storage of its own, and that storage must
    // not move while later fields of the line are being read.
    ASSERT_FALSE(frame.read("\"a,1\",,level,\n"
                            "\"a long loan's name, quoted\",\"\"\"x\"\" is not a number, "
                            "as typed\",\"level\",\"a word, quoted\"\n")
                     .has_value());
    const std::vector<frame_column>& columns = frame.columns();
    EXPECT_EQ(text_at(columns[0], 0), "a,1");
    EXPECT_EQ(text_at(columns[0], 1), "a long loan's name, quoted");
    EXPECT_EQ(text_at(columns[1], 1), "\"x\" is not a number, as typed");
    EXPECT_EQ(text_at(columns[2], 1), "level");
    EXPECT_EQ(text_at(columns[3], 1), "a word, quoted");
}

TEST(frame_columns, a_line_that_is_not_the_columns_adds_no_row)
{
    struct case_ {
        const char* lines;
        const char* problem;
    };
    // Each case is a good line followed by a bad one, so that what the bad line leaves behind can
    // be seen. In the last, 99999999999999999999.00 is about 10^22 cents, beyond the 9.2 * 10^18 a
    // signed 64-bit integer holds. The fourth has good fields and lacks just its line end.
    const case_ cases[] = {
        {"1000.00,12\n1000.00\n", "a line of 1 fields under 2 columns"},
        {"1000.00,12\n1000.5,12\n", "column amount: 1000.5 is not of its type"},
        {"1000.00,12\n1000.00,x\n", "column periods: x is not of its type"},
        {"1000.00,12\n1000.00,12", "a line without its end: 1000.00,12"},
        {"1000.00,12\n99999999999999999999.00,1\n",
         "column amount: 99999999999999999999.00 is not of its type"},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(each.lines);
        frame_columns frame({"amount", "periods"});
        const std::optional<std::string> problem = frame.read(each.lines);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(*problem, each.problem);
        // The good line stays: a problem ends the reading but does not undo the rows before it.
        EXPECT_EQ(frame.rows(), 1u);
        // The columns must stay equally long. In "1000.00,x" the amount is read before the periods
        // fail, so an amount already appended has to be taken back, or it would count two entries
        // against one row.
        for (const frame_column& column : frame.columns()) {
            EXPECT_EQ(column.given.size(), 1u);
            EXPECT_EQ(column.whole.size(), 1u);
        }
    }
}

// A tape's columns as its records fill them, or as its lines read back.
frame_columns tape_columns(const std::string& path, int threads, bool records)
{
    // These strings own the characters argv points to, so they must neither move nor end while the
    // parsed line may still refer to them.
    std::vector<std::string> words = {"amortize", "--tape=" + path,
                                      "--tape-threads=" + std::to_string(threads)};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The null pointer closes argv as a C program's does. It is not an argument, which is why the
    // count passed below is that of words and not of argv.
    argv.push_back(nullptr);
    const parsed_line line = parse_command_line(static_cast<int>(words.size()), argv.data());
    EXPECT_FALSE(line.problem.has_value());
    std::ostringstream header;
    {
        // The buffer writes to the stream only when flushed, so flush_all must come before
        // header.str() is read.
        output_buffer buffer(header);
        put_header(buffer, rows_kind::none);
        buffer.flush_all();
    }
    std::string names = header.str();
    // The header ends in a line end, which would otherwise become part of the last column's name.
    // The check of out below puts it back.
    names.pop_back();
    column_taker taker(header_names(names), threads, records);
    std::ostringstream out;
    std::ostringstream err;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    run_tape_from(in, path, line, out, err, &taker);
    std::fclose(in);
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(taker.unread.has_value());
    // With a taker, the rows go to it and not to the stream: the header is all that is printed.
    EXPECT_EQ(out.str(), names + "\n");
    // The rows are gathered once the run is over and before all() is asked for them.
    taker.gather();
    return std::move(taker.all());
}

TEST(record_columns, a_tapes_records_are_the_figures_its_lines_print)
{
    // Loans of every kind of field: both books, solved figures, dates, a
    // home's costs, the APR, prepayments, refusals; more rows than a batch.
    const char* const loans[] = {
        "200000,6.5,30,,,,,,,,",
        "1000,5,1,,,yes,,,,,",
        "150000,4.25,15,,,,2026-01-31,actual/365,,,",
        "1000,abc,2,,,,,,,,",
        ",6,,360,1500,,,,,,",
        "250000,7.1,20,,,yes,,,3000,200@13-60,",
        "90000,0,10,,,,,,,,",
        "5000,12,,,,,,,,,",
        ",6.5,30,,,yes,2025-02-28,,,,10%",
        "1e6,5,5,,,,,,,,",
        "123456.78,18.99,7,,,,2024-02-29,30/360,99.5,50,",
    };
    std::string tape = "amount,rate,years,months,payment,cents,start,day_count,fees,extra,down\n";
    for (int copy = 0; copy < 900; ++copy) {
        for (const char* loan : loans) {
            tape += loan;
            tape += '\n';
        }
    }
    // A home's price for the loans that give a down payment alone.
    std::string priced = "price," + tape.substr(0, tape.find('\n') + 1);
    // Starts after the header and puts a price field before each row: 400000 for the row ending in
    // "10%", an empty one for the others. Each row, the last included, must end in a line end:
    // without it find gives npos, npos + 1 wraps to 0, and the loop would begin again without end.
    for (std::size_t at = tape.find('\n') + 1; at < tape.size();) {
        const std::size_t end = tape.find('\n', at);
        const std::string row = tape.substr(at, end - at);
        priced += (row.back() == '%' ? "400000," : ",") + row + "\n";
        at = end + 1;
    }
    const scratch_file file(priced);
    // One thread and several must give the same rows in the same order.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const frame_columns typed = tape_columns(file.path(), threads, true);
        const frame_columns printed = tape_columns(file.path(), threads, false);
        // 900 copies of 11 loans make 9900 rows. A refused loan keeps its row, with the refusal in
        // the error column.
        ASSERT_EQ(typed.rows(), 900u * std::size(loans));
        ASSERT_EQ(printed.rows(), typed.rows());
        for (std::size_t at = 0; at < typed.columns().size(); ++at) {
            const frame_column& one = typed.columns()[at];
            const frame_column& other = printed.columns()[at];
            SCOPED_TRACE(one.name);
            EXPECT_EQ(one.given, other.given);
            // For words, whole-number places depend on the order in which the words were first
            // met, which the two ways need not share, so the texts are compared instead.
            if (one.type == column_type::word) {
                for (std::size_t row = 0; row < typed.rows(); ++row)
                    EXPECT_EQ(text_at(one, row), text_at(other, row)) << "row " << row;
            } else {
                EXPECT_EQ(one.whole, other.whole);
            }
            EXPECT_EQ(one.texts, other.texts);
            ASSERT_EQ(one.numbers.size(), other.numbers.size());
            for (std::size_t row = 0; row < one.numbers.size(); ++row) {
                // The same double, NaN where none: bit for bit.
                EXPECT_EQ(std::memcmp(&one.numbers[row], &other.numbers[row], sizeof(double)), 0)
                    << "row " << row << ": " << one.numbers[row] << " against "
                    << other.numbers[row];
            }
        }
        // Every kind of field was there to compare.
        std::size_t refused = 0;
        std::size_t apr = 0;
        for (const frame_column& column : typed.columns()) {
            for (std::size_t row = 0; row < typed.rows(); ++row) {
                // The condition is a bool, adding 1 for a row that has an error and 0 otherwise.
                // Without these two counts the comparisons above would also pass on columns that
                // are empty on both sides.
                refused += column.name == "error" && column.given[row] != 0;
                apr += column.name == "apr_percent" && column.given[row] != 0;
            }
        }
        EXPECT_GT(refused, 0u);
        EXPECT_GT(apr, 0u);
    }
}

// The problem of keywords for one loan, or none.
std::optional<keyword_problem> keywords_problem(const std::vector<keyword_option>& options)
{
    // A line of keywords is built first and then made into a loan; the result holds either the
    // loan or the problem.
    keyword_line keywords(options, keyword_use::one_loan);
    auto loan = keyword_loan(keywords);
    if (const keyword_problem* wrong = std::get_if<keyword_problem>(&loan))
        return *wrong;
    return std::nullopt;
}

TEST(keyword_loan, keywords_are_refused_in_the_command_lines_words)
{
    // The same options on a command line, refused there for exit status 2.
    struct case_ {
        std::vector<keyword_option> options;
        std::vector<std::string> words;
    };
    // Keywords may be written with an underscore or a hyphen: rate_change and day-count here stand
    // for --rate-change and --day-count.
    const case_ cases[] = {
        {{{"amount", "1000"}, {"rate", "5"}, {"years", "1"}, {"payment", "100"}},
         {"--amount=1000", "--rate=5", "--years=1", "--payment=100"}},
        {{{"amount", "1000"}, {"rate", "5"}, {"years", "1"}, {"method", "flat"},
          {"rate_change", "6@3"}},
         {"--amount=1000", "--rate=5", "--years=1", "--method=flat", "--rate-change=6@3"}},
        {{{"amount", "1000"}, {"rate", "5"}, {"frequency", "hourly"}, {"years", "1"}},
         {"--amount=1000", "--rate=5", "--frequency=hourly", "--years=1"}},
        {{{"amount", "1000"}, {"rate", "5"}}, {"--amount=1000", "--rate=5"}},
        {{{"amount", "1000"}, {"rate", "5"}, {"years", "1"}, {"day-count", "actual/365"}},
         {"--amount=1000", "--rate=5", "--years=1", "--day-count=actual/365"}},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(each.words.back());
        const auto read = read_words(each.words);
        // The pointer looks into read, which therefore has to be a named variable that outlives
        // it. It is null if the words were accepted.
        const command_refusal* line = std::get_if<command_refusal>(&read);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->status, 2);
        const std::optional<keyword_problem> problem = keywords_problem(each.options);
        ASSERT_TRUE(problem.has_value());
        // The expected text is taken from the command line's own refusal, not spelled out, so
        // rewording a message needs no change here as long as both ways share it.
        EXPECT_EQ(problem->message, line->message);
        // These names are all options of a loan; what is wrong is a value or how they combine. The
        // next test holds the problems marked unknown.
        EXPECT_FALSE(problem->unknown);
    }
}

TEST(keyword_loan, names_that_are_no_option_of_a_loan_are_unknown)
{
    struct case_ {
        std::vector<keyword_option> options;
        // What counts as known depends on the use: format and payoff are options of the command
        // line, yet refused for one loan, as tape_rows is for a tape's defaults.
        keyword_use use;
        const char* message;
    };
    const case_ cases[] = {
        {{{"amout", "1000"}}, keyword_use::one_loan,
         "unexpected keyword \"amout\": it names no option of a loan"},
        {{{"format", "csv"}}, keyword_use::one_loan,
         "unexpected keyword \"format\": --format is no option of one loan's schedule"},
        {{{"payoff", "2026-01-01"}}, keyword_use::one_loan,
         "unexpected keyword \"payoff\": --payoff is no option of one loan's schedule"},
        {{{"tape_rows", "periods"}}, keyword_use::tape_defaults,
         "unexpected keyword \"tape_rows\": --tape-rows is no option of every loan of a tape"},
        {{{"cents", "yes"}}, keyword_use::one_loan, "keyword \"cents\" is yes or no"},
        {{{"amount", std::nullopt}}, keyword_use::one_loan, "keyword \"amount\" needs a value"},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(each.message);
        keyword_line keywords(each.options, each.use);
        // These problems are there as soon as the line is built, before keyword_loan is called.
        // They are marked unknown even for cents and amount, which are real options given in the
        // wrong form.
        ASSERT_TRUE(keywords.problem().has_value());
        EXPECT_EQ(keywords.problem()->message, each.message);
        EXPECT_TRUE(keywords.problem()->unknown);
    }
}

TEST(keyword_loan, a_loans_keywords_make_the_command_lines_loan)
{
    // A list and not a map, since extra is given twice and both must reach the loan. cents without
    // a value is the bare --cents, while amount without one is refused above.
    const std::vector<keyword_option> options = {
        {"amount", "200000"}, {"rate", "6.5"}, {"years", "30"}, {"cents", std::nullopt},
        {"extra", "100@13-60"}, {"extra", "50"}, {"start", "2026-01-01"}};
    keyword_line keywords(options, keyword_use::one_loan);
    auto loan = keyword_loan(keywords);
    ASSERT_TRUE(std::holds_alternative<loan_request>(loan));
    const loan_request line = request_of({"--amount=200000", "--rate=6.5", "--years=30", "--cents",
                                          "--extra=100@13-60", "--extra=50", "--start=2026-01-01"});
    std::ostringstream from_keywords;
    std::ostringstream from_line;
    // Both reports use one layout, so a difference between them can come only from the loans.
    report_layout layout;
    layout.format = report_format::csv;
    EXPECT_FALSE(write_report(from_keywords, std::get<loan_request>(loan), layout).has_value());
    EXPECT_FALSE(write_report(from_line, line, layout).has_value());
    EXPECT_EQ(from_keywords.str(), from_line.str());
    // Two empty reports would be equal too; the size shows that a schedule was really written.
    EXPECT_GT(from_line.str().size(), 1000u);
}

} // namespace
