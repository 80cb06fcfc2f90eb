#!/usr/bin/env bash
# The Python module as a user installs it: a fresh venv that sees Debian's
# pybind11, setuptools, pytest and pandas (--system-site-packages), the
# module installed into it by pip from the checkout with no network, and
# pytest run against that install (not against the source tree). Fails
# when pytest fails, and when no test ran at all.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's interpreter, which those packages belong to, unless PYTHON says.
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}
work=build/python-test
# pip builds in python/: objects left there from another revision would be
# reused, whatever headers changed since.
rm -rf "$work" python/build python/varonel.egg-info
"$python" -m venv --system-site-packages "$work/venv"
venv_python=$work/venv/bin/python
"$venv_python" -m pip install --quiet --no-build-isolation --no-index ./python

# The package comes from the venv, with its native part.
"$venv_python" - "$work/venv" <<'PY'
import os, sys, varonel, varonel._varonel
venv = os.path.realpath(sys.argv[1])
for f in (varonel.__file__, varonel._varonel.__file__):
    if not os.path.realpath(f).startswith(venv + os.sep):
        raise SystemExit(f"varonel is imported from {f}, not from the venv")
PY

# From the tests' folder, so that nothing of python/ is on the path.
(cd tests/python && PYTHONDONTWRITEBYTECODE=1 "../../$venv_python" -m pytest -q -p no:cacheprovider \
    --junitxml="../../$work/results.xml" .)
"$venv_python" - "$work/results.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
suite = suite if suite.tag == "testsuite" else suite.find("testsuite")
ran = int(suite.get("tests")) - int(suite.get("skipped"))
if ran <= 0:
    raise SystemExit("pytest ran no test")
print(f"python module: {ran} tests passed against the pip install")
PY
