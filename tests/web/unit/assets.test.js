// The built-in pictures, icons and fonts are where the pages and the native
// build look for them, in the sizes they rely on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { HOME_BASE_W, HOME_DEFAULT_H } from '../../../src/theme/constants.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const read = (rel) => fs.readFileSync(path.join(root, rel));

function pngSize(buf) {
  assert.deepEqual([...buf.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10]);
  assert.equal(buf.toString('latin1', 12, 16), 'IHDR');
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

test('pictures and icons have their sizes', () => {
  const cases = [
    ['src/memo-bg.png', 1500, 1500],
    ['src/home-bg.png', 1149, 1281],
    ['native/config/icons/32x32.png', 32, 32],
    ['native/config/icons/48x48.png', 48, 48],
    ['native/config/icons/128x128.png', 128, 128],
    ['native/config/icons/128x128@2x.png', 256, 256],
  ];
  for (const [file, w, h] of cases) assert.deepEqual(pngSize(read(file)), [w, h], file);
  // The default height of the home window follows the built-in background.
  const [w, h] = pngSize(read('src/home-bg.png'));
  assert.equal(Math.round((HOME_BASE_W * h) / w), HOME_DEFAULT_H);

  const raw = read('native/config/icons/icon-32x32.rgba');
  assert.equal(raw.length, 4096);
  assert.ok(raw.some((b, i) => i % 4 === 3 && b === 255), 'the icon has opaque pixels');
  assert.equal(raw[3], 0, 'the rounded corner is transparent');

  const ico = read('native/config/icons/icon.ico');
  assert.deepEqual([ico.readUInt16LE(0), ico.readUInt16LE(2)], [0, 1]);
  assert.ok(ico.readUInt16LE(4) >= 1);
  const icns = read('native/config/icons/icon.icns');
  assert.equal(icns.toString('latin1', 0, 4), 'icns');
  assert.equal(icns.readUInt32BE(4), icns.length);
});

test('the six fonts are TrueType files with their licences', () => {
  const fonts = [
    'GamjaFlower-Regular.ttf',
    'NanumPenScript-Regular.ttf',
    'Jua-Regular.ttf',
    'Gaegu-Regular.ttf',
    'Dongle-Regular.ttf',
    'LotteriaChab.ttf',
  ];
  for (const name of fonts) {
    const font = read(`src/${name}`);
    assert.equal(font.readUInt32BE(0), 0x00010000, name);
    // Shipped without their hinting programs: the engine checks every byte of a font
    // before drawing with it, and the programs were half of the large ones.
    const tables = Array.from({ length: font.readUInt16BE(4) }, (_, i) => font.toString('latin1', 12 + 16 * i, 16 + 16 * i));
    if (name === 'NanumPenScript-Regular.ttf') continue; // kept as published: see CREDITS.md
    for (const hinting of ['fpgm', 'prep', 'cvt ']) assert.ok(!tables.includes(hinting), `${name} has ${hinting}`);
  }
  const licences = fs.readdirSync(path.join(root, 'licenses/fonts')).filter((f) => f.startsWith('OFL-'));
  assert.equal(licences.length, fonts.length);
  for (const file of licences) assert.match(read(`licenses/fonts/${file}`).toString(), /SIL OPEN FONT LICENSE/i);
  const credits = read('licenses/fonts/CREDITS.md').toString();
  for (const name of fonts) assert.ok(credits.includes(name), name);
});

test('every font face of the style sheet names a shipped file', () => {
  const css = read('src/styles.css').toString();
  const faces = [...css.matchAll(/font-family:\s*"([^"]+)";\s*src:\s*url\("([^"]+)"\)/g)].map((m) => [m[1], m[2]]);
  assert.deepEqual(faces, [
    ['Gaegu', 'Gaegu-Regular.ttf'],
    ['Nanum Pen Script', 'NanumPenScript-Regular.ttf'],
    ['Gamja Flower', 'GamjaFlower-Regular.ttf'],
    ['Dongle', 'Dongle-Regular.ttf'],
    ['Jua', 'Jua-Regular.ttf'],
    ['LotteriaChab', 'LotteriaChab.ttf'],
  ]);
  for (const [, file] of faces) assert.ok(fs.existsSync(path.join(root, 'src', file)), file);
});
