"""The winget and Scoop manifests of a release, from the files it ships:
the portable zip and the installer, their SHA-256 and names filled in.

  make_manifests.py --version V --zip ZIP --setup SETUP.exe -o DIR
                    [--release-url T] [--releases-page URL] [--homepage URL]

writes, under DIR,
  winget/manifests/v/Varonel/Varonel/V/Varonel.Varonel{,.installer,.locale.en-US}.yaml
      (the multi-file form: version, installer and default-locale manifests)
  scoop/varonel.json
T is the address of a released file, with {version} and {file} in it; the
releases page is where Scoop looks for newer zips. Until a release gives
them, the defaults are placeholders under .invalid, which no client can
reach, so that nothing made here can be submitted by mistake."""
import argparse
import hashlib
import json
import os
import sys
import zipfile

MANIFEST_VERSION = "1.6.0"
IDENTIFIER = "Varonel.Varonel"
PUBLISHER = "Varonel developers"
PLACEHOLDER = "https://varonel.invalid/releases/v{version}/{file}"
PLACEHOLDER_PAGE = "https://varonel.invalid/releases/"
PLACEHOLDER_HOME = "https://varonel.invalid/"
SHORT = "Shows what dBase, Clipper and FoxPro programs saved in their memory-variable files (.MEM)"
DESCRIPTION = ("Varonel reads the memory-variable files (.MEM) that dBase, Clipper, FoxPro, Visual FoxPro "
               "and Harbour programs write with SAVE TO, and shows every variable with its type and value: "
               "varonel.exe in a window, dravell in the console, and varonel-export as JSON Lines, JSON or "
               "CSV. It only reads files.")
# The console programs, each with the command it is called by: its own
# name, since the two are one program that goes by the name it is started
# as, and winget's alias is a link under that name.
COMMANDS = (("dravell.exe", "dravell"), ("varonel-export.exe", "varonel-export"))


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest().upper()


def yaml_value(v):
    # JSON's strings and numbers are YAML's too, quoted where it matters.
    return json.dumps(v) if isinstance(v, str) else str(v).lower() if isinstance(v, bool) else str(v)


def to_yaml(data, indent=0):
    """The mappings, lists and scalars of a manifest as block YAML."""
    pad = " " * indent
    lines = []
    for key, value in data.items():
        if isinstance(value, dict):
            lines.append("%s%s:" % (pad, key))
            lines.append(to_yaml(value, indent + 2))
        elif isinstance(value, list):
            lines.append("%s%s:" % (pad, key))
            for item in value:
                if isinstance(item, dict):
                    body = to_yaml(item, indent + 4).split("\n")
                    lines.append("%s  - %s" % (pad, body[0].lstrip()))
                    lines.extend(body[1:])
                else:
                    lines.append("%s  - %s" % (pad, yaml_value(item)))
        else:
            lines.append("%s%s: %s" % (pad, key, yaml_value(value)))
    return "\n".join(lines)


def zip_folder(path):
    """The one folder at the top of the zip, and the files in the zip."""
    with zipfile.ZipFile(path) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
    tops = {n.split("/", 1)[0] for n in names}
    if len(tops) != 1 or any("/" not in n for n in names):
        sys.exit("make_manifests.py: %s does not hold one folder at its top" % path)
    folder = tops.pop()
    for exe, _ in COMMANDS + (("varonel.exe", None),):
        if folder + "/" + exe not in names:
            sys.exit("make_manifests.py: %s has no %s/%s" % (path, folder, exe))
    return folder


