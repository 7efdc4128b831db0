// The words of a command line as getopt_long sorts them, read one vector
// after another in one process, as the fuzz target and any embedding reads
// them.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"

namespace {

TEST(options, each_command_line_is_read_afresh_whatever_the_one_before_left)
{
    // getopt_long keeps a pointer into the last group of short options it
    // read, here to the end of "-y". Memory that held it may hold anything
    // by the next command line: "cs" stands there, which must never be read
    // as -c and -s.
    char group[] = {'-', 'y', '\0', 'c', 's', '\0'};
    char name[] = "amortize";
    char* first[] = {name, group, nullptr};
    const parsed_line yearly = parse_command_line(2, first);
    ASSERT_FALSE(yearly.problem);
    EXPECT_TRUE(yearly.layout.yearly);

    const struct {
        const char* what;
        std::vector<std::string> words;
        bool summary;
    } next_lines[] = {
        {"an option first", {"amortize", "-s", "1000", "5", "1"}, true},
        {"an operand first", {"amortize", "1000", "-s", "5", "1"}, true},
        {"operands only", {"amortize", "1000", "5", "1"}, false},
    };
    for (const auto& line : next_lines) {
        SCOPED_TRACE(line.what);
        // The first line's group, read again from where it was left.
        const char* const left = "-y";
        std::copy(left, left + 2, group);
        group[2] = '\0';
        parse_command_line(2, first);
        group[2] = 'c';

        std::vector<std::string> words = line.words;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const parsed_line read = parse_command_line(static_cast<int>(words.size()), argv.data());
        EXPECT_FALSE(read.problem);
        EXPECT_FALSE(read.whole_cents);
        EXPECT_FALSE(read.layout.yearly);
        EXPECT_EQ(read.summary, line.summary);
        const std::vector<std::string_view> operands = {"1000", "5", "1"};
        EXPECT_EQ(read.operands, operands) << "the program's name is never an operand";
    }
}

} // namespace
