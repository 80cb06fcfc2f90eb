"""Lays out the npm package in a folder from the module and the package's
sources: the page's loader (wasm_module.js) made an ES module, the module's
bytes inlined as base64 beside the .wasm itself, the version filled in.
  make_package.py --wasm FILE --web DIR --src DIR --version V --license FILE -o DIR"""
import argparse
import base64
import os
import shutil

p = argparse.ArgumentParser()
for a in ("--wasm", "--web", "--src", "--version", "--license", "-o"):
    p.add_argument(a, required=True)
args = p.parse_args()
out = args.o
if os.path.isdir(out):
    shutil.rmtree(out)
os.makedirs(os.path.join(out, "bin"))


def text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(name, content, mode=None):
    path = os.path.join(out, name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)
    if mode:
        os.chmod(path, mode)


# npm's versions have three parts.
version = args.version if args.version.count(".") >= 2 else args.version + ".0"
loader = text(os.path.join(args.web, "wasm_module.js"))
write("module.js", "// Made from the page's wasm_module.js, the one loader of the module.\n"
      + loader + "\nexport default varonelModule;\n")
with open(args.wasm, "rb") as f:
    wasm = f.read()
shutil.copyfile(args.wasm, os.path.join(out, "varonel.wasm"))
write("wasm-base64.js", "// The module's bytes, inlined: nothing to fetch or to read.\nexport const WASM_BASE64 =\n  '"
      + base64.b64encode(wasm).decode() + "';\n")
for name in ("node.js", "browser.js", "adapter.js", "index.d.ts", "README.md"):
    shutil.copyfile(os.path.join(args.src, name), os.path.join(out, name))
write("core.js", text(os.path.join(args.src, "core.js")).replace("@VARONEL_VERSION@", version))
write("package.json", text(os.path.join(args.src, "package.json.in")).replace("@VARONEL_NPM_VERSION@", version))
write(os.path.join("bin", "varonel-export.js"), text(os.path.join(args.src, "bin", "varonel-export.js")), 0o755)
shutil.copyfile(args.license, os.path.join(out, "LICENSE"))
