// Serves the game's page (build/web) over plain HTTP: tools/web --serve runs it, and so does the
// browser test. Files only from that folder, with their types (WebAssembly's matters: browsers
// compile it while it downloads only when it is served as application/wasm), never cached.
//
//   node tools/web-serve.mjs [--port PORT] [--host ADDR] [--root DIR]
// Prints "serving DIR on http://HOST:PORT/" once it listens; port 0 takes a free one.
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { port: 8080, host: '127.0.0.1', root: path.join(here, '..', 'build', 'web') };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const name = args[i].replace(/^--/, '');
  if (!(name in options) || args[i + 1] === undefined) {
    console.error('usage: node tools/web-serve.mjs [--port PORT] [--host ADDR] [--root DIR]');
    process.exit(2);
  }
  options[name] = name === 'port' ? Number(args[i + 1]) : args[i + 1];
}
const root = path.resolve(options.root);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

const server = createServer(async (request, response) => {
  const reply = (status, text) => {
    response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
    response.end(text + '\n');
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    reply(405, 'only GET and HEAD');
    return;
  }
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(request.url, 'http://page').pathname);
  } catch (e) {
    reply(400, 'bad address');
    return;
  }
  if (pathname.endsWith('/')) pathname += 'index.html';
  // Resolved inside the root, or refused: "..", encoded or not, cannot climb out of it.
  const file = path.resolve(root, '.' + pathname);
  if (file !== root && !file.startsWith(root + path.sep)) {
    reply(403, 'outside the page');
    return;
  }
  let stat;
  try {
    stat = await fs.stat(file);
  } catch (e) {
    reply(404, 'not found');
    return;
  }
  if (!stat.isFile()) {
    reply(404, 'not found');
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Content-Length': stat.size,
    'Cache-Control': 'no-store',
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).pipe(response);
});

server.listen(options.port, options.host, () => {
  const address = server.address();
  const host = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  console.log(`serving ${root} on http://${host}:${address.port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => server.close(() => process.exit(0)));
}
