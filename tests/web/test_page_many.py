"""The page on thousands of files, in headless chromium: a zip of 10,000
members and a folder of 3,000 files read to the end, in time that grows
with the files, while a script on the page still answers; Close all gives
the memory back; closing a file stops its read."""
import os
import time
import zipfile

import pytest

import browser
from test_page import chrome, check_row, expected_rows, memgen, open_page, tables, wait, work  # noqa: F401

SMALL = 'C NAME "Ann"\nN AGE 42\nL OK T\n'

# A 50 ms timer on the page: each time it came late, when it was due and
# by how much.
PROBE = """
window.varonelLate = [];
let last = performance.now();
clearInterval(window.varonelProbe);
window.varonelProbe = setInterval(() => {
  const now = performance.now();
  if (now - last - 50 > 10) window.varonelLate.push([last + 50, now - last - 50]);
  last = now;
}, 50);
"""
# The longest it came late by once the page had the files: before that the
# browser itself makes the input's list of a folder's files (half a second
# for 3,000), which no page can shorten.
LAG = """
const chosen = performance.getEntriesByName('varonel-files-chosen').at(-1).startTime;
return Math.max(0, ...window.varonelLate.filter(([due]) => due >= chosen).map(([, late]) => late));
"""
DONE = ("document.querySelectorAll('section.file').length === %d"
        " && document.getElementById('summary').dataset.reading === '0'")


@pytest.fixture(scope="module")
def small(work):
    path = memgen(work, "SMALL.MEM", SMALL)
    with open(path, "rb") as f:
        return f.read(), expected_rows(path)


def zip_of(work, name, data, n):
    path = os.path.join(work, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(n):
            z.writestr("M%05d.MEM" % i, data)
    return path


def read_all(driver, n, choose):
    """Seconds from choosing to every one of the n files read, and the
    longest the page's timer came late meanwhile (ms)."""
    driver.execute_script(PROBE)
    start = time.monotonic()
    choose()
    wait(driver, DONE % n, timeout=600)
    took = time.monotonic() - start
    return took, driver.execute_script(LAG)


def renderer_memory(driver):
    """The page's and its worker's JavaScript heaps after a collection, with
    their typed arrays' storage, and the module's memory."""
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    heap = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
    devtools = browser.Devtools(driver)
    try:
        workers = devtools.worker_heaps()
    finally:
        devtools.close()
    module = int(driver.find_element("id", "memory").get_attribute("data-size"))
    return heap["usedSize"] + heap.get("backingStorageSize", 0) + sum(workers) + module


def close_all(driver):
    driver.find_element("id", "close-all").click()
    wait(driver, "document.querySelectorAll('section.file').length === 0")
    # The worker has had the close when its memory line says so again.
    wait(driver, "Number(document.getElementById('memory').dataset.inUse) < 1 << 20")


def test_thousands_of_files_read_in_time_that_grows_with_them(chrome, work, small):
    open_page(chrome)
    before = renderer_memory(chrome)
    times = {}
    for n in (100, 1000, 10000):
        path = zip_of(work, "m%d.zip" % n, small[0], n)
        took, lag = read_all(chrome, n, lambda: chrome.find_element("id", "files").send_keys(path))
        times[n] = took
        print("a zip of %d members: read in %.2f s, the page's timer at most %.0f ms late" % (n, took, lag))
        assert lag < 250, "the page did not answer for %.0f ms while %d files were read" % (lag, n)
        if n == 10000:
            # Every member a table of the export's rows; the last one too.
            assert chrome.execute_script("return document.getElementById('summary-count').textContent") \
                == "10,000 files, 30,000 variables"
            last = chrome.execute_script("const s = document.querySelectorAll('section.file'); "
                                         "s[s.length - 1].scrollIntoView(); return s[s.length - 1].id")
            wait(chrome, "document.querySelector('#%s tbody tr:not(.spacer)') !== null" % last)
            rows = chrome.execute_script("return Array.from(document.querySelectorAll('#%s tbody tr:not(.spacer)'), "
                                         "tr => Array.from(tr.cells, td => td.textContent))" % last)
            assert len(rows) == len(small[1]) == 3
            for cells, o in zip(rows, small[1]):
                check_row(o, cells, "the last member")
        close_all(chrome)
    ratio = times[1000] / times[100]
    print("1,000 members over 100: %.1f times the time" % ratio)
    assert ratio <= 15, times

    root = os.path.join(work, "many")
    for i in range(3000):
        sub = os.path.join(root, "d%02d" % (i // 100))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "F%04d.MEM" % i), "wb") as f:
            f.write(small[0])
    took, lag = read_all(chrome, 3000, lambda: chrome.find_element("id", "folder").send_keys(root))
    print("a folder of 3,000 files: read in %.2f s, the page's timer at most %.0f ms late" % (took, lag))
    assert lag < 250, lag
    close_all(chrome)
    after = renderer_memory(chrome)
    print("the page's, the worker's and the module's memory: %d bytes before, %d after Close all" % (before, after))
    assert after <= before * 1.2, (before, after)


def test_close_stops_a_read_in_progress(chrome, work, small):
    """A member that inflates to 1 GiB of zeros, closed while it inflates:
    the next member is read at once, and the bytes it held are given back."""
    path = os.path.join(work, "bomb.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("A-BOMB.MEM", "w", force_zip64=False) as f:
            zeros = bytes(1 << 24)
            for _ in range(64):
                f.write(zeros)
        z.writestr("B-SMALL.MEM", small[0])
    open_page(chrome)
    chrome.find_element("id", "files").send_keys(path)
    wait(chrome, "document.querySelectorAll('section.file').length === 2")
    time.sleep(1)
    assert chrome.execute_script("return document.getElementById('summary').dataset.reading") == "2"
    chrome.find_element("css selector", "section.file button.close").click()
    start = time.monotonic()
    wait(chrome, DONE % 1, timeout=60)
    took = time.monotonic() - start
    print("the next member read %.2f s after the first was closed" % took)
    assert took < 5, took
    assert [t["name"] for t in tables(chrome)] == ["B-SMALL.MEM"]
    # What it held given back, and the module that grew for it left for a
    # fresh one holding the file still open.
    wait(chrome, "Number(document.getElementById('memory').dataset.size) < 64 << 20", timeout=10)
    assert int(chrome.find_element("id", "memory").get_attribute("data-in-use")) < 1 << 20
