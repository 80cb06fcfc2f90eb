/*
 * Adds two functions to the module that pass bytes or text to the C library and give its answer as
 * Python tuples, or None when the library does not accept the input.
 */
#include "screen.h"

#include <string>
#include <vector>

#include "varonel.h"

namespace py = pybind11;

namespace varonel_python {

void add_screen_functions(py::module_& m)
{
    m.def(
        "_screen_shape",
        [](const py::bytes& value) -> py::object {
            // A view into the bytes object, not a copy. The length goes along with it, so a NUL
            // byte does not end the value.
            std::string_view bytes = value;
            int rows = 0, columns = 0;
            if (!varonel_screen_shape(bytes.data(), bytes.size(), &rows, &columns))
                return py::none();
            return py::make_tuple(rows, columns);
        },
        "_screen_shape(value)\n\n(rows, columns) when the bytes read as a saved screen, else None.",
        py::arg("value"));
    m.def(
        "_colours",
        [](const std::string& text) -> py::object {
            size_t n = 0;
            // The first call offers no room for pairs and only learns their number, n; the second
            // fills a vector of that size.
            if (varonel_colours(text.data(), text.size(), nullptr, 0, &n) != 1) return py::none();
            std::vector<varonel_colour> pairs(n);
            if (varonel_colours(text.data(), text.size(), pairs.data(), n, &n) != 1)
                throw std::bad_alloc();
            py::list out;
            for (const auto& p : pairs)
                out.append(py::make_tuple(p.foreground, p.background, p.bright != 0, p.blink != 0));
            return out;
        },
        "_colours(text)\n\nThe pairs (foreground, background, bright, blink) of a colour setting, "
        "or None.",
        py::arg("text"));
}

}  // namespace varonel_python
