"""The installed package under node: its own node --test suite (read and
exportTo against the native export), npx varonel-export against the native
command line on folders, and its types through tsc."""
import os
import shutil
import subprocess

import pytest

from conftest import EXPORT, HERE, SAMPLES, need


def test_the_node_suite(installed):
    shutil.copy(os.path.join(HERE, "package.test.mjs"), installed)
    env = dict(os.environ, VARONEL_EXPORT=EXPORT, VARONEL_SAMPLES=os.pathsep.join(SAMPLES))
    r = subprocess.run(["node", "--test", "package.test.mjs"], cwd=installed, env=env, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout[-6000:] + r.stderr[-2000:]


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    """A folder of samples as people keep them: names in any case, dashes
    and dots that sort around a folder's name, a folder inside, links and
    a FIFO (which neither program reads), and files that are not .mem files."""
    root = tmp_path_factory.mktemp("tree") / "MEMS"
    layout = {"A/X.MEM": "basic.mem", "A-B.mem": "foxpro.mem", "A/b/t.Mem": "timestamp.mem",
              "a.c/Types.mem": "types.mem", "broken.MEM": "broken.mem", "pages.mem.txt": "pages.mem", "a.c/VISUAL.MEM": "visual.mem",
              "zz/Pages.mem": "pages.mem"}
    by_name = {os.path.basename(p): p for p in SAMPLES}
    for dest, src in layout.items():
        os.makedirs(os.path.dirname(root / dest), exist_ok=True)
        shutil.copy(by_name[src], root / dest)
    os.symlink(root / "A" / "X.MEM", root / "link.mem")
    os.symlink(root / "A", root / "linked")
    os.mkfifo(root / "zz" / "pipe.mem")
    return str(root)


def npx(folder, args, cwd):
    return subprocess.run(["npx", "--offline", "--no-install", "--prefix", folder, "varonel-export", *args], cwd=cwd,
                          capture_output=True, env=dict(os.environ, npm_config_update_notifier="false"),
                          stdin=subprocess.DEVNULL)


@pytest.mark.parametrize("args", [
    ["-r", "MEMS"],
    ["-r", "--format=csv", "--wide", "MEMS"],
    ["-r", "--format=json", "--encoding=auto", "MEMS"],  # what auto chose, summed up at the end
    ["-r", "--encoding=auto", "-v", "MEMS"],
    ["-r", "--encoding=auto", "--dialect", "MEMS"],
    ["-r", "--encoding=auto", "--dialect", "-q", "MEMS"],
    ["--recursive", "--strict", "--format=csv", "--bom", "MEMS/A", "MEMS/zz"],
    ["MEMS/a.c/TYPES.mem", "MEMS/broken", "MEMS/zz/pages", "MEMS/nothere", "MEMS"],  # .MEM added, any case; a missing file; a folder
    ["--strict", "MEMS/A/X.MEM"],
    ["--encoding=klingon", "MEMS/A/X.MEM"],
    ["--encoding=", "MEMS/A/X.MEM"],
    [],
], ids=lambda a: " ".join(a) or "none")
def test_npx_writes_what_the_native_program_writes(installed, tree, args):
    cwd = os.path.dirname(tree)
    got = npx(installed, args, cwd)
    want = subprocess.run([EXPORT, *args], cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL)
    # The same messages, where the order may differ: this command reads every
    # file before the export starts, the native one each as it comes.
    assert (got.stdout, sorted(got.stderr.decode().splitlines()), got.returncode) == \
        (want.stdout, sorted(want.stderr.decode().splitlines()), want.returncode)


@pytest.mark.parametrize("args", [["--format=xml", "MEMS"], ["--format=sql", "MEMS"], ["--name=A*", "MEMS"],
                                  ["-l", "MEMS"]], ids=" ".join)
def test_npx_refuses_what_it_does_not_do_as_a_usage_error(installed, tree, args):
    got = npx(installed, args, os.path.dirname(tree))
    assert (got.stdout, got.returncode) == (b"", 2)
    assert got.stderr.decode().endswith("Try 'varonel-export --help'.\n")


def test_npx_writes_its_output_file_whole(installed, tree, tmp_path):
    out = tmp_path / "all.csv"
    r = npx(installed, ["-r", "--format=csv", "-o", str(out), tree], cwd=installed)
    want = subprocess.run([EXPORT, "-r", "--format=csv", tree], capture_output=True).stdout
    assert r.returncode == 0 and r.stdout == b"" and out.read_bytes() == want
    assert sorted(os.listdir(tmp_path)) == ["all.csv"]


def test_the_types_hold_for_a_typescript_caller(installed):
    if not shutil.which("tsc"):
        need("tsc", "install node-typescript (scripts/deps.sh web)")
    shutil.copy(os.path.join(HERE, "consumer.ts"), os.path.join(installed, "consumer.mts"))
    r = subprocess.run(["tsc", "--noEmit", "--strict", "--target", "es2022", "--module", "node16",
                        "--moduleResolution", "node16", "--lib", "es2022,dom", "consumer.mts"],
                       cwd=installed, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
