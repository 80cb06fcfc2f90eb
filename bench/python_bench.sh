#!/usr/bin/env bash
# The Python module's benchmark (bench/python_bench.py) on the generated
# file of 1,000,000 mixed entries (bench/mem_file.sh) and on its JSON Lines
# from varonel-export, with the module of the release build, beside the
# floor (bench/python_floor.c, compiled here), then the peak
# memory of a walk with MemFile and of load. ENTRIES sets
# the size, RUNS the number of timed runs of each reader.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${ENTRIES:-1000000}
runs=${RUNS:-5}
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
build=$PWD/build/release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash bench/mem_file.sh "$build/tools/memgen" "$entries" "$work/big.mem"
"$build/app/varonel-export" "$work/big.mem" >"$work/big.jsonl"
# The floor, a C extension of its own for the interpreter that runs the bench.
cc -O2 -Wall -Wextra -shared -fPIC $("$python" -c 'import sysconfig; print("-I" + sysconfig.get_paths()["include"])') \
    bench/python_floor.c -o "$work/python_floor$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')"
echo "machine: $(nproc) cores; $("$python" --version)"
PYTHONPATH=$build/python:$work "$python" bench/python_bench.py "$work/big.mem" "$work/big.jsonl" "$runs"

# Peak memory: the interpreter with the module imported, then walking the
# file with MemFile (which must stay flat), then load (which holds it all).
for code in "pass" "n = sum(1 for e in varonel.MemFile(sys.argv[1]))" "d = varonel.load(sys.argv[1])"; do
    kb=$( { PYTHONPATH=$build/python /usr/bin/time -f '%M' "$python" -W ignore -c "import sys, varonel; $code" "$work/big.mem"; } 2>&1 | tail -1)
    echo "peak RSS, import varonel; $code: $kb KB"
done
