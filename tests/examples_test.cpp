// The examples of the documents, run: every command of README.md's console
// blocks and of the manual's examples ("$ " lines on the rendered page), its
// output compared with the lines shown under it. A line "…" (in the manual,
// whose pages are ASCII, "...") stands for lines left out: those above it
// must begin the output, those below it end it. A command that ends in a
// here-document takes the lines through its end word, as a shell pasted
// into would; there are no continuation prompts to paste.
// Commands that run hledger, Ledger or Beancount's tools show their tools'
// output, not the program's, and are passed over.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "option_table.h"
#include "program_runner.h"

namespace {

struct example {
    std::string command;
    std::vector<std::string> shown;
    std::string where; // the document and line
};

// The word that ends the here-document a command opens (cat > f <<'EOF'),
// or nothing.
std::optional<std::string> here_document_end(const std::string& command)
{
    const std::size_t at = command.rfind("<<");
    if (at == std::string::npos)
        return std::nullopt;
    std::string word = command.substr(at + 2);
    if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"') &&
        word.back() == word.front())
        word = word.substr(1, word.size() - 2);
    if (word.empty() || word.find_first_of(" '\"<>|;&") != std::string::npos)
        return std::nullopt;
    return word;
}

// The examples of a block, in order: each "$ " line, with the lines of its
// here-document if it opens one, and the lines below it.
void add_block(const std::vector<std::string>& block, const std::string& where,
               std::vector<example>& examples)
{
    const std::size_t first = examples.size();
    std::optional<std::string> document_end;
    for (const std::string& line : block) {
        const bool ours = examples.size() > first;
        if (document_end) {
            examples.back().command += "\n" + line;
            if (line == *document_end)
                document_end.reset();
        } else if (line.rfind("$ ", 0) == 0) {
            examples.push_back({line.substr(2), {}, where});
            document_end = here_document_end(examples.back().command);
        } else if (ours) {
            examples.back().shown.push_back(line);
        }
    }
    EXPECT_FALSE(document_end) << where << ": a here-document without its end " << *document_end;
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

// The examples of a page as `man` shows it: from each "$ " line, the lines
// indented as far or further (or blank), up to where the text steps back
// out; blank lines before that are the page's, not the output's. The
// manual sets its examples in from the text around them.
std::vector<example> examples_on_the_page(const std::string& page, const std::string& name)
{
    const std::vector<std::string> lines = lines_of(page);
    const auto indent_of = [](const std::string& line) {
        const std::size_t text = line.find_first_not_of(' ');
        return text == std::string::npos ? std::string::npos : text;
    };
    std::vector<example> examples;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t indent = indent_of(lines[at]);
        if (indent == std::string::npos || lines[at].compare(indent, 2, "$ ") != 0) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        std::vector<std::string> block;
        for (; at < lines.size(); ++at) {
            const std::size_t here = indent_of(lines[at]);
            if (here != std::string::npos && here < indent)
                break;
            block.push_back(here == std::string::npos ? std::string() : lines[at].substr(indent));
        }
        while (!block.empty() && block.back().empty())
            block.pop_back();
        add_block(block, name + ", page line " + std::to_string(start + 1), examples);
    }
    return examples;
}

bool names_another_tool(const std::string& command)
{
    return command.find("hledger") != std::string::npos || command.rfind("bean-", 0) == 0 ||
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

// The output as a page prints it: a rendered page ends no line in spaces.
std::string without_trailing_spaces(const std::string& output)
{
    std::string text;
    for (const std::string& line : lines_of(output)) {
        const std::size_t end = line.find_last_not_of(' ');
        text += (end == std::string::npos ? std::string() : line.substr(0, end + 1)) + "\n";
    }
    return text;
}

enum class shown_as { bytes, on_a_page };

void run_all(const std::vector<example>& examples, shown_as shown)
{
    char folder[] = "/tmp/amortize-examples-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const example& e : examples) {
        if (names_another_tool(e.command))
            continue;
        SCOPED_TRACE(e.where + ": $ " + e.command);
        const std::string output = output_of(e.command, folder);
        expect_shown(e, shown == shown_as::bytes ? output : without_trailing_spaces(output));
    }
    shell_output("rm -rf " + std::string(folder));
}

TEST(examples, the_readmes_run_as_shown)
{
    const std::vector<example> examples = examples_in(
        AMORTIZE_SOURCE "/README.md", "```console", "```", [](const std::string& line) { return line; });
    EXPECT_GE(examples.size(), 10u);
    run_all(examples, shown_as::bytes);
}

TEST(examples, the_manuals_run_as_shown)
{
    // As a reader copies them: from the page groff renders, not from its
    // source, whose escapes and line ends groff reads its own way.
    const std::string page = shell_output("groff -man -Tutf8 " AMORTIZE_MANUAL " | col -bx");
    const std::vector<example> examples = examples_on_the_page(page, "amortize(1)");
    EXPECT_GE(examples.size(), 10u);
    run_all(examples, shown_as::on_a_page);
}

