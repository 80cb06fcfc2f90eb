"""The browser page as a user meets it: varonel.html opened from disk in
headless chromium (and firefox-esr), files given through its file input,
its tables and downloads compared with what the native varonel-export
makes of the same files."""
import glob
import json
import math
import os
import random
import re
import subprocess
import tempfile
import time

import pytest

import browser

PAGE = os.environ.get("VARONEL_PAGE", "")
EXPORT = os.environ.get("VARONEL_EXPORT", "")
MEMGEN = os.environ.get("VARONEL_MEMGEN", "")
SOURCE = os.environ.get("VARONEL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SAMPLES = sorted(glob.glob(os.path.join(SOURCE, "tests", "data", "*.mem"))
                 + glob.glob(os.path.join(SOURCE, "examples", "*.mem")))


def need(what, reason):
    """Skips the tests for want of what, or fails under CI, where nothing may be missing."""
    if os.environ.get("CI"):
        pytest.fail("%s is missing under CI: %s" % (what, reason))
    pytest.skip("%s: %s" % (what, reason))


@pytest.fixture(scope="module")
def work():
    with tempfile.TemporaryDirectory(prefix="varonel-web-") as d:
        yield d


@pytest.fixture(scope="module")
def chrome(work):
    if not os.path.isfile(PAGE):
        need("varonel.html", "build it with cmake --workflow --preset web (looked for %s)" % PAGE)
    if not os.access(EXPORT, os.X_OK):
        need("varonel-export", "not built at %s" % EXPORT)
    prog = browser.missing("chromium", "chromedriver")
    if prog:
        need(prog, "install chromium and chromium-driver (scripts/deps.sh web)")
    try:
        import selenium  # noqa: F401
    except ImportError:
        need("selenium", "install python3-selenium (scripts/deps.sh web)")
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    driver = browser.chromium(downloads)
    driver.varonel_downloads = downloads
    yield driver
    browser.quit_chromium(driver)


def open_page(driver, encoding="cp437"):
    """The page loaded, its code page set to encoding (None: the page's own
    choice, auto): the tests compare with the export in that code page."""
    driver.get("file://" + os.path.abspath(PAGE))
    wait(driver, "document.body.dataset.ready === '1'")
    if encoding:
        from selenium.webdriver.support.ui import Select
        Select(driver.find_element("id", "encoding")).select_by_value(encoding)


def wait(driver, condition, timeout=30):
    deadline = time.monotonic() + timeout
    while not driver.execute_script("return " + condition):
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + condition)
        time.sleep(0.05)


def give(driver, *paths):
    """Chooses the files through the page's file input, as a user would."""
    before = driver.execute_script("return document.querySelectorAll('section.file').length")
    driver.find_element("id", "files").send_keys("\n".join(os.path.abspath(p) for p in paths))
    wait(driver, "document.querySelectorAll('section.file').length === %d" % (before + len(paths)))
    # A large file's rows after its first ones are made a batch at a time.
    wait(driver, "!Array.from(document.querySelectorAll('.count'), c => c.textContent).some(t => t.includes('reading'))")


# Every table's rows as shown, in the order shown: scrolled through page by
# page, since only the rows in view are in the document.
READ_TABLES = """
return Array.from(document.querySelectorAll('section.file')).map(s => {
  const sc = s.querySelector('.scroller');
  const rows = new Map();
  for (let top = 0; ; top += sc.clientHeight) {
    sc.scrollTop = top;
    sc.dispatchEvent(new Event('scroll'));
    for (const tr of sc.querySelectorAll('tbody tr:not(.spacer)'))
      rows.set(sc.scrollTop + ':' + tr.dataset.index, [Number(tr.dataset.index), Array.from(tr.cells, td => td.textContent)]);
    if (top >= sc.scrollHeight) break;
  }
  sc.scrollTop = 0;
  sc.dispatchEvent(new Event('scroll'));
  const seen = new Set(), out = [];
  for (const [key, row] of rows) if (!seen.has(row[0])) seen.add(row[0]), out.push(row);
  return {name: s.querySelector('h2').textContent,
          verdict: s.querySelector('.verdict').hidden ? '' : s.querySelector('.verdict').textContent,
          heads: Array.from(s.querySelectorAll('th'), th => th.textContent),
          rows: out};
});
"""


