/*
 * Lists a folder's .mem files for Python by way of the host's walk. The walk runs without the GIL
 * and its callbacks gather plain C++ strings in a Found; the Python lists are built from that once
 * the GIL is held again. Paths come back in the type the folder was given in.
 */
#include "folder.h"

#include <string>
#include <utility>
#include <vector>

#include "dir_walk.h"

namespace py = pybind11;

namespace varonel_python {

namespace {

// Holds no Python object, so the callbacks may fill it while the GIL is released.
struct Found {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> skipped;
    std::vector<std::pair<std::string, int>> unreadable;
};

// A path of the walk as the caller gave the folder: str, or bytes.
py::object as_given(const std::string& path, bool bytes)
{
    if (bytes) return py::bytes(path);
    // Undoes PyUnicode_FSConverter's encoding, so names that are not valid text in the file
    // system's encoding survive the round trip.
    PyObject* s = PyUnicode_DecodeFSDefaultAndSize(path.data(), Py_ssize_t(path.size()));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(s);
}

py::tuple mem_files(const py::object& folder, bool recursive)
{
    py::object fs = py::reinterpret_steal<py::object>(PyOS_FSPath(folder.ptr()));
    if (!fs) throw py::error_already_set();
    // Tested after PyOS_FSPath: a pathlib.Path has become a str by then, so its results are str
    // too.
    bool bytes = PyBytes_Check(fs.ptr());
    PyObject* encoded = nullptr;
    if (!PyUnicode_FSConverter(fs.ptr(), &encoded)) throw py::error_already_set();
    // Owns the encoded bytes; dir is a copy, which the walk can use without touching Python.
    py::object keep = py::reinterpret_steal<py::object>(encoded);
    std::string dir(PyBytes_AS_STRING(encoded), size_t(PyBytes_GET_SIZE(encoded)));
    Found found;
    MemWalk walk;
    walk.found = [&](const std::string& p) { found.files.push_back(p); };
    walk.unreadable = [&](const std::string& p, int err) { found.unreadable.emplace_back(p, err); };
    walk.skipped = [&](const std::string& p, const char* what) {
        found.skipped.emplace_back(p, what);
    };
    {
        // The inner scope ends the release before the lists below are made, and also when the walk
        // throws.
        py::gil_scoped_release release;
        walk_mem_files(dir, recursive, walk);
    }
    py::list files, skipped, unreadable;
    for (const std::string& p : found.files) files.append(as_given(p, bytes));
    for (const auto& [p, what] : found.skipped)
        skipped.append(py::make_tuple(as_given(p, bytes), what));
    for (const auto& [p, err] : found.unreadable)
        unreadable.append(py::make_tuple(as_given(p, bytes), err));
    return py::make_tuple(files, skipped, unreadable);
}

}  // namespace

void add_folder(py::module_& m)
{
    m.def("_mem_files", &mem_files, py::arg("folder"), py::arg("recursive"),
          "The .mem files of a folder as varonel-export -r takes them (in byte order of the "
          "names, a sub-directory where its name sorts; regular files only, no symbolic link "
          "followed): (files, [(path, why skipped)], [(directory, errno)]).");
}

}  // namespace varonel_python
