#!/usr/bin/env bash
# A caller built against a cut-down varonel_options (its first fields only,
# with their size), run against the shared library: the defaults hold for
# the rest.
#   old_caller.sh SHARED_LIB SOURCE_DIR WORK_DIR [FLAGS]
set -euo pipefail
shared=$1 src=$2 work=$3
read -r -a flags <<<"${4:-}"
rm -rf "$work"
mkdir -p "$work"
cc -std=c99 -Wall -Wextra -Werror "${flags[@]}" -I"$src/libvaronel/include" \
    "$src/tests/libvaronel/old_caller.c" "$shared" -o "$work/old_caller"
LD_LIBRARY_PATH=$(dirname "$shared") "$work/old_caller"
rm -rf "$work"