def tables(driver):
    return driver.execute_script(READ_TABLES)


def visible(text):
    """A text as the page must show it: control characters as <HH>, those
    that reorder, break or hide text as <U+HHHH>."""
    out = []
    for c in text:
        o = ord(c)
        if o < 0x20 or 0x7F <= o <= 0x9F:
            out.append("<%02X>" % o)
        elif (o == 0x061C or 0x200B <= o <= 0x200F or 0x2028 <= o <= 0x202E or 0x2060 <= o <= 0x2069
              or o == 0xFEFF or 0xE0000 <= o <= 0xE007F):
            out.append("<U+%04X>" % o)
        else:
            out.append(c)
    return "".join(out)


def native(path, fmt="jsonl", encoding="cp437"):
    """varonel-export's bytes for the file, named as the page names it (by its base name)."""
    return subprocess.run([EXPORT, "--format=" + fmt, "--encoding=" + encoding, os.path.basename(path)],
                          cwd=os.path.dirname(os.path.abspath(path)), capture_output=True, check=False).stdout


def native_warnings(path):
    return subprocess.run([EXPORT, os.path.basename(path)], cwd=os.path.dirname(os.path.abspath(path)),
                          capture_output=True, check=False).stderr.decode().splitlines()


def expected_rows(path, encoding="cp437"):
    return [json.loads(line) for line in native(path, "jsonl", encoding).decode().splitlines()]


SPECIAL = {"nan": "NaN", "inf": "infinity", "-inf": "-infinity", "out_of_range": "day out of range"}


def check_row(o, cells, where):
    name, typ, length, width, decimals, value = cells
    # An array's element by its index: NAME[i] or NAME[row,column].
    assert name == visible(o["name"]) + ("[%s]" % ",".join(map(str, o["index"])) if "index" in o else ""), where
    assert typ == visible(o["type"]), where
    assert length == str(o["length"]), where
    assert width == ("" if o["width"] is None else str(o["width"])), where
    assert decimals == ("" if o["decimals"] is None else str(o["decimals"])), where
    v = o["value"]
    if isinstance(v, bool):
        assert value == (".T." if v else ".F."), where
    elif isinstance(v, (int, float)):
        assert float(value) == v, where
    elif isinstance(v, str):
        assert value == visible(v), where
    elif o["type_byte"] == 0x30:  # a null, as the viewers show it
        assert value == ".NULL.", where
    elif "array" in o:
        shape = o["array"]
        assert value == "array of %d" % shape["rows"] + (" × %d" % shape["columns"] if shape["columns"] else ""), where
    else:
        assert value == SPECIAL.get(o.get("special"), o.get("special") or ""), where


def check_tables_match(shown, paths, encoding="cp437"):
    assert [t["name"] for t in shown] == [os.path.basename(p) for p in paths]
    for t, path in zip(shown, paths):
        assert t["heads"] == ["Name", "Type", "Length", "Width", "Decimals", "Value"]
        want = expected_rows(path, encoding)
        assert [r[0] for r in t["rows"]] == list(range(len(want))), path  # file order
        for (index, cells), o in zip(t["rows"], want):
            check_row(o, cells, "%s, entry %d" % (path, index))


def memgen(work, name, description):
    src = os.path.join(work, name + ".txt")
    out = os.path.join(work, name)
    with open(src, "w") as f:
        f.write(description)
    subprocess.run([MEMGEN, src, out], check=True)
    return out


def test_every_sample_shows_what_the_export_reads(chrome):
    assert SAMPLES
    open_page(chrome)
    give(chrome, *SAMPLES)
    check_tables_match(tables(chrome), SAMPLES)


CODE_PAGE_FILE = """
C ACCENT "caf\\x82 \\x9a\\xe1"
N PRICE 1234.56
N BIG 1e20
N SMALL 0.075
D WHEN 2451545
D NEVER empty
L YES T
C ALPHA "a"
C BETA "bb"
"""


