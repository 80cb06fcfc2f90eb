# Builds varonel._varonel from the checkout's own sources: the module, the C
# library (../libvaronel) and the format's core (../core), compiled into one
# extension, so that nothing else has to be installed first. pip builds in
# the tree, where those folders are; an sdist carries them in native/
# (with the top CMakeLists.txt, for the version, and LICENSE), so that it
# builds the same wheel anywhere.
import os
import re
import shutil

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
NATIVE = os.path.join(HERE, "native")
ROOT = NATIVE if os.path.isdir(NATIVE) else os.path.dirname(HERE)
# The folders of the tree the extension is built from, and the files of
# theirs it needs.
NATIVE_FOLDERS = ("core", "libvaronel", "libvaronel/include", "platform/host")
NATIVE_FILES = (".cpp", ".h", "CMakeLists.txt")


def cmake_sources(folder, target, command="add_library", **variables):
    """The .cpp files of add_library(target ...) (or another command) in
    folder/CMakeLists.txt, so that the list is kept in one place; variables
    stand for ${NAME}s (a space between names where one stands for several)."""
    base = HERE if folder == "python" else os.path.join(ROOT, folder)
    with open(os.path.join(base, "CMakeLists.txt")) as f:
        text = f.read()
    match = re.search(re.escape(command) + r"\(\s*" + re.escape(target) + r"\s+([^)]*)\)", text)
    if not match:
        raise SystemExit(f"setup.py: no {command}({target}) in {folder}/CMakeLists.txt")
    tokens = match.group(1).split()
    names = [n for t in tokens for n in (variables.get(t[2:-1], t).split() if t.startswith("${") else [t])]
    return [os.path.relpath(os.path.join(base, n), HERE) for n in names if n.endswith(".cpp")]


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(\s*varonel\s+VERSION\s+([0-9.]+)", f.read()).group(1)


# The library's objects, as libvaronel/CMakeLists.txt makes them: its own
# (with the system's converter, iconv), the core's and the host layer's.
lib_sources = (
    cmake_sources("libvaronel", "varonel_objects", varonel_converter="convert_iconv.cpp",
                  varonel_path_reader="path_reader.cpp")
    + cmake_sources("core", "varonel_core")
    + cmake_sources(
        "platform/host",
        "varonel_host",
        varonel_host_files="file_open_posix.cpp fd_wait_posix.cpp std_streams_posix.cpp "
        "dir_walk_posix.cpp",
    )
)
# The module's own, as python/CMakeLists.txt lists them, and its headers.
module_sources = cmake_sources("python", "varonel_python", command="pybind11_add_module")
module_headers = sorted(
    os.path.join("src", n) for n in os.listdir(os.path.join(HERE, "src")) if n.endswith(".h")
)
missing = [s for s in lib_sources if not os.path.exists(os.path.join(HERE, s))]
if missing:
    raise SystemExit(f"setup.py: build from a checkout; missing {', '.join(missing)}")

class sdist_with_sources(sdist):
    """The sdist with the library's sources in native/, from the checkout."""

    def make_release_tree(self, base_dir, files):
        # The extension's sources outside this folder (../core/...) would be
        # laid out beside base_dir, not in it: native/ holds them instead.
        files = [f for f in files if not os.path.normpath(f).startswith(os.pardir + os.sep)]
        super().make_release_tree(base_dir, files)
        if ROOT == NATIVE:
            return  # an sdist made from an sdist: native/ came with the files
        for folder in NATIVE_FOLDERS:
            os.makedirs(os.path.join(base_dir, "native", folder), exist_ok=True)
            for name in sorted(os.listdir(os.path.join(ROOT, folder))):
                if name.endswith(NATIVE_FILES):
                    shutil.copy2(os.path.join(ROOT, folder, name), os.path.join(base_dir, "native", folder, name))
        shutil.copy2(os.path.join(ROOT, "CMakeLists.txt"), os.path.join(base_dir, "native", "CMakeLists.txt"))
        # At the top, where the wheel built from the sdist finds it.
        shutil.copy2(os.path.join(ROOT, "LICENSE"), os.path.join(base_dir, "LICENSE"))


# Up to 8 files at once (VARONEL_BUILD_JOBS says otherwise).
ParallelCompile("VARONEL_BUILD_JOBS", default=8).install()

setup(
    version=project_version(),
    ext_modules=[
        Pybind11Extension(
            "varonel._varonel",
            [*module_sources, *lib_sources],
            depends=module_headers,
            include_dirs=[
                os.path.join(ROOT, "libvaronel", "include"),
                os.path.join(ROOT, "libvaronel"),
                os.path.join(ROOT, "core"),
                os.path.join(ROOT, "platform", "host"),
            ],
            define_macros=[
                ("VARONEL_BUILDING", "1"),
                ("VARONEL_STATIC", "1"),
                ("VARONEL_VERSION", f'"{project_version()}"'),  # __version__
            ],
            cxx_std=20,
        )
    ],
    cmdclass={"build_ext": build_ext, "sdist": sdist_with_sources},
)
