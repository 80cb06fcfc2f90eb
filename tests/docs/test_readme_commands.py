"""Every command of the README, run as a user would run it, in the README's
order, in a folder laid out as its examples assume (old-backup/, CUSTOMER.MEM,
backup.zip ...): the commands that can run here are run and their answers
checked (the SQLite recipes by type); the ones that cannot say why. A
command added to the README and missing here, or one here that the README
no longer has, fails the test: the two cannot drift apart."""

import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
README = SOURCE / "README.md"
APP = pathlib.Path(os.environ["VARONEL_APP_DIR"])
TOOLS = pathlib.Path(os.environ["VARONEL_TOOLS_DIR"])

# Why a command is not run by this test.
BUILDS = "builds the whole tree; CI runs it, and this test is part of what it runs"
INSTALLS = "installs system packages with sudo apt-get; the package tests install the same .deb files"
DESKTOP = "changes the user's desktop databases; the package tests check the files it reads"
BROWSER = "opens a browser on a desktop; tests/web runs the page in headless Chromium"
VENV = "a venv and pip, as scripts/python_test.sh does them step for step"
INSTALLED = "needs libvaronel-dev installed; the package tests compile against it"
NPM = "needs the npm package that scripts/package.sh makes (build/package/varonel-*.tgz)"
WINDOWS = "a Windows command: tests/windows/test_readme_txt.py runs it under Wine"


def expect(want):
    """A check: the command's standard output is exactly want."""
    def check(out, run):
        assert out == want
    return check


def typed_max(out, run):
    # As text, '96.25' would be the largest; the database has numbers.
    assert out == "8932.28\n"
    assert run('sqlite3 vars.db "SELECT typeof(max(value)) FROM variables WHERE name = \'BALANCE\'"') == "real\n"


def typed_date(out, run):
    assert out == "old-backup/A.MEM|Smith, J\n"
    assert run('sqlite3 vars.db "SELECT typeof(PAID) FROM wide WHERE PAID IS NOT NULL LIMIT 1"') == "text\n"


def listed(out, run):
    assert "CUSTNAME    ( C,  12)  Smith & Sons" in out


def described(out, run):
    # pandas read the table: the balance column is numeric.
    assert "BALANCE" in out and "mean" in out


