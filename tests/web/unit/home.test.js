// Pure helpers of the home view: list summaries, the theme import filter,
// the window-height arithmetic; and the direction of its imports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { summary, weekdayLabel } from '../../../src/views/home/summary.js';
import { filterThemeDoc, MAX_THEME_BYTES } from '../../../src/views/home/theme-filter.js';
import { uiScaleOf, homeWidthFor } from '../../../src/views/home/window.js';
import { storedHeightFrom, heightChanged } from '../../../src/views/home/height.js';
import { gripMoveCounts, gripHeight } from '../../../src/views/home/grip.js';
import { fontNameFromPath } from '../../../src/views/home/sheet.js';
import { setLang } from '../../../src/i18n/index.js';

function inLang(code, fn) {
  setLang(code);
  try {
    fn();
  } finally {
    setLang('ko');
  }
}

test('weekdayLabel names common sets and lists the rest in day order', () => {
  const cases = [
    // [weekdays, English, Korean]
    [undefined, 'Every day', '매일'],
    [null, 'Every day', '매일'],
    [[], 'Every day', '매일'],
    [[0, 1, 2, 3, 4, 5, 6], 'Every day', '매일'],
    [[6, 5, 4, 3, 2, 1, 0], 'Every day', '매일'],
    [[5, 1, 2, 3, 4], 'Weekdays', '평일'],
    [[6, 0], 'Weekend', '주말'],
    [[0, 6], 'Weekend', '주말'],
    [[3, 1], 'Mo·We', '월·수'],
    [[0], 'Su', '일'],
    [[6, 2, 10], 'Tu·Sa·10', '화·토·10'],
    [[-1, 2], '-1·Tu', '-1·화'],
    // numeric, not text, order: 10 after 2
    [[10, 2], 'Tu·10', '화·10'],
    // six days is not every day
    [[0, 1, 2, 3, 4, 5], 'Su·Mo·Tu·We·Th·Fr', '일·월·화·수·목·금'],
  ];
  for (const [days, en, ko] of cases) {
    inLang('en', () => assert.equal(weekdayLabel(days), en, JSON.stringify(days)));
    assert.equal(weekdayLabel(days), ko, JSON.stringify(days));
  }
});

test('weekdayLabel does not reorder the stored list', () => {
  const days = [5, 1, 3];
  weekdayLabel(days);
  assert.deepEqual(days, [5, 1, 3]);
});

test('summary of daily and interval reminders', () => {
  const daily = { kind: 'daily', times: ['08:00', '21:30'], weekdays: [5, 1, 2, 3, 4], style: 'image' };
  const interval = { kind: 'interval', intervalMinutes: 50, startTime: '09:00', endTime: '18:00', style: 'image' };
  const cases = [
    [daily, '08:00, 21:30 · Weekdays · Image', '08:00, 21:30 · 평일 · 이미지'],
    [{ ...daily, weekdays: [6, 0] }, '08:00, 21:30 · Weekend · Image', '08:00, 21:30 · 주말 · 이미지'],
    [{ ...daily, weekdays: [1, 3] }, '08:00, 21:30 · Mo·We · Image', '08:00, 21:30 · 월·수 · 이미지'],
    [{ ...daily, times: [] }, '— · Weekdays · Image', '— · 평일 · 이미지'],
    [{ ...daily, times: undefined, weekdays: [] }, '— · Every day · Image', '— · 매일 · 이미지'],
    [interval, 'every 50 min · 09:00~18:00 · Image', '50분마다 · 09:00~18:00 · 이미지'],
    // any kind other than "daily" is an interval reminder
    [{ ...interval, kind: 'weekly', intervalMinutes: 90 }, 'every 90 min · 09:00~18:00 · Image', '90분마다 · 09:00~18:00 · 이미지'],
    // a style without a label shows as itself
    [{ ...interval, style: 'neon' }, 'every 50 min · 09:00~18:00 · neon', '50분마다 · 09:00~18:00 · neon'],
    [{ ...interval, style: 'constructor' }, 'every 50 min · 09:00~18:00 · constructor', '50분마다 · 09:00~18:00 · constructor'],
  ];
  for (const [r, en, ko] of cases) {
    inLang('en', () => assert.equal(summary(r), en));
    assert.equal(summary(r), ko);
  }
});

