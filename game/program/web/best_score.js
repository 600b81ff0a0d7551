// The best score for the page's end summary: the one byte of "hiscore.dat"
// in the game's folder, as it was before the game and as it is after. The
// kit's store (program_store.js) puts the kept file back into the folder
// before the runtime is up, so the first is read then, just before main().
var bumtorFolder = "/program";

// -1 with no file (or an empty one).
Module["hostBest"] = function () {
  try {
    var data = FS.readFile(bumtorFolder + "/hiscore.dat");
    return data.length ? data[0] : -1;
  } catch (e) {
    return -1;
  }
};

(function () {
  var given = Module["onRuntimeInitialized"];
  Module["onRuntimeInitialized"] = function () {
    Module["hostBestBefore"] = Module["hostBest"]();
    if (given) given();
  };
})();
