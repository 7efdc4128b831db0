// A tape's rows as named texts, CSV and JSON lines: the texts, the lines
// they start on and what is refused, worked out by hand from each tape.
#include "tape_records.h"

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_file.h"

namespace {

using texts = std::vector<std::string>;

struct row {
    long long line;
    texts fields;
    bool operator==(const row& other) const { return line == other.line && fields == other.fields; }
};

void PrintTo(const row& r, std::ostream* out)
{
    *out << "line " << r.line << ": " << testing::PrintToString(r.fields);
}

// All a tape gives: its kind, its columns once read, its rows, and the
// refusal that ended it, if one did.
struct tape {
    tape_reader::kind kind = tape_reader::kind::csv;
    texts columns;
    std::vector<row> rows;
    std::string refusal;
};

const std::string tape_name = "tape.csv";

tape read_tape(const std::string& text, const texts& given = {})
{
    tape read;
    const scratch_file file(text);
    std::FILE* in = std::fopen(file.path().c_str(), "rb");
    if (in == nullptr) {
        ADD_FAILURE() << "cannot open " << file.path();
        return read;
    }
    tape_reader reader(in, tape_name, given);
    tape_row got;
    for (;;) {
        const judged<bool> more = reader.next(got);
        if (const problem* refused = std::get_if<problem>(&more)) {
            read.refusal = refused->message;
            break;
        }
        if (!std::get<bool>(more))
            break;
        read.rows.push_back({got.line, got.fields});
    }
    read.kind = reader.tape_kind();
    read.columns = reader.columns();
    std::fclose(in);
    return read;
}

struct tape_case {
    const char* what;
    std::string text;
    texts given;
    texts columns;
    std::vector<row> rows;
};

void expect_rows(const tape_case& c, tape_reader::kind kind)
{
    SCOPED_TRACE(c.what);
    const tape read = read_tape(c.text, c.given);
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.kind, kind);
    EXPECT_EQ(read.columns, c.columns);
    EXPECT_EQ(read.rows, c.rows);
}

struct refusal_case {
    const char* what;
    std::string text;
    texts given;
    std::string message;
    std::vector<row> rows_before; // what was handed on before the refusal
};

void expect_refusal(const refusal_case& c)
{
    SCOPED_TRACE(c.what);
    const tape read = read_tape(c.text, c.given);
    EXPECT_EQ(read.refusal, c.message);
    EXPECT_EQ(read.rows, c.rows_before);
}

