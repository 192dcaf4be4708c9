// The game's page (build/web) in Debian's Chromium, driven by playwright-core: served from one
// loopback port, posting to the collector on another, as `tools/web --serve` and
// `skyqueue-collector` run it.
//
//   SKYQUEUE_COLLECTOR=build/test/tools/collector/skyqueue-collector node --test tests/browser/
//
// The collector binary comes from the desktop build; playwright-core from tools/web-deps
// (build/web-deps/node); chromium from SKYQUEUE_CHROMIUM or /usr/bin/chromium; the page from
// SKYQUEUE_WEB_PAGE or build/web.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { promises as fs } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const modules = path.join(root, 'build', 'web-deps', 'node', 'node_modules');
const require = createRequire(path.join(modules, 'index.js'));
const { chromium } = require('playwright-core');

const pageFiles = process.env.SKYQUEUE_WEB_PAGE || path.join(root, 'build', 'web');
const collectorBinary = process.env.SKYQUEUE_COLLECTOR;
const chromiumBinary = process.env.SKYQUEUE_CHROMIUM || '/usr/bin/chromium';
// Small and without multisampling: Chromium draws WebGL with SwiftShader on the CPU here.
const viewport = { width: 360, height: 640 };

let scratch;
let collector;
let server;
let browser;
let pageUrl;

/// Starts `command` and resolves with the process and the first match of `pattern` in its
/// standard output (the port it listens on).
function startListening(command, args, pattern) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`${command} did not start: ${seen}`)), 20000);
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`${command} exited with ${code}: ${seen}`)));
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = seen.match(pattern);
      if (match) {
        clearTimeout(timer);
        child.stdout.removeAllListeners('data');
        child.stdout.resume();
        child.removeAllListeners('exit');
        resolve({ child, port: Number(match[1]) });
      }
    });
  });
}

/// The events the collector has received so far: {type, levelId, win} for each event of each
/// accepted /ev post, in posting order.
async function collectedEvents() {
  let text = '';
  try {
    text = await fs.readFile(path.join(scratch, 'collector.jsonl'), 'utf8');
  } catch (e) {
    return [];
  }
  const events = [];
  for (const line of text.split('\n').filter(Boolean)) {
    const request = JSON.parse(line);
    if (request.path !== '/ev' || request.status !== 200) continue;
    for (const event of JSON.parse(request.body).events) {
      // Lifecycle events carry a JSON object as text; others a plain text (an id).
      let value = {};
      try {
        const parsed = JSON.parse(event.value);
        if (parsed && typeof parsed === 'object') value = parsed;
      } catch (e) {
        // not an object
      }
      events.push({ type: event.event_type, levelId: value.levelId, win: value.win });
    }
  }
  return events;
}

async function waitFor(what, condition, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

/// Distinct colours (4 bits a channel) of a PNG, and the share of the commonest, decoded by the
/// browser itself.
async function colourFigures(context, png) {
  const page = await context.newPage();
  const figures = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context2d = canvas.getContext('2d');
    context2d.drawImage(image, 0, 0);
    const pixels = context2d.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return { colours: counts.size, commonest: Math.max(...counts.values()) / (pixels.length / 4) };
  }, png.toString('base64'));
  await page.close();
  return figures;
}

/// A page script: animation frames due while the document says it is hidden wait until it is
/// shown, as a browser holds a hidden page's frames.
function hiddenPagesGetNoFrames() {
  const request = window.requestAnimationFrame.bind(window);
  const held = [];
  window.requestAnimationFrame = (callback) => request((time) => {
    if (document.hidden) held.push(callback);
    else callback(time);
  });
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) held.splice(0).forEach((callback) => request(callback));
  });
}

function gameUrl(query) {
  return `${pageUrl}index.html?${query}`;
}

