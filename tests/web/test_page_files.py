"""The page with many files at once, in headless chromium: folders and zips,
the summary and "Download all" against varonel-export over the same files;
a file the module has not the memory for, and Close all; a large file read
while the page answers, and the memory it leaves; names shown safely and
cut for downloads."""
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import time
import zipfile

import pytest

import browser

from test_page import (DROP, EXPORT, SAMPLES, SOURCE, chrome, check_row, expected_rows, give, native, open_page,  # noqa: F401
                       tables, wait, work)

SUMMARY = """
return Array.from(document.querySelectorAll('#summary-rows tr:not(.spacer)'), tr => {
  const a = tr.querySelector('a');
  const target = document.getElementById(a.getAttribute('href').slice(1));
  return {name: a.textContent, count: tr.cells[1].textContent, dialect: tr.cells[2].textContent,
          verdict: tr.cells[3].textContent,
          target: target ? target.querySelector('h2').textContent : null};
});
"""


def downloaded(driver, name, timeout=30):
    """The bytes of the download called name, once the browser has written it."""
    target = os.path.join(driver.varonel_downloads, name)
    deadline = time.monotonic() + timeout
    while not os.path.exists(target) or os.path.exists(target + ".crdownload"):
        assert time.monotonic() < deadline, "no download of " + name
        time.sleep(0.05)
    time.sleep(0.1)
    with open(target, "rb") as f:
        data = f.read()
    os.remove(target)
    return data


def export(cwd, *args):
    return subprocess.run([EXPORT, *args], cwd=cwd, capture_output=True, check=False).stdout


def check_shown(driver, names, paths):
    """The tables are the files named so, each with the export's rows for the file at its path."""
    shown = tables(driver)
    assert [t["name"] for t in shown] == names
    for t, path in zip(shown, paths):
        want = expected_rows(path)
        assert [r[0] for r in t["rows"]] == list(range(len(want))), path
        for (index, cells), o in zip(t["rows"], want):
            check_row(o, cells, "%s, entry %d" % (path, index))
    return shown


def download_all(driver, fmt):
    from selenium.webdriver.support.ui import Select
    Select(driver.find_element("id", "all-format")).select_by_value(fmt)
    driver.find_element("id", "download-all").click()
    return downloaded(driver, "varonel-all." + {"jsonl": "jsonl", "csv": "csv", "csv-wide": "wide.csv"}[fmt])


ALL_FORMATS = (("jsonl", ["--format=jsonl"]), ("csv", ["--format=csv"]), ("csv-wide", ["--format=csv", "--wide"]))


@pytest.fixture(scope="module")
def three(work):
    """A folder of three samples, one in a sub-folder, names of mixed case,
    and files that are not .mem; and a zip of the same, its members out of
    order, stored and deflated."""
    root = os.path.join(work, "backup")
    os.makedirs(os.path.join(root, "sub"))
    placed = {"a.mem": SAMPLES[0], "sub/B.MEM": SAMPLES[1], "Z.Mem": SAMPLES[2]}
    for rel, src in placed.items():
        shutil.copy(src, os.path.join(root, rel))
    with open(os.path.join(root, "notes.txt"), "w") as f:
        f.write("not a .MEM file\n")
    order = ["Z.Mem", "a.mem", "sub/B.MEM"]  # the export's walk: byte order, a folder where it sorts
    zpath = os.path.join(work, "backup.zip")
    with zipfile.ZipFile(zpath, "w") as z:
        z.writestr("notes.txt", "not a .MEM file\n")
        z.writestr(zipfile.ZipInfo("sub/"), b"")
        for rel, method in (("sub/B.MEM", zipfile.ZIP_DEFLATED), ("a.mem", zipfile.ZIP_STORED),
                            ("Z.Mem", zipfile.ZIP_DEFLATED)):
            z.write(os.path.join(root, rel), rel, compress_type=method)
    return root, order, zpath


