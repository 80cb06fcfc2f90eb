#!/usr/bin/env bash
# Set-up, then the Debian package: the browser page (the web preset), an
# optimised build, the package made and checked unpacked, left as
# build/package/varonel_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build package web
cmake --workflow --preset web
cmake --workflow --preset package