def test_a_large_file_is_shown_whole_and_sorted(chrome, work):
    """More rows than are made at once: the rest come in batches, then sort."""
    path = os.path.join(work, "large.mem")
    with open(path, "wb") as f:
        for i in range(60000):
            v = ("value %d" % (i * 7919 % 60000)).encode()
            f.write(("N%05d" % i).encode().ljust(11, b"\0") + b"\xc3" + b"\0" * 4 + bytes([len(v) + 1, 0])
                    + b"\0" * 14 + v + b"\0")
    open_page(chrome)
    give(chrome, path)
    assert chrome.find_element("css selector", "section.file .count").text == "60,000 variables"
    # Only the rows in view are in the document.
    assert chrome.execute_script("return document.querySelectorAll('section.file tbody tr:not(.spacer)').length") < 200
    chrome.find_elements("css selector", "th button")[5].click()
    first = chrome.execute_script("""return Array.from(document.querySelectorAll('section.file tbody tr:not(.spacer)'),
        tr => [Number(tr.dataset.index), Array.from(tr.cells, td => td.textContent)]).slice(0, 3)""")
    assert [cells[-1] for _, cells in first] == ["value 0", "value 1", "value 10"]
    want = expected_rows(path)
    for index, cells in first:
        check_row(want[index], cells, "large.mem, entry %d" % index)


def test_code_page_sort_filter_and_downloads(chrome, work):
    if not os.access(MEMGEN, os.X_OK):
        need("memgen", "not built at %s" % MEMGEN)
    path = memgen(work, "PRICES.MEM", CODE_PAGE_FILE)
    # By default the code page the text reads best in, as --encoding=auto.
    open_page(chrome, None)
    assert chrome.find_element("id", "encoding").get_attribute("value") == "auto"
    give(chrome, path)
    check_tables_match(tables(chrome), [path], "auto")
    open_page(chrome)
    give(chrome, path)
    check_tables_match(tables(chrome), [path])
    assert tables(chrome)[0]["rows"][0][1][-1] == "café Üß"

    select = chrome.find_element("id", "encoding")
    assert select.get_attribute("value") == "cp437"
    options = [o.get_attribute("value") for o in select.find_elements("tag name", "option")]
    assert options == ["cp437", "cp850", "cp852", "cp866", "cp1250", "cp1251", "cp1252", "latin1", "utf-8", "auto"]
    from selenium.webdriver.support.ui import Select
    Select(select).select_by_value("cp866")
    check_tables_match(tables(chrome), [path], "cp866")
    assert tables(chrome)[0]["rows"][0][1][-1] == "cafВ Ъс"

    # Sorted by value, from the keyboard: numbers first, in order, then texts.
    from selenium.webdriver.common.keys import Keys
    head = chrome.find_elements("css selector", "th button")[5]
    head.send_keys(Keys.ENTER)
    rows = tables(chrome)[0]["rows"]
    numbers = [float(r[1][-1]) for r in rows[:3]]
    assert numbers == sorted(numbers) == [0.075, 1234.56, 1e20]
    assert chrome.find_elements("css selector", "section.file th")[5].get_attribute("aria-sort") == "ascending"
    head.send_keys(Keys.ENTER)
    assert [float(r[1][-1]) for r in tables(chrome)[0]["rows"][-3:]] == [1e20, 1234.56, 0.075]
    chrome.find_elements("css selector", "th button")[0].click()
    assert [r[1][0] for r in tables(chrome)[0]["rows"]] == sorted(r[1][0] for r in rows)

    filt = chrome.find_element("css selector", "input[type=search]")
    filt.send_keys("al")  # letters of either case
    assert [r[1][0] for r in tables(chrome)[0]["rows"]] == ["ALPHA", "SMALL"]
    filt.send_keys(Keys.BACKSPACE, Keys.BACKSPACE)

    # The downloads are the whole file whatever is sorted or filtered, in
    # the chosen code page, byte for byte the native export's.
    for button, fmt in zip(chrome.find_elements("css selector", "section.file .controls button"), ("jsonl", "json", "csv")):
        target = os.path.join(chrome.varonel_downloads, "PRICES." + fmt)
        button.send_keys(Keys.ENTER)
        deadline = time.monotonic() + 20
        while not os.path.exists(target) or os.path.exists(target + ".crdownload"):
            assert time.monotonic() < deadline, "no download of " + target
            time.sleep(0.05)
        with open(target, "rb") as f:
            assert f.read() == native(path, fmt, "cp866"), fmt