def test_a_folder_gives_a_table_each_a_summary_and_download_all(chrome, three):
    root, order, _ = three
    open_page(chrome)
    chrome.find_element("id", "folder").send_keys(root)
    wait(chrome, "document.querySelectorAll('section.file').length === 3")
    wait(chrome, "document.getElementById('summary').dataset.reading === '0'")
    names = ["backup/" + rel for rel in order]
    check_shown(chrome, names, [os.path.join(root, rel) for rel in order])
    summary = chrome.execute_script(SUMMARY)
    assert [(s["name"], s["target"]) for s in summary] == [(n, n) for n in names]
    # Each table's box as tall as its rows, a scrolling one only where they need it.
    for rows, (box, inner) in zip((len(expected_rows(os.path.join(root, r))) for r in order), chrome.execute_script(
            "return Array.from(document.querySelectorAll('section.file .scroller'), s => [s.clientHeight, s.scrollHeight])")):
        assert (inner > box) == (rows * 28 > 600), (rows, box, inner)
        assert box <= max(rows + 2, 3) * 28 or rows * 28 > 600
    assert [s["count"] for s in summary] == [str(len(expected_rows(os.path.join(root, r)))) for r in order]
    # Byte for byte the export's over the folder, which walks it in the same order.
    parent = os.path.dirname(root)
    for fmt, args in ALL_FORMATS:
        assert download_all(chrome, fmt) == export(parent, "-r", *args, "backup"), fmt


def test_a_zip_chosen_or_dropped_is_read_for_its_members(chrome, three):
    root, order, zpath = three
    with open(zpath, "rb") as f:
        zbytes = f.read()
    paths = [os.path.join(root, rel) for rel in order]
    for how in ("chosen", "dropped"):
        open_page(chrome)
        if how == "chosen":
            chrome.find_element("id", "files").send_keys(zpath)
        else:
            chrome.execute_script(DROP, "backup.zip", base64.b64encode(zbytes).decode())
        wait(chrome, "document.querySelectorAll('section.file').length === 3")
        wait(chrome, "document.getElementById('summary').dataset.reading === '0'")
        check_shown(chrome, order, paths)
        assert [s["name"] for s in chrome.execute_script(SUMMARY)] == order
        # Each member with its zip's name beside its own.
        assert chrome.execute_script("return Array.from(document.querySelectorAll('section.file .from'), "
                                     "s => s.textContent)") == ["in backup.zip"] * 3
        assert chrome.execute_script("return Array.from(document.querySelectorAll('#summary-rows tr:not(.spacer)'), "
                                     "tr => tr.cells[0].textContent)") == ["backup.zip: " + n for n in order]
        assert download_all(chrome, "jsonl") == export(root, *order), how


def test_a_zip_that_cannot_be_read_is_said_so(chrome, work):
    bad = os.path.join(work, "bad.zip")
    with open(bad, "wb") as f:
        f.write(b"PK\x03\x04 this is cut short")
    open_page(chrome)
    chrome.find_element("id", "files").send_keys(bad)
    wait(chrome, "document.getElementById('status').textContent.includes('bad.zip')")
    assert "not a zip file" in chrome.find_element("id", "status").text
    # Members whose bytes are damaged (deflated, or stored: only the check
    # finds it) are their own errors; the next is read.
    damaged = os.path.join(work, "damaged.zip")
    with zipfile.ZipFile(damaged, "w") as z:
        z.write(SAMPLES[2], "first.mem", compress_type=zipfile.ZIP_DEFLATED)
        z.write(SAMPLES[2], "more.mem", compress_type=zipfile.ZIP_STORED)
        z.write(SAMPLES[0], "second.mem")
    with open(damaged, "r+b") as f:
        data = f.read()
        for name in (b"first.mem", b"more.mem"):
            f.seek(data.index(name) + len(name) + 40)  # inside its bytes, which follow the local name
            f.write(b"\xff" * 8)
    chrome.find_element("id", "files").send_keys(damaged)
    wait(chrome, "document.querySelectorAll('section.file').length === 3")
    wait(chrome, "document.getElementById('summary').dataset.reading === '0'")
    first, more, second = tables(chrome)
    assert first["name"] == "first.mem" and first["verdict"].startswith("Could not read this file: ") and not first["rows"]
    assert more["verdict"] == "Could not read this file: its bytes fail the zip's check (CRC-32)." and not more["rows"]
    assert second["name"] == "second.mem" and len(second["rows"]) == len(expected_rows(SAMPLES[0]))
    for index, cells in second["rows"]:
        check_row(expected_rows(SAMPLES[0])[index], cells, "second.mem, entry %d" % index)
    give(chrome, SAMPLES[0])  # and the page goes on
    last = tables(chrome)[3]
    assert last["name"] == os.path.basename(SAMPLES[0]) and last["rows"] == second["rows"]


