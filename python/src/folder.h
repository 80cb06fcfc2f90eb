// The host's one folder walk (platform/host/dir_walk.h) for the package's
// to_dataframe: the .mem files of a directory in the export's order.
#pragma once

#include <pybind11/pybind11.h>

namespace varonel_python {

void add_folder(pybind11::module_& m);

}  // namespace varonel_python
