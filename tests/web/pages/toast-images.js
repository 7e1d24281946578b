// Test images of exact sizes for the pop-up and layout-editor page tests:
// plain one-colour PNGs, written to a temporary folder so the fake asset
// protocol can serve them by absolute path.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

// An opaque RGB PNG of width x height in one colour.
export function png(width, height, [r, g, b] = [240, 200, 120]) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // RGB
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x += 1) row.set([r, g, b], 1 + x * 3);
  const raw = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// A temporary folder of images; returns { path(name), dir, remove() }.
export function imageFolder(images) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chimelo-toast-'));
  for (const [name, [w, h]] of Object.entries(images)) fs.writeFileSync(path.join(dir, name), png(w, h));
  return {
    dir,
    path: (name) => path.join(dir, name),
    remove: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

// Serves the built-in picture (1500 x 1500) to a page, whether or not the
// real asset is in place yet.
export const BUILTIN_IMAGE = png(1500, 1500);
export async function routeBuiltinImage(page) {
  await page.route(
    (url) => url.pathname === '/memo-bg.png',
    (r) => r.fulfill({ status: 200, contentType: 'image/png', body: BUILTIN_IMAGE }),
  );
}
