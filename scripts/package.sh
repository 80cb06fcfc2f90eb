#!/usr/bin/env bash
# Set-up, then the Debian packages: the browser page (the web preset), an
# optimised build, the packages made and checked unpacked, left in
# build/package/; and beside them the portable Windows zip,
# varonel-<version>-windows-x64.zip, which holds the page too, and the
# Windows installer, varonel-<version>-windows-x64-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build package web windows
cmake --workflow --preset web
cmake --workflow --preset package
cmake --preset windows -DVARONEL_WEB_PAGE="$PWD/build/web/web/varonel.html"
cmake --build --preset windows
cp build/windows/varonel-*-windows-x64.zip build/windows/varonel-*-windows-x64-setup.exe build/package/