TEST(tape_records, a_csv_tape_is_its_header_then_rows_aligned_with_its_columns)
{
    const texts terms = {"loan_id", "amount", "rate", "years"};
    const tape_case cases[] = {
        {"a header and rows",
         "loan_id,amount,rate,years\nA1,250000,6.5,30\nB2,100000,5,15\n",
         {},
         terms,
         {{2, {"A1", "250000", "6.5", "30"}}, {3, {"B2", "100000", "5", "15"}}}},
        {"names trimmed of blanks, texts as written",
         " loan_id ,\tamount\t\nA1 , 250000\n",
         {},
         {"loan_id", "amount"},
         {{2, {"A1 ", " 250000"}}}},
        {"quoted names and fields: commas, quotes and line breaks within",
         "\"loan id\",note\n1,\"a, b\"\n2,\"say \"\"hi\"\"\"\n3,\"two\nlines\"\n4,x\n",
         {},
         {"loan id", "note"},
         {{2, {"1", "a, b"}}, {3, {"2", "say \"hi\""}}, {4, {"3", "two\nlines"}}, {6, {"4", "x"}}}},
        {"CRLF lines, a blank one among them",
         "a,b\r\n1,2\r\n\r\n3,4\r\n",
         {},
         {"a", "b"},
         {{2, {"1", "2"}}, {4, {"3", "4"}}}},
        {"CR lines", "a,b\r1,2\r3,4", {}, {"a", "b"}, {{2, {"1", "2"}}, {3, {"3", "4"}}}},
        {"CR lines of blanks before the header",
         "\r \r\r\na,b\r1,2",
         {},
         {"a", "b"},
         {{5, {"1", "2"}}}},
        {"a byte-order mark",
         "\xef\xbb\xbf"
         "a,b\n1,2\n",
         {},
         {"a", "b"},
         {{2, {"1", "2"}}}},
        {"a byte-order mark begun and not ended is the first name's",
         "\xef\xbbx,b\n1,2\n",
         {},
         {"\xef\xbbx", "b"},
         {{2, {"1", "2"}}}},
        {"blank lines before the header and among the rows",
         "\n  \n,,\t\na,b\n\n\"\",\n1,2\n \n",
         {},
         {"a", "b"},
         {{7, {"1", "2"}}}},
        {"short rows have the rest empty",
         "a,b,c\n1\n1,2\n,,3\n",
         {},
         {"a", "b", "c"},
         {{2, {"1", "", ""}}, {3, {"1", "2", ""}}, {4, {"", "", "3"}}}},
        {"empty fields beyond the columns are nobody's",
         "a,b\n1,2,,\t,\"\"\n",
         {},
         {"a", "b"},
         {{2, {"1", "2"}}}},
        {"a header's empty names at its end are no columns",
         "a,b,, \n1,2,,\n",
         {},
         {"a", "b"},
         {{2, {"1", "2"}}}},
        {"a header alone", "a,b\n", {}, {"a", "b"}, {}},
        {"an empty tape", "", {}, {}, {}},
        {"a tape of blanks", " \n\t\r\n\n", {}, {}, {}},
        {"given columns: every record is a row",
         "A1,250000,6.5,30\nB2,100000,5,15\n",
         terms,
         terms,
         {{1, {"A1", "250000", "6.5", "30"}}, {2, {"B2", "100000", "5", "15"}}}},
        {"given columns after blank lines, a mark and blanks the first field's",
         "\xef\xbb\xbf\n\r\n  1,2\n3\n",
         {"amount", "years"},
         {"amount", "years"},
         {{3, {"  1", "2"}}, {4, {"3", ""}}}},
        // As a field that does not start with a quote is not quoted, the
        // blanks before the first one keep its quotes.
        {"given columns: blanks before a quote make it no quoting",
         "  \"a\",b\n",
         {"x", "y"},
         {"x", "y"},
         {{1, {"  \"a\"", "b"}}}},
        {"given columns and an empty tape", "", {"x"}, {"x"}, {}},
    };
    for (const auto& c : cases)
        expect_rows(c, tape_reader::kind::csv);
}

TEST(tape_records, a_csv_tape_refuses_what_no_column_holds)
{
    const std::string longest(csv_reader::longest_record, 'x');
    const refusal_case cases[] = {
        {"a text beyond the header's columns",
         "a,b\n1,2\n1,2,3\n",
         {},
         "tape.csv: line 3: 3 fields, but the header names 2 columns",
         {{2, {"1", "2"}}}},
        {"a text beyond empty ones",
         "a,b\n1,2,,,x,\n",
         {},
         "tape.csv: line 2: 5 fields, but the header names 2 columns",
         {}},
        {"a text beyond the given columns",
         "1,2\n\"x\ny\",2,3\n",
         {"a", "b"},
         "tape.csv: line 2: 3 fields, but 2 columns are given",
         {{1, {"1", "2"}}}},
        {"a quote left open names the line it opened on",
         "a,b\n1,2\n3,\"4\n\n5,6\n",
         {},
         "tape.csv: line 3: a quoted field is not closed",
         {{2, {"1", "2"}}}},
        {"a column the header names twice",
         "id,amount,rate, amount\n1,2,3,4\n",
         {},
         "tape.csv: line 1: the header names the column \"amount\" twice, as columns 2 and 4",
         {}},
        {"a header on a later line names it",
         "\n\nid,id\n",
         {},
         "tape.csv: line 3: the header names the column \"id\" twice, as columns 1 and 2",
         {}},
        {"a header's column without a name",
         "a,,b\n",
         {},
         "tape.csv: line 1: the header gives column 2 no name",
         {}},
        {"a column given twice", "1,2,3\n", {"a", "b", "a"}, "the column \"a\" is given twice", {}},
        {"a column given no name", "1,2\n", {"a", ""}, "column 2 is given no name", {}},
        {"a record longer than a record may be",
         "a\n" + longest + "x\n",
         {},
         "tape.csv: line 2: a row of more than 65536 characters is no loan",
         {}},
        {"a line of blanks before the header longer than a record",
         "\n" + std::string(csv_reader::longest_record + 1, ' ') + "\na\n",
         {},
         "tape.csv: line 2: a row of more than 65536 characters is no loan",
         {}},
        {"blanks before the first record that make it too long",
         std::string(csv_reader::longest_record, ' ') + "a\n",
         {"x"},
         "tape.csv: line 1: a row of more than 65536 characters is no loan",
         {}},
    };
    for (const auto& c : cases)
        expect_refusal(c);

    // The longest record there may be, its line break counted, is a row.
    const std::string just_in(csv_reader::longest_record - 1, 'x');
    const tape longest_row = read_tape("a\n" + just_in + "\n");
    EXPECT_EQ(longest_row.refusal, "");
    EXPECT_TRUE(longest_row.rows == (std::vector<row>{{2, {just_in}}}));
}

