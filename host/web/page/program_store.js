// The program's own folder between visits. The program reads and writes
// files in its folder (its current one, where its data files are
// preloaded) in the module's memory; this keeps what it wrote there (every
// file but the data files as they came) in the browser's IndexedDB, under
// the store the page names (Module.hostStoreName, mounted at /<name>: its
// IndexedDB database is named so), reads it back before the
// program starts, and writes it when the program ends or the page goes out
// of sight.
var hostProgramFolder = "@BUMVGA_WEB_PROGRAM_FOLDER@";  // cmake/web_page.cmake
var hostStoreFolder = "/" + (Module["hostStoreName"] || "program-store");
var hostShipped = {};  // data file name -> its modification time as it came

function hostFilesOf(folder) {
  var names = [];
  try {
    FS.readdir(folder).forEach(function (name) {
      if (name !== "." && name !== ".." && FS.isFile(FS.stat(folder + "/" + name).mode)) names.push(name);
    });
  } catch (e) {}
  return names;
}

Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  try { FS.mkdirTree(hostProgramFolder); } catch (e) {}
  FS.mkdir(hostStoreFolder);
  FS.mount(IDBFS, {}, hostStoreFolder);
  addRunDependency("host-store");
  // Without IndexedDB (a private window that refuses it, say) the program
  // starts with its folder as it came.
  FS.syncfs(true, function (err) {
    if (err) console.warn("page: the program's files could not be read back: " + err);
    removeRunDependency("host-store");
  });
  // Once every file is in (the preloaded data too), just before main().
  addOnPreMain(function () {
    hostFilesOf(hostProgramFolder).forEach(function (name) {
      hostShipped[name] = FS.stat(hostProgramFolder + "/" + name).mtime.getTime();
    });
    hostFilesOf(hostStoreFolder).forEach(function (name) {
      FS.writeFile(hostProgramFolder + "/" + name, FS.readFile(hostStoreFolder + "/" + name));
    });
  });
});

// Resolves when the store is written (true) or could not be (false).
Module["hostSave"] = function () {
  return new Promise(function (resolve) {
    try {
      var kept = {};
      hostFilesOf(hostProgramFolder).forEach(function (name) {
        var path = hostProgramFolder + "/" + name;
        if (hostShipped[name] === FS.stat(path).mtime.getTime()) return;
        FS.writeFile(hostStoreFolder + "/" + name, FS.readFile(path));
        kept[name] = true;
      });
      // What the program removed stays removed.
      hostFilesOf(hostStoreFolder).forEach(function (name) {
        if (!kept[name]) FS.unlink(hostStoreFolder + "/" + name);
      });
    } catch (e) {
      console.warn("page: the program's files could not be kept: " + e);
      resolve(false);
      return;
    }
    FS.syncfs(false, function (err) {
      if (err) console.warn("page: the program's files could not be stored: " + err);
      resolve(!err);
    });
  });
};
