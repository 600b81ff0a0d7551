// The best score file between visits: the game reads and writes
// "hiscore.dat" in its own folder in memory, and this keeps a copy of it in
// the browser's IndexedDB, read before the game starts and written when a
// game ends or the page goes out of sight.
var bumtorStore = "/bumtor-save";
var bumtorGameDir = "/game";

function bumtorCopy(from, to) {
  var data;
  try {
    data = FS.readFile(from);
  } catch (e) {
    return false;
  }
  FS.writeFile(to, data);
  return true;
}

Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  try { FS.mkdirTree(bumtorGameDir); } catch (e) {}
  FS.mkdir(bumtorStore);
  FS.mount(IDBFS, {}, bumtorStore);
  addRunDependency("bumtor-store");
  // Without IndexedDB (a private window that refuses it, say) the game
  // starts with no best score, as it would without the file.
  FS.syncfs(true, function (err) {
    if (err) console.warn("bumtor: the best score could not be read: " + err);
    else bumtorCopy(bumtorStore + "/hiscore.dat", bumtorGameDir + "/hiscore.dat");
    Module["hostBestBefore"] = Module["hostBest"]();
    removeRunDependency("bumtor-store");
  });
});

// The best score the game keeps (its file's one byte); -1 with no file.
Module["hostBest"] = function () {
  try {
    var data = FS.readFile(bumtorGameDir + "/hiscore.dat");
    return data.length ? data[0] : -1;
  } catch (e) {
    return -1;
  }
};

// Resolves when the copy is written (true) or could not be (false).
Module["hostSave"] = function () {
  return new Promise(function (resolve) {
    if (!bumtorCopy(bumtorGameDir + "/hiscore.dat", bumtorStore + "/hiscore.dat")) {
      resolve(false);
      return;
    }
    FS.syncfs(false, function (err) {
      if (err) console.warn("bumtor: the best score could not be stored: " + err);
      resolve(!err);
    });
  });
};
