// The data folder lives in the browser's storage (IndexedDB). It is mounted where SDL puts the
// game's per-user folder (/libsdl) and loaded before main() runs, so the game reads its records
// and settings as on the desktop; every change is copied back (Module.tolvanisPersist, called by
// the game after each file it writes). Storage that cannot be read leaves an empty folder: the
// game then starts afresh, as with a missing folder on the desktop.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/libsdl';
  FS.mkdir(root);
  try {
    FS.mount(IDBFS, {}, root);
  } catch (e) {
    console.warn('Browser storage is unavailable; this session will not be saved: ' + e);
    return;
  }
  addRunDependency('tolvanis-storage');
  FS.syncfs(true, function (error) {
    if (error)
      console.warn('Saved data could not be read from the browser storage: ' + error);
    removeRunDependency('tolvanis-storage');
  });
});

// One copy at a time; changes made meanwhile are sent by one more copy when it ends.
// Module.tolvanisPersisted counts finished copies (the page's tests wait on it).
Module.tolvanisPersisted = 0;
Module.tolvanisPersist = function () {
  if (Module.tolvanisPersisting) {
    Module.tolvanisPersistAgain = true;
    return;
  }
  Module.tolvanisPersisting = true;
  FS.syncfs(false, function done(error) {
    if (error)
      console.warn('Saved data could not be written to the browser storage: ' + error);
    else
      Module.tolvanisPersisted++;
    if (Module.tolvanisPersistAgain) {
      Module.tolvanisPersistAgain = false;
      FS.syncfs(false, done);
      return;
    }
    Module.tolvanisPersisting = false;
  });
};