TEST(tape_records, a_json_tape_is_an_object_a_line_its_values_as_texts)
{
    const tape_case cases[] = {
        {"a row of each kind of value",
         "{\"loan_id\":\"A1\",\"amount\":250000,\"rate\":6.125,\"years\":30}\n",
         {},
         {"loan_id", "amount", "rate", "years"},
         {{1, {"A1", "250000", "6.125", "30"}}}},
        {"numbers as written, never worked",
         "{\"a\":-0.5e+10,\"b\":1E3,\"c\":0,\"d\":6.125000,\"e\":-0,\"f\":12345678901234567890123,"
         "\"g\":2e-7}",
         {},
         {"a", "b", "c", "d", "e", "f", "g"},
         {{1, {"-0.5e+10", "1E3", "0", "6.125000", "-0", "12345678901234567890123", "2e-7"}}}},
        {"escapes decoded",
         R"({"s":"a\"b\\c\/d\b\f\n\r\t", "u":"\u0041\u00e9\u20AC", "pair":"\ud83d\ude00!", "raw":"é"})",
         {},
         {"s", "u", "pair", "raw"},
         {{1, {"a\"b\\c/d\b\f\n\r\t", "A\xc3\xa9\xe2\x82\xac", "\xf0\x9f\x98\x80!", "\xc3\xa9"}}}},
        {"true, false and null; null and an empty string not given",
         R"({"a":true,"b":false,"c":null,"d":""})",
         {},
         {"a", "b", "c", "d"},
         {{1, {"true", "false", "", ""}}}},
        {"lists joined by ';', an empty one not given",
         R"({"extra":["100@12", 200.5 ,"50@24"],"none":[],"one":[7]})",
         {},
         {"extra", "none", "one"},
         {{1, {"100@12;200.5;50@24", "", "7"}}}},
        {"blanks among the tokens",
         "  { \"a\" :\t1 , \"b\" : [ 1 , \"x\" ] }\t ",
         {},
         {"a", "b"},
         {{1, {"1", "1;x"}}}},
        {"blank lines, CRLF and CR lines, counted",
         "\n \r\n{\"a\":1}\r\n  \r\n{\"a\":2}\r{\"a\":3}\n\n",
         {},
         {"a"},
         {{3, {"1"}}, {5, {"2"}}, {6, {"3"}}}},
        {"CR lines of blanks before the first object",
         "\r\t\r\r\n{\"a\":1}",
         {},
         {"a"},
         {{4, {"1"}}}},
        {"a byte-order mark and blanks before the first object",
         "\xef\xbb\xbf \t{\"a\":\"x\"}",
         {},
         {"a"},
         {{1, {"x"}}}},
        {"columns in the order their keys first come; earlier rows hold fewer",
         "{\"a\":1}\n{\"b\":2,\"a\":3}\n{\"c\":4,\"b\":5}\n{\"a\":6}\n",
         {},
         {"a", "b", "c"},
         {{1, {"1"}}, {2, {"3", "2"}}, {3, {"", "5", "4"}}, {4, {"6", "", ""}}}},
        {"given columns first, keys still naming them",
         "{\"a\":1,\"z\":2}\n",
         {"b", "a"},
         {"b", "a", "z"},
         {{1, {"", "1", "2"}}}},
        {"an empty object gives nothing", "{\"a\":1}\n{}\n", {}, {"a"}, {{1, {"1"}}, {2, {""}}}},
        {"a key's escapes decoded", R"({"r\u0061te":"6"})", {}, {"rate"}, {{1, {"6"}}}},
    };
    for (const auto& c : cases)
        expect_rows(c, tape_reader::kind::json_lines);
}