def hostile_files(work):
    rnd = random.Random(22)
    files = []

    def header(name, type_byte, length, decimals):
        return name.ljust(11, b"\0")[:11] + bytes([type_byte]) + b"\0" * 4 + bytes([length, decimals]) + b"\0" * 14

    # Names and values of terminal controls: clear screen, a colour, a bell,
    # a right-to-left override, a NUL inside a value.
    p = os.path.join(work, "controls.mem")
    with open(p, "wb") as f:
        v = b"\x1b[2J\x1b[31mred\x07\r\nnext\x00after\x7f\x9b"
        f.write(header(b"\x1b[1mBO\x07", 0xC3, len(v) + 1, 0) + v + b"\0")
        v = "\u202egnp.exe".encode("utf-8")
        f.write(header(b"RLO", 0xC3, len(v) + 1, 0) + v + b"\0")
        f.write(header(b"ODD\x01", 0x85, 7, 3))
    files.append(p)
    # A value declared 65,535 bytes long with ten behind it.
    p = os.path.join(work, "huge.mem")
    with open(p, "wb") as f:
        f.write(header(b"SMALL", 0xCC, 1, 0) + b"T")
        f.write(header(b"HUGE", 0xC3, 0xFF, 0xFF) + b"0123456789")
    files.append(p)
    # Random bytes, and too few for one entry.
    for name, size in (("random.mem", 4096), ("short.mem", 20)):
        p = os.path.join(work, name)
        with open(p, "wb") as f:
            f.write(bytes(rnd.randrange(256) for _ in range(size)))
        files.append(p)
    return files


def test_hostile_files_show_safely_and_the_page_goes_on(chrome, work):
    files = hostile_files(work)
    open_page(chrome)
    give(chrome, *files)
    shown = tables(chrome)
    check_tables_match(shown, files)
    for t in shown:
        for _, cells in t["rows"]:
            for text in cells:
                assert not re.search("[\x00-\x1f\x7f-\x9f\u202a-\u202e]", text), repr(text)
    controls, huge, rnd, short = shown
    assert controls["rows"][0][1][0] == "<1B>[1mBO<07>"
    assert controls["rows"][0][1][-1].startswith("<1B>[2J<1B>[31mred<07><0D><0A>next<00>after<7F>")
    # The export's verdict, in its words, and the page's own for a file
    # with no variable at all.
    for t, path in zip(shown, files):
        prefix = "varonel-export: %s: " % os.path.basename(path)
        said = [line[len(prefix):] for line in native_warnings(path) if line.startswith(prefix)]
        if path.endswith("short.mem") and not said:
            assert t["verdict"] == "This is not a .MEM file: it holds 20 bytes, fewer than one variable takes."
        else:
            assert said and t["verdict"] == "\n".join(said), path
    assert "from offset 33" in huge["verdict"] and "from offset 0" in controls["verdict"] + rnd["verdict"]
    # The hostile names reached no other part of the page as controls.
    body = chrome.execute_script("return document.body.innerText")
    assert not re.search("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f\u202a-\u202e]", body)
    # ... and it still reads a good file.
    give(chrome, SAMPLES[0])
    check_tables_match(tables(chrome)[-1:], SAMPLES[:1])


# Files too small for one variable, and the end mark alone (what a program
# saves when it has none): each with the library's verdict where it gives
# one, else the page's, in the same words; the end mark is no problem.
TINY = (("EMPTY.MEM", b""), ("END.MEM", b"\x1a"), ("ONE.MEM", b"A"), ("TEXT.MEM", b"hello, this is 22 b.\r\n"),
        ("ZEROS31.MEM", bytes(31)), ("ZEROS32.MEM", bytes(32)))
