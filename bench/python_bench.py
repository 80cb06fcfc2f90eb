"""varonel.load beside a pure-Python reader of the same file (bench/mem_reader.py)
and beside json.loads over the export's JSON Lines of it, in one run: each
is run RUNS times in turn, and the best and the median times are printed.
Usage: python3 bench/python_bench.py FILE.mem FILE.jsonl [RUNS]
Exits with 1 when load is not 10 times as fast as the pure-Python reader,
or not faster than json.loads."""

import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mem_reader  # noqa: E402
import varonel  # noqa: E402

mem_path, jsonl_path = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5


def json_lines(path):
    with open(path, "rb") as f:
        return [json.loads(line) for line in f]


contenders = [
    ("varonel.load", lambda: varonel.load(mem_path)),
    ("pure Python (struct)", lambda: mem_reader.load(mem_path)),
    ("json.loads of JSON Lines", lambda: json_lines(jsonl_path)),
]

# The two readers must agree before they are timed.
got, expected = varonel.load(mem_path), mem_reader.load(mem_path)
if got != expected:
    diff = next(k for k in expected if got.get(k) != expected[k])
    raise SystemExit(f"the readers disagree at {diff}: {got.get(diff)!r} against {expected[diff]!r}")
print(f"{len(got)} names, {os.path.getsize(mem_path)} bytes; JSON Lines {os.path.getsize(jsonl_path)} bytes")

times = {name: [] for name, _ in contenders}
for _ in range(runs):
    for name, run in contenders:
        start = time.perf_counter()
        run()
        times[name].append(time.perf_counter() - start)

for name, _ in contenders:
    t = times[name]
    print(f"{name:26} best {min(t):7.3f} s  median {statistics.median(t):7.3f} s")
load = min(times["varonel.load"])
pure = min(times["pure Python (struct)"])
js = min(times["json.loads of JSON Lines"])
print(f"varonel.load is {pure / load:.1f} times as fast as the pure-Python reader, "
      f"{js / load:.1f} times as fast as json.loads")
if pure / load < 10 or js <= load:
    sys.exit(1)
