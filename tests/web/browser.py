"""The browsers the page's tests drive: Debian's chromium through selenium
and chromedriver, and firefox-esr through its own remote protocol
(Marionette), for which Debian has no driver package. Each starts with a
fresh profile and nothing that talks to the network by itself."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time


def missing(*programs):
    """The first of programs not on PATH, or None."""
    for p in programs:
        if not shutil.which(p):
            return p
    return None


def chromium(download_dir):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="varonel-chromium-")
    opts = webdriver.ChromeOptions()
    opts.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1280,900"):
        opts.add_argument(flag)
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")  # chromium refuses to run as root with it
    opts.add_experimental_option("prefs", {
        "download.default_directory": download_dir,
        "download.prompt_for_download": False,
        "safebrowsing.enabled": False,
    })
    opts.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=opts)
    driver.varonel_profile = profile
    return driver


def quit_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.varonel_profile, ignore_errors=True)


class Firefox:
    """firefox-esr headless, driven over Marionette: a length-prefixed JSON
    message each way, [0, id, command, params] and [1, id, error, result]."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="varonel-firefox-")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in (("marionette.port", self.port), ("browser.shell.checkDefaultBrowser", False),
                               ("app.update.enabled", False), ("datareporting.policy.dataSubmissionEnabled", False),
                               ("toolkit.telemetry.enabled", False), ("network.captive-portal-service.enabled", False),
                               ("browser.startup.homepage_override.mstone", "ignore")):
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        self.proc = subprocess.Popen(["firefox", "--headless", "--marionette", "--no-remote",
                                      "--profile", self.profile],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.sock = None
        deadline = time.monotonic() + 60
        while self.sock is None:
            try:
                self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=60)
            except OSError:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    self.close()
                    raise RuntimeError("firefox did not open its Marionette port")
                time.sleep(0.2)
        self.buf = b""
        self.next_id = 0
        self._read()  # the greeting
        self.call("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": False}}})

    def _read(self):
        while b":" not in self.buf:
            self.buf += self.sock.recv(65536)
        size, _, rest = self.buf.partition(b":")
        while len(rest) < int(size):
            rest += self.sock.recv(65536)
        self.buf = rest[int(size):]
        return json.loads(rest[:int(size)])

    def call(self, command, params=None):
        self.next_id += 1
        msg = json.dumps([0, self.next_id, command, params or {}]).encode()
        self.sock.sendall(str(len(msg)).encode() + b":" + msg)
        while True:
            reply = self._read()
            if isinstance(reply, list) and reply[1] == self.next_id:
                if reply[2]:
                    raise RuntimeError("%s: %s" % (command, reply[2]))
                return reply[3]

    def close(self):
        if self.sock:
            try:
                self.call("Marionette:Quit", {"flags": ["eForceQuit"]})
            except (OSError, RuntimeError, ValueError):
                pass
            self.sock.close()
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Devtools:
    """The browser's own DevTools socket (a WebSocket: text frames, masked
    from us), for what selenium's CDP call cannot reach: a page's workers."""

    def __init__(self, driver):
        import base64
        import urllib.request
        addr = driver.capabilities["goog:chromeOptions"]["debuggerAddress"]
        with urllib.request.urlopen("http://%s/json/version" % addr, timeout=10) as r:
            url = json.load(r)["webSocketDebuggerUrl"]
        host, _, path = url[len("ws://"):].partition("/")
        name, _, port = host.rpartition(":")
        self.sock = socket.create_connection((name, int(port)), timeout=60)
        self.sock.sendall(("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (path, host, base64.b64encode(os.urandom(16)).decode())).encode())
        self.buf = b""
        while b"\r\n\r\n" not in self.buf:
            self.buf += self.sock.recv(4096)
        head, _, self.buf = self.buf.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("the DevTools socket refused: %r" % head[:80])
        self.next_id = 0

    def _take(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the DevTools socket closed")
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def _message(self):
        data = b""
        while True:
            b0, b1 = self._take(2)
            n = b1 & 0x7F
            if n == 126:
                n = int.from_bytes(self._take(2), "big")
            elif n == 127:
                n = int.from_bytes(self._take(8), "big")
            data += self._take(n)
            if b0 & 0x80:
                return json.loads(data)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        payload = json.dumps(msg).encode()
        n = len(payload)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + n.to_bytes(2, "big"))
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            reply = self._message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def worker_heaps(self):
        """Each worker's JavaScript heap after a collection: used bytes,
        with those of its ArrayBuffers' storage."""
        out = []
        for t in self.call("Target.getTargets")["targetInfos"]:
            if t["type"] == "worker":
                session = self.call("Target.attachToTarget", {"targetId": t["targetId"], "flatten": True})["sessionId"]
                self.call("HeapProfiler.collectGarbage", session=session)
                h = self.call("Runtime.getHeapUsage", session=session)
                out.append(h["usedSize"] + h.get("backingStorageSize", 0))
                self.call("Target.detachFromTarget", {"sessionId": session})
        return out

    def close(self):
        self.sock.close()
