"""packaging/windows/make_manifests.py on a zip laid out by the build's own
make_zip.cmake and a stand-in installer: the winget manifests read back as
YAML and the Scoop manifest as JSON, every field the schemas require
present, each SHA-256 the file's own, each alias a program in the zip."""
import hashlib
import json
import os
import re
import subprocess
import sys
import zipfile

import pytest
import yaml

SOURCE = os.environ.get("VARONEL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
MAKE = os.path.join(SOURCE, "packaging", "windows", "make_manifests.py")
VERSION = "2.0"
NAME = "varonel-%s-windows-x64" % VERSION

# What the 1.6.0 schemas require of each manifest, and of each installer.
REQUIRED = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
    "defaultLocale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"},
    "installer": {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
}
INSTALLER_REQUIRED = {"Architecture", "InstallerType", "InstallerUrl", "InstallerSha256"}
IDENTIFIER = re.compile(r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


@pytest.fixture(scope="module")
def release(tmp_path_factory):
    """The zip (from make_zip.cmake, with stand-ins for the programs) and an
    installer's stand-in, as package.sh leaves them in build/package/."""
    work = tmp_path_factory.mktemp("release")
    files = []
    for exe in ("varonel.exe", "dravell.exe", "varonel-export.exe", "varonel.dll"):
        (work / exe).write_bytes(b"MZ" + exe.encode())
        files.append(str(work / exe))
    (work / "README.txt").write_text("read me\n")
    zip_path = work / (NAME + ".zip")
    subprocess.run(["cmake", "-DZIP=%s" % zip_path, "-DNAME=%s" % NAME, "-DSTAGE=%s" % (work / "stage"),
                    "-DFILES=%s" % ";".join(files), "-DINCLUDE=",
                    "-DTEXTS=%s;%s" % (work / "README.txt", os.path.join(SOURCE, "LICENSE")),
                    "-P", os.path.join(SOURCE, "packaging", "windows", "make_zip.cmake")], check=True)
    setup = work / (NAME + "-setup.exe")
    setup.write_bytes(os.urandom(4096))
    return work, zip_path, setup


def make(release, *extra):
    work, zip_path, setup = release
    out = work / ("out%d" % len(os.listdir(work)))
    subprocess.run([sys.executable, MAKE, "--version", VERSION, "--zip", str(zip_path), "--setup", str(setup),
                    "-o", str(out), *extra], check=True, capture_output=True)
    folder = out / "winget" / "manifests" / "v" / "Varonel" / "Varonel" / VERSION
    winget = {}
    for name in sorted(os.listdir(folder)):
        with open(folder / name) as f:
            winget[name] = yaml.safe_load(f)
    with open(out / "scoop" / "varonel.json") as f:
        return winget, json.load(f)


def test_the_winget_manifests(release):
    work, zip_path, setup = release
    winget, _ = make(release)
    by_type = {m["ManifestType"]: (name, m) for name, m in winget.items()}
    assert set(by_type) == set(REQUIRED)
    for kind, (name, m) in by_type.items():
        assert REQUIRED[kind] <= set(m), (name, REQUIRED[kind] - set(m))
        assert tuple(int(x) for x in m["ManifestVersion"].split(".")) >= (1, 6, 0)
        assert (m["PackageIdentifier"], m["PackageVersion"]) == ("Varonel.Varonel", VERSION)
        assert IDENTIFIER.match(m["PackageIdentifier"])
        # The multi-file form's names: the identifier, then the kind.
        suffix = {"version": "", "installer": ".installer",
                  "defaultLocale": ".locale." + by_type["version"][1]["DefaultLocale"]}[kind]
        assert name == m["PackageIdentifier"] + suffix + ".yaml"
    assert by_type["defaultLocale"][1]["PackageLocale"] == by_type["version"][1]["DefaultLocale"]

    installers = {i["InstallerType"]: i for i in by_type["installer"][1]["Installers"]}
    assert set(installers) == {"nullsoft", "zip"}
    files = {os.path.basename(zip_path): zip_path, os.path.basename(setup): setup}
    for i in installers.values():
        assert INSTALLER_REQUIRED <= set(i)
        assert re.match(r"^https?://.+/", i["InstallerUrl"]) and i["Architecture"] == "x64"
        assert i["InstallerSha256"].lower() == sha256(files[i["InstallerUrl"].rsplit("/", 1)[1]])

    nsis = installers["nullsoft"]
    assert nsis["Scope"] == "user" and nsis["UpgradeBehavior"] == "install"
    assert nsis["InstallerSwitches"]["Silent"] == nsis["InstallerSwitches"]["SilentWithProgress"] == "/S"
    assert {"silent", "silentWithProgress"} <= set(nsis["InstallModes"])

    portable = installers["zip"]
    assert portable["NestedInstallerType"] == "portable"
    with zipfile.ZipFile(zip_path) as z:
        members = set(z.namelist())
    nested = portable["NestedInstallerFiles"]
    assert {f["PortableCommandAlias"] for f in nested} == {"dravell", "varonel-export"}
    for f in nested:
        assert f["RelativeFilePath"].replace("\\", "/") in members, f
        assert os.path.splitext(f["RelativeFilePath"].rsplit("\\", 1)[1])[0] == f["PortableCommandAlias"]


def test_the_scoop_manifest(release):
    work, zip_path, _ = release
    _, scoop = make(release)
    assert {"version", "description", "homepage", "license", "architecture", "bin", "shortcuts", "checkver",
            "autoupdate"} <= set(scoop)
    assert scoop["version"] == VERSION and scoop["license"] == "MIT"
    arch = scoop["architecture"]["64bit"]
    assert arch["hash"] == sha256(zip_path) and arch["url"].endswith("/" + os.path.basename(zip_path))
    with zipfile.ZipFile(zip_path) as z:
        members = set(z.namelist())
    # bin and the shortcut are named inside the folder Scoop extracts.
    for exe in scoop["bin"] + [s[0] for s in scoop["shortcuts"]]:
        assert arch["extract_dir"] + "/" + exe in members, exe
    assert sorted(scoop["bin"]) == ["dravell.exe", "varonel-export.exe"]
    assert scoop["shortcuts"] == [["varonel.exe", "Varonel"]]
    # checkver finds this version in the zip's name, and autoupdate then
    # makes this release's address again.
    m = re.search(scoop["checkver"]["regex"], os.path.basename(zip_path))
    assert m and m.group(1) == VERSION
    later = scoop["autoupdate"]["architecture"]["64bit"]
    assert later["url"].replace("$version", VERSION) == arch["url"]
    assert later["extract_dir"].replace("$version", VERSION) == arch["extract_dir"]
    assert "$version" in later["url"]


def test_a_release_fills_in_its_addresses(release):
    winget, scoop = make(release, "--release-url", "https://files.example.org/varonel/{version}/{file}",
                         "--releases-page", "https://files.example.org/varonel/",
                         "--homepage", "https://example.org/varonel")
    urls = [i["InstallerUrl"] for i in winget["Varonel.Varonel.installer.yaml"]["Installers"]]
    urls.append(scoop["architecture"]["64bit"]["url"])
    assert all(u.startswith("https://files.example.org/varonel/2.0/varonel-2.0-windows-x64") for u in urls), urls
    assert scoop["checkver"]["url"] == "https://files.example.org/varonel/"
    assert winget["Varonel.Varonel.locale.en-US.yaml"]["PackageUrl"] == scoop["homepage"] == "https://example.org/varonel"
    # By default every address is a placeholder no client can reach.
    winget, scoop = make(release)
    assert all(".invalid/" in i["InstallerUrl"] for i in winget["Varonel.Varonel.installer.yaml"]["Installers"])


def test_a_zip_without_a_program_is_refused(release, tmp_path):
    _, _, setup = release
    bad = tmp_path / (NAME + ".zip")
    with zipfile.ZipFile(bad, "w") as z:
        z.writestr(NAME + "/varonel.exe", b"MZ")
        z.writestr(NAME + "/dravell.exe", b"MZ")
    r = subprocess.run([sys.executable, MAKE, "--version", VERSION, "--zip", str(bad), "--setup", str(setup),
                        "-o", str(tmp_path / "out")], capture_output=True, text=True)
    assert r.returncode != 0 and "varonel-export.exe" in r.stderr
