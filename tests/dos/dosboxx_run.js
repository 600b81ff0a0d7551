// Runs DOS commands in DOSBox-X (the WebAssembly build of the npm package
// "emulators", under node) with EMM386 active, so that programs run in
// virtual 8086 mode: every file of FOLDER is drive C:, the commands run
// from a batch file, and when they are done every file on C: is written
// back to FOLDER.
// Usage: node dosboxx_run.js MODULES_DIR FOLDER SECONDS COMMAND...
// Exits with 3 when the emulator itself fails (its WebAssembly stops with
// an error of its own, which a loaded host brings about now and then), with
// 1 on any other failure.
"use strict";
const fs = require("fs");
const path = require("path");

const [modules, folder, seconds, ...commands] = process.argv.slice(2);
const dist = path.join(path.resolve(modules), "emulators", "dist");
require(path.join(dist, "emulators.js"));
const emulators = globalThis.emulators;
emulators.pathPrefix = dist + "/";

const DONE = "DONE.TXT";
const conf = [
    "[dosbox]", "machine=vgaonly", "memsize=16",
    "[cpu]", "core=normal", "cputype=386", "cycles=max",
    "[dos]", "xms=true", "ems=emm386", "emm386 startup active=true",
    "[autoexec]", "mount c .", "c:", "RUN.BAT", "",
].join("\n");
// The commands go in a batch file: a long autoexec section stops the
// emulator.
const batch = [...commands, `echo done > ${DONE}`, ""].join("\r\n");

function fail(message) {
    console.error(`dosboxx_run: ${message}`);
    process.exit(1);
}

// The emulator's errors are thrown from its own callbacks, past main; Node
// would print the line they come from, the whole minified module.
function emulator_failed(e) {
    const text = String((e && e.message) || e).slice(0, 300);
    console.error(`dosboxx_run: the emulator stopped: ${(e && e.name) || "error"}: ${text}`);
    process.exit(3);
}
process.on("uncaughtException", emulator_failed);
process.on("unhandledRejection", emulator_failed);

async function main() {
    const init = [{ dosboxConf: conf, jsdosConf: { version: "8" } },
        { path: "RUN.BAT", contents: new TextEncoder().encode(batch) }];
    for (const name of fs.readdirSync(folder)) {
        init.push({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(folder, name))) });
    }
    const ci = await emulators.dosboxXNode(init);
    const limit = Date.now() + Number(seconds) * 1000;
    for (;;) {
        if (Date.now() > limit) fail("the commands did not finish in time");
        const names = ((await ci.fsTree()).nodes || []).map((node) => node.name);
        if (names.includes(DONE)) break;
        await new Promise((resolve) => setTimeout(resolve, 250));
    }
    const tree = await ci.fsTree();
    for (const node of tree.nodes || []) {
        if (node.nodes) continue;
        fs.writeFileSync(path.join(folder, node.name), await ci.fsReadFile(node.name));
    }
    process.exit(0);
}

main().catch((e) => fail(e.stack || String(e)));
