"""varonel.load beside two pure-Python readers of the same file
(bench/mem_reader.py: the whole file walked in memory, and entry by entry
from the file) and beside json.loads over the export's JSON Lines of it, in
one run: each is run RUNS times in turn, and the best and the median times
are printed. The dict of the file's names alone (dict.fromkeys over them) is
timed too: every reader builds it, so it bounds how far apart they can be.
So is the floor (bench/python_floor.c, importable as python_floor): a C
loop that builds the same dict of the same objects from values already in
C, reading no file; load's time over it is the walk and the module's own.
Usage: python3 bench/python_bench.py FILE.mem FILE.jsonl [RUNS]
Exits with 1 when load is not faster than each of the others."""

import json
import os
import statistics
import sys
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mem_reader  # noqa: E402
import python_floor  # noqa: E402
import varonel  # noqa: E402

# The generated file holds entries of another type, which the reader warns of.
warnings.simplefilter("ignore", varonel.MemWarning)

mem_path, jsonl_path = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5


def json_lines(path):
    with open(path, "rb") as f:
        return [json.loads(line) for line in f]


# The readers must agree before they are timed.
got = varonel.load(mem_path)
for reader in (mem_reader.load, mem_reader.load_stream):
    expected = reader(mem_path)
    if got != expected:
        diff = next(k for k in expected if got.get(k) != expected[k])
        raise SystemExit(f"{reader.__name__} disagrees at {diff}: {got.get(diff)!r} against {expected[diff]!r}")
print(f"{len(got)} names, {os.path.getsize(mem_path)} bytes; JSON Lines {os.path.getsize(jsonl_path)} bytes")
names = [name.encode().decode() for name in got]  # fresh strings, their hashes not yet known
python_floor.prepare(got)
if python_floor.build() != got:
    raise SystemExit("the floor does not build load's dict")
del got, expected

contenders = [
    ("varonel.load", lambda: varonel.load(mem_path)),
    ("pure Python, in memory", lambda: mem_reader.load(mem_path)),
    ("pure Python, streamed", lambda: mem_reader.load_stream(mem_path)),
    ("json.loads of JSON Lines", lambda: json_lines(jsonl_path)),
    ("the names alone, in a dict", lambda: dict.fromkeys([n.encode().decode() for n in names])),
    ("the floor: the dict from C", python_floor.build),
]
times = {name: [] for name, _ in contenders}
for _ in range(runs):
    for name, run in contenders:
        start = time.perf_counter()
        run()
        times[name].append(time.perf_counter() - start)

for name, _ in contenders:
    t = times[name]
    print(f"{name:26} best {min(t):7.3f} s  median {statistics.median(t):7.3f} s")
best = {name: min(t) for name, t in times.items()}
load = best["varonel.load"]
for name, _ in contenders[1:4]:
    print(f"varonel.load is {best[name] / load:4.1f} times as fast as {name}")
floor = best["the floor: the dict from C"]
print(f"varonel.load takes {load / floor:4.2f} times the floor's time "
      f"(medians: {statistics.median(times['varonel.load']) / statistics.median(times['the floor: the dict from C']):4.2f})")
if any(best[name] <= load for name, _ in contenders[1:4]):
    sys.exit(1)