std::string whole_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of README.md's sh block under the first line that starts with
// `lead`.
std::vector<std::string> readme_commands_after(const std::string& lead)
{
    const std::vector<std::string> lines = lines_of(whole_file(AMORTIZE_SOURCE "/README.md"));
    std::vector<std::string> commands;
    auto at = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(lead, 0) == 0; });
    at = std::find(at, lines.end(), "```sh");
    for (++at; at < lines.end() && *at != "```"; ++at)
        commands.push_back(*at);
    return commands;
}

// The README's two commands are a promise: the first builds the program and
// runs it from where the build leaves it, without the test libraries; the
// second is the one continuous integration runs.
TEST(documents, the_readmes_two_commands_are_the_ones_that_build)
{
    const std::vector<std::string> program = readme_commands_after("Build and run the program");
    ASSERT_EQ(program.size(), 1u);
    EXPECT_NE(program[0].find("--preset program"), std::string::npos) << program[0];
    EXPECT_EQ(program[0].substr(program[0].rfind(' ') + 1), "./build/amortize");
    const std::vector<std::string> tests = readme_commands_after("Build and run all tests");
    ASSERT_EQ(tests.size(), 1u);
    const std::vector<std::string> ci = lines_of(whole_file(AMORTIZE_SOURCE "/.ci/run"));
    EXPECT_NE(std::find(ci.begin(), ci.end(), tests[0]), ci.end()) << tests[0];
    // The program's preset configures on a machine that has none of the
    // tests' packages.
    char folder[] = "/tmp/amortize-program-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string without_tests;
    for (const char* package : {"GTest", "nlohmann_json", "benchmark", "Python3"})
        without_tests += std::string(" -DCMAKE_DISABLE_FIND_PACKAGE_") + package + "=ON";
    EXPECT_EQ(shell_output("cd " AMORTIZE_SOURCE " && cmake --preset program -B " +
                           std::string(folder) + without_tests +
                           " >/dev/null 2>&1 && echo configured"),
              "configured\n");
    shell_output("rm -rf " + std::string(folder));
}

// A newcomer installs what the README names: every package continuous
// integration installs on a fresh machine, so that no test is skipped
// without a word (the browser's skips itself where Chromium is missing).
TEST(documents, the_readme_installs_every_package_continuous_integration_does)
{
    std::set<std::string> ci;
    for (const std::string& line : lines_of(whole_file(AMORTIZE_SOURCE "/.ci/run"))) {
        const std::string added = "missing+=(";
        const std::size_t at = line.find(added);
        if (at == std::string::npos)
            continue;
        const std::size_t from = at + added.size();
        ci.insert(line.substr(from, line.find(')', from) - from));
    }
    std::set<std::string> readme;
    for (const std::string& line : lines_of(whole_file(AMORTIZE_SOURCE "/README.md"))) {
        if (line.rfind("apt-get ", 0) != 0)
            continue;
        std::istringstream words(line.substr(line.find("apt-get install")));
        std::string word;
        words >> word >> word; // apt-get install
        while (words >> word && word != "&&") {
            if (word.front() != '-')
                readme.insert(word);
        }
    }
    EXPECT_GE(ci.size(), 10u);
    EXPECT_EQ(readme, ci);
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

// Where `text` names `word` whole: not as the start of a longer option.
bool names(const std::string& text, const std::string& word)
{
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end == text.size() ||
            !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
              text[end] == '\\'))
            return true;
    }
    return false;
}

// An option as the manual writes it, each hyphen as \-.
std::string in_roff(const std::string& words)
{
    std::string roff;
    for (const char c : words)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

TEST(documents, every_option_the_program_reads_is_in_the_help_and_the_manual)
{
    const program_result help = run_with_arguments({"--help"});
    ASSERT_EQ(help.exit_status, 0);
    const std::string manual = whole_file(AMORTIZE_SOURCE "/man/amortize.1.in");
    int options = 0;
    for (const option* known = long_options; known->name != nullptr; ++known, ++options) {
        const std::string name = std::string("--") + known->name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names(help.out, name));
        EXPECT_TRUE(names(manual, in_roff(name)));
        // A short name stands beside its long one.
        if (known->val < 256) {
            EXPECT_NE(help.out.find(std::string("-") + static_cast<char>(known->val) + ", " + name),
                      std::string::npos);
        }
    }
    EXPECT_GE(options, 30);
    for (const std::string& line : lines_of(help.out))
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(lines_of(help.out).back().find("man amortize"), std::string::npos);
}

