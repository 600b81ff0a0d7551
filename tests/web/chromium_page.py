"""Headless Chromium for the web checks, spoken to over the DevTools
protocol: a page (Page), a folder served on 127.0.0.1 (serve), a whole check
run (run_checks), and what the checks share (check and its Failure, skipped,
png_rgb for the native game's frames).
"""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

SCREEN_W, SCREEN_H = 320, 200


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def skipped(what):
    """Says a check is skipped for want of what; the status it ends with: 77,
    or 1 where the checks across machines are required (BUM_CROSS_REQUIRED=1)."""
    print("skipped: " + what)
    return 1 if os.environ.get("BUM_CROSS_REQUIRED") == "1" else 77


# ---------------------------------------------------------------- pictures

def png_rgb(path, size=(SCREEN_W, SCREEN_H)):
    """The RGB bytes of an 8-bit RGB, non-interlaced PNG (as the game
    writes) of the size given (the graphics screen's unless told)."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG")
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour == 2 and interlace == 0, path + ": not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 3
    out = bytearray(stride * h)
    prev = bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    check((w, h) == tuple(size), "%s: %d x %d, not %d x %d" % (path, w, h, size[0], size[1]))
    return bytes(out)


# ---------------------------------------------------------------- the browser

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


MISSING = []   # what the page asked for and the site does not have (a favicon, say)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_error(self, code, *args, **kwargs):
        MISSING.append("%s: %d" % (self.path, code))
        super().send_error(code, *args, **kwargs)


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = Server(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    """One page of a headless Chromium, spoken to over the DevTools protocol."""

    def __init__(self, work, width, height, phone=False):
        self.profile = tempfile.mkdtemp(dir=work, prefix="profile-")
        args = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--mute-audio",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--user-data-dir=" + self.profile, "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0", "--window-size=%d,%d" % (width, height),
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            check(time.time() < deadline, "Chromium did not start")
            check(self.browser.poll() is None, "Chromium ended at start")
            time.sleep(0.1)
        time.sleep(0.2)
        port = open(port_file).read().split()[0]
        targets = []
        while not targets:
            check(time.time() < deadline, "Chromium shows no page")
            with urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port, timeout=5) as r:
                targets = [t for t in json.load(r) if t.get("type") == "page"]
            time.sleep(0.1)
        self.ws = websocket.create_connection(targets[0]["webSocketDebuggerUrl"], timeout=30,
                                              suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        if phone:
            self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=1, mobile=True)
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        try:
            os.killpg(self.browser.pid, signal.SIGTERM)
            self.browser.wait(timeout=10)
        except Exception:
            os.killpg(self.browser.pid, signal.SIGKILL)
            self.browser.wait(timeout=10)

    def _event(self, message):
        method = message.get("method")
        if method == "Runtime.exceptionThrown":
            self.errors.append(message["params"]["exceptionDetails"].get("exception", {})
                               .get("description", "exception"))
        elif method == "Runtime.consoleAPICalled" and message["params"]["type"] == "error":
            self.errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                        for a in message["params"]["args"]))

    def call(self, method, timeout=30, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        deadline = time.time() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise Failure("no answer to %s in %d s" % (method, timeout))
            if message.get("id") == mine:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def eval(self, expression, timeout=30):
        r = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                      awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in r:
            raise Failure("page: %s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.time() + timeout
        while not self.eval(expression):
            check(time.time() < deadline, "timed out waiting for " + what)
            time.sleep(0.05)

    def goto(self, url):
        self.call("Page.navigate", url=url)
        self.wait_for("typeof window.hostPage == 'object' && document.readyState == 'complete'",
                      30, "the page to load")

    # Real key events, as a keyboard makes them.
    KEYS = {
        "Space": (" ", 32, 0), "Escape": ("Escape", 27, 0),
        "Numpad7": ("7", 103, 3), "Numpad8": ("8", 104, 3), "Numpad9": ("9", 105, 3),
        "Numpad4": ("4", 100, 3), "Numpad5": ("5", 101, 3), "Numpad6": ("6", 102, 3),
        "Numpad1": ("1", 97, 3), "Numpad2": ("2", 98, 3), "Numpad3": ("3", 99, 3),
        "KeyQ": ("q", 81, 0), "KeyW": ("w", 87, 0), "KeyE": ("e", 69, 0),
        "KeyA": ("a", 65, 0), "KeyS": ("s", 83, 0), "KeyD": ("d", 68, 0),
        "KeyZ": ("z", 90, 0), "KeyX": ("x", 88, 0), "KeyC": ("c", 67, 0),
        "KeyP": ("p", 80, 0),
        "KeyM": ("m", 77, 0),
    }

    def key(self, code, down):
        key, vk, location = self.KEYS[code]
        params = {"type": "keyDown" if down else "keyUp", "code": code, "key": key,
                  "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "location": location}
        if down and len(key) == 1:
            params["text"] = key
        self.call("Input.dispatchKeyEvent", **params)

    def press(self, code, hold_s):
        self.key(code, True)
        time.sleep(hold_s)
        self.key(code, False)

    def tap(self, x, y, hold_s=0.06):
        self.call("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[{"x": x, "y": y, "id": 1}])
        time.sleep(hold_s)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def rect(self, selector):
        return self.eval("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))

    def frame_rgba(self):
        data = self.eval("hostPage.frameRgba()")
        return base64.b64decode(data) if data else b""


# ---------------------------------------------------------------- the checks


def run_checks(name, site, width, height, checks, after=None):
    """Serves site and runs checks(page, base_url, work) in a page of width x
    height (none if checks is None), then, with that page closed,
    after(base_url, work) if given; work is a scratch folder, removed at the
    end. Says "<name> passed" or why it failed; returns the process status."""
    work = tempfile.mkdtemp(prefix=name.replace(" ", "-") + "-")
    server = serve(os.path.abspath(site))
    base_url = "http://127.0.0.1:%d" % server.server_address[1]
    page = None
    try:
        if checks:
            page = Page(work, width, height)
            checks(page, base_url, work)
            check(not page.errors, "page errors: %s" % page.errors)
            page.close()
            page = None
        if after:
            after(base_url, work)
    except Failure as e:
        print("%s FAILED: %s" % (name, e), file=sys.stderr)
        if page and page.errors:
            print("page errors: %s" % page.errors, file=sys.stderr)
        return 1
    finally:
        if page:
            page.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print("%s passed" % name)
    return 0
