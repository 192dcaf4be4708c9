// The browser half of page.cpp: the page's address and settings (page.pre.js fetched those),
// and the end of a run shown on the page. Strings for the C++ side are allocated with malloc,
// which the caller frees.
mergeInto(LibraryManager.library, {
  $skyqueuePageText: function (text) {
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
  },

  skyqueue_page_query__deps: ['$skyqueuePageText', 'malloc'],
  skyqueue_page_query: function () { return skyqueuePageText(window.location.search); },

  // 0: the settings file's path, 1: why the settings could not be fetched ('' for none).
  skyqueue_page_settings__deps: ['$skyqueuePageText', 'malloc'],
  skyqueue_page_settings: function (which) {
    return skyqueuePageText(which === 0 ? (Module.skyqueueSettingsFile || '')
                                        : (Module.skyqueueSettingsError || ''));
  },

  // performance.now() counts from the navigation's start.
  skyqueue_page_first_frame: function () { window.skyqueueFirstFrameMs = performance.now(); },

  skyqueue_page_publish: function (report, summary, exitCode) {
    const reportText = UTF8ToString(report);
    window.skyqueueReport = reportText ? JSON.parse(reportText) : null;
    window.skyqueueExitCode = exitCode;
    const pre = document.getElementById('summary');
    if (pre) pre.textContent = UTF8ToString(summary);
    document.title = 'Sky Queue: done';
  },
});
