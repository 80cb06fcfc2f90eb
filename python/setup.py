# Builds varonel._varonel from the checkout's own sources: the module, the C
# library (../libvaronel) and the format's core (../core), compiled into one
# extension, so that nothing else has to be installed first. pip builds in
# the tree, where those folders are.
import os

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def sources(folder, *names):
    return [os.path.relpath(os.path.join(ROOT, folder, n), HERE) for n in names]


# The library's objects, as libvaronel/CMakeLists.txt makes them: its own,
# the core's and the POSIX layer's.
lib_sources = (
    sources("libvaronel", "reader.cpp", "text_decoder.cpp", "code_pages.cpp", "convert_iconv.cpp")
    + sources("core", *sorted(n for n in os.listdir(os.path.join(ROOT, "core")) if n.endswith(".cpp")))
    + sources("platform/posix", "name_match.cpp", "file_open.cpp", "fd_reader.cpp")
)
missing = [s for s in lib_sources if not os.path.exists(os.path.join(HERE, s))]
if missing:
    raise SystemExit(f"setup.py: build from a checkout; missing {', '.join(missing)}")

# Up to 8 files at once (VARONEL_BUILD_JOBS says otherwise).
ParallelCompile("VARONEL_BUILD_JOBS", default=8).install()

setup(
    ext_modules=[
        Pybind11Extension(
            "varonel._varonel",
            ["src/varonel_module.cpp", *lib_sources],
            include_dirs=[
                os.path.join(ROOT, "libvaronel", "include"),
                os.path.join(ROOT, "libvaronel"),
                os.path.join(ROOT, "core"),
                os.path.join(ROOT, "platform", "posix"),
            ],
            define_macros=[("VARONEL_BUILDING", "1"), ("VARONEL_STATIC", "1")],
            cxx_std=20,
        )
    ],
    cmdclass={"build_ext": build_ext},
)
