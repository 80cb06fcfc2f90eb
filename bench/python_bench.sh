#!/usr/bin/env bash
# The Python module's benchmark (bench/python_bench.py) on the generated
# file of 1,000,000 mixed entries (bench/mem_file.sh) and on its JSON Lines
# from varonel-export, with the module of the release build. ENTRIES sets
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
echo "machine: $(nproc) cores; $("$python" --version)"
PYTHONPATH=$build/python "$python" bench/python_bench.py "$work/big.mem" "$work/big.jsonl" "$runs"
