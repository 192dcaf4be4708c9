// The browser half of the web build's NetServer (engine/platform/web/net/fetch_net_server.cpp):
// one fetch per request, polled by the network phase of each frame. Emscripten's own Fetch API
// rides on XMLHttpRequest, which can neither refuse to follow redirects nor stop reading a body
// at a limit; fetch does both.
//
// A transfer ends as one of: an answer (status, status text, headers, body), a network error
// with its text, or aborted (by the C++ side, or by the connect time limit).
mergeInto(LibraryManager.library, {
  // Emscripten writes this object into its output as text: plain members and functions only.
  $skyqueueFetch: {
    next: 1,
    transfers: {},
    text: function (pointer) { return pointer ? UTF8ToString(pointer) : ''; },
  },

  skyqueue_fetch_start__deps: ['$skyqueueFetch'],
  skyqueue_fetch_start: function (method, url, names, values, headerCount, body, bodyLength,
                                  maxResponseBytes, connectTimeoutMs) {
    const id = skyqueueFetch.next++;
    const transfer = {
      done: false, status: 0, statusText: '', headers: '', body: new Uint8Array(0),
      networkError: false, error: '', controller: new AbortController(), abortReason: '',
    };
    skyqueueFetch.transfers[id] = transfer;
    const finishWithError = (text) => {
      transfer.networkError = true;
      transfer.error = text;
      transfer.body = new Uint8Array(0);
      transfer.done = true;
    };
    let init;
    try {
      const headers = new Headers();
      for (let i = 0; i < headerCount; ++i) {
        headers.append(skyqueueFetch.text(HEAP32[(names >> 2) + i]),
                       skyqueueFetch.text(HEAP32[(values >> 2) + i]));
      }
      const methodText = skyqueueFetch.text(method);
      init = {
        method: methodText, headers, redirect: 'manual', cache: 'no-store',
        signal: transfer.controller.signal,
      };
      if (bodyLength > 0 || (methodText !== 'GET' && methodText !== 'HEAD')) {
        init.body = HEAPU8.slice(body, body + bodyLength);
      }
    } catch (e) {
      finishWithError(String(e.message || e));
      return id;
    }
    // Until the answer's headers arrive the connect limit applies; the caller's own limits abort
    // through skyqueue_fetch_abort.
    const connectTimer = setTimeout(() => {
      transfer.abortReason = 'Connection timed out after ' + connectTimeoutMs + ' milliseconds';
      transfer.controller.abort();
    }, connectTimeoutMs);
    (async () => {
      try {
        const response = await fetch(skyqueueFetch.text(url), init);
        clearTimeout(connectTimer);
        if (response.type === 'opaqueredirect') {
          // The browser hides a redirect's status from a page that does not follow it.
          transfer.status = 300;
          transfer.statusText = 'Redirect (not followed)';
          transfer.done = true;
          return;
        }
        transfer.status = response.status;
        transfer.statusText = response.statusText;
        let headers = '';
        response.headers.forEach((value, name) => { headers += name + ': ' + value + '\r\n'; });
        transfer.headers = headers;
        const chunks = [];
        let total = 0;
        if (response.body) {
          const reader = response.body.getReader();
          for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            total += value.length;
            if (total > maxResponseBytes) {
              transfer.abortReason = 'Response body longer than ' + maxResponseBytes + ' bytes';
              transfer.controller.abort();
              reader.cancel().catch(() => {});
              finishWithError(transfer.abortReason);
              return;
            }
            chunks.push(value);
          }
        }
        const bodyBytes = new Uint8Array(total);
        let offset = 0;
        for (const chunk of chunks) {
          bodyBytes.set(chunk, offset);
          offset += chunk.length;
        }
        transfer.body = bodyBytes;
        transfer.done = true;
      } catch (e) {
        clearTimeout(connectTimer);
        if (transfer.done) return;
        finishWithError(transfer.abortReason || String(e.message || e));
      }
    })();
    return id;
  },

  skyqueue_fetch_done__deps: ['$skyqueueFetch'],
  skyqueue_fetch_done: function (id) {
    const transfer = skyqueueFetch.transfers[id];
    return transfer && transfer.done ? 1 : 0;
  },

  // 1 for a network error (no usable answer), 0 for an answer.
  skyqueue_fetch_network_error__deps: ['$skyqueueFetch'],
  skyqueue_fetch_network_error: function (id) {
    return skyqueueFetch.transfers[id].networkError ? 1 : 0;
  },

  skyqueue_fetch_status__deps: ['$skyqueueFetch'],
  skyqueue_fetch_status: function (id) {
    return skyqueueFetch.transfers[id].status;
  },

  skyqueue_fetch_body_size__deps: ['$skyqueueFetch'],
  skyqueue_fetch_body_size: function (id) {
    return skyqueueFetch.transfers[id].body.length;
  },

  skyqueue_fetch_copy_body__deps: ['$skyqueueFetch'],
  skyqueue_fetch_copy_body: function (id, destination) {
    HEAPU8.set(skyqueueFetch.transfers[id].body, destination);
  },

  // 0: the error text, 1: the status text, 2: the headers ("Name: value\r\n" each).
  skyqueue_fetch_text_size__deps: ['$skyqueueFetch'],
  skyqueue_fetch_text_size: function (id, which) {
    const transfer = skyqueueFetch.transfers[id];
    return lengthBytesUTF8([transfer.error, transfer.statusText, transfer.headers][which]) + 1;
  },

  skyqueue_fetch_copy_text__deps: ['$skyqueueFetch'],
  skyqueue_fetch_copy_text: function (id, which, destination, size) {
    const transfer = skyqueueFetch.transfers[id];
    stringToUTF8([transfer.error, transfer.statusText, transfer.headers][which], destination,
                 size);
  },

  skyqueue_fetch_abort__deps: ['$skyqueueFetch'],
  skyqueue_fetch_abort: function (id) {
    const transfer = skyqueueFetch.transfers[id];
    if (transfer && !transfer.done) {
      transfer.abortReason = 'Request aborted';
      transfer.controller.abort();
    }
  },

  skyqueue_fetch_free__deps: ['$skyqueueFetch'],
  skyqueue_fetch_free: function (id) {
    delete skyqueueFetch.transfers[id];
  },

  // The scheme and host of a URL as the browser parses it ("https:\nexample.com"), into a
  // buffer of `size` bytes; 0 when it is not a URL or does not fit.
  skyqueue_url_scheme_host: function (url, destination, size) {
    let parsed;
    try {
      parsed = new URL(UTF8ToString(url));
    } catch (e) {
      return 0;
    }
    const text = parsed.protocol + '\n' + parsed.hostname;
    if (lengthBytesUTF8(text) + 1 > size) return 0;
    stringToUTF8(text, destination, size);
    return 1;
  },
});
