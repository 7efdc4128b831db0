#pragma once

#include <istream>

#include "period_rows.h"
#include "output_buffer.h"

// How the dialogue's schedule pages ended.
enum class pages_end {
    done,       // every page was written
    not_finite, // stopped before a line whose figures are not finite numbers
};

// Writes the dialogue's schedule pages: for each year a header and twelve
// lines (the balance at the start of the month and its interest, with two
// decimals), then a wait for ENTER read from `in`, each page shown in full
// before it. Throws output_failure, before any wait, if the output fails.
pages_end write_pages(output_buffer& out, std::istream& in,
                      period_rows<booking::unrounded> months);
