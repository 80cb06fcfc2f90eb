"""The npm package as a user meets it: the tarball the web build packed,
installed with npm into an empty folder with no network."""
import glob
import os
import shutil
import subprocess

import pytest

SOURCE = os.environ.get("VARONEL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
TARBALL = os.environ.get("VARONEL_NPM_TARBALL", "")
EXPORT = os.environ.get("VARONEL_EXPORT", "")
HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = sorted(glob.glob(os.path.join(SOURCE, "examples", "*.mem"))
                 + glob.glob(os.path.join(SOURCE, "tests", "data", "*.mem")))


def need(what, reason):
    """Skips for want of what, or fails under CI, where nothing may be missing."""
    if os.environ.get("CI"):
        pytest.fail("%s is missing under CI: %s" % (what, reason))
    pytest.skip("%s: %s" % (what, reason))


@pytest.fixture(scope="session")
def installed(tmp_path_factory):
    """The folder the package was installed into."""
    for tool in ("node", "npm"):
        if not shutil.which(tool):
            need(tool, "install nodejs (scripts/deps.sh web)")
    if not os.path.isfile(TARBALL):
        need("the npm tarball", "build it with cmake --workflow --preset web (looked for %s)" % TARBALL)
    if not os.access(EXPORT, os.X_OK):
        need("varonel-export", "not built at %s" % EXPORT)
    work = tmp_path_factory.mktemp("npm")
    folder = work / "app"
    folder.mkdir()
    env = dict(os.environ, npm_config_cache=str(work / "cache"), npm_config_update_notifier="false")
    subprocess.run(["npm", "install", "--offline", "--no-audit", "--no-fund", TARBALL], cwd=folder, env=env,
                   check=True, capture_output=True)
    return str(folder)
