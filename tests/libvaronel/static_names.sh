#!/usr/bin/env bash
# The static library keeps to its names: no strong global definition in
# libvaronel.a outside varonel_* and varonel::, and a C99 program with
# names of its own the library also uses inside links against it and runs.
#   static_names.sh STATIC_LIB SOURCE_DIR WORK_DIR [FLAGS]
set -euo pipefail
static=$1 src=$2 work=$3
read -r -a flags <<<"${4:-}"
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
rm -rf "$work"
