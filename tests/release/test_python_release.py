"""The Python release as an upload would take it: `python3 -m build
--no-isolation` makes the sdist and the wheel, `twine check` passes both,
their metadata is the project's, and the sdist alone builds, in a fresh
venv outside the checkout, a wheel that reads every example as the build
tree's module does.

Run by scripts/python_test.sh. VARONEL_PYTHON_PATH names the build tree's
package folder (default build/dev/python); VARONEL_RELEASE_DIR keeps what
is built (default: pytest's temporary folder)."""

import email.parser
import os
import re
import subprocess
import tarfile
import zipfile
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
# Debian's interpreter: python3-build, twine and the build tree's module are its.
PYTHON = os.environ.get("PYTHON") or "/usr/bin/python3"
# The examples, and the tests' samples (every dialect, broken files).
EXAMPLES = sorted((ROOT / "examples").glob("*.mem")) + sorted((ROOT / "tests" / "data").glob("*.mem"))

# The module's version, then every example as it reads it: values, entries,
# dialect, code page, verdict, one line a file; run by the interpreter being compared.
READS = r"""
import sys, warnings, varonel
warnings.simplefilter("ignore", varonel.MemWarning)  # broken.mem is broken
print("version", varonel.__version__)
for path in sys.argv[1:]:
    f = varonel.MemFile(path, encoding="auto")
    print(path, repr(varonel.load(path)), [repr(e) for e in f], f.dialect, f.decoded_as, f.verdict)
"""


