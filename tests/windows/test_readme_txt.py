"""Every command of README.txt (the Windows zip's) and the README's own
Windows lines, run under Wine as written, in a folder laid out as they
assume, each beside the Linux build's same run where one compares; the
ones that cannot run here say why. A command added to either and missing
here fails the test, as does one here that neither has any longer."""

import os
import pathlib
import re
import shutil
import sqlite3
import subprocess

import pytest

from test_windows_programs import LINUX_BUILD, SOURCE, WIN_BUILD, run, wine  # noqa: F401

README_TXT = SOURCE / "packaging/windows/README.txt.in"
README = SOURCE / "README.md"
PROGRAMS = ("varonel", "dravell", "varonel-export")

WINDOW = "opens the desktop edition's window; tests/desktop/windows runs it under Wine"

# "same": the Windows run's output and status are the Linux run's;
# "sql": as "same", and the SQL text loads into SQLite typed;
# ("skip", why).
COMMANDS = {
    r".\varonel-export --format=csv -o customers.csv CUSTOMER.MEM": "same",
    r".\varonel-export --format=csv -o all.csv -r .": "same",
    r".\dravell CUSTOMER": "same",
    "varonel CUSTOMER.MEM": ("skip", WINDOW),
    "dravell CUSTOMER": "same",
    r"dravell old\data.mem": "same",
    "dravell CUSTOMER > customer.txt": "same",
    "varonel-export CUSTOMER.MEM > customer.jsonl": "same",
    "varonel-export --format=csv -o customer.csv CUSTOMER.MEM": "same",
    "varonel-export --format=json --encoding=cp850 *.MEM": "same",
    "varonel-export -r --wide --format=csv -o table.csv .": "same",
    "varonel-export -r --format=sql -o vars.sql .": "sql",
    "varonel-export -l -r --name=CUST* .": "same",
}


def commands(text, indent):
    """The lines of text, indented by indent, that run one of the programs:
    the command alone (what follows two spaces is its description)."""
    found = []
    for line in text.splitlines():
        if not line.startswith(indent) or line.startswith(indent + " "):
            continue
        command = re.split(r"\s{2,}", line.strip())[0]
        words = command.split()
        program = words[0].removeprefix(".\\")
        if program in PROGRAMS and len(words) > 1:
            found.append(command)
    return found


def all_commands():
    return commands(README_TXT.read_text(), "  ") + commands(README.read_text(), "      ")


@pytest.fixture
def folder(tmp_path):
    for name in ("CUSTOMER.MEM", "ORDERS.mem"):
        shutil.copy(SOURCE / "examples/basic.mem", tmp_path / name)
    (tmp_path / "old").mkdir()
    shutil.copy(SOURCE / "examples/foxpro.mem", tmp_path / "old/data.mem")
    return tmp_path


def linux_form(command):
    """The same command for the Linux build: its path, the folder's slash, a
    pattern expanded as the Windows program expands it (in a folder list's
    order, any case)."""
    words = command.replace(">", " > ").split()
    words[0] = str(LINUX_BUILD / "app" / words[0].removeprefix(".\\"))
    return [w.replace("\\", "/") for w in words]


def expanded(words, cwd):
    out = []
    for w in words:
        if "*" in w and not w.startswith("-"):
            pattern = re.compile(re.escape(w).replace(r"\*", ".*") + "$", re.I)
            out.extend(sorted((p.name for p in cwd.iterdir() if pattern.match(p.name)), key=str.lower))
        else:
            out.append(w)
    return out


def run_both(wine, command, cwd):  # noqa: F811
    words = command.split()
    exe = WIN_BUILD / "app" / (words[0].removeprefix(".\\") + ".exe")
    linux = expanded(linux_form(command), cwd)
    args, out_file = words[1:], None
    if ">" in args:
        out_file = args[args.index(">") + 1]
        args = args[: args.index(">")]
        linux = linux[: linux.index(">")]
    outputs = []
    for argv, env in (([ "wine", exe, *args], wine), (linux, None)):
        if out_file:
            with open(cwd / out_file, "wb") as f:
                r = run(argv, cwd, stdout=f, env=env)
            outputs.append((r[0], (cwd / out_file).read_bytes(), r[2]))
        else:
            r = run(argv, cwd, env=env)
            written = [cwd / w for w in args if (cwd / w).suffix in (".csv", ".sql") and (cwd / w).exists()]
            outputs.append((r[0], r[1] + b"".join(p.read_bytes() for p in written), r[2]))
    # A path typed with a backslash is shown as typed.
    for w in args:
        if "\\" in w:
            outputs[0] = (outputs[0][0], outputs[0][1].replace(w.encode(), w.replace("\\", "/").encode()),
                          outputs[0][2])
    return outputs


def test_every_windows_command(wine, folder):  # noqa: F811
    found = all_commands()
    missing = [c for c in found if c not in COMMANDS]
    assert not missing, "Windows commands this test does not know:\n" + "\n".join(missing)
    stale = [c for c in COMMANDS if c not in found]
    assert not stale, "commands here that neither README has any longer:\n" + "\n".join(stale)
    for command in found:
        action = COMMANDS[command]
        if isinstance(action, tuple):
            continue
        windows, linux = run_both(wine, command, folder)
        assert windows[0] == 0, (command, windows[2])
        assert windows == linux, command
        assert windows[1], command
        if action == "sql":
            db = sqlite3.connect(":memory:")
            db.executescript((folder / "vars.sql").read_text())
            assert db.execute("SELECT count(*) FROM files").fetchone()[0] == 3
            assert db.execute("SELECT typeof(value) FROM variables WHERE name = 'BALANCE' LIMIT 1").fetchone() == ("real",)


def test_csv_has_crlf_line_ends_and_the_rest_lf(wine, folder):  # noqa: F811
    # What README.txt says of the line ends.
    exe = WIN_BUILD / "app/varonel-export.exe"
    for fmt, end in (("csv", b"\r\n"), ("jsonl", b"\n"), ("sql", b"\n")):
        code, out, _ = run(["wine", exe, f"--format={fmt}", "CUSTOMER.MEM"], folder, env=wine)
        assert code == 0
        lines = out.split(b"\n")[:-1]
        assert lines and all(line.endswith(b"\r") == (end == b"\r\n") for line in lines), fmt
    # and that this build has no SQLite of its own.
    code, _, err = run(["wine", exe, "--format=sqlite", "-o", "x.db", "CUSTOMER.MEM"], folder, env=wine)
    assert code == 2 and b"--format=sql" in err