before(async () => {
  assert.ok(collectorBinary, 'SKYQUEUE_COLLECTOR names the collector binary');
  scratch = await fs.mkdtemp(path.join(os.tmpdir(), 'skyqueue-browser-'));
  collector = await startListening(collectorBinary,
    ['--port', '0', '--out', path.join(scratch, 'collector.jsonl')],
    /listening on http:\/\/127\.0\.0\.1:(\d+)/);
  // The page's folder: the built files, and settings that send events and pings to the
  // collector (fetched by the page from its own origin).
  const site = path.join(scratch, 'site');
  await fs.mkdir(site);
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    await fs.symlink(path.join(pageFiles, name), path.join(site, name));
  }
  const endpoint = `http://127.0.0.1:${collector.port}`;
  await fs.writeFile(path.join(site, 'settings.json'), JSON.stringify({
    EventsUrlDevWw: `${endpoint}/ev`, EventsUrlProdWw: `${endpoint}/ev`,
    SessionUrlDev: `${endpoint}/ping`, SessionUrlProd: `${endpoint}/ping`,
  }));
  server = await startListening('node', [path.join(root, 'tools', 'web-serve.mjs'), '--port', '0',
    '--root', site], /on http:\/\/127\.0\.0\.1:(\d+)\//);
  pageUrl = `http://127.0.0.1:${server.port}/`;
  browser = await chromium.launch({
    executablePath: chromiumBinary,
    // Desktop Chromium's own autoplay rule, whatever the headless defaults: a page's audio
    // starts only after the player has touched, clicked or typed on it.
    args: ['--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.child.kill();
  collector?.child.kill();
  if (scratch) await fs.rm(scratch, { recursive: true, force: true });
});

test('the built-in player plays three levels, and a new tab goes on from the saved level',
  async () => {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.goto(gameUrl('autoplay=1&levels=3&fixed-dt=0.05&multisamples=0'));

    // The canvas while the first level is played: the game, not an empty or one-colour frame.
    await waitFor('the first level to start',
      async () => (await collectedEvents()).some((e) => e.type === 'start_level'), 60000);
    const shot = await page.locator('#canvas').screenshot();
    const figures = await colourFigures(context, shot);
    assert.ok(figures.colours >= 40, `the canvas shows ${figures.colours} colours`);
    assert.ok(figures.commonest < 0.6, `one colour covers ${figures.commonest} of the canvas`);

    await page.waitForFunction(() => document.title === 'Sky Queue: done', null,
      { timeout: 300000 });
    const report = await page.evaluate(() => window.skyqueueReport);
    const summary = await page.locator('#summary').textContent();
    assert.equal(await page.evaluate(() => window.skyqueueExitCode), 0, summary);
    assert.equal(report.levels.length, 3, summary);
    report.levels.forEach((level, i) => {
      assert.equal(level.level, i, 'levels counted from 0, in order');
      assert.ok(['win', 'lose'].includes(level.result), `level ${i} ended: ${level.result}`);
    });
    assert.match(summary, /levels 3: /);

    const events = await collectedEvents();
    for (const level of report.levels) {
      for (const type of ['start_level', 'end_level']) {
        assert.ok(events.some((e) => e.type === type && e.levelId === level.level),
          `the collector received ${type} of level ${level.level}: ` + JSON.stringify(events));
      }
    }
    assert.deepEqual(problems, []);

    // Closing the tab keeps the saves (IndexedDB); the next tab starts at the next level.
    await page.close();
    const last = report.levels[report.levels.length - 1];
    const saved = last.level + (last.result === 'win' ? 1 : 0);
    // A careless player ends its level within seconds, which is all this needs: the level
    // the report says was played.
    const next = await context.newPage();
    await next.goto(gameUrl('autoplay=1&levels=1&skill=0&fixed-dt=0.05&multisamples=0'));
    await next.waitForFunction(() => document.title === 'Sky Queue: done', null,
      { timeout: 300000 });
    const again = await next.evaluate(() => window.skyqueueReport);
    assert.equal(again.levels[0].level, saved, 'the new tab plays the saved level');
    await context.close();
  });

test('a finger on the canvas sends the crowd into the lift; its first touch starts the sound',
  async () => {
    // A fresh profile: level 1 again, with its one lift, and no built-in player.
    const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
    await context.addInitScript(hiddenPagesGetNoFrames);
    const page = await context.newPage();
    const seenBefore = (await collectedEvents()).length;
    await page.goto(gameUrl('fixed-dt=0.05&multisamples=0'));
    await waitFor('the game to start',
      async () => (await collectedEvents()).slice(seenBefore)
        .some((e) => e.type === 'application_start'), 60000);

    // The driver's touchscreen only taps; the DevTools protocol can press, hold and release.
    // Holds are counted in the page's animation frames, each one game frame of 0.05 s, so they
    // last as long in the game however busy the machine is.
    const cdp = await context.newCDPSession(page);
    const box = await page.locator('#canvas').boundingBox();
    const point = { x: box.x + box.width / 2, y: box.y + box.height * 0.75 };
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: points });
    const frames = (count) => page.evaluate((n) => new Promise((resolve) => {
      const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), count);
    const audio = () => page.evaluate(() => window.skyqueueAudio);

    // Before any touch the browser keeps the page's audio suspended, and the game plays
    // nothing into it: whatever it asks for meanwhile is dropped, not kept for later.
    await frames(20);
    const before = await audio();
    assert.match(before.device, /^SDL emscripten, \d+ Hz/, JSON.stringify(before));
    assert.notEqual(before.context, 'running', JSON.stringify(before));
    assert.ok(before.paused.includes('UserGesture'), JSON.stringify(before));
    assert.equal(before.played, 0, JSON.stringify(before));
    assert.equal(before.buffers, 0, 'no audio pulled before a touch: ' + JSON.stringify(before));

    const ended = async () => (await collectedEvents()).slice(seenBefore)
      .find((e) => e.type === 'end_level');
    // Level 1 needs 16 of its 32 in four trips of a lift of 10, and a release turns back those
    // still in the air: a 3 s hold lands 6 or 7 (a 2 s one too few to win, a 4 s one drops
    // the lift). The lift is back 62 frames after a release.
    let heard;
    for (let press = 0; press < 6 && !(await ended()); ++press) {
      await touch('touchStart', [point]);
      await frames(60);
      await touch('touchEnd', []);
      // The launches and landings of the first hold, in the browser's own output buffers.
      heard ??= await waitFor('the first hold to be heard', async () => {
        const now = await audio();
        return now.peak > 0.01 && now;
      }, 10000);
      await frames(75);
    }
    assert.equal(heard.context, 'running', JSON.stringify(heard));
    assert.deepEqual(heard.paused, [], JSON.stringify(heard));
    assert.ok(heard.sounds.launch > 0 && heard.sounds.entry > 0, JSON.stringify(heard));
    const end = await waitFor('the level to end', ended, 30000);
    const events = (await collectedEvents()).slice(seenBefore);
    assert.ok(events.some((e) => e.type === 'start_level' && e.levelId === 0),
      'the first press started the level: ' + JSON.stringify(events));
    assert.equal(end.levelId, 0);
    assert.equal(end.win, true, 'the lift took the crowd: ' + JSON.stringify(events));

    // Hidden, the page pauses its sound at once; shown, it plays again. Headless Chromium
    // never hides a page (neither a minimised window nor a tab in front of it does), so the
    // document says it is hidden and the browser's event is sent to the page's own handlers;
    // frames are held meanwhile (hiddenPagesGetNoFrames), as a browser holds a hidden page's.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true,
        get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForFunction(() => window.skyqueueAudio.context === 'suspended', null,
      { timeout: 10000, polling: 100 });
    const hidden = await audio();
    assert.ok(hidden.paused.includes('Background'), JSON.stringify(hidden));
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await audio()).buffers, hidden.buffers, 'no audio pulled while hidden');
    await setHidden(false);
    await page.waitForFunction(() => window.skyqueueAudio.context === 'running' &&
      window.skyqueueAudio.paused.length === 0, null, { timeout: 10000 });
    await waitFor('the audio to be pulled again',
      async () => (await audio()).buffers > hidden.buffers, 10000);

    // The sound switch saved off (its store's file, as the switch writes it) reaches IndexedDB,
    // and the reloaded page stays silent: its audio runs after a touch, the press starts the
    // level and sends the crowd flying, and nothing is started or heard.
    await page.evaluate(() => {
      const file = '/data/skyqueue/sound_data.data';
      FS.writeFile(file, '{"sound_on":false}');
      Module.skyqueueStorage.stamp(file);
      Module.skyqueueStorage.persist();
    });
    await page.waitForFunction(() => Module.skyqueueStorage.idle(), null, { timeout: 30000 });
    const seenBeforeReload = (await collectedEvents()).length;
    await page.reload();
    await waitFor('the reloaded game to start',
      async () => (await collectedEvents()).slice(seenBeforeReload)
        .some((e) => e.type === 'application_start'), 60000);
    await frames(20);
    await touch('touchStart', [point]);
    await frames(40);
    await touch('touchEnd', []);
    await waitFor('the press to start the level',
      async () => (await collectedEvents()).slice(seenBeforeReload)
        .some((e) => e.type === 'start_level'), 30000);
    const muted = await waitFor('the reloaded page to pull audio', async () => {
      const now = await audio();
      return now.buffers > 0 && now;
    }, 10000);
    assert.equal(muted.context, 'running', JSON.stringify(muted));
    assert.deepEqual(muted.paused, [], 'the touch reached the game: ' + JSON.stringify(muted));
    assert.equal(muted.muted, true, JSON.stringify(muted));
    assert.equal(muted.played, 0, JSON.stringify(muted));
    assert.equal(muted.peak, 0, JSON.stringify(muted));
    await context.close();
  });

