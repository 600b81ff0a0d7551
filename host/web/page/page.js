"use strict";
// The page's side of a program: one run at a time, each in a fresh module
// (a fresh machine), all sharing the code and data fetched once. The page
// that includes this (after the program's own script) has a #stage holding
// the #screen canvas, a #status line and an #end box with an #again button,
// a #full button and, if it likes, a #summary for the end note; its script
// tag names the files: data-wasm, data-data (empty: none), data-store, and
// data-program, the word for the program in its messages.
//
// With ?test the page waits for a test to start a run through
// window.hostPage.start, which takes the run's settings: {unpaced: true,
// epoch: calendar seconds, keys: a key script's text, frameAtMs: [machine
// times]}; kept frames come back in hostPage.frames, the pause veil's words
// in hostPage.veil. A page shows the end
// its own way by setting hostPage.onEnd(console, exitStatus, note).
(function () {
  const tag = document.currentScript.dataset;
  const files = { wasm: tag.wasm, data: tag.data };
  const word = tag.program || "program";
  const canvas = document.getElementById("screen");
  // The picture is opaque: the canvas need not weigh its pixels by alpha.
  const context = canvas.getContext("2d", { alpha: false });
  // The module's picture as the canvas takes it, over the module's memory
  // (made again when the module, its memory or the picture's size changes).
  let picture = null;
  const stage = document.getElementById("stage");
  const end = document.getElementById("end");
  const status = document.getElementById("status");
  const summary = document.getElementById("summary");
  const testing = new URLSearchParams(location.search).has("test");

  const api = {
    state: "idle",        // idle, loading, running, ended, failed
    console: "",          // what the last run wrote last on the console
    note: [],             // the end note's lines of the last run
    summary: "",          // the same on one line
    exitStatus: -1,
    runs: 0,
    frames: [],           // kept frames: {number, timeUs, rgb (base64)}
    refreshes: [],        // paced runs: [interval ms, busy ms] per refresh (made when asked)
    lastFrame: null,      // the canvas's picture as RGBA bytes
    onEnd: null,          // the page's own end, in place of showEnd
    // Played by touch (the main pointer a finger): the program's words on
    // the picture speak of taps.
    touch: matchMedia("(pointer: coarse)").matches,
    veil: "",             // the words of the pause veil on the picture; empty: none
    onVeil: null,         // told of each change of veil
  };
  window.hostPage = api;

  let assets = null;
  function fetchAssets() {
    if (!assets) {
      const get = (name) => fetch(name).then((r) => {
        if (!r.ok) throw new Error(name + ": " + r.status);
        return r.arrayBuffer();
      });
      assets = Promise.all([get(files.wasm), files.data ? get(files.data) : null]);
    }
    return assets;
  }

  function base64(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }

  // A program that fails says why on its console (a missing data file, say);
  // one that ends well has the note said under its last screen.
  function showEnd(text, exitStatus, note) {
    if (exitStatus !== 0) status.textContent = text.trim() || "The " + word + " ended with status " + exitStatus;
    if (summary) summary.textContent = api.summary;
  }

  // The box x, y, w x h of the module's picture of RGBA bytes at `at` in
  // its memory `heap` onto the canvas: no copy on the way.
  function draw(heap, at, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      x = y = 0;
      w = width;
      h = height;
    }
    if (!picture || picture.data.buffer !== heap || picture.data.byteOffset !== at ||
        picture.width !== width || picture.height !== height) {
      picture = new ImageData(new Uint8ClampedArray(heap, at, width * height * 4), width, height);
    }
    context.putImageData(picture, 0, 0, x, y, w, h);
    api.lastFrame = picture.data;
  }

  function keepFrame(number, timeUs, pixels) {
    const rgb = new Uint8Array(pixels.length * 3);
    for (let i = 0; i < pixels.length; ++i) {
      const p = pixels[i];
      rgb[3 * i] = p >>> 16 & 255;
      rgb[3 * i + 1] = p >>> 8 & 255;
      rgb[3 * i + 2] = p & 255;
    }
    api.frames.push({ number: number, timeUs: timeUs, rgb: base64(rgb) });
  }

  // The paced refreshes' times, two numbers each, kept in a store that
  // doubles when full: a refresh allocates nothing.
  const times = { count: 0, store: new Float64Array(2 * 8192) };
  function noteRefresh(interval, busy) {
    if (2 * times.count === times.store.length) {
      const bigger = new Float64Array(2 * times.store.length);
      bigger.set(times.store);
      times.store = bigger;
    }
    times.store[2 * times.count] = interval;
    times.store[2 * times.count + 1] = busy;
    ++times.count;
  }
  Object.defineProperty(api, "refreshes", {
    enumerable: true,
    get: () => Array.from({ length: times.count }, (_, i) => [times.store[2 * i], times.store[2 * i + 1]]),
  });

  let program = null;
  function finish(text, exitStatus, note) {
    api.console = text;
    api.exitStatus = exitStatus;
    api.note = note;
    api.summary = note.join(" · ");
    (api.onEnd || showEnd)(text, exitStatus, note);
    end.classList.add("shown");
    api.state = "ended";
    program = null;
  }

  // A run starts from a page with none going (a second Space while one
  // loads is not a second run).
  function start(run) {
    if (api.state !== "idle" && api.state !== "ended") return Promise.resolve(false);
    api.state = "loading";
    end.classList.remove("shown");
    status.textContent = "Loading…";
    return launch(run).then(() => true, (e) => {
      api.state = "failed";
      status.textContent = "The " + word + " could not be started: " + e;
      console.error("page: " + e);
      return false;
    });
  }

  async function launch(run) {
    const [wasm, data] = await fetchAssets();
    api.frames = [];
    times.count = 0;
    const settings = {
      wasmBinary: wasm,
      hostStoreName: tag.store,
      hostRun: run || {},
      hostDraw: draw,
      hostKeepFrame: keepFrame,
      hostRefresh: noteRefresh,
      hostFinish: finish,
      hostTouch: api.touch,
      hostVeiled: (hint) => {
        api.veil = hint;
        if (api.onVeil) api.onVeil(hint);
      },
    };
    if (data) settings.getPreloadedPackage = () => data.slice(0);
    program = await bumvgaProgram(settings);
    ++api.runs;
    if (api.state === "loading") {  // it may have ended already
      api.state = "running";
      status.textContent = "";
    }
  }
  api.start = start;
  api.save = () => (program ? program.hostSave() : Promise.resolve(false));
  api.frameRgba = () => {
    const f = api.lastFrame;
    return f && f.byteLength ? base64(new Uint8Array(f.buffer, f.byteOffset, f.byteLength)) : "";
  };

  function fullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }
  document.getElementById("full").addEventListener("click", (e) => { e.target.blur(); fullScreen(); });
  document.getElementById("again").addEventListener("click", (e) => { e.target.blur(); start(); });
  // F11 and Alt+Enter, as in the window: no key a DOS program could read.
  window.addEventListener("keydown", (e) => {
    if (e.repeat) return;
    if (e.code === "F11" || (e.altKey && e.code === "Enter")) {
      fullScreen();
      e.preventDefault();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    if (api.state === "ended" && (e.code === "Space" || e.code === "Enter")) {
      e.preventDefault();
      start();
    }
  });
  // What the program wrote is kept when the tab is closed or hidden mid-run.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") api.save();
  });

  // The page's own script, after this one, has its say (an onEnd, say)
  // before the first run can end.
  if (testing) status.textContent = "";
  else if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", () => start());
  else start();
})();
