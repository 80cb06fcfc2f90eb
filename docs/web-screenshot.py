#!/usr/bin/env python3
"""Makes docs/web-page.png: the browser page (build/web/web/varonel.html, from
the web preset) in headless chromium with the folder examples/ opened through
its folder input, scrolled to the summary, the first table sorted by type.
Usage: docs/web-screenshot.py [PAGE]"""
import os
import sys
import tempfile
import time

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(root, "tests", "web"))
import browser  # noqa: E402

page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web", "web", "varonel.html")
with tempfile.TemporaryDirectory() as downloads:
    driver = browser.chromium(downloads)
    try:
        driver.set_window_size(1100, 820)
        driver.get("file://" + os.path.abspath(page))
        while driver.execute_script("return document.body.dataset.ready") != "1":
            time.sleep(0.05)
        driver.find_element("id", "folder").send_keys(os.path.join(os.path.abspath(root), "examples"))
        while "reading" in driver.find_element("id", "summary-rows").text or not driver.find_elements(
                "css selector", "section.file tbody tr:not(.spacer)"):
            time.sleep(0.05)
        driver.find_elements("css selector", "section.file th button")[1].click()
        driver.find_element("css selector", "section.file input[type=search]").click()
        driver.execute_script("window.scrollTo(0, document.getElementById('summary').offsetTop - 8)")
        driver.save_screenshot(os.path.join(root, "docs", "web-page.png"))
    finally:
        browser.quit_chromium(driver)
