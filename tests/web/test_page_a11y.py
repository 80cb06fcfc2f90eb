"""The page for everyone, in headless chromium: no accessibility
violations that axe-core finds with files open, light and dark, wide and
phone-sized; the virtualised tables' row count and places, the filter's
count said politely; per-file downloads named apart by their folders, CSV
with a byte-order mark by choice; the status line naming a folder's files."""
import os
import shutil
import subprocess

import pytest

from test_page import (SAMPLES, chrome, give, hostile_files, need, open_page, wait, work)  # noqa: F401
from test_page_files import downloaded, export

HERE = os.path.dirname(os.path.abspath(__file__))
AXE = os.path.join(HERE, "node_modules", "axe-core", "axe.min.js")


@pytest.fixture(scope="module")
def axe():
    """axe-core's script, installed from tests/web/package-lock.json."""
    if not os.path.isfile(AXE):
        if not shutil.which("npm"):
            need("npm", "install npm (scripts/deps.sh web) for axe-core")
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=HERE, check=True, timeout=300)
    with open(AXE) as f:
        return f.read()


RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, { resultTypes: ['violations'] }).then(
  r => done(r.violations.map(v => ({ id: v.id, impact: v.impact, nodes: v.nodes.slice(0, 3).map(n => n.target.join(' ')) }))),
  e => done([{ id: 'axe failed', impact: String(e), nodes: [] }]));
"""


@pytest.mark.parametrize("scheme", ["light", "dark"])
@pytest.mark.parametrize("size", [(1280, 900), (390, 844)], ids=["wide", "phone"])
def test_no_accessibility_violations(chrome, work, axe, scheme, size):
    chrome.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    chrome.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": size[0] < 600})
    try:
        open_page(chrome)
        give(chrome, *SAMPLES[:3], *hostile_files(work)[:2])
        # The page's own colours for the scheme, not the browser's defaults.
        background = chrome.execute_script("return getComputedStyle(document.body).backgroundColor")
        assert background == ("rgb(22, 22, 22)" if scheme == "dark" else "rgb(255, 255, 255)")
        chrome.execute_script(axe)
        violations = chrome.execute_async_script(RUN_AXE)
        assert violations == [], violations
    finally:
        chrome.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        chrome.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def test_rows_said_names_apart_and_a_byte_order_mark(chrome, work):
    root = os.path.join(work, "two")
    for sub, sample in (("a", SAMPLES[0]), ("b", SAMPLES[1])):
        os.makedirs(os.path.join(root, sub))
        shutil.copy(sample, os.path.join(root, sub, "CUSTOMER.MEM"))
    open_page(chrome)
    chrome.find_element("id", "folder").send_keys(root)
    wait(chrome, "document.querySelectorAll('section.file').length === 2"
                 " && document.getElementById('summary').dataset.reading === '0'")
    rows = [len(export(work, "two/%s/CUSTOMER.MEM" % s).splitlines()) for s in "ab"]
    wait(chrome, "document.getElementById('status').textContent.startsWith('Read 2 files')")
    assert chrome.find_element("id", "status").text == "Read 2 files of the folder two: %d variables." % sum(rows)

    # Only the rows in view are in the document: the table says how many
    # there are, and each row its place among them.
    said = chrome.execute_script("""
return Array.from(document.querySelectorAll('section.file'), s => ({
  count: s.querySelector('table').getAttribute('aria-rowcount'),
  places: Array.from(s.querySelectorAll('tr[aria-rowindex]'), tr => Number(tr.getAttribute('aria-rowindex'))),
  live: [s.querySelector('.count').getAttribute('role'), s.querySelector('.count').getAttribute('aria-live')]}));""")
    for s, n in zip(said, rows):
        assert s["count"] == str(n + 1)
        assert s["places"] == list(range(1, len(s["places"]) + 1)) and len(s["places"]) == min(n, 42) + 1
        assert s["live"] == ["status", "polite"]

    sections = chrome.find_elements("css selector", "section.file")
    for section, sub in zip(sections, "ab"):
        section.find_element("css selector", ".controls button").click()  # JSON Lines
        assert downloaded(chrome, "two_%s_CUSTOMER.jsonl" % sub) == export(work, "two/%s/CUSTOMER.MEM" % sub)
    # CSV as the export writes it, and with its --bom when chosen.
    csv = [b for b in sections[0].find_elements("css selector", ".controls button") if b.text == "CSV"][0]
    csv.click()
    assert downloaded(chrome, "two_a_CUSTOMER.csv") == export(work, "--format=csv", "two/a/CUSTOMER.MEM")
    chrome.find_element("id", "bom").click()
    csv.click()
    with_bom = downloaded(chrome, "two_a_CUSTOMER.csv")
    assert with_bom.startswith(b"\xef\xbb\xbf")
    assert with_bom == export(work, "--format=csv", "--bom", "two/a/CUSTOMER.MEM")


PHONE_VIEW = """
const inView = e => { const r = e.getBoundingClientRect(); return r.width > 0 && r.left >= 0 && r.right <= innerWidth; };
const value = document.querySelector('section.file th.value, section.file th:last-child');
return {value: [value.textContent, inView(value), inView(document.querySelector('section.file tbody tr:not(.spacer) td:last-child'))],
        verdicts: Array.from(document.querySelectorAll('#summary-rows tr:not(.spacer) td:nth-child(4)'), td => ({
          text: td.textContent, inView: inView(td), lines: Math.round(td.getBoundingClientRect().height / parseFloat(getComputedStyle(td).lineHeight)),
          clipped: td.scrollWidth > td.clientWidth || td.scrollHeight > td.clientHeight + 1}))};
"""


def test_a_phone_shows_the_value_and_whole_verdicts(chrome, work):
    """At a phone's width a file's Value column is in view, and each
    summary verdict is whole in view, wrapped at words."""
    broken = next(p for p in SAMPLES if p.endswith(os.sep + "broken.mem"))
    chrome.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    try:
        open_page(chrome)
        give(chrome, broken, SAMPLES[0])
        seen = chrome.execute_script(PHONE_VIEW)
        assert seen["value"] == ["Value", True, True]
        long_one, short_one = seen["verdicts"]
        assert long_one["text"] == "does not look like a .MEM file from offset 77 (not a variable name)"
        assert long_one["inView"] and not long_one["clipped"] and long_one["lines"] == 2, long_one
        assert short_one["inView"] and not short_one["clipped"] and short_one["lines"] == 1, short_one
    finally:
        chrome.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    # Wide again: one line a file.
    assert chrome.execute_script(
        "return document.querySelector('#summary-rows tr:not(.spacer)').getBoundingClientRect().height") < 40
