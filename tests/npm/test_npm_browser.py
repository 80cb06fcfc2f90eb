"""The installed package in headless chromium: a page beside node_modules
imports it through an import map (no bundler), reads the file the test
gives its file input, and gets what node gets; every request it makes is
for the package's own files from the local server, and none for the .wasm,
which is inlined."""
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time

import pytest

from conftest import HERE, SAMPLES, need

sys.path.insert(0, os.path.join(HERE, "..", "web"))
import browser  # noqa: E402

NODE_READ = """
import fs from 'node:fs';
import { read, exportTo } from 'varonel';
const [p, name] = process.argv.slice(2);
const bytes = fs.readFileSync(p);
const result = await read(bytes, { name, encoding: 'auto' });
const csv = await exportTo(bytes, 'csv', { name });
process.stdout.write(JSON.stringify({ result, csv: Array.from(csv) }));
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def served(installed):
    """The install folder over HTTP on the loopback (modules do not load
    from file://), with the paths the browser asked for."""
    shutil.copy(os.path.join(HERE, "page.html"), installed)
    asked = []

    class Handler(Quiet):
        def do_GET(self):
            asked.append(self.path)
            super().do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=installed))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield "http://127.0.0.1:%d" % server.server_address[1], asked
    server.shutdown()


@pytest.fixture(scope="module")
def chrome(tmp_path_factory):
    lacking = browser.missing("chromium", "chromedriver")
    if lacking:
        need(lacking, "install chromium and chromium-driver (scripts/deps.sh web)")
    driver = browser.chromium(str(tmp_path_factory.mktemp("downloads")))
    yield driver
    browser.quit_chromium(driver)


def in_browser(chrome, origin, path):
    chrome.get(origin + "/page.html")
    deadline = time.monotonic() + 30
    while not chrome.execute_script("return window.varonelReady === true"):
        assert time.monotonic() < deadline, chrome.get_log("browser")
        time.sleep(0.05)
    chrome.find_element("id", "file").send_keys(path)
    while (got := chrome.execute_script("return window.varonelResult || null")) is None:
        assert time.monotonic() < deadline, chrome.get_log("browser")
        time.sleep(0.05)
    return json.loads(got)


def test_the_browser_reads_what_node_reads(installed, served, chrome):
    origin, asked = served
    with open(os.path.join(installed, "read.mjs"), "w") as f:
        f.write(NODE_READ)
    for path in SAMPLES:
        name = os.path.basename(path)
        want = json.loads(subprocess.run(["node", "read.mjs", path, name], cwd=installed, check=True,
                                         capture_output=True).stdout)
        got = in_browser(chrome, origin, path)
        assert "error" not in got, got
        assert got == want, name

    requests = []
    for entry in chrome.get_log("performance"):
        msg = json.loads(entry["message"])["message"]
        if msg["method"] == "Network.requestWillBeSent":
            requests.append(msg["params"]["request"]["url"])
    assert requests, "the browser's log of requests is empty"
    for url in requests:
        # Nothing went over the network but to the local server (the
        # browser's own pages load theirs from chrome://).
        if url.split(":", 1)[0] in ("http", "https", "ws", "wss", "ftp"):
            assert url.startswith(origin + "/"), url
    package = {"/page.html"} | {"/node_modules/varonel/" + f for f in
                                ("browser.js", "core.js", "adapter.js", "module.js", "wasm-base64.js")}
    assert set(asked) <= package | {"/favicon.ico"}, asked
    assert package <= set(asked)
