// tools/web-bench's browser part: loads the game's page (build/web, served on a loopback port)
// in headless Chromium five times, each in a fresh profile, and prints the median time from the
// navigation's start to the end of the first game frame (window.skyqueueFirstFrameMs), in
// milliseconds.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'build', 'web-deps', 'node', 'node_modules', 'x.js'));
const { chromium } = require('playwright-core');

const server = spawn('node', [path.join(root, 'tools', 'web-serve.mjs'), '--port', '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
  let seen = '';
  server.on('exit', (code) => reject(new Error(`the page server exited with ${code}`)));
  server.stdout.on('data', (chunk) => {
    seen += chunk;
    const match = seen.match(/:(\d+)\/\s*$/m);
    if (match) resolve(Number(match[1]));
  });
});

const browser = await chromium.launch({
  executablePath: process.env.SKYQUEUE_CHROMIUM || '/usr/bin/chromium',
  args: ['--enable-unsafe-swiftshader'],
});
const times = [];
try {
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${port}/index.html?offline=1`);
    await page.waitForFunction(() => window.skyqueueFirstFrameMs !== undefined, null,
      { timeout: 60000 });
    times.push(await page.evaluate(() => window.skyqueueFirstFrameMs));
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
times.sort((a, b) => a - b);
console.log(Math.round(times[Math.floor(times.length / 2)]));