ABOUT = "return Array.from(document.querySelectorAll('section.file .about'), p => p.textContent)"


def test_tiny_files_and_the_end_mark(chrome, work):
    paths = []
    for name, data in TINY:
        paths.append(os.path.join(work, name))
        with open(paths[-1], "wb") as f:
            f.write(data)
    open_page(chrome)
    give(chrome, *paths)
    shown = tables(chrome)
    about = chrome.execute_script(ABOUT)
    summary = chrome.execute_script("return Array.from(document.querySelectorAll('#summary-rows tr:not(.spacer)'), "
                                    "tr => tr.cells[3].textContent)")
    for (name, data), t, words, line in zip(TINY, shown, about, summary):
        prefix = "varonel-export: %s: " % name
        said = [w[len(prefix):] for w in native_warnings(os.path.join(work, name))
                if w.startswith(prefix) and not w.startswith(prefix + "dialect ")]
        assert t["rows"] == [] or len(data) >= 32, name
        if data == b"\x1a":
            assert said == [] and t["verdict"] == "" and "An empty .MEM file" in words, (name, t, words)
            assert line == "an empty .MEM file"
        elif said:
            assert t["verdict"] == "\n".join(said), name
        else:
            assert t["verdict"] == "This is not a .MEM file: it holds %s, fewer than one variable takes." % (
                "1 byte" if len(data) == 1 else "%d bytes" % len(data)), name
        assert line == (t["verdict"].split("\n")[0] or line)
    assert not re.search(r"\b1 bytes", chrome.execute_script("return document.body.innerText"))


DROP = """
const [name, b64] = arguments;
const raw = atob(b64), bytes = new Uint8Array(raw.length);
for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
const dt = new DataTransfer();
dt.items.add(new File([bytes], name));
for (const type of ['dragenter', 'dragover', 'drop'])
  document.querySelector('h1').dispatchEvent(new DragEvent(type, {dataTransfer: dt, bubbles: true, cancelable: true}));
"""


def test_a_dropped_file_is_shown(chrome):
    import base64
    open_page(chrome)
    with open(SAMPLES[-1], "rb") as f:
        chrome.execute_script(DROP, os.path.basename(SAMPLES[-1]), base64.b64encode(f.read()).decode())
    wait(chrome, "document.querySelectorAll('section.file').length === 1")
    assert chrome.execute_script("return document.body.classList.contains('dragging')") is False
    check_tables_match(tables(chrome), SAMPLES[-1:])