test('filterThemeDoc keeps only theme keys whose type the settings reader accepts', () => {
  const good = {
    theme: 'berry',
    bodyFont: 'Jua',
    customFonts: [{ name: 'A', path: '/f/a.ttf', size: 3 }],
    homeBg: '/img/bg.png',
    homeBgColor: '',
    homeBgDefault: false,
    homeBgRepeat: true,
    homeBgScrim: 0,
    titleColor: 'theme',
    listFontColor: '#111111',
    listColor: '#222222',
    listOpacity: 0.25,
    uiSize: 'xl',
    homeHeight: 600,
    toastDefaults: { posX: 0.2 },
  };
  const out = filterThemeDoc({ _chimelo: 'theme', v: 1, language: 'en', reminders: [], autostart: true, ...good });
  assert.deepEqual(out, { ...good, customFonts: [{ name: 'A', path: '/f/a.ttf' }] });
  // theme order, whatever the document's order
  assert.deepEqual(Object.keys(filterThemeDoc({ homeHeight: 1, theme: 'x' })), ['theme', 'homeHeight']);

  const bad = [
    ['theme', null],
    ['theme', 5],
    ['bodyFont', { name: 'x' }],
    ['homeBg', ['a']],
    ['uiSize', true],
    ['homeBgDefault', 'true'],
    ['homeBgRepeat', 1],
    ['homeBgRepeat', null],
    ['homeBgScrim', '0.5'],
    ['homeBgScrim', null],
    ['listOpacity', Infinity],
    ['homeHeight', NaN],
    ['homeHeight', JSON.parse('1e400')],
    ['customFonts', null],
    ['customFonts', { name: 'a', path: 'b' }],
    ['customFonts', [{ name: 'a' }]],
    ['customFonts', [{ name: 'a', path: 3 }]],
    ['customFonts', [['a', 'b']]],
    ['customFonts', [null]],
  ];
  for (const [key, value] of bad) {
    assert.deepEqual(filterThemeDoc({ [key]: value, listColor: '#fff' }), { listColor: '#fff' }, `${key}: ${String(value)}`);
  }
  // toastDefaults is any JSON value, null included
  for (const v of [null, 3, 'x', [1], { a: null }]) {
    assert.deepEqual(filterThemeDoc({ toastDefaults: v }), { toastDefaults: v });
  }
  assert.deepEqual(filterThemeDoc({ customFonts: [] }), { customFonts: [] });
});

test('filterThemeDoc ignores documents that are not objects and inherited keys', () => {
  for (const doc of [null, undefined, 'theme', 3, true, ['berry']]) assert.deepEqual(filterThemeDoc(doc), {});
  const inherited = Object.create({ theme: 'black' });
  assert.deepEqual(filterThemeDoc(inherited), {});
  assert.deepEqual(filterThemeDoc(JSON.parse('{"__proto__": {"theme": "black"}, "constructor": 1}')), {});
});

test('UI scale and width from uiSize', () => {
  const cases = [
    ['s', 1, 384],
    ['m', 1.15, 442],
    ['l', 1.3, 499],
    ['', 1, 384],
    ['xl', 1, 384],
    [undefined, 1, 384],
    [null, 1, 384],
    ['constructor', 1, 384],
    ['__proto__', 1, 384],
  ];
  for (const [size, scale, width] of cases) {
    assert.equal(uiScaleOf(size), scale, String(size));
    assert.equal(homeWidthFor(uiScaleOf(size)), width, String(size));
  }
});

