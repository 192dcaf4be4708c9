// The web build's NetServer (the browser's fetch) against a real loopback server, in Debian's
// Chromium: tests/web/net_probe sends one request per case and reports how each ended; this
// server answers them and serves the probe page itself, so the page and the answers share an
// origin. The outcomes must be the desktop transport's (tests/engine/net/net_server_test.cpp).
import assert from 'node:assert/strict';
import { createReadStream } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const require = createRequire(path.join(root, 'build', 'web-deps', 'node', 'node_modules', 'x.js'));
const { chromium } = require('playwright-core');

const probeFiles = path.join(root, 'build', 'web-build', 'tests', 'web');
const maxResponseBytes = 64 * 1024; // as the probe sets NetSettings
const seen = { redirected: 0, echoHeader: null };
const stalled = new Set();
let server;
let origin;
let browser;

function serve(request, response) {
  const url = new URL(request.url, 'http://probe');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const file = path.basename(url.pathname);
  if (file.startsWith('net_probe.')) {
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain' });
    createReadStream(path.join(probeFiles, file)).pipe(response);
    return;
  }
  switch (url.pathname) {
    case '/ok':
      response.writeHead(200, { 'Content-Type': 'text/plain', 'X-Probe': 'yes' });
      response.end('hello');
      return;
    case '/echo': {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        seen.echoHeader = request.headers['x-probe-header'];
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end(JSON.stringify({ method: request.method, body }));
      });
      return;
    }
    case '/status/404':
      response.writeHead(404, 'Not Found');
      response.end('missing');
      return;
    case '/status/503':
      response.writeHead(503, 'Service Unavailable');
      response.end('later');
      return;
    case '/redirect':
      response.writeHead(302, { Location: '/redirected' });
      response.end();
      return;
    case '/redirected':
      seen.redirected += 1;
      response.end('followed');
      return;
    case '/endless': {
      // Sends until the client goes away.
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      const chunk = Buffer.alloc(16 * 1024, 'x');
      const pump = () => {
        while (response.write(chunk)) {
          if (response.destroyed) return;
        }
      };
      response.on('drain', pump);
      pump();
      return;
    }
    case '/exact':
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      response.end(Buffer.alloc(maxResponseBytes, 'y'));
      return;
    case '/stall':
      // Takes the request and never answers.
      stalled.add(response);
      request.on('close', () => stalled.delete(response));
      return;
    default:
      response.writeHead(404);
      response.end();
  }
}

before(async () => {
  server = createServer(serve);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: process.env.SKYQUEUE_CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  await browser?.close();
  for (const response of stalled) response.destroy();
  server?.closeAllConnections?.();
  await new Promise((resolve) => server.close(resolve));
});

test('fetch ends requests as the desktop transport does', async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/net_probe.html?server=${encodeURIComponent(origin)}`);
  await page.waitForFunction(() => window.netProbeResults !== undefined, null,
    { timeout: 60000 });
  const r = await page.evaluate(() => window.netProbeResults);
  await page.close();
  for (const [name, result] of Object.entries(r)) {
    assert.equal(result.done, true, `${name} is done`);
  }

  // An answer: its status, body and headers (names as the browser gives them, lower case).
  assert.deepEqual([r.ok.networkError, r.ok.httpError, r.ok.status, r.ok.body, r.ok.errorText],
    [false, false, 200, 'hello', '']);
  assert.equal(r.ok.headers['x-probe'], 'yes');
  // The body and the game's own headers reach the server.
  assert.deepEqual(JSON.parse(r.echo.body), { method: 'POST', body: '{"events":[]}' });
  assert.equal(seen.echoHeader, 'sent');

  // 4xx and 5xx: an HTTP error whose text is the status line.
  assert.deepEqual([r.missing.networkError, r.missing.httpError, r.missing.status,
    r.missing.errorText, r.missing.body], [false, true, 404, 'HTTP/1.1 404 Not Found', 'missing']);
  assert.deepEqual([r.refused.httpError, r.refused.status, r.refused.errorText],
    [true, 503, 'HTTP/1.1 503 Service Unavailable']);

  // A redirect is not followed: an HTTP error (the browser hides which 3xx it was).
  assert.deepEqual([r.redirect.networkError, r.redirect.httpError, r.redirect.status],
    [false, true, 300]);
  assert.equal(seen.redirected, 0, 'the redirect was not followed');

  // The body cap: past it, a network error and no partial body; up to it, the whole body.
  assert.deepEqual([r.endless.networkError, r.endless.status, r.endless.body,
    r.endless.errorText], [true, 0, '', `Response body longer than ${maxResponseBytes} bytes`]);
  assert.deepEqual([r.exact.networkError, r.exact.status, r.exact.body.length],
    [false, 200, maxResponseBytes]);

  // A server that takes the request and never answers: the connect limit (1 s here).
  assert.deepEqual([r.stall.networkError, r.stall.status, r.stall.errorText],
    [true, 0, 'Connection timed out after 1000 milliseconds']);
  assert.deepEqual([r.aborted.networkError, r.aborted.errorText], [true, 'Request aborted']);

  // Refused before anything is sent, with the desktop's texts.
  assert.deepEqual([r.insecure.networkError, r.insecure.errorText],
    [true, 'Insecure connection not allowed']);
  assert.deepEqual([r.offline.networkError, r.offline.errorText],
    [true, 'Cannot resolve destination host: the network is off']);
});
