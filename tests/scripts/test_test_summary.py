"""scripts/test.sh's closing lines: counted from the suites' own results,
never hiding a failure, and ending in the line CI reads."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
DATA = Path(__file__).resolve().parent / "data"
SUMMARY = SOURCE / "scripts" / "test_summary.py"
# The form CI reads: "N passed, N failed[, N skipped]", one word and a colon before it.
CLOSING = re.compile(r"^(\S+: )?(\d+) passed, (\d+) failed(, (\d+) skipped)?$")


def summary(*args):
    return subprocess.run([sys.executable, str(SUMMARY), *map(str, args)], capture_output=True,
                          text=True)


def closing(text):
    last = text.rstrip("\n").splitlines()[-1]
    m = CLOSING.match(last)
    assert m, f"the last line is not of CI's form: {last!r}"
    return int(m[2]), int(m[3]), int(m[5] or 0)


@pytest.mark.parametrize("args, counts, status", [
    # ctest: passed, failed, skipped (SKIP_RETURN_CODE), disabled
    (["--junit", DATA / "ctest.xml"], (1, 1, 2), 1),
    # pytest: passed, failed, error, skipped, xfail
    (["--junit", DATA / "pytest.xml"], (1, 2, 2), 1),
    # two files of one suite add up
    (["--junit", DATA / "ctest.xml", "--junit", DATA / "pytest.xml"], (2, 3, 4), 1),
    (["--passed", 1], (1, 0, 0), 0),
    (["--skipped", 1], (0, 0, 1), 0),
    # nothing counted is a failure, unless the suite may be empty
    ([], (0, 1, 0), 1),
    (["--may-be-empty"], (0, 0, 0), 0),
    # a results file that is not there: no pass can be claimed
    (["--junit", DATA / "absent.xml"], (0, 1, 0), 1),
])
def test_counts(tmp_path, args, counts, status):
    records = tmp_path / "r.jsonl"
    assert summary("add", records, "suite", 3, 0, *args).returncode == 0
    r = summary("report", records)
    assert closing(r.stdout) == counts
    assert r.returncode == status


def test_a_failed_status_is_a_failure_whatever_the_results_say(tmp_path):
    # ctest's results all passed, but the suite ended with status 2 (the run
    # after it failed, or the results are stale).
    records = tmp_path / "r.jsonl"
    ok = tmp_path / "ok.xml"
    ok.write_text('<testsuite><testcase name="a" status="run"/><testcase name="b"/></testsuite>')
    summary("add", records, "dev", 10, 0, "--passed", 5)
    summary("add", records, "asan", 20, 2, "--junit", ok)
    r = summary("report", records)
    assert closing(r.stdout) == (7, 1, 0)
    assert r.returncode == 1
    assert "FAILED" in r.stdout and "asan" in r.stdout.splitlines()[-2]
    assert "ended with status 2" in r.stdout


def test_every_suite_with_its_counts_and_time(tmp_path):
    records = tmp_path / "r.jsonl"
    summary("add", records, "formatting", 4, 0, "--passed", 1)
    summary("add", records, "python", 75, 0, "--junit", DATA / "pytest.xml", "--note", "a note")
    log = tmp_path / "fuzz.log"
    log.write_text("fuzz.sh: fuzz_a: 10 runs in 60 second(s), no finding\n"
                   "fuzz.sh: fuzz_b: 12 runs in 61 second(s), no finding\n"
                   "fuzz.sh: libFuzzer's output is in x\nfuzz.sh: 2 passed, 0 failed\n")
    summary("add", records, "fuzzing", 121, 0, "--lines", r"^fuzz\.sh: fuzz_\w+: .*no finding$", log)
    lines = summary("report", records).stdout.splitlines()
    rows = {line.split("  ")[0]: line.split() for line in lines if line.startswith(("formatting", "python", "fuzzing"))}
    assert rows["formatting"][1:5] == ["1", "0", "0", "0:04"]
    assert rows["python"][1:5] == ["1", "2", "2", "1:15"]
    assert "a note" in " ".join(rows["python"])
    assert rows["fuzzing"][1:5] == ["2", "0", "0", "2:01"]
    assert closing("\n".join(lines)) == (4, 2, 2)


# test.sh itself, with every tool it calls stubbed: the suites' counts come
# through, and a failing suite ends it with the suite's status.
STUB_CTEST = r"""#!/usr/bin/env bash
out= preset=
while [ $# -gt 0 ]; do
  case $1 in --output-junit) out=$2; shift ;; --preset) preset=$2; shift ;; esac
  shift
