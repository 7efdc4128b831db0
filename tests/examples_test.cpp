// The examples of the documents, run: every command of README.md's console
// blocks and of the manual's examples ("$ " lines in no-fill blocks), its
// output compared with the lines shown under it. A line "…" (in the manual,
// whose pages are ASCII, "...") stands for lines left out: those above it
// must begin the output, those below it end it.
// Commands that run hledger or Ledger show their tools' output, not the
// program's, and are passed over.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

struct example {
    std::string command;
    std::vector<std::string> shown;
    std::string where; // the document and line
};

// The examples of a block, in order: each "$ " line (continued on "> "
// lines after a backslash, as a shell shows them) and the lines below it.
void add_block(const std::vector<std::string>& block, const std::string& where,
               std::vector<example>& examples)
{
    const std::size_t first = examples.size();
    for (const std::string& line : block) {
        const bool ours = examples.size() > first;
        if (line.rfind("$ ", 0) == 0) {
            examples.push_back({line.substr(2), {}, where});
        } else if (ours && examples.back().shown.empty() && line.rfind("> ", 0) == 0 &&
                   !examples.back().command.empty() && examples.back().command.back() == '\\') {
            examples.back().command += "\n" + line.substr(2);
        } else if (ours) {
            examples.back().shown.push_back(line);
        }
    }
}

// The examples of the blocks of a document: from a line `open` to a line
// `close`, each line read through `shown_as`; blocks that do not start with a
// command are passed over.
template <typename Shown>
std::vector<example> examples_in(const std::string& path, const char* open, const char* close,
                                 Shown shown_as)
{
    std::ifstream in(path);
    std::vector<example> examples;
    std::vector<std::string> block;
    bool inside = false;
    int number = 0;
    int start = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!inside && line == open) {
            inside = true;
            start = number;
            block.clear();
        } else if (inside && line == close) {
            inside = false;
            if (!block.empty() && block.front().rfind("$ ", 0) == 0)
                add_block(block, path + ":" + std::to_string(start), examples);
        } else if (inside) {
            block.push_back(shown_as(line));
        }
    }
    return examples;
}

// A line of a no-fill block as the manual shows it.
std::string unescaped(const std::string& roff)
{
    std::string text;
    for (std::size_t at = 0; at < roff.size(); ++at) {
        if (roff[at] != '\\' || at + 1 == roff.size()) {
            text += roff[at];
            continue;
        }
        const char next = roff[++at];
        if (next == '-')
            text += '-';
        else if (next == 'e')
            text += '\\';
        else if (next == '&')
            continue;
        else if (roff.compare(at, 4, "[Eu]") == 0)
            text += "\u20ac", at += 3;
        else if (roff.compare(at, 4, "[Po]") == 0)
            text += "\u00a3", at += 3;
        else
            text += '\\', text += next;
    }
    return text;
}

bool names_another_tool(const std::string& command)
{
    return command.find("hledger") != std::string::npos ||
           command.rfind("ledger ", 0) == 0 || command.find("| ledger") != std::string::npos;
}

// Runs `command` with the built program first on the path, in `folder`.
std::string output_of(const std::string& command, const std::string& folder)
{
    const std::string program = AMORTIZE_PROGRAM;
    const std::string bin = program.substr(0, program.rfind('/'));
    return shell_output("cd " + folder + " && PATH=" + bin + ":$PATH; " + command);
}

void expect_shown(const example& e, const std::string& output)
{
    const std::vector<std::string> got = lines_of(output);
    std::vector<std::string> before, after;
    bool cut = false;
    for (const std::string& line : e.shown) {
        if (line == "\u2026" || line == "...")
            cut = true;
        else
            (cut ? after : before).push_back(line);
    }
    if (!cut) {
        EXPECT_EQ(got, e.shown);
        return;
    }
    ASSERT_GE(got.size(), before.size() + after.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + before.size()), before);
    EXPECT_EQ(std::vector<std::string>(got.end() - after.size(), got.end()), after);
}

void run_all(const std::vector<example>& examples)
{
    char folder[] = "/tmp/amortize-examples-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const example& e : examples) {
        if (names_another_tool(e.command))
            continue;
        SCOPED_TRACE(e.where + ": $ " + e.command);
        expect_shown(e, output_of(e.command, folder));
    }
    shell_output("rm -rf " + std::string(folder));
}

TEST(examples, the_readmes_run_as_shown)
{
    const std::vector<example> examples = examples_in(
        AMORTIZE_SOURCE "/README.md", "```console", "```", [](const std::string& line) { return line; });
    EXPECT_GE(examples.size(), 10u);
    run_all(examples);
}

TEST(examples, the_manuals_run_as_shown)
{
    const std::vector<example> examples =
        examples_in(AMORTIZE_SOURCE "/man/amortize.1.in", ".nf", ".fi", unescaped);
    EXPECT_GE(examples.size(), 10u);
    run_all(examples);
}

std::string whole_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(documents, every_option_of_the_help_is_in_the_manual)
{
    const program_result help = run_with_arguments({"--help"});
    const std::string manual = whole_file(AMORTIZE_SOURCE "/man/amortize.1.in");
    int options = 0;
    for (std::size_t at = help.out.find("--"); at != std::string::npos;
         at = help.out.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < help.out.size() && (std::isalpha(static_cast<unsigned char>(help.out[end])) ||
                                         help.out[end] == '-'))
            ++end;
        std::string option = help.out.substr(at, end - at);
        if (option.size() <= 2)
            continue;
        // The manual writes each hyphen as \-.
        std::string roff;
        for (const char c : option)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(roff), std::string::npos) << option;
        ++options;
    }
    EXPECT_GE(options, 25);
}

TEST(documents, the_map_of_the_code_names_every_source_file)
{
    const std::string hacking = whole_file(AMORTIZE_SOURCE "/HACKING.md");
    const std::string listing = shell_output("ls " AMORTIZE_SOURCE "/src");
    int files = 0;
    for (const std::string& file : lines_of(listing)) {
        const std::string stem = file.substr(0, file.find('.'));
        EXPECT_NE(hacking.find("`" + stem + "`"), std::string::npos) << file;
        ++files;
    }
    EXPECT_GE(files, 40);
}

} // namespace
