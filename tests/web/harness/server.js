// Small static server for page tests: the front end from src/, test
// fixtures under /__fixtures__/, and local files under /__file__/ the way
// the shell's asset protocol serves them (absolute path, percent-encoded).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO_ROOT = path.resolve(here, '../../..');
export const SRC_DIR = path.join(REPO_ROOT, 'src');
export const FIXTURES_DIR = path.resolve(here, '../fixtures');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.bmp': 'image/bmp',
  '.svg': 'image/svg+xml',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.woff2': 'font/woff2',
  '.wav': 'audio/wav',
  '.mp3': 'audio/mpeg',
};

export function mediaType(file) {
  return TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

function send(res, status, type, body) {
  res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store' });
  res.end(body);
}

// The big built-in fonts may be cached between pages of one run; everything
// else is read afresh, as the app does.
function sendFile(res, file, { cacheable = false } = {}) {
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) return send(res, 404, 'text/plain', 'not found');
    res.writeHead(200, {
      'Content-Type': mediaType(file),
      'Content-Length': st.size,
      'Cache-Control': cacheable ? 'max-age=3600' : 'no-store',
      'Access-Control-Allow-Origin': '*',
    });
    fs.createReadStream(file).pipe(res);
  });
}

// Inside root only: no ".." step may climb out of it.
function within(root, rel) {
  const file = path.resolve(root, '.' + path.posix.normalize('/' + rel));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

function handle(req, res) {
  const url = new URL(req.url, 'http://localhost');
  const raw = url.pathname;
  if (raw.startsWith('/__file__/')) {
    let local;
    try {
      local = decodeURIComponent(raw.slice('/__file__/'.length));
    } catch {
      return send(res, 400, 'text/plain', 'bad path');
    }
    if (!path.isAbsolute(local) || local.split(/[\\/]/).includes('..')) {
      return send(res, 403, 'text/plain', 'refused');
    }
    return sendFile(res, local);
  }
  let rel;
  try {
    rel = decodeURIComponent(raw);
  } catch {
    return send(res, 400, 'text/plain', 'bad path');
  }
  if (rel.startsWith('/__fixtures__/')) {
    const file = within(FIXTURES_DIR, rel.slice('/__fixtures__'.length));
    return file ? sendFile(res, file) : send(res, 403, 'text/plain', 'refused');
  }
  if (rel === '/') rel = '/index.html';
  const file = within(SRC_DIR, rel);
  if (!file) return send(res, 403, 'text/plain', 'refused');
  return sendFile(res, file, { cacheable: file.endsWith('.ttf') });
}

// Resolves with { url, close() }; listens on a free loopback port.
export function startServer() {
  const server = http.createServer(handle);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}`,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections?.();
            server.close(() => done());
          }),
      });
    });
  });
}
