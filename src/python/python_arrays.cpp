#include "python_arrays.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "frame_dates.h"

namespace py = pybind11;

namespace {

template <typename Value>
py::array owned_array(std::vector<Value>&& values)
{
    auto* owned = new std::vector<Value>(std::move(values));
    py::capsule free(owned, [](void* held) { delete static_cast<std::vector<Value>*>(held); });
    return py::array_t<Value>(static_cast<py::ssize_t>(owned->size()), owned->data(), free);
}

py::array given_array(std::vector<unsigned char>&& given)
{
    auto* owned = new std::vector<unsigned char>(std::move(given));
    py::capsule free(owned,
                     [](void* held) { delete static_cast<std::vector<unsigned char>*>(held); });
    return py::array(py::dtype("bool"), {static_cast<py::ssize_t>(owned->size())}, {1},
                     owned->data(), free);
}

const char* type_name(column_type type)
{
    switch (type) {
    case column_type::text:
        return "text";
    case column_type::word:
        return "word";
    case column_type::count:
        return "count";
    case column_type::money:
        return "money";
    case column_type::rate:
        return "rate";
    case column_type::date:
        return "date";
    }
    return "text";
}

// A column of texts or words as an array of str objects, None where there
// is none; a word's one object shared by every row that has it.
py::array object_array(const frame_column& column)
{
    const std::size_t rows = column.given.size();
    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(rows)};
    py::array texts(py::dtype("O"), shape, std::vector<py::ssize_t>{}, nullptr);
    auto** slots = static_cast<PyObject**>(texts.mutable_data());
    std::vector<py::object> words;
    for (const std::string& word : column.words)
        words.push_back(py::str(word));
    for (std::size_t at = 0; at < rows; ++at) {
        py::object value = py::none();
        if (column.given[at] != 0)
            value = column.type == column_type::word
                        ? words[static_cast<std::size_t>(column.whole[at])]
                        : py::str(column.texts[at]);
        PyObject* old = slots[at];
        slots[at] = value.release().ptr();
        Py_XDECREF(old);
    }
    return texts;
}

} // namespace

py::list python_columns(frame_columns& frame, date_unit dates)
{
    py::list out;
    for (frame_column& column : frame.columns()) {
        py::object values;
        py::object cents = py::none();
        switch (column.type) {
        case column_type::text:
        case column_type::word:
            values = object_array(column);
            break;
        case column_type::count:
            values = owned_array(std::move(column.whole));
            break;
        case column_type::rate:
            values = owned_array(std::move(column.numbers));
            break;
        case column_type::money:
            values = owned_array(column.numbers.size() == column.whole.size()
                                     ? std::move(column.numbers)
                                     : units_of_column(column));
            cents = owned_array(std::move(column.whole));
            break;
        case column_type::date: {
            for (std::size_t at = 0; at < column.whole.size() && dates == date_unit::nanoseconds;
                 ++at) {
                const std::int64_t days = column.whole[at];
                const bool held = column.given[at] != 0 && days >= earliest_nanosecond_day &&
                                  days <= latest_nanosecond_day;
                column.whole[at] = held ? days * nanoseconds_a_day
                                        : std::numeric_limits<std::int64_t>::min();
            }
            values = owned_array(std::move(column.whole));
            break;
        }
        }
        out.append(py::make_tuple(column.name, type_name(column.type), values,
                                  given_array(std::move(column.given)), cents));
    }
    return out;
}

bool native(const py::dtype& type, char kind, std::size_t size)
{
    const std::uint16_t one = 1;
    char first = 0;
    std::memcpy(&first, &one, 1);
    const char order = first == 1 ? '<' : '>';
    return type.kind() == kind && static_cast<std::size_t>(type.itemsize()) == size &&
           (type.byteorder() == '=' || type.byteorder() == '|' || type.byteorder() == order);
}
