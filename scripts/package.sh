#!/usr/bin/env bash
# Set-up, then the Debian package: an optimised build, the package made and
# checked unpacked, left as build/package/varonel_<version>_<arch>.deb; and
# beside it the portable Windows zip, varonel-<version>-windows-x64.zip, and
# the Windows installer, varonel-<version>-windows-x64-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build package windows
cmake --workflow --preset package
cmake --preset windows
cmake --build --preset windows
cp build/windows/varonel-*-windows-x64.zip build/windows/varonel-*-windows-x64-setup.exe build/package/
