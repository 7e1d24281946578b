import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hexToRgba, contrastText, fileName, normTime } from '../../../src/core/util.js';

test('hexToRgba', () => {
  const cases = [
    ['#abc', 0.5, 'rgba(170, 187, 204, 0.5)'],
    ['fffdf6', 1, 'rgba(255, 253, 246, 1)'],
    ['#FFFDF6', 0, 'rgba(255, 253, 246, 0)'],
    ['zzz', 0.3, 'rgba(0, 0, 0, 0.3)'], // three characters are doubled before reading
    ['', 1, 'rgba(0, 0, 0, 1)'],
    ['#', 1, 'rgba(0, 0, 0, 1)'],
    ['red', 1, 'rgba(0, 0, 0, 1)'],
    // Only the leading run of hex digits counts.
    ['#12zz56', 1, 'rgba(0, 0, 18, 1)'],
    ['#ff8000 ', 1, 'rgba(255, 128, 0, 1)'],
    // parseInt would take these as 0x.., signed or space-led numbers.
    ['0x1234', 1, 'rgba(0, 0, 0, 1)'],
    [' ff0000', 1, 'rgba(0, 0, 0, 1)'],
    ['-ff0000', 1, 'rgba(0, 0, 0, 1)'],
    ['+ff0000', 1, 'rgba(0, 0, 0, 1)'],
    // Only the first "#" goes; the low 24 bits give the channels.
    ['##ff0000', 1, 'rgba(0, 0, 0, 1)'],
    ['#12345678', 1, 'rgba(52, 86, 120, 1)'],
    ['#ffffffffffffffffff102030', 1, 'rgba(16, 32, 48, 1)'],
    ['#1234', 1, 'rgba(0, 18, 52, 1)'],
    [null, 1, 'rgba(0, 0, 0, 1)'],
    [0xabc, 1, 'rgba(0, 39, 72, 1)'], // the number as text "2748", read as hex
  ];
  for (const [hex, alpha, want] of cases) assert.equal(hexToRgba(hex, alpha), want, `hexToRgba(${hex}, ${alpha})`);
  assert.equal(hexToRgba('#000', undefined), 'rgba(0, 0, 0, undefined)');
  assert.equal(hexToRgba('#000', 0.25 + 0.5), 'rgba(0, 0, 0, 0.75)');
});

test('contrastText picks dark text on light colours, cream otherwise', () => {
  const cases = [
    ['', '#5a3b22'],
    [null, '#5a3b22'],
    [undefined, '#5a3b22'],
    ['#', '#5a3b22'],
    ['#ffffff', '#5a3b22'],
    ['#000', '#fff8ef'],
    ['#999999', '#fff8ef'], // luminance exactly 0.6 is not above it
    ['#9a9a9a', '#5a3b22'],
    ['#fff', '#5a3b22'],
    ['#ff0000', '#fff8ef'],
    ['#ffff00', '#5a3b22'],
    ['garbage', '#fff8ef'],
  ];
  for (const [hex, want] of cases) assert.equal(contrastText(hex), want, `contrastText(${hex})`);
});

test('fileName takes the last piece after either slash', () => {
  const cases = [
    ['C:\\Users\\me\\Pictures\\cat.png', 'cat.png'],
    ['/home/me/sounds/ding.wav', 'ding.wav'],
    ['/home/me/dir/', ''],
    ['mixed/path\\name.ttf', 'name.ttf'],
    ['plain.gif', 'plain.gif'],
    ['', ''],
  ];
  for (const [p, want] of cases) assert.equal(fileName(p), want, `fileName(${p})`);
});

test('normTime accepts 3 or 4 digits and refuses out-of-range times', () => {
  const cases = [
    ['930', '09:30'],
    ['9:30', '09:30'],
    ['0930', '09:30'],
    ['2359', '23:59'],
    ['0000', '00:00'],
    ['000', '00:00'],
    ['7h05', '07:05'],
    [' 12 : 45 ', '12:45'],
    ['2400', null],
    ['1260', null],
    ['12', null],
    ['12345', null],
    ['07:5', null], // 075: hour 0, minute 75
    ['', null],
    ['abc', null],
    ['١٢٣٤', null], // non-ASCII digits do not count
    [null, null],
    [undefined, null],
    [930, '09:30'],
  ];
  for (const [text, want] of cases) assert.equal(normTime(text), want, `normTime(${JSON.stringify(text)})`);
});
