#!/usr/bin/env bash
# The type letters have one home, the value model (core/mem_value.cpp): no
# other file of the core or the editions switches on or compares with one.
#   type_letter_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
found=$(grep -rnE "case '[CNDLT]'|[!=]= '[CNDLT]'|'[CNDLT]' *[!=]=" core console desktop \
    --include='*.cpp' --include='*.h' | grep -v '^core/mem_value\.' || true)
if [ -n "$found" ]; then
    echo "type letters outside the value model:"
    echo "$found"
    exit 1
fi
echo "type letters: only in core/mem_value.cpp"
