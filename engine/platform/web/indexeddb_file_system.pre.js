// The page's data folder (engine/platform/web/indexeddb_file_system.h): an IDBFS mount at /data,
// read back from IndexedDB before main runs, and the copy state the C++ side drives.
Module.skyqueueStorage = {
  running: false,
  again: false,
  failures: 0,
  lastStamp: 0,
  // Set when the stored folder could not be read back: a copy would then make the database
  // match the empty folder and delete every save in it, so none is made for this page.
  readFailed: false,
  // IDBFS copies a file only when its modification time differs from the stored copy's, in
  // milliseconds: two versions written within one millisecond would look alike and the second
  // be lost. Every synced file gets a time of its own, later than any before.
  stamp: function (path) {
    const storage = Module.skyqueueStorage;
    const time = Math.max(Date.now(), storage.lastStamp + 1);
    storage.lastStamp = time;
    FS.utime(path, time, time);
  },
  // Copies the mount to IndexedDB (one transaction); a request during a copy runs after it.
  // IDBFS lists the files first and reads them after an asynchronous step, in which the game
  // may have renamed a temporary file away: that copy fails on the vanished file (the files it
  // did copy are whole) and is run again on the folder as it is now.
  retries: 0,
  persist: function () {
    const storage = Module.skyqueueStorage;
    if (storage.readFailed) {
      storage.failures += 1;
      console.error('skyqueue: the data folder is not saved to IndexedDB: its stored copy ' +
        'could not be read at start-up, and saving now would delete it');
      return;
    }
    if (storage.running) {
      storage.again = true;
      return;
    }
    storage.running = true;
    FS.syncfs(false, function (error) {
      storage.running = false;
      if (error && storage.retries < 5) {
        storage.retries += 1;
        storage.again = true;
      } else if (error) {
        storage.retries = 0;
        storage.failures += 1;
        console.error('skyqueue: the data folder could not be saved to IndexedDB: ' + error);
      } else {
        storage.retries = 0;
      }
      if (storage.again) {
        storage.again = false;
        storage.persist();
      }
    });
  },
  idle: function () {
    return !Module.skyqueueStorage.running && !Module.skyqueueStorage.again;
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('skyqueue-data');
  FS.syncfs(true, function (error) {
    if (error) {
      Module.skyqueueStorage.readFailed = true;
      Module.skyqueueStorage.failures += 1;
      console.error('skyqueue: the saved data folder could not be read from IndexedDB: ' + error);
    }
    removeRunDependency('skyqueue-data');
  });
});
