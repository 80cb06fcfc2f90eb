#!/usr/bin/env bash
# The library as a user installs it: cmake --install of its two components
# into a fresh prefix, then docs/library.md's example, extracted as written,
# built as C99 against the installed header with pkg-config and run on every
# sample; the header compiled as C++; and a CMake project that finds the
# package and links both libraries.
#   installed_example.sh BUILD_DIR SOURCE_DIR WORK_DIR [FLAGS]
# FLAGS go to every compile and link: a sanitizer build's library needs its
# runtime in the program too.
set -euo pipefail
build=$1 src=$2 work=$3
read -r -a flags <<<"${4:-}"
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
for component in library library-dev; do
    cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done

pc=$(find "$prefix" -name varonel.pc)
[ -n "$pc" ] || { echo "no varonel.pc installed"; exit 1; }
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(pkg-config --variable=libdir varonel)
[ -e "$libdir/libvaronel.so.1" ] || { echo "libdir $libdir has no libvaronel.so.1"; exit 1; }

# The first C block of the document, exactly as it stands.
awk '/^```c$/ && !done { on = 1; next } /^```$/ && on { on = 0; done = 1 } on' \
    "$src/docs/library.md" >"$work/example.c"
[ -s "$work/example.c" ] || { echo "no C example in docs/library.md"; exit 1; }
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "${flags[@]}" "$work/example.c" -o "$work/example" \
    $(pkg-config --cflags --libs varonel)

for f in "$src"/tests/data/*.mem "$src"/examples/*.mem; do
    out=$(LD_LIBRARY_PATH=$libdir "$work/example" "$f") || {
        echo "the example failed on $f"
        exit 1
    }
    [ "$(printf '%s\n' "$out" | head -1)" = "$f:" ] || { echo "no heading for $f: $out"; exit 1; }
done
out=$(LD_LIBRARY_PATH=$libdir "$work/example" "$src/tests/data/basic.mem")
grep -qx '  DOB        D 1990-04-18' <<<"$out" || { echo "DOB missing: $out"; exit 1; }
grep -qx '  LASTNAME   C "Smith"' <<<"$out" || { echo "LASTNAME missing: $out"; exit 1; }
if LD_LIBRARY_PATH=$libdir "$work/example" "$work/none" 2>"$work/err"; then
    echo "a missing file did not fail"
    exit 1
fi
grep -q 'No such file or directory' "$work/err"

echo '#include <varonel.h>
int main() { varonel_reader* r = nullptr; varonel_close(r); return VARONEL_OK; }' >"$work/header.cpp"
# shellcheck disable=SC2046
c++ -std=c++11 -Wall -Wextra -Wpedantic -Werror "${flags[@]}" -fsyntax-only "$work/header.cpp" \
    $(pkg-config --cflags varonel)

# find_package(Varonel): the shared and the static library, from C alone.
mkdir -p "$work/project"
cp "$work/example.c" "$work/project/example.c"
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(uses_varonel C)
find_package(Varonel 1.0 REQUIRED)
file(WRITE ${CMAKE_BINARY_DIR}/package_version "${Varonel_VERSION}")
add_executable(shared_example example.c)
add_executable(version version.c)
target_link_libraries(version PRIVATE Varonel::varonel)
target_link_libraries(shared_example PRIVATE Varonel::varonel)
add_executable(static_example example.c)
target_link_libraries(static_example PRIVATE Varonel::varonel_static)
CMAKE
# One version everywhere: the header's, the library's, pkg-config's and the
# CMake package's, the soname its major and the file its whole.
cat >"$work/project/version.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <varonel.h>
int main(void)
{
    printf("%s\n", VARONEL_VERSION_STRING);
    return strcmp(varonel_version(), VARONEL_VERSION_STRING) != 0 ||
           varonel_version_number() != VARONEL_VERSION_NUMBER ||
           VARONEL_VERSION_NUMBER != VARONEL_VERSION_MAJOR * 10000 + VARONEL_VERSION_MINOR * 100 +
                                         VARONEL_VERSION_PATCH;
}
C
cmake -S "$work/project" -B "$work/project/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="${flags[*]}" \
    -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null
cmake --build "$work/project/build" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/project/build/shared_example" "$src/tests/data/long.mem" >/dev/null
version=$(LD_LIBRARY_PATH=$libdir "$work/project/build/version") || {
    echo "the header and the library disagree on the version"
    exit 1
}
[ "$(pkg-config --modversion varonel)" = "$version" ] || { echo "pkg-config: not $version"; exit 1; }
[ "$(cat "$work/project/build/package_version")" = "$version" ] || {
    echo "the CMake package is not $version"
    exit 1
}
[ -e "$libdir/libvaronel.so.$version" ] || { echo "no libvaronel.so.$version"; exit 1; }
[ "${version%%.*}" = 1 ] || { echo "version $version is not 1.x.y"; exit 1; }
"$work/project/build/static_example" "$src/tests/data/long.mem" >/dev/null
if ldd "$work/project/build/static_example" | grep -q libvaronel; then
    echo "the static example loads the shared library"
    exit 1
fi
rm -rf "$work"
echo "installed library: example, header and package all good"
