#!/usr/bin/env bash
# Set-up, then the Debian packages: the browser page (the web preset), an
# optimised build, the packages made and checked unpacked, left in
# build/package/; and beside them the portable Windows zip,
# varonel-<version>-windows-x64.zip, which holds the page too, and the
# Windows installer, varonel-<version>-windows-x64-setup.exe; and the npm
# package the web preset packed, varonel-<version>.tgz; the Python sdist,
# varonel-<version>.tar.gz.
set -euo pipefail
cd "$(dirname "$0")/.."
# As many build and test jobs as the machine has processors, or JOBS=N:
# cmake --build and ctest (and the workflows) read these when no -j is given.
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)} CTEST_PARALLEL_LEVEL=${JOBS:-$(nproc)}
# What this run made is what is newer than this mark (an older version's
# packages may still lie in build/package/).
mkdir -p build
stamp=build/.package-start
touch "$stamp"
bash scripts/deps.sh build package web windows
cmake --workflow --preset web
cmake --workflow --preset package
cmake --preset windows -DVARONEL_WEB_PAGE="$PWD/build/web/web/varonel.html"
cmake --build --preset windows
cp build/windows/varonel-*-windows-x64.zip build/windows/varonel-*-windows-x64-setup.exe build/package/
version=$(sed -n 's/^project(varonel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
npm_version=$version
[[ $npm_version == *.*.* ]] || npm_version=$version.0  # npm's versions have three parts
cp "build/web/web/npm/varonel-$npm_version.tgz" build/package/
# The Python sdist a release uploads (python/README.md, "Releasing"), by
# Debian's interpreter, which has python3-build.
/usr/bin/python3 -m build --no-isolation --sdist --outdir "$PWD/build/package" ./python >/dev/null
rm -rf python/varonel.egg-info  # what setuptools leaves in the checkout
# The winget and Scoop manifests of the zip and the installer
# (packaging/windows/README.md: a release gives its addresses).
python3 packaging/windows/make_manifests.py --version "$version" \
  --zip "build/package/varonel-$version-windows-x64.zip" --setup "build/package/varonel-$version-windows-x64-setup.exe" \
  ${VARONEL_RELEASE_URL:+--release-url "$VARONEL_RELEASE_URL"} \
  ${VARONEL_RELEASES_PAGE:+--releases-page "$VARONEL_RELEASES_PAGE"} \
  ${VARONEL_HOMEPAGE:+--homepage "$VARONEL_HOMEPAGE"} -o build/package

echo
echo "package.sh: made in build/package/:"
find build/package -maxdepth 1 -type f -newer "$stamp" \( -name '*.deb' -o -name '*.zip' -o -name '*.exe' -o -name '*.tgz' -o -name '*.tar.gz' \) \
  -printf '  %-52f %10s bytes\n' | sort
made() { find build/package -maxdepth 1 -type f -newer "$stamp" -name "$1" -printf './%p '; }
echo "To install them here:"
echo "  sudo apt-get install $(made 'varonel-console_*.deb')  # a server"
echo "  sudo apt-get install $(made 'varonel-console_*.deb')$(made 'varonel_*.deb')  # a desktop"
echo "  sudo apt-get install $(made 'libvaronel*.deb')  # the C library"
echo "  sudo apt-get install $(made 'python3-varonel_*.deb')  # the Python module"
echo "  npm install $(made 'varonel-*.tgz')  # the JavaScript package, in a project's folder"
echo "The winget and Scoop manifests: build/package/winget/, build/package/scoop/ (packaging/windows/README.md)."
echo "On Windows: run the setup.exe (for the current user, no administrator), or unpack the zip anywhere."