done
echo "ctest $preset" >>"$CALLS"
{ echo '<testsuite>'
  for i in 1 2 3; do echo "<testcase name=\"t$i\" status=\"run\"/>"; done
  [ "$preset" = "${FAIL_CTEST:-}" ] && echo '<testcase name="bad" status="fail"><failure/></testcase>'
  echo '</testsuite>'; } >"$out"
[ "$preset" != "${FAIL_CTEST:-}" ] || exit 8
"""


@pytest.fixture
def tree(tmp_path):
    root = tmp_path / "tree"
    (root / "scripts").mkdir(parents=True)
    for f in ("test.sh", "test_summary.py"):
        shutil.copy(SOURCE / "scripts" / f, root / "scripts" / f)
    stubs = {
        "scripts/deps.sh": "echo deps",
        "scripts/format.sh": "echo format",
        "scripts/python_test.sh": "mkdir -p build/python-test && cp \"$PYTEST_XML\" build/python-test/results.xml",
        "scripts/fuzz.sh": "echo 'fuzz.sh: fuzz_a: 5 runs in 1 second(s), no finding'\n"
                           "echo 'fuzz.sh: fuzz_b: 7 runs in 1 second(s), no finding'\n"
                           "echo 'fuzz.sh: 2 passed, 0 failed'",
        "tests/desktop/windows/test_win32_desktop.sh": "exit 77",
        "bin/cmake": "echo \"cmake $*\" >>\"$CALLS\"",
        "bin/cpack": "echo \"cpack $*\" >>\"$CALLS\"",
    }
    for name, body in stubs.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("#!/usr/bin/env bash\nset -euo pipefail\n" + body + "\n")
        path.chmod(0o755)
    (root / "bin" / "ctest").write_text(STUB_CTEST)
    (root / "bin" / "ctest").chmod(0o755)
    # The Windows programs' suite is a real pytest run over a test of its own.
    (root / "tests" / "windows").mkdir(parents=True)
    (root / "tests" / "windows" / "test_w.py").write_text("def test_one():\n    pass\n")
    subprocess.run(["git", "init", "-q", str(root)], check=True)
    return root


def run_test_sh(tree, **env):
    environ = dict(os.environ, PATH=f"{tree / 'bin'}:{os.environ['PATH']}", CALLS=str(tree / "calls"),
                   PYTEST_XML=str(DATA / "pytest.xml"), FUZZ_SECONDS="1",
                   PYTHONDONTWRITEBYTECODE="1")
    environ.update(env)
    return subprocess.run(["bash", str(tree / "scripts" / "test.sh")], cwd=tree, env=environ,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)


@pytest.mark.skipif(not Path("/usr/bin/python3").exists(), reason="test.sh runs /usr/bin/python3")
def test_test_sh_counts_every_suite_and_stops_at_a_failure(tree):
    # dev 3 + asan 3 + package 3 (ctest), format 1, windows 1 (pytest),
    # python 1 passed 2 failed 2 skipped, fuzz 2, Wine desktop skipped: the
    # python results' failures make the run fail although its script passed.
    r = run_test_sh(tree)
    assert closing(r.stdout) == (14, 2, 3), r.stdout + r.stderr
    assert r.returncode == 1
    assert "python module" in r.stdout.splitlines()[-2]

    # The asan suite fails: test.sh stops there with ctest's status, after
    # the summary of what ran.
    (tree / "calls").unlink()
    r = run_test_sh(tree, FAIL_CTEST="asan", PYTEST_XML="")
    assert r.returncode == 8, r.stdout + r.stderr
    assert closing(r.stdout) == (7, 1, 0)
    assert "cpack" not in (tree / "calls").read_text()
    assert (tree / "build" / "test-logs" / "summary.txt").read_text().splitlines()[-1] == \
        r.stdout.splitlines()[-1]
