#!/usr/bin/env bash
# The shared library exports the C API's varonel_* functions and nothing
# else, under its soname libvaronel.so.1.
#   exported_symbols.sh LIBRARY
set -euo pipefail
lib=$1
syms=$(nm -D --defined-only "$lib" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
others=$(grep -v '^varonel_' <<<"$syms" || true)
if [ -n "$others" ]; then
    echo "exported beside the API:"
    echo "$others"
    exit 1
fi
for f in varonel_options_init varonel_open_path varonel_open_memory varonel_open_callback \
    varonel_next varonel_verdict varonel_errcode varonel_errmsg varonel_strerror varonel_os_error \
    varonel_path varonel_close varonel_encoding_known varonel_builtin_encoding varonel_version \
    varonel_version_number varonel_screen_shape varonel_colours; do
    grep -qx "$f" <<<"$syms" || { echo "$f is not exported"; exit 1; }
done
objdump -p "$lib" | grep -q 'SONAME *libvaronel\.so\.1$' || { echo "no soname libvaronel.so.1"; exit 1; }
echo "exports: $(wc -l <<<"$syms") functions, all varonel_*"
