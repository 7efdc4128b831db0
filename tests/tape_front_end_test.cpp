// A tape worked in the process: how many threads took its loans, which a
// pipe cannot show, and that their lines are the one thread's.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"
#include "scratch_file.h"
#include "tape.h"

namespace {

struct worked_tape {
    tape_run run;
    std::string out;
    std::string err;
};

worked_tape work(const std::string& path, const std::string& threads)
{
    std::vector<std::string> words = {"amortize", "--tape=" + path, "--tape-threads=" + threads};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const parsed_line line = parse_command_line(static_cast<int>(words.size()), argv.data());
    EXPECT_FALSE(line.problem.has_value()) << (line.problem ? line.problem->message : "");
    std::ostringstream out;
    std::ostringstream err;
    worked_tape worked;
    worked.run = run_tape(line, out, err);
    worked.out = out.str();
    worked.err = err.str();
    return worked;
}

TEST(tape_threads, each_thread_asked_for_takes_loans_and_the_lines_are_one_threads)
{
    // Enough rows for every thread's share of a batch, some of them refused.
    std::string tape = "loan_id,amount,rate,years\n";
    for (int number = 0; number < 10000; ++number)
        tape += std::to_string(number) + "," + std::to_string(1000 + number) + "," +
                (number % 97 == 0 ? "x" : std::to_string(number % 13)) + "," +
                std::to_string(1 + number % 30) + "\n";
    const scratch_file file(tape);
    const worked_tape one = work(file.path(), "1");
    EXPECT_EQ(one.run.status, 0);
    EXPECT_EQ(one.run.threads_worked, 1);
    EXPECT_EQ(one.err, "");
    for (const int threads : {2, 3, 4}) {
        SCOPED_TRACE(threads);
        const worked_tape many = work(file.path(), std::to_string(threads));
        EXPECT_EQ(many.run.status, 0);
        EXPECT_EQ(many.run.threads_worked, threads);
        EXPECT_EQ(many.out, one.out);
    }
    // A tape shorter than the threads leaves some without work.
    const scratch_file short_tape("amount,rate,years\n1000,5,2\n");
    EXPECT_EQ(work(short_tape.path(), "4").run.threads_worked, 1);
}

} // namespace
