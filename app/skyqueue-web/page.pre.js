// Before the game starts: the settings file the page's address names ("?settings=URL", else
// settings.json beside the page when there is one), fetched from the page's own origin only, so
// a link cannot point the game at another server's keys and endpoints.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const named = new URLSearchParams(window.location.search).get('settings');
  let url;
  try {
    url = new URL(named === null ? 'settings.json' : named, window.location.href);
  } catch (e) {
    Module.skyqueueSettingsError = 'the settings address "' + named + '" is not a URL';
    return;
  }
  if (url.origin !== window.location.origin) {
    Module.skyqueueSettingsError =
      'the settings must come from the page\'s own origin, not ' + url.origin;
    return;
  }
  addRunDependency('skyqueue-settings');
  fetch(url.href, { cache: 'no-store', redirect: 'error' })
    .then(function (response) {
      if (response.ok) return response.text();
      if (named === null && response.status === 404) return null; // no settings: the defaults
      throw new Error('HTTP ' + response.status);
    })
    .then(function (text) {
      if (text !== null) {
        FS.writeFile('/settings.json', text);
        Module.skyqueueSettingsFile = '/settings.json';
      }
    })
    .catch(function (error) {
      Module.skyqueueSettingsError =
        'cannot read the settings ' + url.pathname + ': ' + (error.message || error);
    })
    .finally(function () { removeRunDependency('skyqueue-settings'); });
});