# Every command line of the README: ("run", check or None), ("skip", why),
# or ("shown", command): a line of output the README shows for command.
COMMANDS = {
    "bash scripts/package.sh       # builds every package into build/package/, and lists them": ("skip", BUILDS),
    "sudo apt-get install ./build/package/varonel-console_*.deb                              # a server": ("skip", INSTALLS),
    "sudo apt-get install ./build/package/varonel-console_*.deb ./build/package/varonel_*.deb  # a desktop": ("skip", INSTALLS),
    "bash scripts/run-sample.sh             # the programs, the desktop edition too": ("skip", "builds the programs; CI runs it from a fresh copy of the sources"),
    "bash scripts/run-sample.sh --console   # the console edition, the export and the library alone": ("skip", "builds the programs; CI runs it from a fresh copy of the sources"),
    "bash scripts/test.sh": ("skip", BUILDS),
    "update-mime-database ~/.local/share/mime": ("skip", DESKTOP),
    "update-desktop-database ~/.local/share/applications": ("skip", DESKTOP),
    "varonel CUSTOMER.MEM": ("skip", WINDOWS),
    "dravell CUSTOMER": ("skip", WINDOWS),
    "varonel-export --format=csv -o customer.csv CUSTOMER.MEM": ("skip", WINDOWS),
    "dravell CUSTOMER          # opens CUSTOMER.MEM": ("run", listed),
    "dravell old/data.mem": ("run", listed),
    "dravell CUSTOMER > customer.txt": ("run", lambda out, run: listed(pathlib.Path("customer.txt").read_text(), run)),
    "CUSTNAME    ( C,  12)  Smith & Sons": ("shown", "dravell examples/basic.mem"),
    "BALANCE     ( N,   8)  1234.56": ("shown", "dravell examples/basic.mem"),
    "LASTORDER   ( D,   8)  2024/01/01": ("shown", "dravell examples/basic.mem"),
    "ACTIVE      ( L,   1)  .T.": ("shown", "dravell examples/basic.mem"),
    "PACURRENCY  ( Y, 21.4)  40.2090": ("shown", "dravell examples/visual.mem"),
    'PABROWSEPROD  ( H,  55)  codbrow=1;colwidth=120,80,80;order=code;filter="active"':
        ("shown", "dravell examples/visual.mem"),
    "PAARRAY[1]  ( 0,  1.0)  .NULL.": ("shown", "dravell examples/visual.mem"),
    "npm install ./build/package/varonel-*.tgz": ("skip", NPM),
    "npx varonel-export --format=csv CUSTOMER.MEM": ("skip", NPM),
    "$ varonel-export --compare monday/POS.MEM tuesday/POS.MEM": ("run", None),
    "$ varonel-export examples/basic.mem | jq -r 'select(.type == \"D\") | \"\\(.name) = \\(.value)\"'":
        ("run", expect("LASTORDER = 2024-01-01\nFIRSTORDER = 1990-01-01\nNEXTVISIT = null\n")),
    "varonel-export -r --format=sqlite -o vars.db old-backup/": ("run", None),
    "sqlite3 vars.db \"SELECT max(value) FROM variables WHERE name = 'BALANCE'\"": ("run", typed_max),
    "sqlite3 vars.db \"SELECT file, CUSTNAME FROM wide WHERE PAID >= '2020-01-01'\"": ("run", typed_date),
    "varonel-export -l -r --name='CUST*' old-backup/": ("run", expect("old-backup/2019/b.mem\nold-backup/A.MEM\n")),
    "varonel-export -r --wide --format=csv --bom -o customers.csv old-backup/": ("run", None),
    "python3 -c 'import pandas; print(pandas.read_csv(\"customers.csv\").describe())'": ("run", described),
    "xdg-open /usr/share/varonel/varonel.html    # installed by varonel-console": ("skip", BROWSER),
    "xdg-open build/web/web/varonel.html         # after cmake --workflow --preset web": ("skip", BROWSER),
    "cmake --workflow --preset web": ("skip", BUILDS),
    "bash scripts/test.sh                 # everything, as CI runs it (FUZZ_SECONDS=0 skips fuzzing)": ("skip", BUILDS),
    "ctest --preset dev                   # after cmake --preset dev && cmake --build --preset dev": ("skip", BUILDS),
    "ctest --preset asan                  # AddressSanitizer and UndefinedBehaviorSanitizer build": ("skip", BUILDS),
    "bash scripts/fuzz.sh 300             # every libFuzzer target for 300 s (clang)": ("skip", "fuzzes for minutes; scripts/test.sh runs a short round"),
    "bash scripts/fuzz.sh --long          # an hour each, before a release": ("skip", "fuzzes for hours, before a release"),
    "cc list.c $(pkg-config --cflags --libs varonel)     # or find_package(Varonel 1.0) in CMake": ("skip", INSTALLED),
    "sudo apt-get install ./build/package/python3-varonel_*.deb": ("skip", INSTALLS),
    "sudo apt-get install g++ python3-venv python3-pybind11 python3-setuptools": ("skip", INSTALLS),
    "python3 -m venv --system-site-packages ~/varonel-venv": ("skip", VENV),
    "~/varonel-venv/bin/pip install --no-build-isolation ./python": ("skip", VENV),
    "python3 -m build --no-isolation --wheel ./python    # python/dist/varonel-*.whl": ("skip", VENV),
    "python3 -m venv ~/plain && ~/plain/bin/pip install python/dist/varonel-*.whl": ("skip", VENV),
    "build/programs/tools/memgen my.txt my.mem   # the format is described in tools/memgen.h": ("run", None),
    "build/programs/tools/memlist my.mem         # both line forms of every entry":
        ("run", lambda out, run: "NOTE" in out),
}


def readme_blocks(text):
    """The README's indented blocks, each a list of its lines (indent off)."""
    blocks, block = [], []
    for line in text.splitlines() + [""]:
        if line.startswith("    ") and line.strip():
            block.append(line.strip())
        elif block:
            blocks.append(block)
            block = []
    return blocks


SHOWN = {}  # a "$ " command's output as the README shows it


def commands_and_sessions(text):
    """The shell lines of every block (a block of "$ " lines: those, the
    lines after one its output, kept in SHOWN), and the Python sessions
    (">>> " blocks): lists of (statement, output shown or None)."""
    shell, sessions = [], []
    for block in readme_blocks(text):
        if block[0].startswith(">>> "):
            session = []
            for line in block:
                if line.startswith(">>> "):
                    session.append([line[4:], None])
                else:
                    session[-1][1] = line
            sessions.append(session)
        elif block[0].startswith("$ "):
            for line in block:
                if line.startswith("$ "):
                    shell.append(line)
                    SHOWN[line] = ""
                else:
                    SHOWN[shell[-1]] += line + "\n"
        elif not block[0].startswith(("-", "|", "#")):
            shell.extend(block)
    return shell, sessions


