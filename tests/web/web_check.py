#!/usr/bin/python3
"""Plays the web build in headless Chromium, driven through the DevTools
protocol, and checks it against the native headless game:

1. A key script played unpaced in the page gives the native run's score box
   and the same 64,000 pixels at each of several fixed machine times.
2. A paced game with real key events (Space, strikes, Esc) ends with the
   score box in the page; "play again" starts a new game without a reload,
   and both it and the game after a reload show the kept best score on the
   panel. The page's time per refresh is written to the report file. P
   and a hidden tab hold the game under the pause veil.
3. On a phone (touch emulation, 390 x 844 and 844 x 390, at once in two
   browsers), a game is started, played (score above 0) and played again by
   taps alone, with the picture, the help and the end's summary and button
   all inside the screen. The help and the pause veil name no key; the
   on-screen buttons pause and go on, turn the sound off and on, and end
   the game.

Every wait is bounded; the page is served on 127.0.0.1 only.
"""
import argparse
import base64
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from chromium_page import MISSING, SCREEN_H, SCREEN_W, Page, check, png_rgb, run_checks

NATIVE_EPOCH = 946684800          # the native headless calendar at power-on
KEPT_AT_MS = [3000, 7000, 15000, 26500, 27300]
# The panel's BEST line: three digits right-aligned at x 181, rows 39-51.
BEST_BOX = (150, 39, 189, 52)
SCORE_BOX = (150, 55, 189, 68)
# A point on the middle hole (keypad 5) and the target above it.
HOLE_5 = (141, 129)


def region(rgb, box, channels=3):
    x0, y0, x1, y1 = box
    rows = []
    for y in range(y0, y1):
        start = (y * SCREEN_W + x0) * channels
        row = rgb[start:start + (x1 - x0) * channels]
        if channels == 4:
            row = bytes(v for i, v in enumerate(row) if i % 4 != 3)
        rows.append(row)
    return b"".join(rows)


# ---------------------------------------------------------------- the native game

def native_run(native_dir, work, keys_text, frame_at_ms=(), best=None):
    """Runs the native game headless in a fresh folder; returns (stdout,
    {refresh number: rgb bytes})."""
    run_dir = tempfile.mkdtemp(dir=work)
    for name in ("bumtor.spr", "buback.pcx"):
        shutil.copy(os.path.join(native_dir, "game-data", name), run_dir)
    if best is not None:
        with open(os.path.join(run_dir, "hiscore.dat"), "wb") as f:
            f.write(bytes([best]))
    with open(os.path.join(run_dir, "keys.txt"), "w") as f:
        f.write(keys_text)
    args = [os.path.join(native_dir, "bumtor"), "--headless", "--folder", ".", "--keys", "keys.txt",
            "--max-seconds", "120", "--frames", "frames"]
    for ms in frame_at_ms:
        args += ["--frame-at", str(ms)]
    r = subprocess.run(args, cwd=run_dir, capture_output=True, timeout=120)
    check(r.returncode == 0, "native game: status %d: %s" % (r.returncode, r.stderr.decode()))
    frames = {}
    frames_dir = os.path.join(run_dir, "frames")
    for name in sorted(os.listdir(frames_dir)):
        frames[int(name[6:12])] = png_rgb(os.path.join(frames_dir, name))
    return r.stdout.decode("latin-1"), frames


def box_score(box):
    lines = box.split("\n")
    check(len(lines) == 5 and lines[3].startswith("| "), "not a score box: %r" % box)
    return int(lines[3][2:5])


