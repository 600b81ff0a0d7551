#!/usr/bin/python3
"""The web release folder (scripts/web_release.sh) as a server gets it:
each file with its .gz and .br twins, which unpack to the same bytes; the
Apache and nginx settings give .wasm its type; served by
`python3 -m http.server` the files come with their types (application/wasm,
text/javascript, text/html), and the game plays in headless Chromium:
Space leaves the opening, Esc ends it, and it prints its score box.

  web_folder_check.py WEB_BUILD_DIR
"""
import gzip
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
from chromium_page import Failure, Page, check  # noqa: E402

FILES = ["index.html", "page.js", "bumtor.js", "bumtor.wasm", "bumtor.data"]
TYPES = {"index.html": "text/html", "bumtor.js": "text/javascript", "bumtor.wasm": "application/wasm"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def precompressed(folder):
    for name in FILES:
        plain = open(os.path.join(folder, name), "rb").read()
        check(gzip.decompress(open(os.path.join(folder, name + ".gz"), "rb").read()) == plain,
              "%s.gz is not %s" % (name, name))
        unpacked = subprocess.run(["brotli", "-d", "-c", os.path.join(folder, name + ".br")],
                                  capture_output=True, check=True).stdout
        check(unpacked == plain, "%s.br is not %s" % (name, name))
    check("AddType application/wasm .wasm" in open(os.path.join(folder, ".htaccess")).read(),
          ".htaccess gives .wasm no type")
    check("application/wasm" in open(os.path.join(folder, "nginx.conf")).read(), "nginx.conf gives .wasm no type")
    print("web folder: %d files, each with .gz and .br of the same bytes; .htaccess and nginx.conf" % len(FILES))


def served_types(base):
    for name, want in TYPES.items():
        with urllib.request.urlopen(base + "/" + name, timeout=10) as r:
            got = r.headers.get("Content-Type", "").split(";")[0]
        check(got == want, "python3 -m http.server sends %s as %r, not %s" % (name, got, want))
    print("served by python3 -m http.server: " + ", ".join("%s %s" % kv for kv in TYPES.items()))


def plays(base, work):
    page = Page(work, 800, 600)
    try:
        page.goto(base + "/index.html?test")
        run = {"unpaced": True, "epoch": 946684800, "keys": "500 tap Space\n3000 tap Esc\n"}
        page.eval("hostPage.start(%s)" % json.dumps(run))
        page.wait_for("hostPage.state == 'ended'", 60, "the game to end")
        box = page.eval("hostPage.console")
        status = page.eval("hostPage.exitStatus")
        check(status == 0 and "|______|" in box, "the game ended with status %s, printing %r" % (status, box))
        check(not page.errors, "page errors: %s" % page.errors)
    finally:
        page.close()
    print("the game plays from the folder: Space, Esc, its score box")


def main():
    web = sys.argv[1]
    if not os.path.exists(os.path.join(web, "site", "bumtor.wasm")):
        print("skipped: no web build in %s" % web)
        return 1 if os.environ.get("BUM_CROSS_REQUIRED") == "1" else 77
    work = tempfile.mkdtemp(prefix="web-release-")
    server = None
    try:
        folder = os.path.join(work, "bumtor-web")
        subprocess.run(["bash", os.path.join(HERE, "..", "..", "scripts", "web_release.sh"), web, folder],
                       check=True)
        precompressed(folder)
        port = free_port()
        server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1",
                                   "--directory", folder, str(port)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        base = "http://127.0.0.1:%d" % port
        deadline = time.time() + 20
        while True:
            try:
                urllib.request.urlopen(base + "/index.html", timeout=2).close()
                break
            except OSError:
                check(time.time() < deadline and server.poll() is None, "python3 -m http.server did not start")
                time.sleep(0.1)
        served_types(base)
        plays(base, work)
    except Failure as e:
        print("web folder check FAILED: %s" % e, file=sys.stderr)
        return 1
    finally:
        if server:
            server.terminate()
            server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)
    print("web folder check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
