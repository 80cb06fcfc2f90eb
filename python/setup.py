# Builds varonel._varonel from the checkout's own sources: the module, the C
# library (../libvaronel) and the format's core (../core), compiled into one
# extension, so that nothing else has to be installed first. pip builds in
# the tree, where those folders are.
import glob
import os

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def sources(*patterns):
    found = []
    for pattern in patterns:
        found += sorted(glob.glob(os.path.join(ROOT, pattern)))
    return [os.path.relpath(f, HERE) for f in found]


lib_sources = sources("libvaronel/src/*.cpp", "core/*.cpp")
if not lib_sources:
    raise SystemExit("setup.py: no sources in ../libvaronel and ../core: build from a checkout")

# Up to 8 files at once (VARONEL_BUILD_JOBS says otherwise).
ParallelCompile("VARONEL_BUILD_JOBS", default=8).install()

setup(
    ext_modules=[
        Pybind11Extension(
            "varonel._varonel",
            ["src/varonel_module.cpp", *lib_sources],
            include_dirs=[
                os.path.join(ROOT, "libvaronel", "include"),
                os.path.join(ROOT, "libvaronel", "src"),
                os.path.join(ROOT, "core"),
            ],
            define_macros=[("VARONEL_BUILDING", "1"), ("VARONEL_STATIC", "1")],
            cxx_std=20,
        )
    ],
    cmdclass={"build_ext": build_ext},
)
