#!/usr/bin/env bash
# The static library keeps to its names: no strong global definition in
# libvaronel.a outside varonel_* and varonel::, and a C99 program with
# names of its own the library also uses inside links against it and runs.
# Then a caller built against a cut-down varonel_options (its first fields
# only, with their size) runs against the shared library with the defaults
# for the rest.
#   static_names.sh STATIC_LIB SHARED_LIB SOURCE_DIR WORK_DIR [FLAGS]
set -euo pipefail
static=$1 shared=$2 src=$3 work=$4
read -r -a flags <<<"${5:-}"
rm -rf "$work"
mkdir -p "$work"

strong=$(nm -g --defined-only "$static" | awk 'NF == 3 && $2 ~ /^[A-Z]$/ && $2 !~ /^[WVU]$/ { print $3 }')
others=$(c++filt <<<"$strong" | grep -v -e '^varonel_' -e '^varonel::' || true)
if [ -n "$others" ]; then
    echo "libvaronel.a defines beside its own names:"
    echo "$others"
    exit 1
fi
grep -qx varonel_open_memory <<<"$strong" || { echo "no varonel_open_memory in $static"; exit 1; }

inc=$src/libvaronel/include
cc -std=c99 -Wall -Wextra -Werror "${flags[@]}" -I"$inc" -DVARONEL_STATIC "$src/tests/libvaronel/own_names.c" \
    "$static" -lstdc++ -lm -o "$work/own_names"
"$work/own_names" "$src/tests/data/basic.mem"

cc -std=c99 -Wall -Wextra -Werror "${flags[@]}" -I"$inc" "$src/tests/libvaronel/old_caller.c" \
    "$shared" -o "$work/old_caller"
LD_LIBRARY_PATH=$(dirname "$shared") "$work/old_caller"
rm -rf "$work"