@pytest.fixture
def folder(tmp_path, monkeypatch):
    """A folder as the README's commands assume, made with memgen."""
    memgen = TOOLS / "memgen"
    def make(path, description):
        path.parent.mkdir(parents=True, exist_ok=True)
        described = tmp_path / "described.txt"
        described.write_text(description)
        subprocess.run([memgen, described, path], check=True)
        described.unlink()
    make(tmp_path / "old-backup/A.MEM", 'C CUSTNAME "Smith, J"\nN BALANCE 96.25 dec=2\nD PAID 2459000\neof\n')
    make(tmp_path / "old-backup/2019/b.mem", 'C CUSTNAME "Jones"\nN BALANCE 8932.28 dec=2\nD PAID 2458000\neof\n')
    (tmp_path / "examples").symlink_to(SOURCE / "examples")
    shutil.copy(SOURCE / "examples/basic.mem", tmp_path / "CUSTOMER.MEM")
    (tmp_path / "old").mkdir()
    shutil.copy(SOURCE / "examples/basic.mem", tmp_path / "old/data.mem")
    (tmp_path / "backups").mkdir()
    shutil.copy(SOURCE / "examples/basic.mem", tmp_path / "backups/a.mem")
    with zipfile.ZipFile(tmp_path / "backup.zip", "w") as z:
        z.write(SOURCE / "examples/basic.mem", "DATA/CUSTOMER.MEM")
    (tmp_path / "my.txt").write_text('C NOTE "made by hand"\neof\n')
    # Two backups of a point of sale, and its saved screen.
    make(tmp_path / "monday/POS.MEM", 'N NTOTAL 1250.5 dec=1\nC CSCREEN repeat=4000 "A\\x1F"\neof\n')
    make(tmp_path / "tuesday/POS.MEM",
         'N NTOTAL 1310 dec=1\nC CSCREEN repeat=4000 "A\\x1F"\nC CLASTUSER "MARY"\neof\n')
    shutil.copy(tmp_path / "monday/POS.MEM", tmp_path / "POS.MEM")
    # The README's build/programs/, here this build's own tools.
    (tmp_path / "build/programs").mkdir(parents=True)
    (tmp_path / "build/programs/tools").symlink_to(TOOLS)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def shell(line, env, statuses=(0,)):
    r = subprocess.run(["bash", "-c", line], env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=120)
    assert r.returncode in statuses, f"{line}: status {r.returncode}\n{r.stderr}"
    return r.stdout


def test_every_readme_command(folder):
    lines, _ = commands_and_sessions(README.read_text())
    missing = [l for l in lines if l not in COMMANDS]
    assert not missing, "README commands this test does not know (run, skip or shown):\n" + "\n".join(missing)
    stale = [c for c in COMMANDS if c not in lines]
    assert not stale, "commands here that the README no longer has:\n" + "\n".join(stale)
    # python3 is the interpreter this build is for, which has pandas.
    python = pathlib.Path(sys.executable).parent
    env = dict(os.environ, PATH=os.pathsep.join([str(APP), str(python), os.environ["PATH"]]),
               HOME=str(folder))
    run = lambda line: shell(line, env)
    outputs = {}
    for line in lines:
        kind, what = COMMANDS[line]
        if kind == "skip":
            continue
        if kind == "shown":
            if what not in outputs:
                outputs[what] = run(what)
            assert line in outputs[what].splitlines(), f"{what} shows no line {line!r}"
            continue
        if line.startswith("$ "):
            out = shell(line[2:], env, statuses=(0, 1))  # --compare's 1: different
            assert out == SHOWN[line], line
        else:
            out = run(line)
        if what:
            what(out, run)


def test_readme_python_sessions(folder):
    import varonel

    _, sessions = commands_and_sessions(README.read_text())
    assert sessions
    for session in sessions:
        namespace = {}
        for statement, shown in session:
            try:
                value = eval(compile(statement, "README.md", "eval"), namespace)
            except SyntaxError:  # a statement, not an expression
                exec(compile(statement, "README.md", "exec"), namespace)
                value = None
            if shown is not None:
                assert repr(value) == shown, statement
    frame = varonel.to_dataframe("backup.zip")
    assert list(frame["file"].unique()) == ["backup.zip/DATA/CUSTOMER.MEM"]
