"""The Windows programs as users run them, under Wine, beside the Linux build.

Every run of dravell.exe or varonel-export.exe is compared with the same run
of the Linux build's dravell or varonel-export: the same bytes on standard
output, the same exit code, and the same message on standard error (whose
line ends Windows writes as CRLF). Keys come through a real Wine console: a
small driver program (console_driver.c) writes them into the console's input
once the page is out, and the Linux build is given the same keys on a pipe
at the same points.

Run by scripts/test.sh after the dev and windows builds:
    VARONEL_WINDOWS_BUILD=build/windows VARONEL_LINUX_BUILD=build/dev \\
        python3 -m pytest tests/windows
Without Wine or the cross compiler the tests skip, saying why; under CI
(CI set) they fail instead.
"""

import fcntl
import fnmatch
import os
import pathlib
import pty
import re
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import zipfile

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
WIN_BUILD = pathlib.Path(os.environ.get("VARONEL_WINDOWS_BUILD", SOURCE / "build/windows")).resolve()
LINUX_BUILD = pathlib.Path(os.environ.get("VARONEL_LINUX_BUILD", SOURCE / "build/dev")).resolve()
CC = "x86_64-w64-mingw32-gcc-posix"
OBJDUMP = "x86_64-w64-mingw32-objdump"

# Each as a name relative to the working folder: the examples, and the
# samples of real files in samples/.
SAMPLES = [p.name for p in sorted(SOURCE.glob("examples/*.mem"))] + \
    ["samples/" + p.name for p in sorted((SOURCE / "tests/data").glob("*.mem"))]

# What every Windows has: the programs may import nothing else.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "shell32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
               "ntdll.dll", "ws2_32.dll", "bcrypt.dll"}


def missing(what):
    if os.environ.get("CI"):
        pytest.fail(f"{what} (required under CI)")
    pytest.skip(what)


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(varonel VERSION ([0-9.]+)", text).group(1)


@pytest.fixture(scope="session")
def wine():
    """A Wine prefix of its own, started once, headless; its server kept
    running between the runs so that each starts in a fraction of a second."""
    for tool in ("wine", "wineboot", "wineserver"):
        if not shutil.which(tool):
            missing(f"{tool} is not installed")
    for exe in ("dravell.exe", "varonel-export.exe"):
        if not (WIN_BUILD / "app" / exe).exists():
            missing(f"no {exe} in {WIN_BUILD}/app: build the windows preset first")
    if not (LINUX_BUILD / "app/dravell").exists():
        missing(f"no Linux build in {LINUX_BUILD}")
    prefix = tempfile.mkdtemp(prefix="varonel-wine-")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    subprocess.run(["wineserver", "-p"], env=env, check=True)
    subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=240)
    yield env
    subprocess.run(["wineserver", "-k"], env=env)
    shutil.rmtree(prefix, ignore_errors=True)


def run(cmd, cwd, stdin=b"", stdout=None, env=None, timeout=60):
    """Runs cmd; returns (exit code, standard output, standard error with
    CRLF as LF)."""
    p = subprocess.run(cmd, cwd=cwd, input=stdin if stdout is None else None,
                       stdin=None if stdout is None else subprocess.DEVNULL,
                       stdout=stdout or subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                       timeout=timeout)
    return p.returncode, p.stdout, p.stderr.replace(b"\r\n", b"\n")


def both(wine, name, args, cwd, stdin=b"", stdout_file=None):
    """The same run of the Windows program under Wine and of the Linux one."""
    exe = WIN_BUILD / "app" / f"{name}.exe"
    if stdout_file:
        with open(stdout_file, "wb") as f:
            w = run(["wine", exe, *args], cwd, stdout=f, env=wine)
        with open(stdout_file, "wb") as f:
            l = run([LINUX_BUILD / "app" / name, *args], cwd, stdout=f)
        return w, l
    w = run(["wine", exe, *args], cwd, stdin, env=wine)
    l = run([LINUX_BUILD / "app" / name, *args], cwd, stdin)
    return w, l


@pytest.fixture
def workdir(tmp_path):
    (tmp_path / "samples").mkdir()
    for name in SAMPLES:
        shutil.copy(SOURCE / ("tests/data/" + name[8:] if name.startswith("samples/") else
                              "examples/" + name), tmp_path / name)
    return tmp_path


