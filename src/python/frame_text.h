#pragma once

// A frame's columns as the text of a tape, which the tape's reader reads as
// it reads a file: each cell as its option's value is typed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A frame's column as the package hands it: numbers, dates (nanoseconds
// from 1970, the least for none) and truths as arrays, which stay where
// they are while the text is written; anything else as the texts it wrote.
struct frame_column_in {
    enum class kind { floats, wholes, truths, days, texts } type = kind::texts;
    const double* floats = nullptr;     // NaN for none; its shortest digits
    const std::int64_t* wholes = nullptr;
    const bool* truths = nullptr;       // yes or no
    std::vector<std::optional<std::string>> texts;
};

// The frame of columns `ins` under `names`, `rows` of them, as a tape's
// CSV, its header first; its rows written in shares, each on one of
// `threads` threads, as the tape's loans will be worked.
std::string frame_text(const std::vector<std::string>& names,
                       const std::vector<frame_column_in>& ins, std::size_t rows, int threads);
