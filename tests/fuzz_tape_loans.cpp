// libFuzzer target: whole tapes of loans through the tape's front end, in
// the process. The first byte chooses the words of the command line (the
// output's format, summaries or rows, strictness, given columns, the line's
// own options); the
// rest is the tape, read from memory. Crashes, sanitizer reports and broken
// promises are findings: the run ends with status 0 and nothing on standard
// error, or 1 with one line naming the tape; what is written is whole lines;
// and three threads write the very bytes one does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "fuzz_promises.h"
#include "options.h"
#include "tape.h"

namespace {

using fuzz_promises::require;

// Keeps nothing of what is written but a digest of it (FNV-1a), its lines
// and its last byte: the output of a tape may be long.
class digest_sink : public std::streambuf {
public:
    std::uint64_t digest = 14695981039346656037ull;
    std::size_t bytes = 0;
    char last = '\n';

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            take(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* from, std::streamsize count) override
    {
        for (std::streamsize at = 0; at < count; ++at)
            take(from[at]);
        return count;
    }

private:
    void take(char c)
    {
        digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        ++bytes;
        last = c;
    }
};

const std::vector<std::vector<std::string>>& word_choices()
{
    static const std::vector<std::vector<std::string>> choices = {
        {},
        {"-f", "json"},
        {"--tape-strict"},
        {"--tape-columns=loan_id,amount,rate,years", "--tape-no-header"},
        {"--rate=5", "--years=2", "--cents"},
        {"-f", "json", "--tape-columns=amount,extra,holiday,cents", "--rate=4", "--years=3"},
        {"--start=2025-01-15", "--day-count=actual/365", "--tape-strict", "-f", "json"},
        {"--tape-columns=payment,rate,months,frequency,method", "--amount=5000"},
        {"--tape-rows=periods", "--rate=3", "--months=6"},
        {"--tape-rows=years", "--tape-strict", "--start=2025-03-01"},
    };
    return choices;
}

struct outcome {
    int status;
    std::uint64_t digest;
    std::size_t bytes;
    std::string err;
};

outcome run(const std::string& tape, std::vector<std::string> words, const char* threads)
{
    words.insert(words.begin(), {"amortize", "--tape=-", std::string("--tape-threads=") + threads});
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const parsed_line line = parse_command_line(static_cast<int>(words.size()), argv.data());
    require(!line.problem);
    std::FILE* in = fmemopen(const_cast<char*>(tape.data()), tape.size(), "rb");
    if (in == nullptr)
        std::abort();
    digest_sink sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const tape_run ran = run_tape_from(in, "tape", line, out, err);
    std::fclose(in);
    // Whole lines, always.
    require(sink.bytes == 0 || sink.last == '\n');
    return outcome{ran.status, sink.digest, sink.bytes, err.str()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<std::string>& words = word_choices()[data[0] % word_choices().size()];
    // fmemopen takes no empty buffer.
    const std::string tape(reinterpret_cast<const char*>(data) + 1, size - 1);
    const outcome one = run(tape, words, "1");
    if (one.status == 0) {
        require(one.err.empty());
    } else {
        require(one.status == 1);
        require(one.err.rfind("amortize: tape: ", 0) == 0);
        require(one.err.find('\n') == one.err.size() - 1);
    }
    const outcome three = run(tape, words, "3");
    require(three.status == one.status && three.digest == one.digest &&
            three.bytes == one.bytes && three.err == one.err);
    return 0;
}