# --- Keys through the console ---------------------------------------------
# First in the file: under Wine, a console started after a program run on
# pipes waits seconds for the console of the last to go.

@pytest.fixture(scope="session")
def console_driver(wine, tmp_path_factory):
    if not shutil.which(CC):
        missing(f"{CC} is not installed")
    exe = tmp_path_factory.mktemp("driver") / "console_driver.exe"
    subprocess.run([CC, "-O2", "-Wall", "-Wextra", "-Werror", "-o", exe,
                    SOURCE / "tests/windows/console_driver.c"], check=True)
    return exe


def on_pty(argv, cwd, env, timeout=60):
    """Runs argv with a pseudo-terminal as its standard input and output.
    Returns its status, what it showed on the terminal, and its standard
    error."""
    master, slave = pty.openpty()
    p = subprocess.Popen(argv, cwd=cwd, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                         env=env, start_new_session=True)
    os.close(slave)
    screen = b""
    end = time.monotonic() + timeout
    while p.poll() is None and time.monotonic() < end:
        if select.select([master], [], [], 0.05)[0]:
            try:
                screen += os.read(master, 65536)
            except OSError:
                break
    if p.poll() is None:
        p.kill()
    p.wait()
    os.close(master)
    return p.returncode, screen, p.stderr.read()


def on_console(wine, driver, cwd, args, timeout=60):
    """Runs the driver in a Wine console on a pseudo-terminal. Returns the
    driver's report, what dravell wrote to its standard output, and what the
    console showed on the terminal."""
    out_name = "console-out.txt"
    code, screen, err = on_pty(["wine", driver, out_name, WIN_BUILD / "app/dravell.exe", *args],
                               cwd, wine, timeout)
    err = err.decode(errors="replace")
    assert code == 0, err
    report = re.search(r"exit=(\d+) restored=(\d)", err)
    assert report, err
    return report, (cwd / out_name).read_bytes(), screen


KEY_BYTES = {"x": b"x", "y": b"y", "pgup": b"\x1b[5~", "up": b"\x1b[A", "home": b"\x1b[H",
             "ctrl-c": b"\x03"}


def linux_with_keys(cwd, name, steps):
    """The Linux build, its keys on a pipe at the same points: a key after
    the output holds the given number of lines; keys before the first
    number are in the pipe before it starts."""
    read_end, write_end = os.pipe()
    ahead = 0
    while ahead < len(steps) and not isinstance(steps[ahead], int):
        os.write(write_end, KEY_BYTES[steps[ahead]])
        ahead += 1
    p = subprocess.Popen([LINUX_BUILD / "app/dravell", name], cwd=cwd, stdin=read_end,
                         stdout=subprocess.PIPE)
    os.close(read_end)
    out = b""
    for step in steps[ahead:]:
        if isinstance(step, int):
            while out.count(b"\n") < step:
                chunk = os.read(p.stdout.fileno(), 65536)
                if not chunk:
                    break
                out += chunk
        else:
            os.write(write_end, KEY_BYTES[step])
    while chunk := os.read(p.stdout.fileno(), 65536):
        out += chunk
    os.close(write_end)
    return p.wait(), out


# The page wait is reached when 34 lines are out (the banner, the file's
# name and 25 entries; the line end of the last comes with the next line);
# each page after adds 25.
@pytest.mark.parametrize("steps", [
    [34, "x", 59, "pgup", 84, "home", 109, "x", 134, "up", 159, "ctrl-c"],
    ["x", "y", "x", 34, "ctrl-c"],   # typed ahead: used up while the page prints
    [34, "ctrl-c"],
    [34, "x", 59, "x"],              # the last page: the end, no wait
], ids=["paging", "typed-ahead", "ctrl-c", "to-the-end"])
def test_keys_from_the_console(wine, console_driver, workdir, steps):
    report, listing, screen = on_console(wine, console_driver, workdir,
                                         ["pages.mem", *map(str, steps)])
    code, expected = linux_with_keys(workdir, "pages.mem", steps)
    assert listing == expected
    assert int(report.group(1)) == code == 0
    assert report.group(2) == "1", "the console's input mode was not restored"
    if "pgup" in steps:
        # The screen was cleared on the console, not in the output.
        assert b"\x1b[2J" in screen and b"\x1b" not in listing