TEST(tape_records, a_json_tape_refuses_what_is_no_flat_object_naming_its_line)
{
    const std::vector<row> first = {{1, {"1"}}};
    const refusal_case cases[] = {
        {"a nested object",
         "{\"a\":1}\n\n{\"a\":2,\"b\":{\"c\":1}}\n",
         {},
         "tape.csv: line 3: the value of \"b\" is an object; a row's values are strings, "
         "numbers, true, false, null and lists",
         {{1, {"1"}}}},
        {"a key given twice",
         "{\"a\":1}\n{\"a\":1,\"b\":2,\"a\":2}\n",
         {},
         "tape.csv: line 2: the key \"a\" is given twice",
         first},
        {"a key given twice, once null",
         "{\"a\":null,\"a\":2}",
         {},
         "tape.csv: line 1: the key \"a\" is given twice",
         {}},
        {"text after the object",
         "{\"a\":1} x\n",
         {},
         "tape.csv: line 1: text after the row's object: \"x\"",
         {}},
        {"a second object on the line",
         "{\"a\":1}{\"a\":2}\n",
         {},
         "tape.csv: line 1: text after the row's object: \"{\\\"a\\\":2}\"",
         {}},
        {"a number led by 0",
         "{\"a\":01}",
         {},
         "tape.csv: line 1: \"01\" is not a JSON number",
         {}},
        {"a point without digits",
         "{\"a\":1.}",
         {},
         "tape.csv: line 1: \"1.\" is not a JSON number",
         {}},
        {"an exponent without digits",
         "{\"a\":1e+, \"b\":2}",
         {},
         "tape.csv: line 1: \"1e+\" is not a JSON number",
         {}},
        {"a minus alone", "{\"a\":-}", {}, "tape.csv: line 1: \"-\" is not a JSON number", {}},
        {"a number in a list",
         "{\"a\":[1,02]}",
         {},
         "tape.csv: line 1: \"02\" is not a JSON number",
         {}},
        {"a number without its whole part",
         "{\"a\":.5}",
         {},
         "tape.csv: line 1: a value was expected for the key \"a\", not \".5}\"",
         {}},
        {"a line that is a list, not an object",
         "{\"a\":1}\n[1,2]\n",
         {},
         "tape.csv: line 2: a row of a JSON tape is an object, not \"[1,2]\"",
         first},
        {"a line of CSV among the objects",
         "{\"a\":1}\r\na,b\r\n",
         {},
         "tape.csv: line 2: a row of a JSON tape is an object, not \"a,b\"",
         first},
        {"a string not closed",
         "{\"a\":\"abc}",
         {},
         "tape.csv: line 1: a string is not closed: \"\\\"abc}\"",
         {}},
        {"a key not closed", "{\"a", {}, "tape.csv: line 1: a string is not closed: \"\\\"a\"", {}},
        {"an object not closed",
         "{\"a\":1",
         {},
         "tape.csv: line 1: a comma or } was expected after the value of \"a\", not the end of the "
         "line",
         {}},
        {"an escape JSON has not",
         R"({"a":"x\q"})",
         {},
         "tape.csv: line 1: \"\\\\q\" is not a JSON escape",
         {}},
        {"a \\u escape short of digits",
         R"({"a":"\u12g4"})",
         {},
         "tape.csv: line 1: \"\\\\u12g4\" is not a JSON escape",
         {}},
        {"a control character within a string",
         "{\"a\":\"x\ty\"}",
         {},
         "tape.csv: line 1: a string holds a control character, which JSON writes as an escape: "
         "\"\\\"x\\x09y\\\"}\"",
         {}},
        {"a first surrogate alone",
         R"({"a":"\ud83dx"})",
         {},
         "tape.csv: line 1: \"\\\\ud83dx\\\"}\" is the first half of a surrogate pair, without its "
         "second",
         {}},
        {"a second surrogate alone",
         R"({"a":"\ude00"})",
         {},
         "tape.csv: line 1: \"\\\\ude00\" is the second half of a surrogate pair, without its "
         "first",
         {}},
        {"an object in a list",
         "{\"a\":[{}]}",
         {},
         "tape.csv: line 1: the list of \"a\" holds strings and numbers, not \"{}]}\"",
         {}},
        {"true in a list",
         "{\"a\":[1,true]}",
         {},
         "tape.csv: line 1: the list of \"a\" holds strings and numbers, not \"true]}\"",
         {}},
        {"a list not closed",
         "{\"a\":[1 2]}",
         {},
         "tape.csv: line 1: a comma or ] was expected in the list of \"a\", not \"2]}\"",
         {}},
        {"a word that is not true",
         "{\"a\":tru}",
         {},
         "tape.csv: line 1: a value was expected for the key \"a\", not \"tru}\"",
         {}},
        {"a key not quoted", "{a:1}", {}, "tape.csv: line 1: a key was expected, not \"a:1}\"", {}},
        {"a comma before the end",
         "{\"a\":1,}",
         {},
         "tape.csv: line 1: a key was expected, not \"}\"",
         {}},
        {"no colon",
         "{\"a\" 1}",
         {},
         "tape.csv: line 1: a colon was expected after the key \"a\", not \"1}\"",
         {}},
        {"an empty key",
         "{\"\":1}",
         {},
         "tape.csv: line 1: a key is empty; a key names a column",
         {}},
        {"a line longer than a record may be",
         "{\"a\":1}\n{\"a\":\"" + std::string(csv_reader::longest_record, 'x') + "\"}\n",
         {},
         "tape.csv: line 2: a line of more than 65536 characters is no loan",
         first},
    };
    for (const auto& c : cases)
        expect_refusal(c);
}