def unpaced_matches_native(page, base_url, native_dir, work, keys_text):
    want_out, want_frames = native_run(native_dir, work, keys_text, KEPT_AT_MS)
    page.goto(base_url + "/index.html?test")
    run = {"unpaced": True, "epoch": NATIVE_EPOCH, "keys": keys_text, "frameAtMs": KEPT_AT_MS}
    page.eval("hostPage.start(%s)" % json.dumps(run))
    page.wait_for("hostPage.state == 'ended'", 120, "the unpaced game to end")
    box = page.eval("hostPage.console")
    check(box == want_out, "unpaced score box %r, natively %r" % (box, want_out))
    got = {int(f["number"]): base64.b64decode(f["rgb"]) for f in page.eval("hostPage.frames")}
    check(sorted(got) == sorted(want_frames),
          "kept refreshes %s, natively %s" % (sorted(got), sorted(want_frames)))
    for number, rgb in want_frames.items():
        same = sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] == got[number][i:i + 3])
        check(got[number] == rgb, "refresh %d: %d of 64000 pixels as natively" % (number, same))
    print("unpaced: score %d, refreshes %s identical to the native run"
          % (box_score(box), sorted(got)))
    return box_score(box)


def panel_reference(native_dir, work, best):
    """The BEST line of the panel in play with a kept best score."""
    _, frames = native_run(native_dir, work, "500 tap Space\n", [12000], best=best)
    return region(next(iter(frames.values())), BEST_BOX)


def wait_for_panel(page, want, timeout, what):
    deadline = time.time() + timeout
    while True:
        rgba = page.frame_rgba()
        if len(rgba) == SCREEN_W * SCREEN_H * 4 and region(rgba, BEST_BOX, 4) == want:
            return
        check(time.time() < deadline, "the panel does not show the kept best score " + what)
        time.sleep(0.2)


def start_play(page):
    page.wait_for("hostPage.state == 'running' && hostPage.refreshes.length > 20", 30,
                  "the game to start")
    page.press("Space", 0.15)


def focus_loss_releases_keys(page):
    """Esc held down and the focus lost at once: Esc goes up with it, at the
    same machine time, so the game never sees it held and plays on."""
    page.eval("window.dispatchEvent(new KeyboardEvent('keydown', {code: 'Escape', key: 'Escape'}));"
              "window.dispatchEvent(new FocusEvent('blur'))")
    time.sleep(1.0)
    check(page.eval("hostPage.state") == "running", "Esc stayed held after the focus was lost")


def stalls_are_not_raced(page):
    """A tab held up for 1.5 s (a busy page, a hidden tab) goes on at the
    machine's own speed afterwards instead of racing through the refreshes it
    missed: the game's time stood still meanwhile."""
    before = page.eval("(() => { const t = performance.now(); while (performance.now() - t < 1500) {}"
                       " return hostPage.refreshes.length; })()")
    time.sleep(0.5)
    after = page.eval("hostPage.refreshes.length")
    # 0.5 s at 70 refreshes a second is 35; racing would run over 100 more.
    check(after - before < 60, "%d refreshes in the 0.5 s after a stall" % (after - before))


def pointer_strikes(page, how):
    """A mouse button or a finger held on the middle hole holds its key: the
    mallet strikes there over and over until a target comes up and is hit,
    and the score on the panel goes up."""
    rgba = page.frame_rgba()
    before = region(rgba, SCORE_BOX, 4)
    rect = page.eval("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                     " return [r.left, r.top, r.width, r.height]; })()")
    x = rect[0] + (HOLE_5[0] + 0.5) * rect[2] / SCREEN_W
    y = rect[1] + (HOLE_5[1] + 0.5) * rect[3] / SCREEN_H
    if how == "mouse":
        page.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                  buttons=1, clickCount=1)
    else:
        page.call("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[{"x": x, "y": y, "id": 1}])
    deadline = time.time() + 25
    try:
        while region(page.frame_rgba(), SCORE_BOX, 4) == before:
            check(time.time() < deadline, "25 s of %s on the middle hole and no point" % how)
            time.sleep(0.1)
    finally:
        if how == "mouse":
            page.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                      buttons=0, clickCount=1)
        else:
            page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    print("paced: a %s press on a hole scores" % how)


