#!/usr/bin/env python3
"""How soon the browser page shows a file's first rows, in headless
chromium: from the file input's change event (the page's mark
varonel-files-chosen) to the first table's rows in the document
(varonel-rows-shown), the median of several fresh loads of the page; and
how soon all its rows are read (the table's count no longer "reading",
polled every 10 ms).
Usage: web_first_rows.py PAGE FILE..."""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
import browser  # noqa: E402

MEASURE = """
const m = performance.getEntriesByType('mark');
const a = m.find(x => x.name === 'varonel-files-chosen'), b = m.find(x => x.name === 'varonel-rows-shown');
return a && b ? b.startTime - a.startTime : null;
"""
READ = """
const c = document.querySelector('section.file .count');
if (!c || c.textContent.includes('reading')) return null;
return performance.now() - performance.getEntriesByName('varonel-files-chosen')[0].startTime;
"""


def main():
    page, files = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as downloads:
        driver = browser.chromium(downloads)
        try:
            for path in files:
                times, whole = [], []
                for _ in range(5):
                    driver.get("file://" + os.path.abspath(page))
                    while driver.execute_script("return document.body.dataset.ready") != "1":
                        time.sleep(0.02)
                    driver.find_element("id", "files").send_keys(os.path.abspath(path))
                    deadline = time.monotonic() + 120
                    while (t := driver.execute_script(MEASURE)) is None:
                        assert time.monotonic() < deadline, "no rows shown"
                        time.sleep(0.01)
                    times.append(t)
                    while (t := driver.execute_script(READ)) is None:
                        assert time.monotonic() < deadline, "not read"
                        time.sleep(0.01)
                    whole.append(t)
                rows = driver.execute_script("return document.querySelectorAll('section.file tbody tr:not(.spacer)').length")
                print("%s (%d bytes): first rows (%d in the document) after %.1f ms (median of %d; %s)" % (
                    os.path.basename(path), os.path.getsize(path), rows, statistics.median(times), len(times),
                    ", ".join("%.1f" % t for t in times)))
                print("  all rows read after %.0f ms (median; %s)" % (statistics.median(whole), ", ".join("%.0f" % t for t in whole)))
        finally:
            browser.quit_chromium(driver)


main()