def run(*args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    assert result.returncode == 0, f"{' '.join(map(str, args))}:\n{result.stdout}\n{result.stderr}"
    return result.stdout


def untracked():
    return run("git", "-C", str(ROOT), "status", "--porcelain", "--untracked-files=all", "--", "python")


def clean_python_folder():
    # Objects left in python/build from another revision would be reused.
    for leftover in ("build", "varonel.egg-info"):
        subprocess.run(["rm", "-rf", str(ROOT / "python" / leftover)], check=True)


@pytest.fixture(scope="module")
def work(tmp_path_factory):
    if os.environ.get("VARONEL_RELEASE_DIR"):
        path = Path(os.environ["VARONEL_RELEASE_DIR"]).resolve()
        path.mkdir(parents=True, exist_ok=True)
        return path
    return tmp_path_factory.mktemp("release")


@pytest.fixture(scope="module")
def dist(work):
    """The sdist and the wheel as a release makes them."""
    clean_python_folder()
    before = untracked()
    out = work / "dist"
    # Not from the checkout's top, whose build/ folder would stand for the
    # module build.
    run(PYTHON, "-m", "build", "--no-isolation", "--outdir", str(out), str(ROOT / "python"), cwd=work)
    clean_python_folder()
    # Nothing of the build may land in the checkout (sources from outside
    # python/ would be copied beside it).
    assert untracked() == before
    (sdist,) = out.glob("varonel-*.tar.gz")
    (wheel,) = out.glob("varonel-*.whl")
    return {"sdist": sdist, "wheel": wheel}


def metadata(kind, path):
    if kind == "sdist":
        with tarfile.open(path) as tar:
            (member,) = [m for m in tar.getmembers() if m.name.count("/") == 1 and m.name.endswith("/PKG-INFO")]
            text = tar.extractfile(member).read().decode()
    else:
        with zipfile.ZipFile(path) as whl:
            (name,) = [n for n in whl.namelist() if n.endswith(".dist-info/METADATA")]
            text = whl.read(name).decode()
    return email.parser.Parser().parsestr(text)


def test_twine_check_passes_both(dist):
    out = run("twine", "check", "--strict", str(dist["sdist"]), str(dist["wheel"]))
    assert out.count("PASSED") == 2, out


@pytest.mark.parametrize("kind", ["sdist", "wheel"])
def test_metadata_is_the_projects(dist, kind):
    meta = metadata(kind, dist[kind])
    version = re.search(r"project\(\s*varonel\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
    assert (meta["Name"], meta["Version"]) == ("varonel", version)
    # The page an index shows is the module's README, as Markdown.
    assert meta["Description-Content-Type"].startswith("text/markdown")
    assert meta.get_payload().strip() == (ROOT / "python" / "README.md").read_text().strip()
    assert meta["Requires-Python"] == ">=3.9"
    assert meta["License"] == "MIT"
    classifiers = meta.get_all("Classifier")
    assert "License :: OSI Approved :: MIT License" in classifiers
    assert any(c.startswith("Programming Language :: Python :: 3.") for c in classifiers)
    urls = dict(u.split(", ", 1) for u in meta.get_all("Project-URL"))
    assert {"Homepage", "Source", "Issues"} <= set(urls)
    assert all(u.startswith("https://") for u in urls.values())
    # pandas only for to_dataframe(), never required. Debian's setuptools
    # writes no Requires-Dist into an sdist's PKG-INFO (pip reads the
    # requirements from the wheel it builds), so only the wheel says it.
    assert meta.get_all("Provides-Extra") == ["pandas"]
    if kind == "wheel":
        requires = [re.sub(r"[\s'\"]", "", r) for r in meta.get_all("Requires-Dist")]
        assert requires == ["pandas;extra==pandas"]


def test_sdist_carries_the_sources_and_licence(dist):
    with tarfile.open(dist["sdist"]) as tar:
        names = {n.split("/", 1)[1] for n in tar.getnames() if "/" in n}
    with zipfile.ZipFile(dist["wheel"]) as whl:
        wheel_names = whl.namelist()
    # Every source the checkout's build tree compiles into the module.
    for folder in ("core", "libvaronel", "libvaronel/include", "platform/host"):
        for source in (ROOT / folder).iterdir():
            if source.suffix in (".cpp", ".h"):
                assert f"native/{folder}/{source.name}" in names
    assert {"LICENSE", "README.md", "pyproject.toml", "setup.py"} <= names
    assert any(n.endswith(".dist-info/LICENSE") for n in wheel_names)
    assert {"varonel/py.typed", "varonel/_varonel.pyi"} <= set(wheel_names)


def build_tree_module():
    path = Path(os.environ.get("VARONEL_PYTHON_PATH") or ROOT / "build" / "dev" / "python")
    if not list((path / "varonel").glob("_varonel*.so")):
        message = f"no build tree module in {path} (cmake --build --preset dev --target varonel_python)"
        if os.environ.get("CI"):
            pytest.fail(message)
        pytest.skip(message)
    return path


def test_the_sdists_wheel_reads_every_example_as_the_build_tree(dist, work, tmp_path):
    assert EXAMPLES
    tree = build_tree_module()
    # The build venv sees Debian's site packages: pybind11 and wheel (which
    # setuptools' bdist_wheel needs) are in Debian only as installed
    # packages, with no wheel pip could install with no network. Nothing
    # else of the checkout is there: pip unpacks the sdist in a folder of
    # its own, so the wheel is built from native/ alone.
    build_venv, plain = work / "build-venv", work / "plain-venv"
    wheels = work / "sdist-wheel"
    for venv in (build_venv, plain, wheels):
        subprocess.run(["rm", "-rf", str(venv)], check=True)
    run(PYTHON, "-m", "venv", "--system-site-packages", str(build_venv))
    env = dict(os.environ, VARONEL_BUILD_JOBS=os.environ.get("VARONEL_BUILD_JOBS", "4"))
    run(str(build_venv / "bin" / "python"), "-m", "pip", "wheel", "--quiet", "--no-index", "--no-deps",
        "--no-build-isolation", "--wheel-dir", str(wheels), str(dist["sdist"]), env=env, cwd=tmp_path)
    (wheel,) = wheels.glob("varonel-*.whl")

    # The wheel in a venv with nothing else: no pybind11, no pandas.
    run(PYTHON, "-m", "venv", str(plain))
    python = str(plain / "bin" / "python")
    run(python, "-m", "pip", "install", "--quiet", "--no-index", str(wheel), cwd=tmp_path)
    where = run(python, "-c", "import varonel._varonel as m, importlib.util as u;"
                "print(m.__file__); print(u.find_spec('pybind11'), u.find_spec('pandas'))", cwd=tmp_path)
    module_file, others = where.splitlines()
    assert Path(module_file).resolve().is_relative_to(plain.resolve())
    assert others == "None None"

    examples = [str(e) for e in EXAMPLES]
    from_wheel = run(python, "-c", READS, *examples, cwd=tmp_path)
    tree_env = dict(os.environ, PYTHONPATH=str(tree))
    from_tree = run(PYTHON, "-c", READS, *examples, cwd=tmp_path, env=tree_env)
    assert from_wheel.splitlines() == from_tree.splitlines()
    assert len(from_wheel.splitlines()) == 1 + len(EXAMPLES)
