// The settings sheet of the home window: every row writing its key, fonts,
// rebuilding, and theme export and import.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHarness, settingsWith } from '../harness/browser.js';
import { saves, settle } from '../harness/home-page.js';
import { writeSolidPng } from '../harness/png.js';

const THEME_FIELDS = [
  'theme', 'bodyFont', 'customFonts', 'homeBg', 'homeBgColor', 'homeBgDefault', 'homeBgRepeat', 'homeBgScrim',
  'titleColor', 'listFontColor', 'listColor', 'listOpacity', 'uiSize', 'homeHeight', 'toastDefaults',
];

let h;
let dir;
before(async () => {
  h = await startHarness();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chimelo-home-'));
});
after(async () => {
  await h.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

async function sheet(over = {}, opts = {}) {
  const p = await h.openPage({ view: 'settings', settings: settingsWith(over), ...opts });
  await p.waitForCall('window.show');
  await p.page.click('#open-settings');
  return p;
}


// Sets a colour or range input the way a drag does: value, then "input".
function setInput(p, sel, value) {
  return p.page.evaluate(
    ([s, v]) => {
      const el = document.querySelector(s);
      el.value = v;
      el.dispatchEvent(new Event('input', { bubbles: true }));
    },
    [sel, value],
  );
}

test('every sheet row writes its key and saves the whole settings once', async () => {
  const cases = [
    ['language', {}, (p) => p.page.selectOption('#s-lang', 'en'), { language: 'en' }],
    ['built-in font', {}, (p) => p.page.selectOption('#s-font', 'Jua'), { bodyFont: 'Jua' }],
    ['ui size', {}, (p) => p.page.click('#s-uisize [data-size="l"]'), { uiSize: 'l' }],
    ['title in bar', {}, (p) => p.page.click('#s-title-bar [data-bar="1"]'), { titleInBar: true }],
    ['title big', { titleInBar: true }, (p) => p.page.click('#s-title-bar [data-bar="0"]'), { titleInBar: false }],
    ['theme', { homeBg: '/bg.png', listColor: '#010203' }, (p) => p.page.click('.swatch[data-theme="berry"]'), { theme: 'berry' }],
    ['tile', {}, (p) => p.page.click('#s-bg-repeat'), { homeBgRepeat: true }],
    ['solid colour', { homeBg: '/bg.png', homeBgDefault: true }, (p) => setInput(p, '#s-bg-color', '#336699'),
      { homeBgColor: '#336699', homeBg: '', homeBgDefault: false }],
    ['background reset', { homeBgColor: '#123456', homeBg: '/bg.png' }, (p) => p.page.click('#s-bg-reset'),
      { homeBgDefault: true, homeBg: '', homeBgColor: '' }],
    ['dim', { homeBgDefault: true }, (p) => setInput(p, '#s-bg-scrim', '30'), { homeBgScrim: 0.3 }],
    ['title colour', {}, (p) => setInput(p, '#s-title-color', '#102030'), { titleColor: '#102030' }],
    ['title colour reset', { titleColor: '#102030' }, (p) => p.page.click('#s-title-reset'), { titleColor: '' }],
    ['list text colour', {}, (p) => setInput(p, '#s-listfont-color', '#abcdef'), { listFontColor: '#abcdef' }],
    ['list text reset', { listFontColor: '#abcdef' }, (p) => p.page.click('#s-listfont-reset'), { listFontColor: '' }],
    ['list colour', {}, (p) => setInput(p, '#s-list-color', '#fedcba'), { listColor: '#fedcba' }],
    ['list colour reset', { listColor: '#fedcba' }, (p) => p.page.click('#s-list-reset'), { listColor: '' }],
    ['list opacity', {}, (p) => setInput(p, '#s-list-opacity', '0'), { listOpacity: 0 }],
    ['autostart', {}, (p) => p.page.click('.fld .toggle:has(#s-autostart)'), { autostart: true }],
  ];
  for (const [name, start, act, changes] of cases) {
    const p = await sheet(start, { replies: { pick_file: { result: '/pics/new.png' } } });
    await act(p);
    await p.waitForCall('save_settings');
    await settle(p);
    assert.deepEqual(await saves(p), [settingsWith({ ...start, ...changes })], name);
    assert.equal(await p.page.locator('#s-body').count(), 1, `${name}: the sheet stays open`);
    assert.deepEqual(p.errors, [], name);
    await p.close();
  }
});

test('what the rows show follows the settings, fallbacks included', async () => {
  const p = await sheet({
    titleColor: 'theme',
    homeBgScrim: null,
    listOpacity: 0,
    homeBgDefault: true,
    uiSize: '',
    theme: '',
    customFonts: [{ name: 'Mine', path: '/f/mine.ttf' }],
    bodyFont: '/f/mine.ttf',
  });
  const val = (sel) => p.page.inputValue(sel);
  assert.equal(await val('#s-title-color'), '#614630');
  assert.equal(await val('#s-listfont-color'), '#2b2926');
  assert.equal(await val('#s-list-color'), '#fffdf6');
  assert.equal(await val('#s-bg-color'), '#fdf6ec');
  assert.equal(await val('#s-bg-scrim'), '50');
  assert.equal(await p.page.locator('#s-bg-scrim-val').textContent(), '50%');
  assert.equal(await val('#s-list-opacity'), '0');
  assert.equal(await p.page.locator('#s-list-opacity-val').textContent(), '0%');
  assert.equal(await val('#s-font'), '/f/mine.ttf');
  assert.deepEqual(await p.page.locator('#s-font option').allTextContents(), [
    'Gaegu 개구', '나눔손글씨 펜', '감자꽃', 'Dongle 동글', '주아', 'Mine', '＋ 새 글씨체 등록…',
  ]);
  assert.equal(await val('#s-lang'), 'ko');
  assert.deepEqual(await p.page.locator('#s-uisize .on').evaluateAll((l) => l.map((b) => b.dataset.size)), ['s']);
  assert.deepEqual(await p.page.locator('#s-theme .on').evaluateAll((l) => l.map((b) => b.dataset.theme)), ['white']);
  assert.deepEqual(await p.page.locator('#s-theme .swatch').evaluateAll((l) => l.map((b) => b.title)), [
    '푸딩', '딸기', '베리', '멜론', '레몬', '소다', '블랙',
  ]);
  await p.close();

  const plain = await sheet({ titleColor: '', bodyFont: '' });
  assert.equal(await plain.page.locator('#s-bg-scrim').count(), 0, 'no dim slider without an image');
  assert.equal(await plain.page.inputValue('#s-title-color'), '#614630');
  assert.equal(await plain.page.inputValue('#s-font'), 'Gamja Flower');
  await plain.close();
});

test('language switch redraws the page and the sheet in the new language at the same scroll', async () => {
  const p = await sheet({}, { viewport: { width: 384, height: 300 } });
  await p.page.evaluate(() => {
    document.getElementById('s-body').scrollTop = 120;
  });
  await p.page.selectOption('#s-lang', 'en');
  await p.waitForCall('save_settings');
  assert.equal(await p.page.locator('#add').textContent(), '＋ Add reminder');
  assert.equal(await p.page.locator('.dlg-title span').textContent(), 'Settings');
  assert.equal(await p.page.locator('#s-export').textContent(), 'Export theme');
  assert.equal(await p.page.inputValue('#s-lang'), 'en');
  assert.equal(await p.page.evaluate(() => document.getElementById('s-body').scrollTop), 120);
  await p.close();
});

test('theme and background choices re-apply the page and rebuild the sheet', async () => {
  const p = await sheet({ homeBgColor: '#123456' });
  await p.page.click('.swatch[data-theme="soda"]');
  assert.equal(await p.page.evaluate(() => document.documentElement.dataset.theme), 'soda');
  assert.deepEqual(await p.page.locator('#s-theme .on').evaluateAll((l) => l.map((b) => b.dataset.theme)), ['soda']);
  assert.equal(await p.page.locator('#s-bg-scrim').count(), 0);
  await p.page.click('#s-bg-reset');
  assert.equal(await p.page.locator('#s-bg-scrim').count(), 1, 'the dim slider appears with the built-in image');
  assert.match(await p.page.evaluate(() => document.body.style.backgroundImage), /home-bg\.png/);
  await p.page.click('#s-bg-repeat');
  assert.ok(await p.page.locator('#s-bg-repeat.on').count());
  await p.page.click('#s-bg-repeat');
  assert.equal(await p.page.locator('#s-bg-repeat.on').count(), 0);
  await p.page.click('#s-uisize [data-size="m"]');
  assert.deepEqual((await p.callsOf('window.set_size')).at(-1).args, { width: 442, height: 492 });
  assert.deepEqual(await p.page.locator('#s-uisize .on').evaluateAll((l) => l.map((b) => b.dataset.size)), ['m']);
  await p.close();
});

test('background image: a path is taken and shown, a cancel changes nothing', async () => {
  const p = await sheet({ homeBgColor: '#123456' }, { replies: { pick_file: { result: null } } });
  await p.page.click('#s-bg-pick');
  await p.waitForCall('pick_file');
  await settle(p);
  assert.equal((await p.callsOf('save_settings')).length, 0);
  await p.reply('pick_file', '/pics/new bg.png');
  await p.page.click('#s-bg-pick');
  await p.waitForCall('save_settings');
  assert.deepEqual((await p.callsOf('pick_file')).map((c) => c.args), [{ kind: 'image' }, { kind: 'image' }]);
  assert.deepEqual((await saves(p))[0], settingsWith({ homeBg: '/pics/new bg.png', homeBgColor: '', homeBgDefault: false }));
  await p.page.waitForSelector('#s-bg-scrim');
  await p.close();
});

test('adding fonts: the name without the extension, twice gives two entries, cancel keeps the font', async () => {
  const p = await sheet({}, { replies: { pick_file: { result: '/home/u/fonts/Cute.TTF' } } });
  await p.page.selectOption('#s-font', '__add__');
  await p.waitForCall('save_settings');
  await p.page.waitForFunction(() => document.getElementById('s-font').value === '/home/u/fonts/Cute.TTF');
  await p.page.selectOption('#s-font', '__add__');
  await p.waitForCall('save_settings', 2);
  const fonts = [
    { name: 'Cute', path: '/home/u/fonts/Cute.TTF' },
    { name: 'Cute', path: '/home/u/fonts/Cute.TTF' },
  ];
  assert.deepEqual((await saves(p))[1], settingsWith({ customFonts: fonts, bodyFont: '/home/u/fonts/Cute.TTF' }));
  assert.deepEqual((await p.callsOf('pick_file')).map((c) => c.args), [{ kind: 'font' }, { kind: 'font' }]);
  assert.equal(
    await p.page.evaluate(() => document.getElementById('custom-fonts').textContent.match(/CF_\d/g).join()),
    'CF_0,CF_1',
  );
  assert.deepEqual(
    await p.page.locator('#s-font option').evaluateAll((l) => l.slice(5, 7).map((o) => o.style.fontFamily)),
    ['CF_0', 'CF_1'],
  );

  await p.reply('pick_file', null);
  await p.page.selectOption('#s-font', '__add__');
  await p.waitForCall('pick_file', 3);
  await p.page.waitForFunction(() => document.getElementById('s-font').value !== '__add__');
  assert.equal(await p.page.inputValue('#s-font'), '/home/u/fonts/Cute.TTF');
  assert.equal((await p.callsOf('save_settings')).length, 2);
  await p.close();
});

test('a dialog answer after the sheet was replaced does not rebuild over the editor', async () => {
  const p = await sheet({}, { hold: ['pick_file'], replies: { pick_file: { result: '/pics/late.png' } } });
  await p.page.click('#s-bg-pick');
  await p.waitForCall('pick_file');
  await p.page.click('#s-x');
  await p.page.locator('.rrow .rmain').first().click();
  await p.page.fill('#f-name', 'half typed');
  await p.release();
  await p.waitForCall('save_settings');
  assert.equal((await saves(p))[0].homeBg, '/pics/late.png');
  assert.equal(await p.page.inputValue('#f-name'), 'half typed');
  await p.close();
});

test('closing: the × and a click outside the dialog empty the container', async () => {
  for (const how of ['x', 'outside']) {
    const p = await sheet();
    await p.page.click('#s-body');
    assert.equal(await p.page.locator('#s-body').count(), 1);
    if (how === 'x') await p.page.click('#s-x');
    else await p.page.mouse.click(3, 3);
    assert.equal(await p.page.locator('#modal').innerHTML(), '', how);
    await p.close();
  }
});

function expectedDoc(s, extra = {}) {
  const doc = { _chimelo: 'theme', v: 1 };
  for (const k of THEME_FIELDS) if (k in s) doc[k] = s[k];
  return { ...doc, ...extra };
}

test('export: the theme document with the background image embedded last', async () => {
  const png = path.join(dir, 'my bg.png');
  writeSolidPng(png, 4, 3);
  const over = {
    homeBg: png,
    customFonts: [{ name: 'F', path: '/f.ttf' }],
    toastDefaults: { posY: 0.2, msgBg: 'black' },
    language: 'en',
  };
  const p = await sheet(over, { replies: { export_theme: { result: true } } });
  await p.page.click('#s-export');
  await p.waitForCall('export_theme');
  const { content } = (await p.callsOf('export_theme'))[0].args;
  const data = `data:image/png;base64,${fs.readFileSync(png).toString('base64')}`;
  const doc = expectedDoc(settingsWith(over), { homeBgData: data });
  delete doc.homeBg;
  assert.equal(content, JSON.stringify(doc));
  assert.deepEqual(Object.keys(JSON.parse(content)), [
    '_chimelo', 'v', ...THEME_FIELDS.filter((k) => k !== 'homeBg'), 'homeBgData',
  ]);
  assert.equal((await p.callsOf('save_settings')).length, 0);
  await p.close();
});

test('export without an embeddable image keeps the keys as they are', async () => {
  const notImage = path.join(dir, 'notes.txt');
  fs.writeFileSync(notImage, 'secret');
  const cases = [
    ['built-in', { homeBgDefault: true }],
    ['colour', { homeBgColor: '#224466' }],
    ['missing file', { homeBg: path.join(dir, 'gone.png') }],
    ['not an image', { homeBg: notImage }],
  ];
  for (const [name, over] of cases) {
    const p = await sheet(over, { replies: { export_theme: { result: null } } });
    await p.page.click('#s-export');
    await p.waitForCall('export_theme');
    const { content } = (await p.callsOf('export_theme'))[0].args;
    assert.equal(content, JSON.stringify(expectedDoc(settingsWith(over))), name);
    assert.deepEqual(p.errors, [], name);
    await p.close();
  }
});

test('an export that could not be written is told; a cancelled or written one is not', async () => {
  const failed = ['The theme file could not be written. Any file already there is left as it was.'];
  const cases = [
    ['written', { result: true }, []],
    ['cancelled', { result: null }, []],
    ['not written', { result: false }, failed],
    ['failed call', { error: 'boom' }, []],
  ];
  for (const [name, reply, expected] of cases) {
    const p = await sheet({ language: 'en' }, { replies: { export_theme: reply } });
    const alerts = [];
    p.page.on('dialog', (d) => {
      alerts.push(d.message());
      d.accept();
    });
    await p.page.click('#s-export');
    await p.waitForCall('export_theme');
    await settle(p);
    assert.deepEqual(alerts, expected, name);
    assert.deepEqual(p.errors, [], name);
    await p.close();
  }
});

async function importing(reply, opts = {}) {
  const p = await sheet(opts.settings ?? {}, {
    replies: {
      import_theme: reply,
      save_theme_image: opts.image ?? { result: '/data/theme-images/bg-0011223344556677.png' },
    },
  });
  const alerts = [];
  p.page.on('dialog', (d) => {
    alerts.push([d.type(), d.message()]);
    d.accept();
  });
  await p.page.click('#s-import');
  await p.waitForCall('import_theme');
  await settle(p);
  return { p, alerts };
}

test('import answers that change nothing: cancelled, invalid, no document, not JSON', async () => {
  const invalid = [['alert', '위변조되었거나 손상된 테마 파일이에요.']];
  const cases = [
    ['cancelled', { result: { kind: 'cancelled' } }, []],
    ['no reply', { result: null }, []],
    ['failed call', { error: 'boom' }, []],
    ['invalid', { result: { kind: 'invalid' } }, invalid],
    ['plain without json', { result: { kind: 'plain' } }, invalid],
    ['unsigned with empty json', { result: { kind: 'unsigned', json: '' } }, invalid],
    ['not JSON', { result: { kind: 'plain', json: '{theme: berry' } }, []],
    ['not an object', { result: { kind: 'plain', json: '"berry"' } }, []],
    ['an array', { result: { kind: 'plain', json: '["berry"]' } }, []],
  ];
  for (const [name, reply, alerts] of cases) {
    const { p, alerts: seen } = await importing(reply);
    assert.deepEqual(seen, alerts, name);
    assert.equal((await p.callsOf('save_settings')).length, 0, name);
    assert.equal((await p.callsOf('save_theme_image')).length, 0, name);
    await p.close();
  }
});

test('import of a plain document with only a theme changes the theme and saves', async () => {
  const { p, alerts } = await importing({ result: { kind: 'plain', json: '{"theme":"berry"}' } });
  await p.waitForCall('save_settings');
  assert.deepEqual(alerts, []);
  assert.deepEqual(await saves(p), [settingsWith({ theme: 'berry' })]);
  assert.equal(await p.page.evaluate(() => document.documentElement.dataset.theme), 'berry');
  assert.deepEqual(await p.page.locator('#s-theme .on').evaluateAll((l) => l.map((b) => b.dataset.theme)), ['berry']);
  await p.close();
});

const FULL = {
  _chimelo: 'theme',
  v: 1,
  theme: 'black',
  bodyFont: 'Jua',
  customFonts: [{ name: 'X', path: '/x.ttf' }],
  homeBg: '/their/path.png',
  homeBgColor: '#010101',
  homeBgDefault: true,
  homeBgRepeat: true,
  homeBgScrim: 0.2,
  titleColor: 'theme',
  listFontColor: '#eeeeee',
  listColor: '#111111',
  listOpacity: 0.7,
  uiSize: 'l',
  homeHeight: 600,
  toastDefaults: { posX: 0.1 },
  homeBgData: 'data:image/png;base64,iVBORw0KGgo=',
  // never from a theme
  language: 'en',
  autostart: true,
  alwaysOnTop: true,
  reminders: [],
};

test('import of a sealed theme stores its image and applies every theme key', async () => {
  const { p } = await importing({ result: { kind: 'unsigned', json: JSON.stringify(FULL) } });
  await p.waitForCall('save_settings');
  assert.deepEqual((await p.callsOf('save_theme_image')).map((c) => c.args), [{ dataUrl: FULL.homeBgData }]);
  const { _chimelo, v, homeBgData, language, autostart, alwaysOnTop, reminders, ...theme } = FULL;
  assert.deepEqual(await saves(p), [
    settingsWith({ ...theme, homeBg: '/data/theme-images/bg-0011223344556677.png', homeBgDefault: false, homeBgColor: '' }),
  ]);
  // uiSize l and homeHeight 600 resize the window at once
  assert.deepEqual((await p.callsOf('window.set_size')).at(-1).args, { width: 499, height: 780 });
  assert.equal(await p.page.evaluate(() => document.documentElement.dataset.theme), 'black');
  assert.equal(await p.page.locator('#s-body').count(), 1);
  await p.close();
});

test('import whose image cannot be stored keeps the current background and applies the rest', async () => {
  const { p } = await importing(
    { result: { kind: 'unsigned', json: JSON.stringify({ theme: 'melon', homeBgData: FULL.homeBgData }) } },
    { settings: { homeBg: '/mine.png' }, image: { result: null } },
  );
  await p.waitForCall('save_settings');
  assert.deepEqual(await saves(p), [settingsWith({ homeBg: '/mine.png', theme: 'melon' })]);
  await p.close();
});

// A theme names a background path of its own: kept only when the user chose that picture here,
// so a picture elsewhere on this computer never rides along in the user's next export.
test('an imported background path is kept only when it is the user\'s own', async () => {
  const privatePic = path.join(dir, 'private.png');
  writeSolidPng(privatePic, 2, 2);
  const mine = { homeBg: '/mine.png' };
  const cases = [
    ['a picture elsewhere', { theme: 'melon', homeBg: privatePic, homeBgRepeat: true }, mine, null,
      { ...mine, theme: 'melon', homeBgRepeat: true }],
    ['a picture elsewhere, its own image not stored', { homeBg: privatePic, homeBgData: FULL.homeBgData },
      { homeBgDefault: true }, { result: null }, { homeBgDefault: true }],
    ['a picture elsewhere, its own image stored', { homeBg: privatePic, homeBgData: FULL.homeBgData }, mine, null,
      { homeBg: '/data/theme-images/bg-0011223344556677.png', homeBgDefault: false, homeBgColor: '' }],
    ['the current background', { homeBg: '/mine.png', homeBgScrim: 0.3 }, mine, null, { ...mine, homeBgScrim: 0.3 }],
    ['no picture', { homeBg: '', homeBgDefault: true }, mine, null, { homeBg: '', homeBgDefault: true }],
  ];
  for (const [name, doc, current, image, expected] of cases) {
    const { p } = await importing(
      { result: { kind: 'plain', json: JSON.stringify(doc) } },
      { settings: current, ...(image ? { image } : {}) },
    );
    await p.waitForCall('save_settings');
    assert.deepEqual(await saves(p), [settingsWith({ ...current, ...expected })], name);
    await p.close();
  }

  // The next export carries no picture the user did not choose.
  const { p } = await importing(
    { result: { kind: 'plain', json: JSON.stringify({ homeBg: privatePic, homeBgDefault: false }) } },
    { settings: { homeBgDefault: true } },
  );
  await p.waitForCall('save_settings');
  await p.page.click('#s-export');
  await p.waitForCall('export_theme');
  const exported = JSON.parse((await p.callsOf('export_theme'))[0].args.content);
  assert.equal(exported.homeBgData, undefined);
  assert.equal(exported.homeBg, '');
  await p.close();
});

test('hostile theme: wrong types are skipped, markup stays text, later saves stay valid', async () => {
  const evil = '"><img src=x onerror="window.__pwned=1">';
  const json =
    '{"theme":' + JSON.stringify(evil) +
    ',"bodyFont":null,"customFonts":[{"name":' + JSON.stringify(evil) + ',"path":' + JSON.stringify(`/f/${evil}.ttf`) + '}]' +
    ',"homeBgColor":' + JSON.stringify(evil) +
    ',"titleColor":' + JSON.stringify(evil) +
    ',"homeHeight":"abc","listOpacity":null,"homeBgScrim":1e400,"uiSize":5,"homeBgRepeat":"yes"' +
    ',"listColor":["#fff"],"homeBgData":42,"toastDefaults":{"a":"<b>"}}';
  const { p } = await importing({ result: { kind: 'plain', json } });
  await p.waitForCall('save_settings');
  const [saved] = await saves(p);
  assert.deepEqual(
    saved,
    settingsWith({
      theme: evil,
      customFonts: [{ name: evil, path: `/f/${evil}.ttf` }],
      homeBgColor: evil,
      titleColor: evil,
      toastDefaults: { a: '<b>' },
    }),
  );
  assert.equal((await p.callsOf('save_theme_image')).length, 0, 'a non-text image is not sent');
  // Everything that was kept is valid for the native reader: no null, no non-finite number.
  for (const k of ['bodyFont', 'homeHeight', 'listOpacity', 'homeBgScrim', 'uiSize', 'homeBgRepeat', 'listColor']) {
    assert.deepEqual(saved[k], settingsWith()[k], k);
  }

  // The rebuilt sheet shows the values as text.
  assert.equal(await p.page.locator('#s-font option').nth(5).textContent(), evil);
  assert.equal(await p.page.locator('#s-font option').nth(5).getAttribute('value'), `/f/${evil}.ttf`);
  assert.equal(await p.page.inputValue('#s-title-color'), '#000000');
  assert.equal(await p.page.locator('#modal img, #app img').count(), 0);
  await settle(p);
  assert.equal(await p.page.evaluate(() => window.__pwned), undefined);

  // And the next change saves normally.
  await p.page.click('.fld .toggle:has(#s-autostart)');
  await p.waitForCall('save_settings', 2);
  assert.equal((await saves(p))[1].autostart, true);
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('hostile settings file: every value in the sheet stays text', async () => {
  const evil = '"><img src=x onerror="window.__pwned=1">';
  const p = await sheet({
    bodyFont: evil,
    customFonts: [{ name: evil, path: evil }],
    homeBgColor: evil,
    titleColor: evil,
    listColor: evil,
    listFontColor: evil,
    theme: evil,
    uiSize: evil,
  });
  assert.equal(await p.page.locator('#modal img, #app img').count(), 0);
  assert.equal(await p.page.inputValue('#s-font'), evil);
  assert.equal(await p.page.locator('#s-theme .swatch').count(), 7);
  await settle(p);
  assert.equal(await p.page.evaluate(() => window.__pwned), undefined);
  assert.deepEqual(p.errors, []);
  await p.close();
});

// What the native settings reader refuses in a save request: a lone surrogate
// escape anywhere, or nesting deeper than 128 (the request and its argument
// object count too). Checked on the request text as the page writes it.
function refusedByTheReader(settings) {
  const text = JSON.stringify({ id: 1, cmd: 'save_settings', args: { settings } });
  if (/\\ud[89ab][0-9a-f]{2}(?!\\ud[c-f])|(?<!\\ud[89ab][0-9a-f]{2})\\ud[c-f][0-9a-f]{2}/i.test(text)) {
    return 'lone surrogate';
  }
  let depth = 0;
  let deepest = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
    } else if (c === '"') inString = true;
    else if (c === '{' || c === '[') deepest = Math.max(deepest, ++depth);
    else if (c === '}' || c === ']') depth--;
  }
  return deepest > 128 + 2 ? 'too deep' : null;
}

test('import of values the native reader would refuse keeps the current ones, so every save stays valid', async () => {
  const nested = (n) => '['.repeat(n) + ']'.repeat(n);
  const cases = [
    // [name, theme key, its JSON text in the document]
    ['lone high surrogate', 'titleColor', '"\\ud800"'],
    ['lone low surrogate', 'listColor', '"#fff\\udc00"'],
    ['reversed pair', 'homeBgColor', '"\\udc00\\ud800"'],
    ['surrogate in a font name', 'customFonts', '[{"name":"\\ud83d","path":"/f.ttf"}]'],
    ['surrogate in a font path', 'customFonts', '[{"name":"A","path":"/\\udfff.ttf"}]'],
    ['surrogate in a toastDefaults text', 'toastDefaults', '{"msgBg":"\\ud800"}'],
    ['surrogate in a toastDefaults key', 'toastDefaults', '{"\\udbff":1}'],
    ['toastDefaults nested 140 deep', 'toastDefaults', nested(140)],
    ['toastDefaults nested 17 deep', 'toastDefaults', nested(17)],
    ['toastDefaults of 70 000 characters', 'toastDefaults', JSON.stringify({ a: 'x'.repeat(70000) })],
    ['title colour of 60 000 characters', 'titleColor', JSON.stringify('#'.repeat(60000))],
  ];
  const current = { titleColor: '#123456', listColor: '#fefefe', homeBgColor: '#010203', customFonts: [], toastDefaults: { posX: 0.3 } };
  for (const [name, key, value] of cases) {
    const json = `{"theme":"melon","${key}":${value}}`;
    const { p, alerts } = await importing({ result: { kind: 'plain', json } }, { settings: current });
    await p.waitForCall('save_settings');
    const [saved] = await saves(p);
    assert.equal(saved.theme, 'melon', name);
    assert.deepEqual(saved[key], current[key], name);
    // The page's own request, checked where it was written (lone surrogates do not
    // survive the trip out of the page).
    const refused = await p.page.evaluate(
      `(${refusedByTheReader})(window.__FAKE__.calls.filter((c) => c.cmd === 'save_settings').at(-1).args.settings)`,
    );
    assert.equal(refused, null, name);
    assert.deepEqual(alerts, [], name);
    await p.close();
  }
  // The bounds keep what a real theme holds.
  const fine = { toastDefaults: { posX: 0.2, nested: JSON.parse(nested(15)), emoji: '😀' }, titleColor: '#abcdef😀' };
  const { p } = await importing({ result: { kind: 'plain', json: JSON.stringify(fine) } }, { settings: current });
  await p.waitForCall('save_settings');
  const [saved] = await saves(p);
  assert.deepEqual([saved.toastDefaults, saved.titleColor], [fine.toastDefaults, fine.titleColor]);
  await p.close();
});

test('a refused save is told once and the page shows what is really stored', async () => {
  const stored = settingsWith({ language: 'en', theme: 'berry' });
  const p = await sheet({ language: 'en', theme: 'berry' });
  const alerts = [];
  p.page.on('dialog', (d) => {
    alerts.push(d.message());
    d.accept();
  });
  await p.fail('save_settings', 'the settings could not be written to disk');
  await p.reply('get_settings', stored);
  const loadsBefore = (await p.callsOf('get_settings')).length;
  // Three quick changes (as a drag makes them), three refusals: one message.
  await p.page.evaluate(() => {
    for (const theme of ['melon', 'lemon', 'soda']) {
      document.querySelector(`#s-theme button[data-theme="${theme}"]`).click();
    }
  });
  await p.waitForCall('save_settings', 3);
  await settle(p);
  assert.deepEqual(alerts, ['Your settings could not be saved. Showing the settings that are stored now.']);
  assert.equal((await p.callsOf('get_settings')).length, loadsBefore + 1);
  assert.equal(await p.page.evaluate(() => document.documentElement.dataset.theme), 'berry');
  assert.deepEqual(await p.page.locator('#s-theme .on').evaluateAll((l) => l.map((b) => b.dataset.theme)), ['berry']);

  // A later refusal is told again.
  await p.page.click('#s-theme button[data-theme="melon"]');
  await p.waitForCall('save_settings', 4);
  await settle(p);
  assert.equal(alerts.length, 2);
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('export and import share one size limit, with its own message', async () => {
  // 6.5 MB of image: over 8 MiB as base64.
  const file = path.join(dir, 'big.png');
  fs.writeFileSync(file, Buffer.alloc(6.5e6));
  const p = await sheet({ language: 'en', homeBg: file });
  const alerts = [];
  p.page.on('dialog', (d) => {
    alerts.push(d.message());
    d.accept();
  });
  // Whichever comes first, the message or the export, ends the wait.
  const outcome = Promise.race([p.page.waitForEvent('dialog'), p.waitForCall('export_theme')]);
  await p.page.click('#s-export');
  await outcome;
  assert.equal((await p.callsOf('export_theme')).length, 0);
  assert.deepEqual(alerts, ['This theme is too large (at most 8 MB). Choose a smaller background image.']);
  await p.close();

  const { p: q, alerts: seen } = await importing({ result: { kind: 'tooLarge' } }, { settings: { language: 'en' } });
  assert.deepEqual(seen, [['alert', 'This theme is too large (at most 8 MB). Choose a smaller background image.']]);
  assert.equal((await q.callsOf('save_settings')).length, 0);
  await q.close();
});
