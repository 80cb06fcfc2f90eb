#!/usr/bin/env bash
# The Python module as users install it, each way tested:
# - from the checkout as the README says: a venv that sees Debian's
#   pybind11, setuptools, pytest and pandas (--system-site-packages), pip
#   building into it with no network; the pytest suite run against it;
# - the release: the sdist and the wheel built from it alone, outside the
#   checkout (python3 -m build --no-isolation ./python), both through
#   twine check; the wheel installed into a plain venv (no system site
#   packages, nothing else in it), which must import it and read every
#   sample as the install from the checkout does; then the suite against
#   the wheel.
# Fails when a step fails, and when no test ran at all.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's interpreter, which those packages belong to, unless PYTHON says.
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}
work=build/python-test
export VARONEL_BUILD_JOBS=${VARONEL_BUILD_JOBS:-4}
# Builds happen in python/: objects left there from another revision would
# be reused, whatever headers changed since.
clean() { rm -rf python/build python/varonel.egg-info; }
rm -rf "$work"
clean

# The package comes from the venv, with its native part.
from_venv() {
    "$1/bin/python" - "$1" <<'PY'
import os, sys, varonel, varonel._varonel
venv = os.path.realpath(sys.argv[1])
for f in (varonel.__file__, varonel._varonel.__file__):
    if not os.path.realpath(f).startswith(venv + os.sep):
        raise SystemExit(f"varonel is imported from {f}, not from the venv")
PY
}

# The suite from the tests' folder, so that nothing of python/ is on the path.
suite() {
    (cd tests/python && PYTHONDONTWRITEBYTECODE=1 "../../$1/bin/python" -m pytest -q -p no:cacheprovider \
        --junitxml="../../$2" .)
}

"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-build-isolation --no-index ./python
from_venv "$work/venv"
suite "$work/venv" "$work/results.xml"

clean
untracked() { git status --porcelain --untracked-files=all -- python 2>/dev/null || true; }
before=$(untracked)
"$python" -m build --no-isolation --outdir "$work/dist" ./python >"$work/wheel.log" 2>&1 ||
    { cat "$work/wheel.log"; exit 1; }
clean
sdist=$(echo "$work"/dist/varonel-*.tar.gz)
wheel=$(echo "$work"/dist/varonel-*.whl)
# What an upload would show: the description, classifiers, licence, URLs.
twine check --strict "$sdist" "$wheel"
# Nothing of the build may land in the checkout (an sdist's sources outside
# python/ would be copied beside it).
if [ "$(untracked)" != "$before" ]; then
    diff <(echo "$before") <(untracked) || true
    echo "python_test.sh: building the release left files in python/" >&2
    exit 1
fi
"$python" -m venv "$work/plain"
"$work/plain/bin/python" -m pip install --quiet --no-index "$wheel"
from_venv "$work/plain"
# Every sample as each install reads it: entries, values, dialect, verdict.
reads() {
    "$1/bin/python" - examples/*.mem tests/data/*.mem <<'PY'
import importlib.util, sys, warnings, varonel
warnings.simplefilter("ignore", varonel.MemWarning)  # broken.mem is broken
for path in sys.argv[1:]:
    f = varonel.MemFile(path, encoding="auto")
    values = varonel.load(path)
    if not values or len(f) != len(list(f)) or {e.name for e in f} != set(values):
        raise SystemExit(f"the wheel misreads {path}")
    print(path, repr(values), [repr(e) for e in f], f.dialect, f.decoded_as, f.verdict)
PY
}
"$work/plain/bin/python" -c '
import importlib.util
# Nothing but the wheel: no pandas, no pybind11 to lean on.
for other in ("pandas", "pybind11", "pytest"):
    if importlib.util.find_spec(other):
        raise SystemExit(f"the plain venv has {other}")'
reads "$work/plain" >"$work/plain-reads.txt"
reads "$work/venv" >"$work/venv-reads.txt"
cmp "$work/plain-reads.txt" "$work/venv-reads.txt" ||
    { echo "python_test.sh: the sdist's wheel reads the samples otherwise than the checkout's install" >&2; exit 1; }
echo "the sdist's wheel in a plain venv: $(wc -l <"$work/plain-reads.txt") samples read as from the checkout"
"$python" -m venv --system-site-packages "$work/wheel-venv"
"$work/wheel-venv/bin/python" -m pip install --quiet --no-index "$wheel"
from_venv "$work/wheel-venv"
suite "$work/wheel-venv" "$work/wheel-results.xml"

"$python" - "$work/results.xml" "$work/wheel-results.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
ran = []
for path in sys.argv[1:]:
    suite = ET.parse(path).getroot()
    suite = suite if suite.tag == "testsuite" else suite.find("testsuite")
    ran.append(int(suite.get("tests")) - int(suite.get("skipped")))
if min(ran) <= 0:
    raise SystemExit("pytest ran no test")
print(f"python module: {ran[0]} tests passed against the pip install from the checkout, "
      f"{ran[1]} against the wheel")
PY
