// Fonts, the home background with its veil, fitting the height to the
// background image, and reading an image file as a data URL.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHarness, STUB_VIEWS, settingsWith } from '../harness/browser.js';
import { writeSolidPng } from '../harness/png.js';
import { SRC_DIR } from '../harness/server.js';

let h;
let dir;
before(async () => {
  h = await startHarness();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chimelo-pages-'));
});
after(async () => {
  await h.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

function fontFile(name) {
  const file = path.join(dir, name);
  fs.copyFileSync(path.join(SRC_DIR, 'Jua-Regular.ttf'), file);
  return file;
}

async function page(overrides, opts = {}) {
  const p = await h.openPage({ view: 'settings', routes: STUB_VIEWS, settings: settingsWith(overrides), ...opts });
  await p.page.evaluate(async () => {
    window.store = await import('/state/settings.js');
    window.ap = await import('/theme/apply.js');
    await window.store.loadSettings();
  });
  return p;
}

const bodyFont = (p) =>
  p.page.evaluate(() => document.documentElement.style.getPropertyValue('--bodyfont'));

test('user fonts get CF_ families; the chosen one is loaded before the switch', async () => {
  const a = fontFile('a.ttf');
  const b = fontFile('b font.ttf');
  const p = await page({
    customFonts: [
      { name: 'A', path: a },
      { name: 'B', path: b },
      { name: 'A again', path: a },
    ],
    bodyFont: a,
  });
  const out = await p.page.evaluate(async () => {
    await window.ap.applyFonts();
    await window.ap.applyFonts();
    const styles = document.querySelectorAll('style#custom-fonts');
    const rules = [...styles[0].sheet.cssRules].map((r) => [
      r.constructor.name,
      r.style.getPropertyValue('font-family'),
      r.style.getPropertyValue('src'),
      r.style.getPropertyValue('font-display'),
    ]);
    return {
      count: styles.length,
      last: document.head.lastElementChild === styles[0],
      rules,
      loaded: document.fonts.check('16px "CF_2"'),
    };
  });
  assert.equal(out.count, 1);
  assert.equal(out.last, true);
  assert.deepEqual(
    out.rules.map((r) => r.slice(0, 2).concat(r[3])),
    [
      ['CSSFontFaceRule', 'CF_0', 'swap'],
      ['CSSFontFaceRule', 'CF_1', 'swap'],
      ['CSSFontFaceRule', 'CF_2', 'swap'],
    ],
  );
  assert.equal(out.rules[1][2], `url("${h.fileUrl(b)}")`);
  // The later entry with the same path takes it over.
  assert.equal(await bodyFont(p), '"CF_2"');
  assert.equal(out.loaded, true);
  await p.close();
});

test('built-in families, the default, and a font whose file is gone', async () => {
  const cases = [
    ['Jua', '"Jua"'],
    ['', '"Gamja Flower"'],
    [null, '"Gamja Flower"'],
    ['/no/longer/there.ttf', '"/no/longer/there.ttf"'],
  ];
  for (const [font, want] of cases) {
    const p = await page({ bodyFont: font, customFonts: [] });
    await p.page.evaluate(() => window.ap.applyFonts());
    assert.equal(await bodyFont(p), want, String(font));
    assert.equal(await p.page.evaluate(() => document.getElementById('custom-fonts').textContent), '');
    if (font === '/no/longer/there.ttf') {
      // The page font list falls back to Gamja Flower.
      const widths = await p.page.evaluate(async () => {
        await document.fonts.load('16px "Gamja Flower"');
        const span = (family) => {
          const s = document.createElement('span');
          s.textContent = '물 마실 시간이에요! CHIMELO 0123';
          s.style.cssText = 'font-size:20px;display:inline-block;white-space:nowrap';
          if (family) s.style.fontFamily = family;
          document.body.appendChild(s);
          return s.getBoundingClientRect().width;
        };
        return [span(null), span('"Gamja Flower", var(--sysfont)'), span('var(--sysfont)')];
      });
      assert.equal(widths[0], widths[1]);
      assert.notEqual(widths[0], widths[2]);
    }
    await p.close();
  }
});

test('the newest applyFonts wins over an older, slower load', async () => {
  const slow = fontFile('slow.ttf');
  const p = await page({ customFonts: [{ name: 'Slow', path: slow }], bodyFont: slow });
  // The user font's load is held until the newer call has finished, so the
  // older load always ends last, however fast the machine reads the file.
  const order = await p.page.evaluate(async () => {
    const realLoad = document.fonts.load.bind(document.fonts);
    let release;
    const held = new Promise((r) => (release = r));
    document.fonts.load = (font) => (font.includes('CF_0') ? held.then(() => realLoad(font)) : realLoad(font));
    const seen = [];
    const first = window.ap.applyFonts().then(() => seen.push('first'));
    window.store.settings.bodyFont = 'Jua';
    const second = window.ap.applyFonts().then(() => seen.push('second'));
    await second;
    seen.push(document.documentElement.style.getPropertyValue('--bodyfont'));
    release();
    await first;
    seen.push(document.documentElement.style.getPropertyValue('--bodyfont'));
    return seen;
  });
  assert.deepEqual(order, ['second', '"Jua"', 'first', '"Jua"']);
  await p.close();
});

test('font paths and names cannot break out of their CSS', async () => {
  const nasty = fontFile('x"); } body { background: red } @font-face { src: url("y.ttf');
  const backslash = fontFile('a\\b\nc.ttf');
  const p = await page({
    customFonts: [
      { name: 'n', path: nasty },
      { name: 'b', path: backslash },
      null,
      { name: 'no path' },
      { name: 'q', path: '/q/"\\' },
    ],
    bodyFont: 'Jua", serif, "x',
  });
  const out = await p.page.evaluate(async () => {
    await window.ap.applyFonts();
    const sheet = document.getElementById('custom-fonts').sheet;
    return {
      rules: [...sheet.cssRules].map((r) => [r.constructor.name, r.style.getPropertyValue('font-family')]),
      src: sheet.cssRules[0].style.getPropertyValue('src'),
      bg: getComputedStyle(document.body).backgroundColor,
      font: document.documentElement.style.getPropertyValue('--bodyfont'),
      family: getComputedStyle(document.body).fontFamily,
    };
  });
  assert.deepEqual(out.rules, [
    ['CSSFontFaceRule', 'CF_0'],
    ['CSSFontFaceRule', 'CF_1'],
    ['CSSFontFaceRule', 'CF_4'],
  ]);
  assert.equal(out.src, `url("${h.fileUrl(nasty)}")`);
  assert.notEqual(out.bg, 'rgb(255, 0, 0)');
  // One family name, quotes and all, ahead of the fallbacks.
  assert.equal(out.font, '"Jua\\22 , serif, \\22 x"');
  assert.match(out.family, /^"Jua\\", serif, \\"x", "Gamja Flower", /);
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('a user font list that is not a list is treated as empty', async () => {
  for (const customFonts of [{}, 'x', 7, null]) {
    const p = await page({ customFonts, bodyFont: 'Dongle' });
    await p.page.evaluate(() => window.ap.applyFonts());
    assert.equal(await bodyFont(p), '"Dongle"');
    assert.deepEqual(p.errors, []);
    await p.close();
  }
});

test('home background: image, built-in image, colour or theme colour, with the veil', async () => {
  const pic = path.join(dir, 'my bg (1) "x".png');
  writeSolidPng(pic, 40, 50);
  const builtin = `${h.url}/home-bg.png`;
  const cases = [
    // [keys, image url or '', inline colour, --scrim, repeat]
    [{ homeBg: pic, homeBgScrim: 0.3 }, h.fileUrl(pic), '', '0.3', 'no-repeat'],
    [{ homeBg: pic, homeBgScrim: 0, homeBgRepeat: true }, h.fileUrl(pic), '', '0', 'repeat-y'],
    [{ homeBg: pic, homeBgScrim: null }, h.fileUrl(pic), '', '0.5', 'no-repeat'],
    [{ homeBg: pic, homeBgScrim: undefined, homeBgColor: '#123456' }, h.fileUrl(pic), '', '0.5', 'no-repeat'],
    [{ homeBgDefault: true, homeBgScrim: 1 }, builtin, '', '1', 'no-repeat'],
    [{ homeBgDefault: true, homeBgColor: '#123456' }, builtin, '', '0.5', 'no-repeat'],
    [{ homeBgColor: '#123456', homeBgScrim: 0.9 }, '', 'rgb(18, 52, 86)', '0', 'no-repeat'],
    [{}, '', '', '0', 'no-repeat'],
  ];
  const p = await page({});
  await p.page.evaluate(() => document.body.classList.add('settings-body'));
  for (const [keys, image, colour, scrim, repeat] of cases) {
    const got = await p.page.evaluate(async (k) => {
      const base = { homeBg: '', homeBgDefault: false, homeBgColor: '', homeBgRepeat: false, homeBgScrim: 0.5 };
      Object.assign(window.store.settings, base, { homeBgColor: 'rgb(1, 2, 3)' });
      window.ap.applyHomeBg();
      Object.assign(window.store.settings, base, k);
      window.ap.applyHomeBg();
      const st = document.body.style;
      const url = /^url\("(.*)"\)$/.exec(getComputedStyle(document.body).backgroundImage)?.[1] ?? '';
      return {
        image: url,
        colour: st.backgroundColor,
        scrim: st.getPropertyValue('--scrim'),
        repeat: st.backgroundRepeat,
        size: st.backgroundSize,
        veil: getComputedStyle(document.body, '::before').opacity,
      };
    }, keys);
    assert.deepEqual(got, { image, colour, scrim, repeat, size: '100% auto', veil: String(Number(scrim)) },
      JSON.stringify(keys));
  }
  // The user's image really loads through the asset URL.
  const loaded = await p.page.evaluate(
    (src) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
      img.onerror = () => resolve(null);
      img.src = src;
    }),
    h.fileUrl(pic),
  );
  assert.deepEqual(loaded, [40, 50]);
  await p.close();
});

test('the veil covers the window in the theme colour and lets clicks through', async () => {
  const p = await page({ homeBgDefault: true, homeBgScrim: 1, theme: 'soda' });
  const out = await p.page.evaluate(() => {
    document.body.classList.add('settings-body');
    document.documentElement.setAttribute('data-theme', 'soda');
    window.ap.applyHomeBg();
    const before = getComputedStyle(document.body, '::before');
    const btn = document.createElement('button');
    btn.textContent = 'x';
    document.getElementById('app').appendChild(btn);
    const r = btn.getBoundingClientRect();
    return {
      colour: before.backgroundColor,
      pointer: before.pointerEvents,
      position: before.position,
      hit: document.elementFromPoint(r.x + 2, r.y + 2) === btn,
      overflow: getComputedStyle(document.body).overflow,
      height: document.body.getBoundingClientRect().height,
    };
  });
  assert.deepEqual(out, {
    colour: 'rgb(236, 248, 255)',
    pointer: 'none',
    position: 'fixed',
    hit: true,
    overflow: 'hidden',
    height: 428,
  });
  // At full strength the veil hides the picture: the page shows the plain theme colour.
  const shot = await p.page.screenshot({ clip: { x: 300, y: 10, width: 10, height: 10 } });
  const pixel = await p.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return [...g.getImageData(5, 5, 1, 1).data];
  }, shot.toString('base64'));
  assert.deepEqual(pixel, [236, 248, 255, 255]);
  await p.close();
});