def winget(version, zip_path, setup_path, url, homepage):
    head = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    folder = zip_folder(zip_path)
    setup = {
        "Architecture": "x64",
        "InstallerType": "nullsoft",
        # Per user: it asks for no administrator and writes only the user's
        # own folders and registry, so it must not be run elevated.
        "Scope": "user",
        "InstallerUrl": url(os.path.basename(setup_path)),
        "InstallerSha256": sha256(setup_path),
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        # /PATH: the console programs on the user's PATH, as the installer's
        # own option has it, so that the commands below run.
        "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S", "Custom": "/PATH"},
        # A newer installer writes over the older one's folder and registry.
        "UpgradeBehavior": "install",
        "ElevationRequirement": "elevationProhibited",
        "Commands": [c for _, c in COMMANDS],
        "FileExtensions": ["mem"],
        "ProductCode": "Varonel",
        "AppsAndFeaturesEntries": [{"DisplayName": "Varonel", "Publisher": PUBLISHER, "DisplayVersion": version,
                                    "ProductCode": "Varonel"}],
    }
    portable = {
        "Architecture": "x64",
        "InstallerType": "zip",
        "NestedInstallerType": "portable",
        "NestedInstallerFiles": [{"RelativeFilePath": folder + "\\" + exe, "PortableCommandAlias": alias}
                                 for exe, alias in COMMANDS],
        "InstallerUrl": url(os.path.basename(zip_path)),
        "InstallerSha256": sha256(zip_path),
        "Commands": [c for _, c in COMMANDS],
    }
    return {
        IDENTIFIER + ".yaml": {**head, "DefaultLocale": "en-US", "ManifestType": "version",
                               "ManifestVersion": MANIFEST_VERSION},
        IDENTIFIER + ".installer.yaml": {**head, "Installers": [setup, portable], "ManifestType": "installer",
                                         "ManifestVersion": MANIFEST_VERSION},
        IDENTIFIER + ".locale.en-US.yaml": {
            **head, "PackageLocale": "en-US", "Publisher": PUBLISHER, "PackageName": "Varonel",
            "Moniker": "varonel", "PackageUrl": homepage, "License": "MIT", "ShortDescription": SHORT, "Description": DESCRIPTION,
            "Tags": ["dbase", "clipper", "foxpro", "xbase", "mem", "export", "csv", "json"],
            "ManifestType": "defaultLocale", "ManifestVersion": MANIFEST_VERSION},
    }


def scoop(version, zip_path, url_template, releases_page, homepage):
    folder = zip_folder(zip_path)
    name = os.path.basename(zip_path)

    def later(text):  # the same address with Scoop's variable for a newer version
        return text.replace(version, "$version")

    release = url_template.format(version=version, file=name)
    return {
        "version": version,
        "description": SHORT,
        "homepage": homepage,
        "license": "MIT",
        "architecture": {"64bit": {"url": release, "hash": sha256(zip_path).lower(), "extract_dir": folder}},
        "bin": [exe for exe, _ in COMMANDS],
        "shortcuts": [["varonel.exe", "Varonel"]],
        # The release page lists the zips; the newest name gives the version.
        "checkver": {"url": releases_page,
                     "regex": r"varonel-([\d.]+)-windows-x64\.zip"},
        "autoupdate": {"architecture": {"64bit": {"url": later(release), "extract_dir": later(folder)}}},
    }


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--version", required=True)
    p.add_argument("--zip", required=True)
    p.add_argument("--setup", required=True)
    p.add_argument("--release-url", default=PLACEHOLDER)
    p.add_argument("--releases-page", default=PLACEHOLDER_PAGE)
    p.add_argument("--homepage", default=PLACEHOLDER_HOME)
    p.add_argument("-o", required=True)
    a = p.parse_args()
    if "{file}" not in a.release_url:
        sys.exit("make_manifests.py: --release-url needs {file} (and usually {version})")

    def url(name):
        return a.release_url.format(version=a.version, file=name)

    folder = os.path.join(a.o, "winget", "manifests", "v", "Varonel", "Varonel", a.version)
    os.makedirs(folder, exist_ok=True)
    for name, data in winget(a.version, a.zip, a.setup, url, a.homepage).items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(to_yaml(data) + "\n")
    os.makedirs(os.path.join(a.o, "scoop"), exist_ok=True)
    with open(os.path.join(a.o, "scoop", "varonel.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(scoop(a.version, a.zip, a.release_url, a.releases_page, a.homepage), f, indent=4)
        f.write("\n")
    print("make_manifests.py: wrote %s and %s" % (folder, os.path.join(a.o, "scoop", "varonel.json")))


if __name__ == "__main__":
    main()