def memory(driver):
    line = driver.find_element("id", "memory")
    return int(line.get_attribute("data-in-use")), int(line.get_attribute("data-size"))


def test_a_file_the_module_cannot_hold_is_its_error_alone(chrome, work):
    """Files past what the module can allocate (sparse: nothing is written
    to disk or to memory for them), then a small file, read and downloaded
    right; Close all gives the memory back, and the same files open again."""
    huge = []
    for name, size in (("HUGE.MEM", 2200 * 10**6), ("HUGER.MEM", 5 * 10**9)):
        p = os.path.join(work, name)
        with open(p, "wb") as f:
            f.truncate(size)
        huge.append(p)
    small = SAMPLES[0]
    open_page(chrome)
    start = memory(chrome)
    for _ in range(2):
        give(chrome, SAMPLES[1], *huge, small)
        shown = tables(chrome)
        assert [t["name"] for t in shown] == [os.path.basename(p) for p in [SAMPLES[1], *huge, small]]
        for t, size in zip(shown[1:3], (2200 * 10**6, 5 * 10**9)):
            assert t["verdict"] == "Could not read this file: there is not the memory to read %s bytes here." % format(size, ","), t
            assert t["rows"] == []
        check_shown_rows = expected_rows(small)
        assert len(shown[3]["rows"]) == len(check_shown_rows)
        for (index, cells), o in zip(shown[3]["rows"], check_shown_rows):
            check_row(o, cells, "%s, entry %d" % (small, index))
        chrome.find_elements("css selector", "section.file")[3].find_element("css selector", ".controls button").click()
        assert downloaded(chrome, os.path.basename(small).replace(".mem", ".jsonl")) == native(small)
        held = memory(chrome)[0]
        assert held >= os.path.getsize(small) + os.path.getsize(SAMPLES[1])
        chrome.find_element("id", "close-all").click()
        wait(chrome, "document.querySelectorAll('section.file').length === 0")
        wait(chrome, "Number(document.getElementById('memory').dataset.inUse) < %d" % held)
        after = memory(chrome)
        print("module memory in use: %d bytes at start, %d with the files, %d after Close all (memory %d bytes)"
              % (start[0], held, after[0], after[1]))
        assert abs(after[0] - start[0]) <= 4096
        assert chrome.execute_script("return document.getElementById('summary').hidden") is True


def large_file(path, n):
    """n entries of 40 bytes on average: numbers, short texts, dates, logicals."""
    with open(path, "wb") as f:
        out = []
        for i in range(n):
            name = ("V%07d" % i).encode().ljust(11, b"\0")
            k = i % 4
            if k == 0:
                out.append(name + b"\xce" + b"\0" * 4 + bytes([10, 2]) + b"\0" * 14 + struct.pack("<d", i / 4))
            elif k == 1:
                v = b"cust %d" % i
                out.append(name + b"\xc3" + b"\0" * 4 + bytes([len(v) + 1, 0]) + b"\0" * 14 + v + b"\0")
            elif k == 2:
                out.append(name + b"\xc4" + b"\0" * 4 + bytes([8, 0]) + b"\0" * 14 + struct.pack("<d", 2451545 + i % 9999))
            else:
                out.append(name + b"\xcc" + b"\0" * 4 + bytes([1, 0]) + b"\0" * 14 + (b"T" if i % 3 else b"F"))
            if len(out) == 10000:
                f.write(b"".join(out))
                out = []
        f.write(b"".join(out) + b"\x1a")


ROWS_AT = """
const [section, k] = arguments;
const sc = document.querySelectorAll('section.file')[section].querySelector('.scroller');
sc.scrollTop = k * 28;
sc.dispatchEvent(new Event('scroll'));
return Array.from(sc.querySelectorAll('tbody tr:not(.spacer)'), tr => [Number(tr.dataset.index), Array.from(tr.cells, td => td.textContent)])
  .filter(r => r[0] >= k).slice(0, 3);
"""