TEST(tape_records, a_json_tape_names_a_bounded_number_of_columns)
{
    std::string text;
    for (std::size_t i = 0; i <= tape_reader::most_columns; ++i)
        text += "{\"k" + std::to_string(i) + "\":1}\n";
    const tape read = read_tape(text);
    EXPECT_EQ(read.refusal,
              "tape.csv: line 1025: the key \"k1024\" would make more than 1024 columns");
    EXPECT_EQ(read.rows.size(), tape_reader::most_columns);
}

// A row's texts are kept in the same buffers from row to row, so that a long
// tape allocates nothing once its first rows are read.
TEST(tape_records, a_json_row_reuses_its_buffers)
{
    const std::string long_id(100, 'x');
    const scratch_file file("{\"id\":\"" + long_id + "1\"}\n{\"id\":\"" + long_id + "2\"}\n");
    std::FILE* in = std::fopen(file.path().c_str(), "rb");
    ASSERT_NE(in, nullptr);
    tape_reader reader(in, tape_name);
    tape_row got;
    ASSERT_EQ(std::get<bool>(reader.next(got)), true);
    const char* first = got.fields.at(0).data();
    ASSERT_EQ(std::get<bool>(reader.next(got)), true);
    EXPECT_EQ(got.fields.at(0), long_id + "2");
    EXPECT_EQ(got.fields.at(0).data(), first);
    std::fclose(in);
}

TEST(tape_records, a_stream_that_cannot_be_read_is_named)
{
    // A folder opens as a stream, and its first read fails.
    std::FILE* in = std::fopen("/", "rb");
    ASSERT_NE(in, nullptr);
    tape_reader reader(in, tape_name);
    tape_row got;
    const judged<bool> more = reader.next(got);
    ASSERT_TRUE(std::holds_alternative<problem>(more));
    EXPECT_EQ(std::get<problem>(more).message, "tape.csv: cannot be read: Is a directory");
    std::fclose(in);
}

} // namespace