// Every option has an entry of its own on the rendered page: its name in a
// tag of OPTIONS, the line set out at the section's indent above a body set
// in further. An entry whose .TP is missing runs on at the end of the entry
// before it, where a reader looking for the option does not find it.
TEST(documents, every_option_the_program_reads_starts_an_entry_of_the_manual)
{
    const std::vector<std::string> page =
        lines_of(shell_output("groff -man -Tutf8 " AMORTIZE_MANUAL " 2>/dev/null | col -bx"));
    const auto indent_of = [](const std::string& line) { return line.find_first_not_of(' '); };
    const auto options = std::find(page.begin(), page.end(), "OPTIONS");
    ASSERT_NE(options, page.end());
    const std::size_t section = indent_of(*(options + 1));
    std::vector<std::string> tags;
    for (auto at = options + 1; at != page.end() && indent_of(*at) != 0; ++at) {
        if (at->empty() || indent_of(*at) != section)
            continue;
        const auto body = std::find_if(at + 1, page.end(),
                                       [](const std::string& line) { return !line.empty(); });
        if (body != page.end() && indent_of(*body) != std::string::npos &&
            indent_of(*body) > section)
            tags.push_back(*at);
    }
    ASSERT_GE(tags.size(), 30u);
    for (const option* known = long_options; known->name != nullptr; ++known) {
        const std::string name = std::string("--") + known->name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::any_of(tags.begin(), tags.end(),
                                [&](const std::string& tag) { return names(tag, name); }));
    }
}

TEST(documents, the_manuals_ambiguous_abbreviations_are_those_of_the_option_table)
{
    // Every abbreviation that two options or more begin with and that is no
    // option's whole name, with the options in the table's order, as
    // getopt_long reports them; abbreviations that could mean the same
    // options share a line.
    std::map<std::string, std::string> meanings;
    for (const option* known = long_options; known->name != nullptr; ++known) {
        const std::string name = known->name;
        for (std::size_t size = 1; size < name.size(); ++size) {
            const std::string start = name.substr(0, size);
            std::string could_be;
            int count = 0;
            bool whole = false;
            for (const option* other = long_options; other->name != nullptr; ++other) {
                const std::string them = other->name;
                whole = whole || them == start;
                if (them.rfind(start, 0) == 0) {
                    could_be += " --" + them;
                    ++count;
                }
            }
            if (count > 1 && !whole)
                meanings[start] = could_be;
        }
    }
    std::vector<std::string> expected;
    std::string last_meaning;
    for (const auto& [start, could_be] : meanings) {
        if (could_be == last_meaning)
            expected.back().insert(expected.back().find(':'), ", --" + start);
        else
            expected.push_back("--" + start + ":" + could_be);
        last_meaning = could_be;
    }
    ASSERT_GE(expected.size(), 5u);

    const std::vector<std::string> manual =
        lines_of(whole_file(AMORTIZE_SOURCE "/man/amortize.1.in"));
    std::vector<std::string> listed;
    bool in_list = false;
    for (const std::string& line : manual) {
        if (line.find("The ambiguous abbreviations:") != std::string::npos) {
            in_list = true;
        } else if (in_list && line == ".fi") {
            break;
        } else if (in_list) {
            std::string plain;
            for (std::size_t at = 0; at < line.size(); ++at) {
                if (line.compare(at, 2, "\\-") == 0)
                    ++at;
                plain += line[at];
            }
            listed.push_back(plain);
        }
    }
    EXPECT_EQ(listed, expected);
    // And the program says the same of each.
    for (const std::string& entry : expected) {
        const std::string start = entry.substr(0, entry.find_first_of(",:"));
        const program_result run = run_with_arguments({start, "1", "2", "3"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find("possibilities:" + entry.substr(entry.find(':') + 1) + "\n"),
                  std::string::npos)
            << run.err;
    }
}

TEST(documents, the_map_of_the_code_names_every_source_file)
{
    const std::string hacking = whole_file(AMORTIZE_SOURCE "/HACKING.md");
    // Each file by its name, in a folder the map names: src/FOLDER/FILE.
    const std::string listing =
        shell_output("cd " AMORTIZE_SOURCE "/src && find . -type f | sort");
    int files = 0;
    for (const std::string& path : lines_of(listing)) {
        const std::string file = path.substr(path.rfind('/') + 1);
        const std::string stem = file.substr(0, file.find('.'));
        EXPECT_NE(hacking.find("`" + stem + "`"), std::string::npos) << path;
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash > 2 ? path.substr(2, slash - 2) : std::string();
        if (!folder.empty()) {
            EXPECT_NE(hacking.find("`src/" + folder + "`"), std::string::npos) << path;
        }
        ++files;
    }
    EXPECT_GE(files, 40);
}

// The model knows no file and no command line: files, pipes and temporary
// copies live in the front ends, and options are the front ends' words.
// And getopt's process-wide state is one unit's: every other front end
// (a tape, the library's callers) makes loans without it.
TEST(documents, the_model_opens_no_file_and_getopt_is_one_units)
{
    const std::string opening = shell_output(
        "cd " AMORTIZE_SOURCE "/src/model && grep -nE "
        "'fopen|ifstream|ofstream|tmpfile|mkstemp|[^_a-z]open\\(' *.h *.cpp || true");
    EXPECT_EQ(opening, "");
    const std::string options = shell_output(
        "cd " AMORTIZE_SOURCE "/src/model && grep -nE '\"--[a-z]' *.h *.cpp || true");
    EXPECT_EQ(options, "");
    const std::string getopt = shell_output(
        "cd " AMORTIZE_SOURCE "/src && grep -rlE 'getopt' . | sort");
    EXPECT_EQ(getopt,
              "./front_ends/option_table.h\n./front_ends/options.cpp\n./front_ends/options.h\n");
}

} // namespace
