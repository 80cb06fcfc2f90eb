#!/usr/bin/env python3
"""Makes varonel.html: the page's template with its style, and one script
holding the WebAssembly module (base64) and the page's code. The Content
Security Policy allows that script and that style by their hashes, and
nothing else: no other script, no connection of any kind.

The page's own files (--page, in the order given) each go inside a
function of their own, within one that holds `page`, the object where
each file sets what it gives the others (page.text, page.rows, ...): a
file's other names are its own. The module's and the worker's functions
stay outside, where the page takes their text for the worker."""
import argparse
import base64
import hashlib
import pathlib

ap = argparse.ArgumentParser()
ap.add_argument("--wasm", required=True)
ap.add_argument("--dir", required=True)
ap.add_argument("--version", required=True)
ap.add_argument("--page", nargs="+", required=True)
ap.add_argument("-o", dest="out", required=True)
a = ap.parse_args()
src = pathlib.Path(a.dir)


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


# What the module may import: the page's two functions and the two calls of
# its C library that the page answers (the library is built without its
# path reader, so no file call is among them). Any other import is a symbol
# the link left undefined, which must fail here rather than in a browser.
ALLOWED = {("env", "vw_output"), ("env", "vw_warning"), ("env", "emscripten_notify_memory_growth"),
           ("wasi_snapshot_preview1", "proc_exit")}


def imports(module):
    def uleb(p):
        v = shift = 0
        while True:
            b = module[p]
            p += 1
            v |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                return v, p

    def name(p):
        n, p = uleb(p)
        return module[p:p + n].decode(), p + n

    p = 8  # magic and version
    while p < len(module):
        section, size, = module[p], None
        size, p = uleb(p + 1)
        if section == 2:
            count, q = uleb(p)
            for _ in range(count):
                mod, q = name(q)
                field, q = name(q)
                kind = module[q]
                q += 1
                if kind != 0:
                    raise SystemExit("make_page.py: the module imports %s.%s, not a function" % (mod, field))
                _, q = uleb(q)  # the function's type
                yield mod, field
        p += size


module = pathlib.Path(a.wasm).read_bytes()
unknown = sorted(set(imports(module)) - ALLOWED)
if unknown:
    raise SystemExit("make_page.py: the module needs what the page does not give: "
                     + ", ".join("%s.%s" % i for i in unknown))
wasm = base64.b64encode(module).decode()
style = "\n" + (src / "page.css").read_text()
script = (
    '\n"use strict";\nconst VARONEL_WASM = "' + wasm + '";\n'
    + (src / "rows_layout.js").read_text()
    + (src / "wasm_module.js").read_text()
    + (src / "worker.js").read_text()
    + "(function () {\nconst page = {};\n"
    + "".join("(function () {\n" + (src / part).read_text() + "})();\n" for part in a.page)
    + "})();\n"
)
csp = "; ".join([
    "default-src 'none'",
    "script-src " + sha256(script) + " 'wasm-unsafe-eval'",
    "style-src " + sha256(style),
    "connect-src 'none'",
    # The reader's worker, started from a Blob of this page's own script.
    "worker-src blob:",
    "img-src 'none'",
    "form-action 'none'",
    "base-uri 'none'",
])
page = (src / "page.html").read_text()
for key, text in (("CSP", csp), ("VERSION", a.version), ("STYLE", style), ("SCRIPT", script)):
    page = page.replace("@" + key + "@", text, 1)
pathlib.Path(a.out).write_text(page)
