#!/usr/bin/env python3
"""Makes varonel.html: the page's template with its style, and one script
holding the WebAssembly module (base64) and the page's code. The Content
Security Policy allows that script and that style by their hashes, and
nothing else: no other script, no connection of any kind."""
import argparse
import base64
import hashlib
import pathlib

ap = argparse.ArgumentParser()
ap.add_argument("--wasm", required=True)
ap.add_argument("--dir", required=True)
ap.add_argument("--version", required=True)
ap.add_argument("-o", dest="out", required=True)
a = ap.parse_args()
src = pathlib.Path(a.dir)


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


wasm = base64.b64encode(pathlib.Path(a.wasm).read_bytes()).decode()
style = "\n" + (src / "page.css").read_text()
script = (
    '\n"use strict";\nconst VARONEL_WASM = "' + wasm + '";\n'
    + (src / "wasm_module.js").read_text()
    + (src / "page.js").read_text()
)
csp = "; ".join([
    "default-src 'none'",
    "script-src " + sha256(script) + " 'wasm-unsafe-eval'",
    "style-src " + sha256(style),
    "connect-src 'none'",
    "img-src 'none'",
    "form-action 'none'",
    "base-uri 'none'",
])
page = (src / "page.html").read_text()
for key, text in (("CSP", csp), ("VERSION", a.version), ("STYLE", style), ("SCRIPT", script)):
    page = page.replace("@" + key + "@", text, 1)
pathlib.Path(a.out).write_text(page)
