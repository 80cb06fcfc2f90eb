#!/usr/bin/env python3
"""The closing lines of scripts/test.sh: each suite's counts and time.

  test_summary.py add RECORDS NAME SECONDS STATUS [--junit FILE]
                      [--lines REGEX FILE] [--passed N] [--skipped N]
                      [--note TEXT] [--may-be-empty]
  test_summary.py report RECORDS

`add` appends one suite to RECORDS (JSON Lines), counted from what the suite
itself wrote: the JUnit XML of ctest or pytest (each test case that failed,
was skipped or passed), the lines of a log that match REGEX (one passed
test each), or --passed and --skipped for a suite that is one check. A suite that ended with a non-zero STATUS counts at least one
failure, so that a failure is never summed away. `report` prints the table
and ends in the line "test.sh: N passed, N failed[, N skipped]"; its status
is 1 when anything failed.
"""

import argparse
import json
import re
import sys
import xml.etree.ElementTree as ET


def count_junit(path):
    """(passed, failed, skipped) over every <testcase> of a JUnit file."""
    passed = failed = skipped = 0
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            skipped += 1
        else:
            passed += 1
    return passed, failed, skipped


def count_lines(regex, path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return sum(1 for line in f if re.search(regex, line))


def add(args):
    passed, failed, skipped = args.passed, 0, args.skipped
    notes = [args.note] if args.note else []
    for path in args.junit:
        try:
            p, f, s = count_junit(path)
        except (OSError, ET.ParseError) as e:
            notes.append(f"no results in {path} ({e.__class__.__name__})")
            continue
        passed, failed, skipped = passed + p, failed + f, skipped + s
    if args.lines:
        regex, path = args.lines
        try:
            passed += count_lines(regex, path)
        except OSError:
            notes.append(f"no log {path}")
    if args.status != 0:
        failed = max(failed, 1)
        notes.append(f"ended with status {args.status}")
    elif passed == 0 and failed == 0 and skipped == 0 and not args.may_be_empty:
        # A suite that ran no test is not a pass.
        failed = 1
        notes.append("ran no test")
    record = {"name": args.name, "seconds": args.seconds, "passed": passed, "failed": failed,
              "skipped": skipped, "note": "; ".join(notes)}
    with open(args.records, "a", encoding="utf-8") as f:
        f.write(json.dumps(record) + "\n")


def duration(seconds):
    return f"{seconds // 60}:{seconds % 60:02d}"


def report(args):
    try:
        with open(args.records, encoding="utf-8") as f:
            records = [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        records = []
    width = max([len(r["name"]) for r in records] + [5])
    passed = sum(r["passed"] for r in records)
    failed = sum(r["failed"] for r in records)
    skipped = sum(r["skipped"] for r in records)
    seconds = sum(r["seconds"] for r in records)
    print()
    print(f"{'suite':<{width}}  {'passed':>6}  {'failed':>6}  {'skipped':>7}  {'time':>6}")
    for r in records:
        line = (f"{r['name']:<{width}}  {r['passed']:>6}  {r['failed']:>6}  {r['skipped']:>7}"
                f"  {duration(r['seconds']):>6}")
        print(line + (f"  {r['note']}" if r["note"] else ""))
    if failed == 0 and records:
        print(f"all {passed} passed ({skipped} skipped) in {duration(seconds)}")
    elif records:
        print(f"FAILED: {failed} failed in {', '.join(r['name'] for r in records if r['failed'])}")
    else:
        print("FAILED: no suite ran")
        failed = 1
    tail = f", {skipped} skipped" if skipped else ""
    print(f"test.sh: {passed} passed, {failed} failed{tail}")
    return 1 if failed else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    a = sub.add_parser("add")
    a.add_argument("records")
    a.add_argument("name")
    a.add_argument("seconds", type=int)
    a.add_argument("status", type=int)
    a.add_argument("--junit", action="append", default=[])
    a.add_argument("--lines", nargs=2, metavar=("REGEX", "FILE"))
    a.add_argument("--passed", type=int, default=0)
    a.add_argument("--skipped", type=int, default=0)
    a.add_argument("--note")
    a.add_argument("--may-be-empty", action="store_true",
                   help="a suite skipped as asked (no test is then not a failure)")
    r = sub.add_parser("report")
    r.add_argument("records")
    args = parser.parse_args(argv)
    if args.command == "add":
        add(args)
        return 0
    return report(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
