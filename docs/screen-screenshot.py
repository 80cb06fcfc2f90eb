#!/usr/bin/env python3
"""Makes docs/saved-screen.png: the browser page (build/web/web/varonel.html)
in headless chromium showing a saved screen, a menu an application might
have saved with SAVE SCREEN TO, written with memgen into a temporary file.
Usage: docs/screen-screenshot.py [PAGE [MEMGEN]]"""
import os
import subprocess
import sys
import tempfile
import time

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(root, "tests", "web"))
import browser  # noqa: E402

page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web", "web", "varonel.html")
memgen = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "dev", "tools", "memgen")


def menu_screen():
    cells = [[(0x20, 0x17)] * 80 for _ in range(25)]

    def put(r, c, text, attr):
        for i, ch in enumerate(text.encode("cp437")):
            cells[r][c + i] = (ch, attr)

    put(0, 0, " ACME Point of Sale 2.1".ljust(80), 0x70)
    top, left, width, height = 6, 25, 30, 10
    for r in range(top, top + height):
        for c in range(left, left + width):
            edge = "║" if c in (left, left + width - 1) else " "
            if r in (top, top + height - 1):
                edge = "═"
            put(r, c, edge, 0x1F)
    for (r, c), ch in {(top, left): "╔", (top, left + width - 1): "╗", (top + height - 1, left): "╚",
                       (top + height - 1, left + width - 1): "╝"}.items():
        put(r, c, ch, 0x1F)
    put(top, left + 10, " Main Menu ", 0x1E)
    for i, item in enumerate(["Sales", "Customers", "Stock", "Reports", "End of day", "Quit"]):
        put(top + 2 + i, left + 3, (" %d. %s" % (i + 1, item)).ljust(width - 6), 0x4E if i == 1 else 0x17)
    put(top + height + 1, left + 1, "▀▀▀ shadow ▀▀▀".center(width - 2), 0x18)
    put(24, 0, " F1 Help  F10 Menu  Esc Quit".ljust(67) + "04-01-1999 ", 0x30)
    put(24, 70, "NEW", 0xCF)  # blinking
    return b"".join(bytes(cell) for row in cells for cell in row)


with tempfile.TemporaryDirectory() as work:
    desc = os.path.join(work, "POS.txt")
    with open(desc, "w") as f:
        f.write('C CSCREEN "' + "".join("\\x%02X" % b for b in menu_screen()) + '"\neof\n')
    path = os.path.join(work, "POS.MEM")
    subprocess.run([memgen, desc, path], check=True)
    driver = browser.chromium(work)
    try:
        driver.set_window_size(900, 640)
        driver.get("file://" + os.path.abspath(page))
        while driver.execute_script("return document.body.dataset.ready") != "1":
            time.sleep(0.05)
        driver.find_element("id", "files").send_keys(path)
        while not driver.find_elements("css selector", "button.show-screen"):
            time.sleep(0.05)
        driver.find_element("css selector", "button.show-screen").click()
        time.sleep(0.3)
        dialog = driver.find_element("id", "screen-dialog")
        with open(os.path.join(root, "docs", "saved-screen.png"), "wb") as f:
            f.write(dialog.screenshot_as_png)
    finally:
        browser.quit_chromium(driver)