def test_no_request_left_the_machine(chrome):
    """Last: the browser's own record of every request since it started."""
    open_page(chrome)
    give(chrome, *SAMPLES)
    requests = []
    for entry in chrome.get_log("performance"):
        msg = json.loads(entry["message"])["message"]
        if msg["method"] == "Network.requestWillBeSent":
            requests.append((msg["params"].get("documentURL", ""), msg["params"]["request"]["url"]))
    page_url = "file://" + os.path.abspath(PAGE)
    assert (page_url, page_url) in requests, requests
    for document, url in requests:
        # Nothing at all went over the network, not even from the browser's own pages.
        assert url.split(":", 1)[0] not in ("http", "https", "ws", "wss", "ftp"), url
        if document == page_url:
            assert url == page_url or url.startswith("blob:file://"), url
    # The panel that says so shows the policy the page has.
    policy = chrome.find_element("id", "policy").get_attribute("textContent")
    meta = chrome.execute_script("return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
    assert policy == re.sub(r"'sha256-[^']*'", "'sha256-…'", meta) and "connect-src 'none'" in policy
    assert chrome.find_element("id", "private-title").text == "Nothing leaves this page"
    # Nothing the policy refused: the script and style are allowed by their hashes.
    severe = [e["message"] for e in chrome.get_log("browser") if e["level"] == "SEVERE"]
    assert severe == []


def test_page_size_and_policy():
    if not os.path.isfile(PAGE):
        need("varonel.html", "build it with cmake --workflow --preset web")
    assert os.path.getsize(PAGE) <= 500 * 1024
    with open(PAGE, encoding="utf-8") as f:
        html = f.read()
    csp = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', html).group(1)
    rules = dict((r.split(" ", 1) + [""])[:2] for r in csp.split("; "))
    assert rules["default-src"] == "'none'" and rules["connect-src"] == "'none'"
    assert rules["worker-src"] == "blob:"  # the reader's worker, from the page's own script
    assert re.fullmatch(r"'sha256-[A-Za-z0-9+/=]+' 'wasm-unsafe-eval'", rules["script-src"])
    assert "unsafe-inline" not in csp and "'unsafe-eval'" not in csp
    assert html.count("<script") == 1 and "<link" not in html
    for word in ("fetch(", "XMLHttpRequest", "localStorage", "indexedDB", "sendBeacon", "WebSocket"):
        assert word not in html, word


def test_firefox_runs_the_page():
    if not os.path.isfile(PAGE):
        need("varonel.html", "build it with cmake --workflow --preset web")
    if browser.missing("firefox"):
        need("firefox", "install firefox-esr (scripts/deps.sh web)")
    ff = browser.Firefox()
    try:
        ff.call("WebDriver:Navigate", {"url": "file://" + os.path.abspath(PAGE)})
        deadline = time.monotonic() + 30
        while ff.call("WebDriver:ExecuteScript", {"script": "return document.body.dataset.ready || ''", "args": []})["value"] != "1":
            assert time.monotonic() < deadline, "the page did not start in firefox"
            time.sleep(0.1)
        el = ff.call("WebDriver:FindElement", {"using": "css selector", "value": "#files"})["value"]
        ff.call("WebDriver:ElementSendKeys", {"id": list(el.values())[0], "text": os.path.abspath(SAMPLES[0])})
        deadline = time.monotonic() + 30
        script = "return document.querySelectorAll('section.file tbody tr:not(.spacer)').length"
        while ff.call("WebDriver:ExecuteScript", {"script": script, "args": []})["value"] == 0:
            assert time.monotonic() < deadline, "firefox showed no rows"
            time.sleep(0.1)
        first = ff.call("WebDriver:ExecuteScript", {"script": "return Array.from(document.querySelector('section.file tbody tr:not(.spacer)').cells, c => c.textContent)", "args": []})["value"]
        check_row(expected_rows(SAMPLES[0])[0], first, "firefox, " + SAMPLES[0])
        # A zip dropped: read in the worker, inflated by the browser.
        import base64
        import io
        import zipfile
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
            for p in SAMPLES[:2]:
                z.write(p, os.path.basename(p))
        ff.call("WebDriver:ExecuteScript", {"script": DROP, "args": ["two.zip", base64.b64encode(buf.getvalue()).decode()]})
        names = "return Array.from(document.querySelectorAll('#summary-rows tr:not(.spacer)'), tr => [tr.cells[0].textContent, tr.cells[1].textContent])"
        want = [[where + os.path.basename(p), str(len(expected_rows(p)))]
                for where, p in [("", SAMPLES[0]), *(("two.zip: ", p) for p in SAMPLES[:2])]]
        deadline = time.monotonic() + 30
        while ff.call("WebDriver:ExecuteScript", {"script": names, "args": []})["value"] != want:
            assert time.monotonic() < deadline, "firefox did not read the zip"
            time.sleep(0.1)
    finally:
        ff.close()


def test_the_page_works_from_a_static_host(chrome):
    """After the network check: served over HTTP, as from any web host."""
    import functools
    import http.server
    import threading
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=os.path.dirname(os.path.abspath(PAGE)))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        chrome.get("http://127.0.0.1:%d/%s" % (server.server_port, os.path.basename(PAGE)))
        wait(chrome, "document.body.dataset.ready === '1'")
        give(chrome, SAMPLES[0])
        check_tables_match(tables(chrome), SAMPLES[:1], "auto")
    finally:
        server.shutdown()
        server.server_close()