def on_terminal(cmd, cwd, env=None, timeout=60):
    """cmd on a pseudo-terminal that is its controlling terminal, as in a
    terminal window; Ctrl-C typed (as the byte) once the first page waits.
    Returns the exit code and the screen's text without its control
    sequences and carriage returns."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def controlling_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    p = subprocess.Popen(cmd, cwd=cwd, stdin=slave, stdout=slave, stderr=slave, env=env,
                         preexec_fn=controlling_terminal)
    os.close(slave)
    screen, typed = b"", False
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready = select.select([master], [], [], 0.05)[0]
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            screen += chunk
        if not typed and b"ITEM25" in screen:
            time.sleep(0.5)  # the program is at its wait
            os.write(master, b"\x03")
            typed = True
        if p.poll() is not None and not ready:
            break
    if p.poll() is None:
        p.kill()
    os.close(master)
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", screen).replace(b"\r", b"")
    return p.wait(), text


def test_ctrl_c_on_a_terminal(wine, workdir):
    """Under Wine on a terminal, Ctrl-C reaches the program as a console
    event, not as the key (Wine leaves the terminal's signals on): it ends
    the listing as the key does, with the final line end, as on Linux."""
    code, screen = on_terminal(["wine", WIN_BUILD / "app/dravell.exe", "pages.mem"], workdir, wine)
    linux_code, linux_screen = on_terminal([LINUX_BUILD / "app/dravell", "pages.mem"], workdir)
    assert code == linux_code == 0
    assert linux_screen.endswith(b"ITEM25      ( N,   8)  25\n")
    assert screen.endswith(b"ITEM25      ( N,   8)  25\n"), screen[-200:]


# --- The listing -----------------------------------------------------------

@pytest.mark.parametrize("sample", SAMPLES)
@pytest.mark.parametrize("keys", [b"", b"\n" * 100000], ids=["first-page", "whole-file"])
def test_listing_is_the_linux_listing(wine, workdir, sample, keys):
    windows, linux = both(wine, "dravell", [sample], workdir, keys)
    assert windows == linux
    assert windows[0] == 0 and windows[1].count(b"\n") > 10


def test_names_opened_as_on_linux(wine, workdir):
    shutil.copy(workdir / "basic.mem", workdir / "Kölner.mem")
    shutil.copy(workdir / "basic.mem", workdir / "ANNUAL.MEM")
    # A name beyond ASCII, a name without its extension, a name in another
    # case than the file's.
    for args in (["Kölner.mem"], ["Kölner"], ["basic"], ["annual.mem"], ["Annual"]):
        windows, linux = both(wine, "dravell", args, workdir)
        assert windows == linux, args
        assert windows[0] == 0 and b"( L,   1)" in windows[1], args
    assert b"File : K<C3><B6>lner.mem" in both(wine, "dravell", ["Kölner.mem"], workdir)[0][1]


@pytest.mark.parametrize("args", [
    [],                                   # no file: the usage text
    ["basic.mem", "pages.mem"],           # more than one
    ["missing.mem"],                      # a file that is not there
    ["missing"],                          # nor with .MEM added
    ["dir"],                              # a directory
    ["a\x1b[31m\x07b\x9b2J.mem"],         # ESC, BEL and CSI in the name: shown as <HH>
    ["--version"],
], ids=["usage", "two-files", "missing", "missing-no-ext", "directory", "hostile-name", "version"])
def test_errors_as_on_linux(wine, workdir, args):
    (workdir / "dir").mkdir()
    windows, linux = both(wine, "dravell", args, workdir)
    assert windows == linux
    assert not re.search(rb"[\x00-\x09\x0b-\x1f\x7f-\xff]", windows[1] + windows[2])


def test_a_failed_write_is_an_error(wine, workdir):
    if not os.path.exists("/dev/full"):
        missing("no /dev/full")
    with open("/dev/full", "wb") as full:
        code, _, err = run(["wine", WIN_BUILD / "app/dravell.exe", "pages.mem"], workdir,
                           stdout=full, env=wine)
    assert code == 1
    assert err.startswith(b"dravell: write error: ") and err.count(b"\n") == 1, err


def test_a_reader_that_goes_ends_it_quietly(wine, workdir):
    """Output to a pipe whose reader has gone, as with head: no message on
    either; status 1 on Windows, where Linux ends by SIGPIPE."""
    (workdir / "many.txt").write_text("".join(f"N N{i} {i}\n" for i in range(3000)))
    subprocess.run([LINUX_BUILD / "tools/memgen", workdir / "many.txt", workdir / "many.mem"],
                   check=True)
    results = []
    for cmd in (["wine", WIN_BUILD / "app/dravell.exe"], [LINUX_BUILD / "app/dravell"]):
        p = subprocess.Popen([*cmd, "many.mem"], cwd=workdir, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=wine if cmd[0] == "wine" else None)
        p.stdin.write(b"\n" * 1000)  # every page
        p.stdin.close()
        p.stdout.read(100)
        p.stdout.close()
        results.append((p.wait(timeout=60), p.stderr.read()))
    assert results[0] == (1, b"")
    assert results[1] in ((1, b""), (-13, b""))


# --- The export ------------------------------------------------------------

@pytest.mark.parametrize("fmt", ["jsonl", "json", "csv"])
def test_export_is_the_linux_export(wine, workdir, fmt):
    names = SAMPLES
    for args in ([f"--format={fmt}", n] for n in names):
        windows, linux = both(wine, "varonel-export", args, workdir)
        assert windows == linux, args
        assert windows[0] == 0 and windows[1]
    windows, linux = both(wine, "varonel-export", [f"--format={fmt}", *names], workdir)
    assert windows == linux


@pytest.mark.parametrize("encoding", ["cp437", "cp850", "cp852", "cp866", "latin1"])
def test_export_code_pages_as_on_linux(wine, workdir, encoding):
    windows, linux = both(wine, "varonel-export", [f"--encoding={encoding}", "types.mem",
                                                   "samples/long.mem"], workdir)
    assert windows == linux


def test_export_to_a_file_replaces_it_whole(wine, workdir):
    (workdir / "out.csv").write_bytes(b"old")
    args = ["--format=csv", "-o", "out.csv", "basic.mem", "types.mem"]
    windows = run(["wine", WIN_BUILD / "app/varonel-export.exe", *args], workdir, env=wine)
    written = (workdir / "out.csv").read_bytes()
    (workdir / "out.csv").write_bytes(b"old")
    linux = run([LINUX_BUILD / "app/varonel-export", *args], workdir)
    assert windows == linux and windows[0] == 0
    assert written == (workdir / "out.csv").read_bytes() and written.startswith(b"file,")
    assert not list(workdir.glob(".varonel-export-*"))


@pytest.mark.parametrize("args,status", [
    (["missing.mem"], 1),
    (["basic.mem", "missing.mem", "types.mem"], 1),
    (["--format=xml", "basic.mem"], 2),
    (["--encoding=nosuch", "basic.mem"], 2),
    ([], 2),
    (["-o", "no/such/dir/out.json", "basic.mem"], 1),
    (["-o", "basic.mem", "basic.mem"], 1),
], ids=["missing", "one-missing", "format", "encoding", "no-file", "unwritable", "output-is-input"])
def test_export_errors_as_on_linux(wine, workdir, args, status):
    windows, linux = both(wine, "varonel-export", args, workdir)
    assert windows == linux
    assert windows[0] == status


def test_export_to_a_device(wine, workdir):
    """-o NUL (in any case) is written directly, as /dev/null is on Linux:
    no temporary file beside it, no rename over a device."""
    for device in ("NUL", "nul"):
        code, out, err = run(["wine", WIN_BUILD / "app/varonel-export.exe", "-o", device, "basic.mem",
                              "pages.mem"], workdir, env=wine)
        assert (code, out, err) == (0, b"", b""), device
    assert not list(workdir.glob(".varonel-export-*"))


def test_export_to_the_console(wine, workdir):
    """-o CON on a terminal (Wine has a console there): the lines on it."""
    code, screen, err = on_pty(["wine", WIN_BUILD / "app/varonel-export.exe", "-o", "CON",
                                "basic.mem"], workdir, wine)
    assert code == 0, err
    # (Within the console's first 80 columns of each line.)
    assert b'{"file":"basic.mem","offset":0,"name":"CUSTNAME"' in screen
    assert b'{"file":"basic.mem","offset":45,"name":"CUSTCODE"' in screen


@pytest.fixture
def three_files(workdir):
    """Three .MEM files whose order by bytes (B first) is not their order
    in a folder list (a, B, c), and files the patterns must not take."""
    folder = workdir / "three"
    folder.mkdir()
    for name, sample in (("a.MEM", "basic.mem"), ("B.MEM", "pages.mem"), ("c.mem", "timestamp.mem")):
        shutil.copy(workdir / sample, folder / name)
    (folder / "notes.txt").write_text("not a .MEM file")
    shutil.copy(workdir / "basic.mem", folder / "[1].dat")
    return folder


@pytest.mark.parametrize("args,expected,status", [
    (["*.MEM"], ["a.MEM", "B.MEM", "c.mem"], 0),
    (["?.mem"], ["a.MEM", "B.MEM", "c.mem"], 0),
    (["b*", "[*"], ["B.MEM", "[1].dat"], 0),
    (["..\\three\\?.Mem"], ["..\\three\\a.MEM", "..\\three\\B.MEM", "..\\three\\c.mem"], 0),
    # No match: said as typed, the other files exported all the same.
    (["x*.mem", "c.mem", "*.none"], ["x*.mem", "c.mem", "*.none"], 1),
], ids=["star", "question-mark", "bracket-literal", "with-folder", "no-match"])
def test_export_expands_wildcards(wine, three_files, args, expected, status):
    exe = WIN_BUILD / "app/varonel-export.exe"
    w = run(["wine", exe, "--format=csv", *args], three_files, env=wine)
    # The Linux build given the names the pattern stands for, in that order.
    l = run([LINUX_BUILD / "app/varonel-export", "--format=csv", *(e.replace("\\", "/") for e in expected)],
            three_files)
    assert w[0] == l[0] == status
    assert w[1] == l[1].replace(b"../three/", b"..\\three\\")
    assert w[2] == l[2]


@pytest.mark.parametrize("pattern", ["A*", "?.mem", "a.*", "zz*", "*.MEM"])
def test_dravell_takes_a_pattern_of_one_file(wine, three_files, pattern):
    w = run(["wine", WIN_BUILD / "app/dravell.exe", pattern], three_files, env=wine)
    matches = sorted(p.name for p in three_files.iterdir()
                     if fnmatch.fnmatch(p.name.lower(), pattern.lower()))
    if len(matches) > 1:
        assert w == (1, b"", f"dravell: {pattern} matches {len(matches)} files: name one of them\n".encode())
    else:
        # One file: listed as if named; none: the pattern's own error.
        assert w == run([LINUX_BUILD / "app/dravell", (matches or [pattern])[0]], three_files)
        assert w[0] == (0 if matches else 1)


def test_export_walks_a_directory_as_on_linux(wine, workdir):
    (workdir / "samples/deeper/Zed").mkdir(parents=True)
    shutil.copy(workdir / "basic.mem", workdir / "samples/deeper/Zed/LAST.MEM")
    shutil.copy(workdir / "types.mem", workdir / "samples/deeper/a.mem")
    (workdir / "samples/deeper/notes.txt").write_text("not a .MEM file")
    windows, linux = both(wine, "varonel-export", ["-r", "samples"], workdir)
    assert windows == linux
    assert windows[1].count(b'"file":') > 10 and b"samples/deeper/Zed/LAST.MEM" in windows[1]


def test_export_write_error(wine, workdir):
    if not os.path.exists("/dev/full"):
        missing("no /dev/full")
    with open("/dev/full", "wb") as full:
        code, _, err = run(["wine", WIN_BUILD / "app/varonel-export.exe", "samples/long.mem"], workdir,
                           stdout=full, env=wine)
    assert code == 1
    assert err.startswith(b"varonel-export: write error: "), err


def test_export_non_ascii_name(wine, workdir):
    shutil.copy(workdir / "basic.mem", workdir / "Kölner.mem")
    windows, linux = both(wine, "varonel-export", ["Kölner"], workdir)
    assert windows == linux
    assert b'"file":"K\xc3\xb6lner.MEM"' in windows[1].replace(b" ", b"") or \
        b'"file":"K\xc3\xb6lner' in windows[1].replace(b" ", b"")


# --- What is shipped -------------------------------------------------------

def zip_path():
    return WIN_BUILD / f"varonel-{project_version()}-windows-x64.zip"


def web_page_given():
    """The browser page the windows build was given for its zip, or None."""
    cache = (WIN_BUILD / "CMakeCache.txt").read_text(errors="replace")
    m = re.search(r"^VARONEL_WEB_PAGE:[A-Z]+=(.+)$", cache, re.M)
    return pathlib.Path(m.group(1)) if m else None


def test_zip_contents():
    if not zip_path().exists():
        missing(f"no {zip_path().name}: build the windows preset first")
    top = f"varonel-{project_version()}-windows-x64/"
    with zipfile.ZipFile(zip_path()) as z:
        names = sorted(n for n in z.namelist() if not n.endswith("/"))
        expected = ["dravell.exe", "LICENSE.txt", "README.txt", "varonel-export.exe", "varonel.exe",
                    "include/varonel.h", "varonel.dll", "varonel.dll.a"]
        page = web_page_given()
        if page:
            expected.append("varonel.html")
        assert names == sorted(top + n for n in expected)
        if page:
            assert z.read(top + "varonel.html") == page.read_bytes()
        for text in ("README.txt", "LICENSE.txt"):
            data = z.read(top + text)
            assert data.count(b"\n") > 5 and data.count(b"\n") == data.count(b"\r\n"), text
        assert z.read(top + "dravell.exe") == z.read(top + "varonel-export.exe")
        assert b"MIT License" in z.read(top + "LICENSE.txt")
        assert z.read(top + "include/varonel.h") == (SOURCE / "libvaronel/include/varonel.h").read_bytes()


@pytest.mark.parametrize("exe", ["app/dravell.exe", "app/varonel-export.exe", "app/varonel.exe",
                                 "libvaronel/varonel.dll"])
def test_imports_are_system_dlls_only(exe):
    path = WIN_BUILD / exe
    if not path.exists():
        missing(f"no {exe} in {WIN_BUILD}")
    if not shutil.which(OBJDUMP):
        missing(f"{OBJDUMP} is not installed")
    dump = subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True, text=True).stdout
    imported = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
    assert imported and imported <= SYSTEM_DLLS, imported - SYSTEM_DLLS
    # The desktop edition gets no console; the console programs do.
    if exe.endswith(".exe"):
        gui = exe.endswith("/varonel.exe")
        assert ("(Windows GUI)" if gui else "(Windows CUI)") in dump


# --- The library from a C program -----------------------------------------

@pytest.fixture(scope="session")
def dll_clients(wine, tmp_path_factory):
    """dll_client.c built twice: for Windows against the zip's header and
    import library (run beside the zip's varonel.dll), and for Linux against
    the Linux build's libvaronel.so."""
    for tool in (CC, "cc"):
        if not shutil.which(tool):
            missing(f"{tool} is not installed")
    if not zip_path().exists():
        missing(f"no {zip_path().name}: build the windows preset first")
    work = tmp_path_factory.mktemp("dll")
    with zipfile.ZipFile(zip_path()) as z:
        z.extractall(work)
    unpacked = work / f"varonel-{project_version()}-windows-x64"
    source = SOURCE / "tests/windows/dll_client.c"
    windows = unpacked / "dll_client.exe"
    subprocess.run([CC, "-O2", "-Wall", "-Wextra", "-Werror", "-I", unpacked / "include", "-o",
                    windows, source, unpacked / "varonel.dll.a"], check=True)
    linux = work / "dll_client"
    lib = next(LINUX_BUILD.glob("libvaronel/libvaronel.so*"), None)
    if lib is None:
        missing(f"no libvaronel.so in {LINUX_BUILD}/libvaronel")
    subprocess.run(["cc", "-O2", "-Wall", "-Wextra", "-Werror", "-I", SOURCE / "libvaronel/include",
                    "-o", linux, source, lib.parent / "libvaronel.so",
                    f"-Wl,-rpath,{lib.parent}"], check=True)
    return windows, linux


@pytest.mark.parametrize("args", [[s] for s in SAMPLES] + [
    ["types.mem", "cp850"], ["types.mem", "latin1"],
    ["types.mem", "cp1250"],         # through the system: MultiByteToWideChar, iconv
    ["types.mem", "CP1251"],
    ["types.mem", "cp99999"],        # no such code page
    ["basic"],                       # .MEM added
    ["missing.mem"],
], ids=lambda a: "-".join(a))
def test_library_from_c_as_on_linux(wine, dll_clients, workdir, args):
    windows, linux = dll_clients
    w = run(["wine", windows, *args], workdir, env=wine)
    l = run([linux, *args], workdir)
    assert w == l
    assert w[1].startswith(b"version ")
