// The browser half of the web backend (web_backend.cpp, indexeddb_file_system.cpp): the window's
// size and the data folder's copies to IndexedDB (whose state indexeddb_file_system.pre.js
// keeps in Module.skyqueueStorage).
mergeInto(LibraryManager.library, {
  // SDL's Emscripten audio driver calls these runtime helpers from its inline JavaScript, where
  // the linker cannot see them; this is the page's first call into the library, so they come
  // with it.
  skyqueue_window_width__deps: ['$autoResumeAudioContext', '$dynCall'],
  skyqueue_window_width: function () { return window.innerWidth; },
  skyqueue_window_height: function () { return window.innerHeight; },

  skyqueue_storage_persist: function () { Module.skyqueueStorage.persist(); },
  skyqueue_storage_stamp: function (path) { Module.skyqueueStorage.stamp(UTF8ToString(path)); },
  skyqueue_storage_idle: function () { return Module.skyqueueStorage.idle() ? 1 : 0; },
  skyqueue_storage_failures: function () { return Module.skyqueueStorage.failures; },
});