test('two versions of a file written in one millisecond both reach IndexedDB', async () => {
  // IDBFS copies a file only when its modification time differs from the stored copy's; the
  // page gives every synced file a time of its own (indexeddb_file_system.pre.js).
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(gameUrl('offline=1&multisamples=0'));
  await page.waitForFunction(() => window.skyqueueFirstFrameMs !== undefined, null,
    { timeout: 60000 });
  const idle = () => page.waitForFunction(() => Module.skyqueueStorage.idle(), null,
    { timeout: 30000 });
  await page.evaluate(() => {
    const file = '/data/version.txt';
    FS.writeFile(file, 'first');
    FS.utime(file, 1000, 1000);
    Module.skyqueueStorage.stamp(file);
    Module.skyqueueStorage.persist();
    window.firstStamp = FS.stat(file).mtime.getTime();
  });
  await idle();
  await page.evaluate(() => {
    const file = '/data/version.txt';
    FS.writeFile(file, 'second');
    // Written within the same millisecond as the first version.
    FS.utime(file, window.firstStamp, window.firstStamp);
    Module.skyqueueStorage.stamp(file);
    Module.skyqueueStorage.persist();
  });
  await idle();
  await page.close();

  const next = await context.newPage();
  await next.goto(gameUrl('offline=1&multisamples=0'));
  await next.waitForFunction(() => window.skyqueueFirstFrameMs !== undefined, null,
    { timeout: 60000 });
  assert.equal(await next.evaluate(() => FS.readFile('/data/version.txt', { encoding: 'utf8' })),
    'second');
  assert.equal(await next.evaluate(() => Module.skyqueueStorage.failures), 0);
  await context.close();
});

test('the canvas fills a portrait window and is letterboxed in a landscape one', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 450 },
    deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(gameUrl('offline=1&multisamples=0'));
  await page.waitForFunction(() => window.skyqueueFirstFrameMs !== undefined, null,
    { timeout: 60000 });
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const box = c.getBoundingClientRect();
    return { css: [box.width, box.height], left: box.left, pixels: [c.width, c.height] };
  });
  // A 9:16 box of the full height, centred, drawn at the device's pixels.
  assert.deepEqual(await canvas(), { css: [253, 450], left: (800 - 253) / 2, pixels: [506, 900] });

  // Turned to portrait: the whole window.
  await page.setViewportSize({ width: 360, height: 640 });
  await page.waitForFunction(() => document.getElementById('canvas').width === 720, null,
    { timeout: 10000 });
  assert.deepEqual(await canvas(), { css: [360, 640], left: 0, pixels: [720, 1280] });
  await context.close();
});
