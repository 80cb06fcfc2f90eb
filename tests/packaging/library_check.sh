#!/usr/bin/env bash
# The library's packages as unpacked: docs/library.md's example built with
# the packaged header, varonel.pc (under the unpacked root as its sysroot)
# and the shared library, then run on a sample; and the static library
# linked in with the same flags.
#   library_check.sh ROOT SOURCE_DIR WORK_DIR VERSION (the library's, as varonel.pc says it)
set -euo pipefail
root=$1 src=$2 work=$3 version=$4
rm -rf "$work"
mkdir -p "$work"
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
export PKG_CONFIG_PATH=$root/usr/lib/$triplet/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root
[ "$(pkg-config --modversion varonel)" = "$version" ] || { echo "varonel.pc: no version $version"; exit 1; }
awk '/^```c$/ && !done { on = 1; next } /^```$/ && on { on = 0; done = 1 } on' \
    "$src/docs/library.md" >"$work/list.c"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$work/list.c" -o "$work/list" \
    $(pkg-config --cflags --libs varonel)
out=$(LD_LIBRARY_PATH=$root/usr/lib/$triplet "$work/list" "$src/examples/basic.mem")
grep -q 'LASTORDER *D 2024-01-01' <<<"$out" || { echo "the example gave: $out"; exit 1; }
# shellcheck disable=SC2046
cc -std=c99 "$work/list.c" -o "$work/list_static" $(pkg-config --cflags varonel) \
    "$root/usr/lib/$triplet/libvaronel.a" -lstdc++ -lm
"$work/list_static" "$src/examples/basic.mem" | grep -q 'LASTORDER *D 2024-01-01'
rm -rf "$work"
echo "the library's packages build and run the example"