test('remembered height is CSS pixels at scale 1, rounded halves up', () => {
  const cases = [
    // [inner physical height, scale factor, UI scale, stored]
    [428, 1, 1, 428],
    [856, 2, 1, 428],
    [492, 1, 1.15, 428],
    [984, 2, 1.15, 428],
    [556, 1, 1.3, 428],
    [643, 1.5, 1, 429], // 428.67
    [641.25, 1.5, 1, 428], // 427.5 goes up
    [1400, 1, 1.3, 1077],
  ];
  for (const [h, sf, scale, want] of cases) assert.equal(storedHeightFrom(h, sf, scale), want, `${h}/${sf}/${scale}`);
});

test('a height change under 2 pixels is not stored', () => {
  const cases = [
    [428, 428, false],
    [428, 429, false],
    [428, 427, false],
    [428, 430, true],
    [428, 426, true],
    [0, 428, true],
    [undefined, 428, true],
    [null, 1, false],
    [null, 2, true],
  ];
  for (const [stored, css, want] of cases) assert.equal(heightChanged(stored, css), want, `${stored} -> ${css}`);
});

test('grip: moves within 3 pixels do not count until one leaves the band', () => {
  const cases = [
    [false, 0, false],
    [false, 3, false],
    [false, -3, false],
    [false, 4, true],
    [false, -4, true],
    [true, 0, true],
    [true, 1, true],
  ];
  for (const [moved, dy, want] of cases) assert.equal(gripMoveCounts(moved, dy), want, `${moved} ${dy}`);
});

test('grip height is base plus movement, rounded and clamped to 390..1400', () => {
  const cases = [
    [428, 10, 438],
    [428, -100, 390],
    [428, 2000, 1400],
    [428.4, 0, 428],
    [428.5, 0, 429],
    [389, 0, 390],
    [1500, -50, 1400],
  ];
  for (const [base, dy, want] of cases) assert.equal(gripHeight(base, dy), want, `${base}+${dy}`);
});

test('font name from a picked path', () => {
  const cases = [
    ['/home/u/fonts/Cute.TTF', 'Cute'],
    ['/home/u/fonts/My Font.otf', 'My Font'],
    ['C:\\Fonts\\Hand.ttf', 'Hand'],
    ['/f/archive.ttf.zip', 'archive.ttf.zip'],
    ['/f/noext', 'noext'],
    ['/f/a.woff', 'a.woff'],
    ['/f/.ttf', ''],
  ];
  for (const [path, want] of cases) assert.equal(fontNameFromPath(path), want, path);
});

test('the theme size limit is the one the native import and export hold', async () => {
  const { readFile } = await import('node:fs/promises');
  const header = await readFile(new URL('../../../native/src/app/import_result.hpp', import.meta.url), 'utf8');
  const [, mib] = header.match(/kMaxThemeTextBytes = (\d+)u \* 1024u \* 1024u;/);
  assert.equal(MAX_THEME_BYTES, Number(mib) * 1024 * 1024);
});

// The views hand each other hooks instead (the modal's clean-up, the page's
// dialogs), so the start imports the views and the views the small helpers,
// never back: a module that reaches itself again through its imports is a fault.
test('the home view imports run one way: no module reaches itself again', () => {
  const dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../src/views/home');
  const imports = {};
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.js'))) {
    const text = fs.readFileSync(path.join(dir, file), 'utf8');
    imports[file] = [...text.matchAll(/from '\.\/([\w-]+\.js)'/g)].map((m) => m[1]);
  }
  assert.ok(imports['start.js'].length > 5, 'the imports are found');
  const cycles = [];
  const walk = (file, trail) => {
    for (const next of imports[file] ?? []) {
      if (next === trail[0]) cycles.push([...trail, next].join(' -> '));
      else if (!trail.includes(next)) walk(next, [...trail, next]);
    }
  };
  for (const file of Object.keys(imports)) walk(file, [file]);
  assert.deepEqual(cycles, []);
});