def pause_holds_the_game(page):
    """P, and the tab going out of sight, stop the machine under the pause
    veil (the picture dimmed to a quarter, the word in white); P and a tap go
    on."""
    def refreshes_in(seconds):
        before = page.eval("hostPage.refreshes.length")
        time.sleep(seconds)
        return page.eval("hostPage.refreshes.length") - before

    def veiled():
        rgba = page.frame_rgba()
        bright = sum(1 for i in range(0, len(rgba), 4)
                     if max(rgba[i:i + 3]) >= 0x40 and rgba[i:i + 3] not in (b"\xff\xff\xff", b"\xaa\xaa\xaa"))
        return len(rgba) == SCREEN_W * SCREEN_H * 4 and bright == 0

    page.press("KeyP", 0.05)
    time.sleep(0.3)
    check(refreshes_in(1.0) == 0, "the machine runs on after P")
    check(veiled(), "no pause veil after P")
    check(page.eval("hostPage.veil") == "P or a click: go on", "the veil says %r" % page.eval("hostPage.veil"))
    page.press("KeyP", 0.05)
    check(refreshes_in(1.0) > 30, "the machine does not go on after P again")
    page.eval("Object.defineProperty(document, 'hidden', {get: () => true, configurable: true});"
              "Object.defineProperty(document, 'visibilityState', {get: () => 'hidden', configurable: true});"
              "document.dispatchEvent(new Event('visibilitychange'))")
    time.sleep(0.3)
    check(refreshes_in(1.0) == 0, "the machine runs on in a hidden tab")
    check(veiled(), "no pause veil after the tab was hidden")
    page.eval("delete document.hidden; delete document.visibilityState;"
              "document.dispatchEvent(new Event('visibilitychange'))")
    x, y, w, h = page.rect("#screen")
    page.call("Input.dispatchMouseEvent", type="mousePressed", x=x + w / 2, y=y + h / 2, button="left",
              buttons=1, clickCount=1)
    page.call("Input.dispatchMouseEvent", type="mouseReleased", x=x + w / 2, y=y + h / 2, button="left",
              buttons=0, clickCount=1)
    check(refreshes_in(1.0) > 30, "a press on the picture does not go on from the pause")
    print("paced: P and a hidden tab pause under the veil; P and a press go on")


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def paced_game(page, base_url, native_dir, work, report, screenshot):
    page.call("Storage.clearDataForOrigin", origin=base_url, storageTypes="indexeddb")
    page.goto(base_url + "/index.html")
    start_play(page)
    time.sleep(4.5)   # the opening plays out
    if screenshot:
        shot = page.call("Page.captureScreenshot", format="png")
        with open(screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    strikes = ["Numpad7", "Numpad8", "Numpad9", "Numpad4", "Numpad5", "Numpad6",
               "Numpad1", "Numpad2", "Numpad3", "KeyQ", "KeyW", "KeyE", "KeyA", "KeyS", "KeyD",
               "KeyZ", "KeyX", "KeyC"]
    end = time.time() + 10
    n = 0
    while time.time() < end:
        page.press(strikes[n % len(strikes)], 0.06)
        time.sleep(0.03)
        n += 1
    words = shown_help(page)
    check("keypad" in words and "Esc: end" in words and "Tap" not in words, "the desktop's help reads %r" % words)
    page.press("KeyM", 0.05)
    check(page.eval("bumvgaSound.muted") is True, "M does not turn the sound off")
    check(page.eval("document.getElementById('sound').textContent") == "Sound off", "the page does not say sound off")
    page.press("KeyM", 0.05)
    check(page.eval("bumvgaSound.muted") is False, "M again does not turn the sound on")
    check(page.eval("document.getElementById('sound').textContent") == "Sound on", "the page does not say sound on")
    page.press("Escape", 0.2)
    page.wait_for("hostPage.state == 'ended'", 30, "the paced game to end after Esc")
    box = page.eval("hostPage.console")
    score = box_score(box)
    check(score > 0, "%d strikes and no point: %r" % (n, box))
    shown = page.eval("getComputedStyle(document.getElementById('end')).display != 'none'"
                      " && document.getElementById('box').textContent")
    check(shown == box.lstrip("\n"), "the page shows %r for the box %r" % (shown, box))
    sound = page.eval("globalThis.bumvgaSound && [bumvgaSound.context && bumvgaSound.context.state,"
                      " bumvgaSound.heard, bumvgaSound.loudest, bumvgaSound.muted]")
    check(sound and sound[0] == "running" and sound[1] > 0 and sound[2] > 0.1 and not sound[3],
          "the strikes were not heard: %r" % (sound,))
    last = page.frame_rgba()
    check(any(v for i, v in enumerate(last) if i % 4 != 3),
          "the canvas does not keep the last screen, the box on the text screen")
    refreshes = page.eval("hostPage.refreshes")
    check(len(refreshes) > 500, "only %d paced refreshes" % len(refreshes))
    intervals = [r[0] for r in refreshes]
    busy = [r[1] for r in refreshes]
    figures = {
        "refreshes": len(refreshes),
        "interval_ms_median": round(statistics.median(intervals), 2),
        "interval_ms_p99": round(percentile(intervals, 99), 2),
        "busy_ms_median": round(statistics.median(busy), 3),
        "busy_ms_p99": round(percentile(busy, 99), 3),
    }
    with open(report, "w") as f:
        json.dump(figures, f, indent=2)
        f.write("\n")
    print("paced: %d strikes scored %d; time per refresh %s" % (n, score, json.dumps(figures)))

    best = min(score, 255)
    want = panel_reference(native_dir, work, best)
    check(want != panel_reference(native_dir, work, 0), "the panel reference shows no best score")
    page.press("Space", 0.1)   # play again, in the same page
    page.wait_for("hostPage.runs == 2", 30, "play again to start a new game")
    start_play(page)
    wait_for_panel(page, want, 20, "after play again")
    focus_loss_releases_keys(page)
    stalls_are_not_raced(page)
    pause_holds_the_game(page)
    pointer_strikes(page, "mouse")
    page.goto(base_url + "/index.html")
    start_play(page)
    wait_for_panel(page, want, 20, "after a reload")
    pointer_strikes(page, "touch")
    print("paced: best score %d kept on play again and after a reload" % best)
    page.press("Escape", 0.2)
    page.wait_for("hostPage.state == 'ended'", 30, "the game after the reload to end after Esc")
    best_games_and_share(page, score)


def click(page, selector):
    x, y, w, h = page.rect(selector)
    for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
        page.call("Input.dispatchMouseEvent", type=kind, x=x + w / 2, y=y + h / 2, button="left",
                  buttons=buttons, clickCount=1)


def best_games_and_share(page, first_score):
    """The end shows the table of best games kept across the reload (the
    first game's score in it, this game's row marked), and Share hands the
    score to the browser's sharing, or to the clipboard where it has none."""
    rows = page.eval("[...document.querySelectorAll('#games li')].map(li => [li.textContent, li.className])")
    check(len(rows) >= 2, "the table of best games shows %r after two games" % (rows,))
    check(sum(1 for _, c in rows if c == "this") == 1, "this game is not marked once in %r" % (rows,))
    check(any(t.split()[1] == str(first_score) for t, _ in rows), "the first game's %d is not in %r" % (first_score, rows))
    said = page.eval("hostPage.summary")
    for way in ("share", "clipboard"):
        page.eval("window.shared = ''; navigator.share = %s; navigator.clipboard.writeText = "
                  "(t) => { window.shared = 'clipboard: ' + t; return Promise.resolve(); }; true"
                  % ("(d) => { window.shared = 'share: ' + d.text; return Promise.resolve(); }"
                     if way == "share" else "undefined"))
        click(page, "#share")
        page.wait_for("window.shared != ''", 5, "Share to hand the score on by " + way)
        shared = page.eval("window.shared")
        check(shared.startswith(way + ": " + said.split(" · ")[0]), "Share by %s gave %r" % (way, shared))
    print("paced: %d best games kept across a reload, this one marked; Share by the browser and the clipboard"
          % len(rows))


# ---------------------------------------------------------------- a phone

LAYOUT_JS = """(() => {
  const vw = innerWidth, vh = innerHeight, problems = [];
  const screen = document.getElementById('screen').getBoundingClientRect();
  const shown = [document.getElementById('screen'), ...document.querySelectorAll('#help > *'),
                 ...document.querySelectorAll('#end.shown > :not(pre)')];
  for (const el of shown) {
    const r = el.getBoundingClientRect();
    const name = el.id || el.textContent.slice(0, 24);
    if (r.left < -0.5 || r.top < -0.5 || r.right > vw + 0.5 || r.bottom > vh + 0.5)
      problems.push(name + ' outside the screen: ' + [r.left, r.top, r.right, r.bottom].map(Math.round));
    if (el.tagName != 'CANVAS' && (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1))
      problems.push(name + ' cut off inside its box');
    if (el.closest('#help')) {
      if (parseFloat(getComputedStyle(el).fontSize) < 14) problems.push(name + ' in text under 14 px');
      if (r.left < screen.right && r.right > screen.left && r.top < screen.bottom && r.bottom > screen.top)
        problems.push(name + ' over the picture');
    }
  }
  return {problems: problems, screen: [screen.left, screen.top, screen.width, screen.height], vw: vw, vh: vh};
})()"""


def check_phone_layout(page, portrait, when):
    layout = page.eval(LAYOUT_JS)
    check(not layout["problems"], "%s: %s" % (when, "; ".join(layout["problems"])))
    _, _, w, h = layout["screen"]
    if portrait:
        check(abs(w - layout["vw"]) <= 1, "%s: the picture is %d wide on a %d screen" % (when, w, layout["vw"]))
    else:
        check(abs(h - layout["vh"]) <= 1, "%s: the picture is %d high on a %d screen" % (when, h, layout["vh"]))


def taps_score(page, what):
    """A tap on the middle hole in the opening starts the game; once the
    opening has played out, taps there until the score on the panel
    changes."""
    x, y, w, h = page.rect("#screen")
    px, py = x + (HOLE_5[0] + 0.5) * w / SCREEN_W, y + (HOLE_5[1] + 0.5) * h / SCREEN_H
    page.tap(px, py)
    time.sleep(4.5)   # the critter cheers, waves and hops off
    before = region(page.frame_rgba(), SCORE_BOX, 4)
    deadline = time.time() + 30
    taps = 0
    while region(page.frame_rgba(), SCORE_BOX, 4) == before:
        check(time.time() < deadline, "%s: %d taps on the middle hole and no point" % (what, taps))
        page.tap(px, py)
        taps += 1
        time.sleep(0.04)
    return taps


# Words of a keyboard that a page played by touch must not use.
KEY_WORDS = ("keypad", "Space", "Esc", "F12", "P:", "M:", "(F)", "Q W E", "key")


def shown_help(page):
    return page.eval("document.getElementById('help').innerText")


def phone_buttons(page, name):
    """The on-screen buttons do the keys' work: pause (under a veil that
    speaks of a tap) and go on, sound off and on, and the end."""
    def tap_on(selector):
        x, y, w, h = page.rect(selector)
        check(w >= 44 and h >= 44, "%s: %s is %dx%d, small for a thumb" % (name, selector, w, h))
        page.tap(x + w / 2, y + h / 2)

    tap_on("#pause")
    page.wait_for("hostPage.veil != ''", 10, name + ": the pause button to pause")
    veil = page.eval("hostPage.veil")
    check(not any(k in veil for k in KEY_WORDS) and "Tap" in veil, "%s: the veil says %r" % (name, veil))
    check(page.eval("document.getElementById('pause').textContent") == "Go on", name + ": no way on named")
    tap_on("#pause")
    page.wait_for("hostPage.veil == ''", 10, name + ": the button to go on")
    for muted, label in ((True, "Sound off"), (False, "Sound on")):
        tap_on("#sound")
        page.wait_for("bumvgaSound.muted == %s" % ("true" if muted else "false"), 5, name + ": the sound button")
        shown = page.eval("document.getElementById('sound').textContent")
        check(shown == label, "%s: the sound button reads %r" % (name, shown))
    tap_on("#quit")
    page.wait_for("hostPage.state == 'ended'", 15, name + ": the end button to end the game")
    check("|______|" in page.eval("hostPage.console"), name + ": the end button left no score box")


def phone_game(page, base_url, width, height):
    portrait = height > width
    name = "phone %dx%d" % (width, height)
    page.goto(base_url + "/index.html")
    page.wait_for("hostPage.state == 'running' && hostPage.refreshes.length > 20", 30, name + ": the opening")
    check_phone_layout(page, portrait, name + " in play")
    words = shown_help(page)
    check(not any(k in words for k in KEY_WORDS), "%s: the help speaks of keys: %r" % (name, words))
    taps = taps_score(page, name)
    page.wait_for("hostPage.state == 'ended'", 90, name + ": the clock to run out")
    score = box_score(page.eval("hostPage.console"))
    check(score > 0, "%s: the game ended with no point" % name)
    summary = page.eval("hostPage.summary")
    check(summary.startswith("Your score: %d " % score) and "new best" in summary,
          "%s: the end says %r of a first game of %d" % (name, summary, score))
    check_phone_layout(page, portrait, name + " at the end")
    ending = page.eval("document.getElementById('end').innerText")
    check(not any(k in ending for k in KEY_WORDS), "%s: the end speaks of keys: %r" % (name, ending))
    # Play again: a tap on the picture upright, the button on its side.
    x, y, w, h = page.rect("#again" if not portrait else "#screen")
    page.tap(x + w / 2, y + (h / 2 if not portrait else h / 4))
    page.wait_for("hostPage.runs == 2 && hostPage.state == 'running' && hostPage.refreshes.length > 20", 30,
                  name + ": a tap to play again")
    taps_score(page, name + ", played again")
    phone_buttons(page, name)
    check(not page.errors, "%s: page errors: %s" % (name, page.errors))
    print("%s: started, scored %d (%d taps) and played again by taps; nothing cut off; "
          "no key named; pause, sound and end by buttons" % (name, score, taps))


def phones(work, base_url):
    """Both phone games at once, each in a browser of its own."""
    failures = []

    def play(width, height):
        page = None
        try:
            page = Page(work, width, height, phone=True)
            phone_game(page, base_url, width, height)
        except Exception as e:  # reported once both are done
            failures.append(str(e))
        finally:
            if page:
                page.close()

    threads = [threading.Thread(target=play, args=size) for size in ((390, 844), (844, 390))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    check(not failures, "; ".join(failures))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the web build folder")
    parser.add_argument("--keys", required=True, help="the key script of the unpaced game")
    parser.add_argument("--report", required=True, help="where the time per refresh goes")
    parser.add_argument("--screenshot", help="a PNG of the page in play")
    # The phones' games need nothing of the page's: CTest runs the two parts
    # side by side (tests/web/CMakeLists.txt).
    parser.add_argument("--part", choices=("page", "phones"),
                        help="only the games in the page (1 and 2) or only the phones' (3); both without")
    opts = parser.parse_args()
    opts.build = os.path.abspath(opts.build)
    site = os.path.join(opts.build, "site")
    native_dir = os.path.join(opts.build, "native")
    with open(opts.keys) as f:
        keys_text = f.read()

    def in_the_page(page, base_url, work):
        unpaced_matches_native(page, base_url, native_dir, work, keys_text)
        paced_game(page, base_url, native_dir, work, opts.report, opts.screenshot)

    def on_phones(base_url, work):
        if opts.part != "page":
            phones(work, base_url)
        check(not MISSING, "the page asked for what the site has not: %s" % MISSING)

    name = "web check" + (" (%s)" % opts.part if opts.part else "")
    return run_checks(name, site, 960, 760, None if opts.part == "phones" else in_the_page, on_phones)

if __name__ == "__main__":
    sys.exit(main())
