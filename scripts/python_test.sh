#!/usr/bin/env bash
# The Python module as users install it, each way tested:
# - from the checkout as the README says: a venv that sees Debian's
#   pybind11, setuptools, pytest and pandas (--system-site-packages), pip
#   building into it with no network; the pytest suite run against it;
# - the release (tests/release/test_python_release.py): python3 -m build
#   --no-isolation ./python makes the sdist and the wheel, both through
#   twine check; the sdist alone builds a wheel in a fresh venv, which a
#   plain venv (no system site packages, nothing else in it) installs and
#   which must read every sample as the build tree's module does (the dev
#   build's, build/dev/python, unless VARONEL_PYTHON_PATH says); then the
#   suite against that wheel.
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

# The suite's cross-checks against the export run beside the dev build's
# program, where it has been built.
if [ -z "${VARONEL_EXPORT:-}" ] && [ -x build/dev/app/varonel-export ]; then
  export VARONEL_EXPORT=$PWD/build/dev/app/varonel-export
fi

# The suite from the tests' folder, so that nothing of python/ is on the path.
suite() {
    (cd tests/python && PYTHONDONTWRITEBYTECODE=1 "../../$1/bin/python" -m pytest -q -p no:cacheprovider \
        --junitxml="../../$2" .)
}

"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-build-isolation --no-index ./python
from_venv "$work/venv"
suite "$work/venv" "$work/results.xml"

# The release (tests/release): the sdist and the wheel through twine check,
# their metadata, and the wheel the sdist alone builds in a fresh venv,
# which must read every example as the build tree's module does.
(export VARONEL_RELEASE_DIR="$PWD/$work/release"
 cd tests/release && PYTHONDONTWRITEBYTECODE=1 "$python" -m pytest -q -p no:cacheprovider \
    --junitxml="../../$work/release-results.xml" .)
wheel=$(echo "$work"/release/sdist-wheel/varonel-*.whl)
"$python" -m venv --system-site-packages "$work/wheel-venv"
"$work/wheel-venv/bin/python" -m pip install --quiet --no-index "$wheel"
from_venv "$work/wheel-venv"
suite "$work/wheel-venv" "$work/wheel-results.xml"

"$python" - "$work/results.xml" "$work/wheel-results.xml" "$work/release-results.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
ran = []
for path in sys.argv[1:]:
    suite = ET.parse(path).getroot()
    suite = suite if suite.tag == "testsuite" else suite.find("testsuite")
    ran.append(int(suite.get("tests")) - int(suite.get("skipped")))
if min(ran) <= 0:
    raise SystemExit("pytest ran no test")
print(f"python module: {ran[0]} tests passed against the pip install from the checkout, "
      f"{ran[1]} against the sdist's wheel, {ran[2]} of the release")
PY
