// load() and loads(): a whole walk as a dict of names and values.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace varonel_python {

namespace py = pybind11;

class Walk;

// The one dict builder: the first value of each name of a walk, an array
// as the list of its elements (of rows for two dimensions), placed by the
// library's index.
py::dict dict_of(Walk& w);

py::dict load(py::object source, const std::optional<std::string>& encoding,
              const std::string& errors, bool strict, bool default_ext);
py::dict loads(py::object data, const std::optional<std::string>& encoding,
               const std::string& errors, bool strict);

}  // namespace varonel_python