def test_the_page_answers_while_a_large_file_is_read(chrome, work):
    path = os.path.join(work, "LARGE.MEM")
    large_file(path, 1000000)
    size = os.path.getsize(path)
    open_page(chrome)
    give(chrome, SAMPLES[0])
    small = tables(chrome)[0]["rows"]
    chrome.find_element("id", "files").send_keys(path)
    wait(chrome, "document.getElementById('summary').dataset.reading === '1'")
    # While the worker reads, a filter in the other table is applied at once.
    first_name = small[0][1][0]
    count, reading = chrome.execute_script("""
const filter = document.querySelector('section.file input[type=search]');
filter.value = arguments[0];
filter.dispatchEvent(new Event('input'));
return [document.querySelector('section.file .count').textContent,
        document.getElementById('summary').dataset.reading];""", first_name)
    assert " of " in count, count
    assert reading == "1", "the file was read before the filter could be tried"
    wait(chrome, "document.querySelectorAll('section.file').length === 2")
    filtered = tables(chrome)[0]["rows"]
    assert [r[1][0] for r in filtered] == [c[0] for _, c in small if first_name.lower() in c[0].lower()]

    wait(chrome, "!document.querySelectorAll('section.file .count')[1].textContent.includes('reading')", timeout=120)
    assert chrome.execute_script("return document.querySelectorAll('section.file .count')[1].textContent") \
        == "1,000,000 variables"
    want = [json.loads(line) for line in native(path).splitlines()]
    assert len(want) == 1000000
    for k in (0, 499, 500, 65535, 65536, 999997):
        for index, cells in chrome.execute_script(ROWS_AT, 1, k):
            check_row(want[index], cells, "LARGE.MEM, entry %d" % index)
    # The filter over a million names, and a sort.
    big_filter = chrome.find_elements("css selector", "section.file input[type=search]")[1]
    big_filter.send_keys("v099999")
    assert [r[1][0] for r in tables(chrome)[1]["rows"]] == ["V099999%d" % d for d in range(10)]
    del want

    chrome.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    heap = chrome.execute_cdp_cmd("Runtime.getHeapUsage", {})
    page = heap["usedSize"] + heap.get("backingStorageSize", 0)  # the typed arrays' bytes too
    devtools = browser.Devtools(chrome)
    try:
        workers = devtools.worker_heaps()
    finally:
        devtools.close()
    assert len(workers) == 1
    module = memory(chrome)[1]
    print("after a %d-byte file of 1,000,000 entries: the page's heap %d bytes (%d of typed arrays), "
          "the worker's %d, the module's memory %d: %.2f times the file"
          % (size, page, heap.get("backingStorageSize", 0), workers[0], module, (page + workers[0] + module) / size))
    assert page + workers[0] + module < 3 * size
    # Closed, the file's bytes go back to the module's allocator.
    held = memory(chrome)[0]
    assert held >= size
    chrome.find_element("id", "close-all").click()
    wait(chrome, "Number(document.getElementById('memory').dataset.inUse) < %d" % (size // 100))
    print("module memory in use: %d bytes with the file, %d after Close all" % (held, memory(chrome)[0]))


def test_names_are_shown_safely_and_cut_for_downloads(chrome, work):
    from selenium.webdriver.common.keys import Keys
    # Characters that reorder, break or hide text, in a name and a value.
    tricky = "\u202eevil\u061c\u2028\u2029\U000e0041x"
    value = tricky.encode("utf-8")
    header = b"TRICKY".ljust(11, b"\0") + b"\xc3" + b"\0" * 4 + bytes([len(value) + 1, 0]) + b"\0" * 14
    open_page(chrome)
    from selenium.webdriver.support.ui import Select
    Select(chrome.find_element("id", "encoding")).select_by_value("utf-8")
    chrome.execute_script(DROP, tricky + ".mem", base64.b64encode(header + value + b"\0").decode())
    wait(chrome, "document.querySelector('section.file .count')?.textContent === '1 variable'")
    shown = "<U+202E>evil<U+061C><U+2028><U+2029><U+E0041>x"
    assert tables(chrome)[0]["rows"][0][1][-1] == shown
    assert tables(chrome)[0]["name"] == shown + ".mem"
    chrome.find_element("css selector", "section.file .controls button").send_keys(Keys.ENTER)
    wait(chrome, "document.getElementById('status').textContent.startsWith('JSON Lines of')")
    assert chrome.find_element("id", "status").text == "JSON Lines of " + shown + ".mem made."
    text = chrome.execute_script("return document.body.innerText")
    for c in "\u202e\u061c\u2028\u2029\U000e0041":
        assert c not in text, repr(c)
    # A name of 240 characters: the download's name is cut to fit, its
    # bytes are the export's of the file under its whole name.
    for stem in ("n" * 236, "\u00e9" * 236):
        name = stem + ".mem"
        data = open(SAMPLES[0], "rb").read()
        chrome.execute_script(DROP, name, base64.b64encode(data).decode())
        wait(chrome, "document.querySelectorAll('section.file').length === 2")
        wait(chrome, "!document.querySelectorAll('section.file .count')[1].textContent.includes('reading')")
        buttons = chrome.find_elements("css selector", "section.file")[1].find_elements("css selector", ".controls button")
        for button, fmt in zip(buttons, ("jsonl", "json")):
            cut = stem
            while len((cut + "." + fmt).encode()) > 200:
                cut = cut[:-1]
            button.send_keys(Keys.ENTER)
            got = downloaded(chrome, cut + "." + fmt)
            if fmt == "jsonl":
                records = [json.loads(line) for line in got.splitlines()]
                assert records and all(r["file"] == name for r in records)
                assert [{k: v for k, v in r.items() if k != "file"} for r in records] \
                    == [{k: v for k, v in r.items() if k != "file"} for r in expected_rows(SAMPLES[0])]
        chrome.find_elements("css selector", "section.file")[1].find_element("css selector", "button.close").click()
        wait(chrome, "document.querySelectorAll('section.file').length === 1")


def test_a_folder_and_a_zip_dropped_together(chrome, three):
    """A real drop, from the browser's own input, of a folder and a zip."""
    root, order, zpath = three
    open_page(chrome)
    data = {"items": [], "files": [root, zpath], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        chrome.execute_cdp_cmd("Input.dispatchDragEvent", {"type": kind, "x": 100, "y": 100, "data": data})
    wait(chrome, "document.querySelectorAll('section.file').length === 6")
    wait(chrome, "document.getElementById('summary').dataset.reading === '0'")
    paths = [os.path.join(root, rel) for rel in order]
    check_shown(chrome, ["backup/" + rel for rel in order] + order, paths + paths)
    assert chrome.execute_script("return document.body.classList.contains('dragging')") is False


def test_arrays_and_dialects(chrome):
    """FoxPro's arrays: each element by its index, kept under its array when
    sorted or filtered; each file's dialect; the downloads the export's."""
    from selenium.webdriver.support.ui import Select
    fox = next(p for p in SAMPLES if p.endswith(os.sep + "foxpro.mem"))
    basic = next(p for p in SAMPLES if p.endswith(os.sep + "basic.mem"))
    open_page(chrome)
    give(chrome, fox, basic)
    shown = check_shown(chrome, ["foxpro.mem", "basic.mem"], [fox, basic])
    names = [cells[0] for _, cells in shown[0]["rows"]]
    assert names[5:9] == ["MONTHS", "MONTHS[1]", "MONTHS[2]", "MONTHS[3]"]
    assert names[9:16] == ["STAFF"] + ["STAFF[%d,%d]" % (r, c) for r in (1, 2) for c in (1, 2, 3)]
    about = chrome.execute_script("return Array.from(document.querySelectorAll('section.file .about'), p => p.textContent)")
    said = [subprocess.run([EXPORT, "--dialect", os.path.basename(p)], cwd=os.path.dirname(p), capture_output=True,
                           check=False).stderr.decode().splitlines() for p in (fox, basic)]
    assert said[0] == ["varonel-export: foxpro.mem: dialect foxpro (arrays, and type bytes without bit 7)"]
    for text, lines in zip(about, said):
        dialect, why = lines[0].split(": dialect ", 1)[1].split(" ", 1)
        assert text == "Dialect: %s %s." % (dialect, why)
    assert [s["dialect"] for s in chrome.execute_script(SUMMARY)] == ["foxpro", "dbase"]

    # Sorted either way by any column, an array's elements follow it in their order.
    for column in range(6):
        for _ in range(2):
            chrome.find_elements("css selector", "section.file")[0].find_elements("css selector", "th button")[column].click()
            rows = [cells[0] for _, cells in tables(chrome)[0]["rows"]]
            for array, elements in (("MONTHS", names[6:9]), ("STAFF", names[10:16])):
                at = rows.index(array)
                assert rows[at + 1:at + 1 + len(elements)] == elements, (column, rows)
    filt = chrome.find_element("css selector", "section.file input[type=search]")
    filt.send_keys("staff")
    assert [cells[0] for _, cells in tables(chrome)[0]["rows"]][0] == "STAFF"
    assert sorted(cells[0] for _, cells in tables(chrome)[0]["rows"]) == sorted(names[9:16])

    buttons = chrome.find_elements("css selector", "section.file")[0].find_elements("css selector", ".controls button")
    for button, fmt in zip(buttons, ("jsonl", "json", "csv")):
        button.click()
        assert downloaded(chrome, "foxpro." + fmt) == native(fox, fmt), fmt
    # The code page chosen for the file by what its text holds, and said.
    Select(chrome.find_element("id", "encoding")).select_by_value("auto")
    wait(chrome, "document.getElementById('summary').dataset.reading === '0'")
    assert [o["value"] for o in expected_rows(fox, "auto")][0] == "Привет, мир"
    want = expected_rows(fox, "auto")
    rows = tables(chrome)[0]["rows"]  # still filtered and sorted
    assert sorted(index for index, _ in rows) == list(range(9, 16))
    for index, cells in rows:
        check_row(want[index], cells, "foxpro.mem in auto, entry %d" % index)
    about = chrome.execute_script("return document.querySelector('section.file .about').textContent")
    assert "Code page: cp866, the one its text reads best in: " in about
    buttons[0].click()
    assert downloaded(chrome, "foxpro.jsonl") == native(fox, "jsonl", "auto")


def test_a_failure_inside_the_module_is_its_files_alone(chrome, work):
    """The test page's module runs out of memory inside the export of a file
    named EXHAUST* (a download of EXHAUST-CSV* as CSV): that file, or that
    download, is the error alone; the module is started afresh with the other
    files read into it again, and the page goes on."""
    test_page = os.environ.get("VARONEL_TEST_PAGE", "")
    if not os.path.exists(test_page):
        pytest.skip("no varonel-test.html (the web preset's build makes it)")
    root = os.path.join(work, "restart")
    os.makedirs(root)
    first, second, small = (shutil.copy(p, root) for p in (SAMPLES[1], SAMPLES[2], SAMPLES[0]))
    exhaust = shutil.copy(SAMPLES[0], os.path.join(root, "EXHAUST.MEM"))
    csv_fails = shutil.copy(SAMPLES[1], os.path.join(root, "EXHAUST-CSV.MEM"))
    chrome.get("file://" + test_page)
    wait(chrome, "document.body.dataset.ready === '1'")
    from selenium.webdriver.support.ui import Select
    Select(chrome.find_element("id", "encoding")).select_by_value("cp437")
    start = memory(chrome)
    give(chrome, first, second)
    before = tables(chrome)
    summary_before = chrome.execute_script(SUMMARY)

    give(chrome, exhaust)
    shown = tables(chrome)
    assert shown[:2] == before
    assert shown[2]["name"] == "EXHAUST.MEM" and shown[2]["rows"] == []
    # Plain words, the module's own error last, in no brackets of ours.
    failure = re.fullmatch(r"Could not read this file: the reader stopped, most likely out of memory, "
                           r"and was started again\. Its error: ([^()]+)\.", shown[2]["verdict"])
    assert failure, shown[2]
    counts = [len(expected_rows(p)) for p in (first, second)]
    summary = chrome.execute_script(SUMMARY)
    assert summary[:2] == summary_before
    assert [s["count"] for s in summary] == [str(n) for n in counts] + [""]
    assert summary[2]["verdict"] == shown[2]["verdict"] and summary[2]["dialect"] == ""
    assert chrome.find_element("id", "summary-count").text == "3 files, %d variables" % sum(counts)
    after_failure = memory(chrome)
    assert after_failure[1] < 64 << 20, after_failure  # a fresh module's memory, not the full one's
    # The files open before it were read into the fresh module: read again
    # in another code page, and downloaded, they are the export's; and a
    # file opened after it reads right.
    from selenium.webdriver.support.ui import Select
    for encoding in ("cp850", "cp437"):
        Select(chrome.find_element("id", "encoding")).select_by_value(encoding)
        wait(chrome, "document.getElementById('summary').dataset.reading === '0'")
        again = tables(chrome)
        assert again[2] == shown[2]
        for t, path in zip(again, (first, second)):
            want = expected_rows(path, encoding)
            assert [index for index, _ in t["rows"]] == list(range(len(want)))
            for index, cells in t["rows"]:
                check_row(want[index], cells, "%s in %s, entry %d" % (path, encoding, index))
    sections = chrome.find_elements("css selector", "section.file")
    for section, path in zip(sections[:2], (first, second)):
        section.find_element("css selector", ".controls button").click()
        assert downloaded(chrome, os.path.basename(path).replace(".mem", ".jsonl")) == native(path)
    give(chrome, small)
    shown = tables(chrome)
    want = expected_rows(small)
    assert [index for index, _ in shown[3]["rows"]] == list(range(len(want)))
    for index, cells in shown[3]["rows"]:
        check_row(want[index], cells, "%s, entry %d" % (small, index))
    chrome.find_elements("css selector", "section.file")[3].find_element("css selector", ".controls button").click()
    assert downloaded(chrome, os.path.basename(small).replace(".mem", ".jsonl")) == native(small)

    # A download that fails inside the module is told in the status line;
    # its file and the others stay open and are downloaded right after it.
    give(chrome, csv_fails)
    section = chrome.find_elements("css selector", "section.file")[4]
    section.find_elements("css selector", ".controls button")[2].click()
    wait(chrome, "document.getElementById('status').textContent.startsWith('Could not make ')")
    assert chrome.find_element("id", "status").text == (
        "Could not make CSV of EXHAUST-CSV.MEM: the reader stopped, most likely out of memory, "
        "and was started again. Its error: %s." % failure[1])
    names = [os.path.basename(p) for p in (first, second, small, csv_fails)]
    assert download_all(chrome, "jsonl") == export(root, *names)
    section.find_element("css selector", ".controls button").click()
    assert downloaded(chrome, "EXHAUST-CSV.jsonl") == native(csv_fails)
    rows = [t["rows"] for t in tables(chrome)]
    assert len(rows[4]) == len(expected_rows(csv_fails))
    Select(chrome.find_element("id", "all-format")).select_by_value("csv-wide")
    chrome.find_element("id", "download-all").click()
    wait(chrome, "document.getElementById('status').textContent.startsWith('Could not make wide CSV')")
    assert [t["rows"] for t in tables(chrome)] == rows
    assert download_all(chrome, "jsonl") == export(root, *names)

    held = memory(chrome)[0]
    chrome.find_element("id", "close-all").click()
    wait(chrome, "document.querySelectorAll('section.file').length === 0")
    wait(chrome, "Number(document.getElementById('memory').dataset.inUse) < %d" % held)
    after = memory(chrome)
    print("module memory in use: %d bytes at start, %d with the files, %d after Close all; its memory %d bytes "
          "after the failure" % (start[0], held, after[0], after_failure[1]))
    assert abs(after[0] - start[0]) <= 4096
    assert chrome.execute_script("return document.getElementById('summary').hidden") is True
    give(chrome, small)
    assert len(tables(chrome)[0]["rows"]) == len(want)


# What auto chose and why, and the dialect's reason, in plain words: each
# of the code page's reasons, and a reason with brackets of its own.
ABOUT_WORDS = {
    "examples/visual.mem": "Dialect: visual-foxpro (long names, a lower-case type letter and an empty name field)."
                           " Code page: cp1252, as the file\u2019s own code-page mark says (0x03, Windows 1252).",
    "examples/basic.mem": "Dialect: dbase (every type byte has bit 7 set). Code page: cp437, the default:"
                          " its text has no letter beyond plain ASCII to choose a code page by.",
    "examples/foxpro.mem": "Dialect: foxpro (arrays, and type bytes without bit 7). Code page: cp866, the one its"
                           " text reads best in: 34 of its 34 letters beyond plain ASCII make words in it,"
                           " 18 in cp850, the next best.",
    "tests/data/long.mem": "Dialect: dbase (every type byte has bit 7 set). Code page: cp437, the default: no code"
                           " page stands out; at best cp852 makes words of 2,460 of its 3,841 letters beyond plain ASCII.",
}


def test_reasons_in_plain_words(chrome):
    paths = [os.path.join(SOURCE, p) for p in ABOUT_WORDS]
    open_page(chrome, None)
    give(chrome, *paths)
    about = chrome.execute_script("return Array.from(document.querySelectorAll('section.file .about'), p => p.textContent)")
    assert dict(zip(ABOUT_WORDS, about)) == ABOUT_WORDS
    # The same reasons as the export gives them, which the words are made from.
    for p in paths:
        said = subprocess.run([EXPORT, "--dialect", "--encoding=auto", p], capture_output=True, check=False).stderr.decode()
        assert "read it as " + ABOUT_WORDS[os.path.relpath(p, SOURCE)].split("Code page: ")[1].split(",")[0] in said, said
