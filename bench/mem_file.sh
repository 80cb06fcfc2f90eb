#!/usr/bin/env bash
# Writes a .MEM file of N mixed entries for the whole-process benchmarks,
# with memgen: short and long character values (some with control bytes),
# numbers in both %G forms, dates (some empty), logical values and headers
# of another type. Usage: bench/mem_file.sh MEMGEN N OUT.mem
set -euo pipefail
memgen=$1 n=$2 out=$3

awk -v n="$n" 'BEGIN {
    for (i = 1; i <= n; i++) {
        name = sprintf("V%07d", i)
        k = i % 10
        if (k == 0)      printf "C %s \"customer %d\"\n", name, i
        else if (k == 1) printf "N %s %d.25\n", name, i
        else if (k == 2) printf "D %s %d\n", name, 2440000 + i % 100000
        else if (k == 3) printf "L %s %s\n", name, (i % 2 ? "T" : "F")
        else if (k == 4) printf "C %s repeat=200 \"text\\r\\n\"\n", name
        else if (k == 5) printf "N %s %d\n", name, i * 12345
        else if (k == 6) printf "D %s empty\n", name
        else if (k == 7) printf "X %s len=5 dec=2\n", name
        else if (k == 8) printf "C %s \"\"\n", name
        else             printf "N %s 0.000%d\n", name, i
    }
    print "eof"
}' >"$out.txt"
"$memgen" "$out.txt" "$out"
rm -f "$out.txt"
