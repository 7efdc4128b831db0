#include <string>

#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

const std::string transcripts = AMORTIZE_TRANSCRIPTS;

// Each case's answers are in NAME.in and the whole standard output that they
// must produce is in NAME.out.
TEST(pipe, whole_run_matches_its_transcript)
{
    const char* const cases[] = {
        "loan_100_at_12_for_1",      // the short loan whose every figure is known
        "loan_200000_at_6.5_for_30", // a mortgage: 30 pages
        "loan_1000_at_6_for_2",      // a page break
        "answers_on_one_line",       // 100 12 30: three answers share a line
        "answers_after_blank_lines", // empty lines and spaces do not answer
    };
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        const program_result run = run_program(read_file(transcripts + "/" + name + ".in"));
        EXPECT_EQ(run.out, read_file(transcripts + "/" + name + ".out"));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

} // namespace