test('fitHomeToImage sets the height from the image aspect, saves and resizes', async () => {
  const square = path.join(dir, 'square.png');
  const tall = path.join(dir, 'tall.png');
  const wide = path.join(dir, 'wide.png');
  writeSolidPng(square, 30, 30);
  writeSolidPng(tall, 10, 40);
  writeSolidPng(wide, 40, 10);
  const cases = [
    [{ homeBg: square }, 390, 390],
    [{ homeBg: tall }, 1400, 1400],
    [{ homeBg: wide }, 390, 390],
    [{ homeBgColor: '#336699' }, 428, 428], // the built-in picture decides
    [{ homeBg: tall, uiSize: 'm' }, 1400, 1400],
    [{ homeBgDefault: true, uiSize: 'l' }, 428, 556],
  ];
  for (const [keys, stored, windowH] of cases) {
    const p = await page({ homeHeight: 777, ...keys });
    await p.page.evaluate(() => window.ap.fitHomeToImage());
    const saves = await p.callsOf('save_settings');
    assert.equal(saves.length, 1, JSON.stringify(keys));
    assert.equal(saves[0].args.settings.homeHeight, stored, JSON.stringify(keys));
    assert.equal((await p.callsOf('window.set_size')).at(-1).args.height, windowH, JSON.stringify(keys));
    await p.close();
  }
  // A picture that does not load changes nothing.
  const p = await page({ homeHeight: 777, homeBg: path.join(dir, 'missing.png') });
  await p.page.evaluate(() => window.ap.fitHomeToImage());
  assert.equal(await p.page.evaluate(() => window.store.settings.homeHeight), 777);
  assert.deepEqual((await p.calls()).map((c) => c.cmd), ['get_settings']);
  await p.close();
});

test('fileToDataUrl embeds images only, and only from a successful response', async () => {
  const png = path.join(dir, 'pic.png');
  const bytes = writeSolidPng(png, 3, 2, [1, 2, 3, 255]);
  const text = path.join(dir, 'secret.txt');
  fs.writeFileSync(text, 'private');
  const wav = path.join(dir, 'beep.wav');
  fs.writeFileSync(wav, 'RIFF....WAVE');
  const broken = path.join(dir, 'broken.png');
  writeSolidPng(broken, 2, 2);

  const p = await page({});
  await p.page.route(h.fileUrl(broken), (route) =>
    route.fulfill({ status: 500, contentType: 'image/png', body: fs.readFileSync(broken) }),
  );
  const read = (file) =>
    p.page.evaluate(
      (f) => window.ap.fileToDataUrl(f).then((v) => ({ ok: v }), (e) => ({ err: e.message })),
      file,
    );
  assert.deepEqual(await read(png), { ok: `data:image/png;base64,${bytes.toString('base64')}` });
  for (const file of [text, wav, broken, path.join(dir, 'missing.png'), '../etc/passwd']) {
    const out = await read(file);
    assert.ok(out.err, `${file} must fail`);
  }
  await p.close();
});
