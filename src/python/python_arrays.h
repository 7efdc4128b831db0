#pragma once

// Columns between the core and NumPy: a frame's columns read back handed
// over as arrays that own their vectors, and a frame's arrays judged by
// their dtypes before the core reads them.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>

#include "frame_columns.h"

// How the package takes a column of dates: as days, or as nanoseconds from
// 1970, those they cannot hold missing (the caller refuses them first).
enum class date_unit { days, nanoseconds };

// The columns as the package takes them, each (name, type, values, given,
// cents): texts and words as str objects, a word's one object shared by
// every row that has it; money's floats and its cents apart. Moves the
// columns' vectors into the arrays.
pybind11::list python_columns(frame_columns& frame, date_unit dates = date_unit::nanoseconds);

// Whether `type` is of `kind` and `size`, in this machine's byte order: a
// dtype equal to another need not be the same object (a frame unpickled
// has its own), so it is judged by what it is.
bool native(const pybind11::dtype& type, char kind, std::size_t size);
