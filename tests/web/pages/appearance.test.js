// Themes and the appearance functions on a real page with the real style
// sheet: theme properties, fallback theme, title and list colours, UI size,
// always on top, reduced motion of the toast effects.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, STUB_VIEWS, settingsWith } from '../harness/browser.js';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h.close();
});

const PROPS = ['--bg', '--card', '--sep', '--ink', '--muted', '--accent', '--accent-press', '--soft', '--field',
  '--danger', '--toggle-off', '--on-accent'];

// The theme table, one row per property in PROPS order.
const TABLE = {
  white: ['#fdf3d4', '#fffdf6', 'rgba(60, 52, 44, 0.1)', '#2b2926', '#8d8479', '#a3683b', '#8d5830', '#efe9e1',
    '#f5f1ec', '#cf5b52', '#d9d6d0', '#ffffff'],
  strawberry: ['#fff4f6', '#ffffff', 'rgba(200, 90, 120, 0.12)', '#3d2a30', '#bd909c', '#ee7a9a', '#e3678a',
    '#fce0e8', '#fdeef2', '#cf5b52', '#f0d2da', '#ffffff'],
  berry: ['#f7f3fc', '#ffffff', 'rgba(120, 80, 170, 0.12)', '#352b42', '#9c8fb0', '#a779d6', '#9866c8', '#eaddf7',
    '#f2eafb', '#cf5b52', '#e0d2ee', '#ffffff'],
  melon: ['#eefbf1', '#ffffff', 'rgba(30, 140, 80, 0.12)', '#22332a', '#80998a', '#27c06e', '#1fae62', '#d2f2dd',
    '#e3f8e9', '#cf5b52', '#c8ecd4', '#ffffff'],
  lemon: ['#fffdec', '#ffffff', 'rgba(160, 130, 30, 0.14)', '#37301d', '#9e9266', '#e8be2e', '#d6ad1c', '#f8ecb4',
    '#fcf6d0', '#cf5b52', '#ece0ac', '#3a2f00'],
  soda: ['#ecf8ff', '#ffffff', 'rgba(30, 120, 170, 0.12)', '#213240', '#7f97a8', '#36b6e8', '#25a4d6', '#d2eefb',
    '#e3f4fd', '#cf5b52', '#c8e6f3', '#ffffff'],
  black: ['#1b1c1f', '#26282c', 'rgba(255, 255, 255, 0.1)', '#ececef', '#9a9ca3', '#7d93e8', '#6b82de', '#2f3237',
    '#2c2e33', '#e6695f', '#3a3d43', '#ffffff'],
};

async function page(settings) {
  const p = await h.openPage({ view: 'settings', routes: STUB_VIEWS, settings });
  await p.page.evaluate(async () => {
    window.store = await import('/state/settings.js');
    window.ap = await import('/theme/apply.js');
    window.k = await import('/theme/constants.js');
    await window.store.loadSettings();
  });
  return p;
}

// Reads resolved colours: a probe element takes each property as its colour.
const readTheme = (props) =>
  props.map((prop) => {
    const probe = document.createElement('i');
    probe.style.color = `var(${prop})`;
    document.body.appendChild(probe);
    const c = getComputedStyle(probe).color;
    probe.remove();
    return c;
  });

function rgb(text) {
  if (text.startsWith('rgba')) return text;
  const n = parseInt(text.slice(1), 16);
  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
}

test('each theme sets its properties; the script tables agree with the style sheet', async () => {
  const p = await page();
  for (const [id, row] of Object.entries(TABLE)) {
    const got = await p.page.evaluate(
      ([theme, props, readSrc]) => {
        window.ap.applyTheme(theme);
        const read = new Function(`return (${readSrc})`)();
        return { colours: read(props), attr: document.documentElement.getAttribute('data-theme'),
          accent: window.k.THEME_ACCENT[theme], card: window.k.THEME_CARD[theme] };
      },
      [id, PROPS, readTheme.toString()],
    );
    assert.equal(got.attr, id);
    assert.deepEqual(got.colours, row.map(rgb), id);
    assert.equal(rgb(got.accent), got.colours[5], `${id} accent table`);
    assert.equal(rgb(got.card), got.colours[1], `${id} card table`);
  }
  await p.close();
});

test('an empty or unknown theme id looks like "white"', async () => {
  const p = await page();
  for (const [id, attr] of [['', 'white'], [undefined, 'white'], [null, 'white'], ['mint', 'mint'],
    ['constructor', 'constructor'], ['__proto__', '__proto__']]) {
    const got = await p.page.evaluate(
      ([theme, props, readSrc]) => {
        window.ap.applyTheme('black');
        window.ap.applyTheme(theme ?? undefined);
        return { attr: document.documentElement.getAttribute('data-theme'),
          colours: new Function(`return (${readSrc})`)()(props) };
      },
      [id, PROPS, readTheme.toString()],
    );
    assert.equal(got.attr, attr, String(id));
    assert.deepEqual(got.colours, TABLE.white.map(rgb), String(id));
  }
  await p.close();
});

test('title colour, list colour and list text colour', async () => {
  const p = await page();
  const cases = [
    // [settings keys, --title-color, --list-bg, --list-font-color (null: removed)]
    [{ theme: 'white', titleColor: '#614630' }, '#614630', 'rgba(255, 253, 246, 1)', null],
    [{ theme: 'soda', titleColor: '' }, '#614630', 'rgba(255, 255, 255, 1)', null],
    [{ theme: 'soda', titleColor: 'theme' }, '#36b6e8', 'rgba(255, 255, 255, 1)', null],
    [{ theme: 'black', titleColor: 'theme', listOpacity: 0.5 }, '#7d93e8', 'rgba(38, 40, 44, 0.5)', null],
    [{ theme: 'mint', titleColor: 'theme' }, '#a3683b', 'rgba(255, 255, 255, 1)', null],
    [{ theme: 'constructor', titleColor: 'theme' }, '#a3683b', 'rgba(255, 255, 255, 1)', null],
    [{ theme: '', titleColor: 'theme' }, '#a3683b', 'rgba(255, 253, 246, 1)', null],
    [{ titleColor: '#123456', listColor: '#abc', listOpacity: 0 }, '#123456', 'rgba(170, 187, 204, 0)', null],
    [{ listColor: '#ff0000', listOpacity: null }, '#614630', 'rgba(255, 0, 0, 1)', null],
    [{ listFontColor: '#112233' }, '#614630', 'rgba(255, 253, 246, 1)', '#112233'],
    [{ listFontColor: '' }, '#614630', 'rgba(255, 253, 246, 1)', null],
  ];
  for (const [keys, title, listBg, listFont] of cases) {
    const got = await p.page.evaluate((k) => {
      const s = window.store.settings;
      const base = { theme: 'white', titleColor: '#614630', listColor: '', listOpacity: 1, listFontColor: '' };
      Object.assign(s, base, { listFontColor: '#999' });
      window.ap.applyListFontColor();
      Object.assign(s, base, k);
      window.ap.applyTitleColor();
      window.ap.applyListColor();
      window.ap.applyListFontColor();
      const st = document.documentElement.style;
      return [st.getPropertyValue('--title-color'), st.getPropertyValue('--list-bg'),
        st.getPropertyValue('--list-font-color') || null];
    }, keys);
    assert.deepEqual(got, [title, listBg, listFont], JSON.stringify(keys));
  }
  // Without its own value the list text takes the theme ink.
  const ink = await p.page.evaluate(() => {
    const probe = document.createElement('i');
    probe.style.color = 'var(--list-font-color)';
    document.body.appendChild(probe);
    return getComputedStyle(probe).color;
  });
  assert.equal(ink, 'rgb(43, 41, 38)');
  await p.close();
});

test('UI size: page zoom and the home window size', async () => {
  const p = await page();
  const cases = [
    // [uiSize, homeHeight, zoom, width, height]
    ['s', 0, '1', 384, 428],
    ['m', 0, '1.15', 442, 492],
    ['l', 0, '1.3', 499, 556],
    ['xl', 0, '1', 384, 428],
    ['constructor', 0, '1', 384, 428],
    ['__proto__', undefined, '1', 384, 428],
    ['', null, '1', 384, 428],
    ['s', 100, '1', 384, 390],
    ['s', 2000, '1', 384, 1400],
    ['l', 1200, '1.3', 499, 1400],
    ['m', 500, '1.15', 442, 575],
    ['s', 500.5, '1', 384, 501], // halves go up
    ['s', 'tall', '1', 384, 428],
  ];
  for (const [uiSize, homeHeight, zoom, width, height] of cases) {
    const before = (await p.callsOf('window.set_size')).length;
    const z = await p.page.evaluate(
      ([u, hh]) => {
        Object.assign(window.store.settings, { uiSize: u, homeHeight: hh });
        window.ap.applyUiScale();
        return document.documentElement.style.zoom;
      },
      [uiSize, homeHeight],
    );
    const sizes = await p.callsOf('window.set_size');
    assert.equal(sizes.length, before + 1);
    assert.equal(z, zoom, `${uiSize} zoom`);
    assert.deepEqual(sizes.at(-1).args, { width, height }, `${uiSize} ${homeHeight}`);
  }
  await p.close();
});

test('always on top, and failing window operations leave the page alone', async () => {
  const p = await page(settingsWith({ alwaysOnTop: true, uiSize: 'm' }));
  await p.fail('window.set_size', 'refused');
  await p.fail('window.set_always_on_top', 'refused');
  await p.page.evaluate(() => {
    window.ap.applyAlwaysOnTop();
    window.store.settings.alwaysOnTop = false;
    window.ap.applyAlwaysOnTop();
    delete window.store.settings.alwaysOnTop;
    window.ap.applyAlwaysOnTop();
    window.ap.applyUiScale();
  });
  await p.waitForCall('window.set_size');
  await p.page.waitForTimeout(50);
  assert.deepEqual((await p.callsOf('window.set_always_on_top')).map((c) => c.args.value), [true, false, false]);
  assert.equal(await p.page.evaluate(() => document.documentElement.style.zoom), '1.15');
  assert.deepEqual(p.errors, []);
  assert.deepEqual(p.consoleErrors, []);
  await p.close();
});

test('nothing is applied before the settings are loaded', async () => {
  const p = await h.openPage({ view: 'settings', routes: STUB_VIEWS });
  const out = await p.page.evaluate(async () => {
    const ap = await import('/theme/apply.js');
    ap.applyHomeBg();
    ap.applyListColor();
    ap.applyListFontColor();
    ap.applyTitleColor();
    ap.applyUiScale();
    ap.applyAlwaysOnTop();
    await ap.applyFonts();
    await ap.fitHomeToImage();
    return [document.documentElement.getAttribute('style'), document.body.getAttribute('style'),
      document.getElementById('custom-fonts')];
  });
  assert.deepEqual(out, [null, null, null]);
  assert.deepEqual((await p.calls()).map((c) => c.cmd), []);
  await p.close();
});

test('toast effects use translate and scale, and stand still under reduced motion', async () => {
  const build = () => {
    const t = document.createElement('div');
    t.style.cssText = 'position:absolute;left:50px;top:50px;width:100px;height:80px;transform:translate(-50%,-50%)';
    document.body.appendChild(t);
    return t;
  };
  const sample = ([cls, src]) => {
    const t = new Function(`return (${src})`)()();
    t.className = cls;
    const anims = t.getAnimations();
    const out = { name: getComputedStyle(t).animationName, count: anims.length };
    if (anims.length) {
      anims[0].pause();
      anims[0].currentTime = 0;
      const cs = getComputedStyle(t);
      out.start = [cs.opacity, cs.translate, cs.scale, cs.transform];
      out.duration = anims[0].effect.getTiming().duration;
      anims[0].finish();
    }
    const cs = getComputedStyle(t);
    out.end = [cs.opacity, cs.translate, cs.scale];
    return out;
  };
  const moving = await h.openPage({ view: 'notify', routes: STUB_VIEWS });
  const still = await h.openPage({ view: 'notify', routes: STUB_VIEWS, reducedMotion: 'reduce' });
  const shifted = 'matrix(1, 0, 0, 1, -50, -40)';
  const cases = [
    ['toast fx-pop anim-in', 'toast-fx-pop-in', 250, ['0', 'none', '0.85', shifted], ['1', 'none', '1']],
    ['toast fx-pop anim-out', 'toast-fx-pop-out', 180, ['1', 'none', '1', shifted], ['0', 'none', '0.92']],
    ['toast fx-chimelo anim-in', 'toast-fx-chimelo-in', 340, ['0', '0px 110%', 'none', shifted], ['1', '0px 0%', 'none']],
    ['toast fx-chimelo anim-out', 'toast-fx-chimelo-out', 180, ['1', '0px 0%', 'none', shifted], ['0', '0px 110%', 'none']],
  ];
  for (const [cls, name, duration, start, end] of cases) {
    const got = await moving.page.evaluate(sample, [cls, build.toString()]);
    assert.equal(got.name, name, cls);
    assert.equal(got.duration, duration, cls);
    assert.deepEqual(got.start, start, `${cls} start`);
    assert.deepEqual(got.end, end, `${cls} end`);

    const calm = await still.page.evaluate(sample, [cls, build.toString()]);
    assert.deepEqual(calm, { name: 'none', count: 0, end: ['1', 'none', '1'] }, `${cls} reduced`);
  }
  // "none" names no effect.
  const none = await moving.page.evaluate(sample, ['toast fx-none anim-in', build.toString()]);
  assert.equal(none.name, 'none');
  await moving.close();
  await still.close();
});

test('prototype names in the settings fall back like unknown values and do not poison saves', async () => {
  const odd = settingsWith({
    language: '__proto__',
    theme: 'constructor',
    uiSize: '__proto__',
    bodyFont: '__proto__',
    customFonts: [{ name: 'p', path: '__proto__' }, { name: 'c', path: 'constructor' }],
    titleColor: 'theme',
    listColor: '',
  });
  const p = await page(odd);
  const out = await p.page.evaluate(async () => {
    const i18n = await import('/i18n/index.js');
    const k = await import('/theme/constants.js');
    i18n.setLang(window.store.settings.language);
    window.ap.applyTheme(window.store.settings.theme);
    window.ap.applyTitleColor();
    window.ap.applyListColor();
    window.ap.applyUiScale();
    await window.ap.applyFonts();
    window.store.persist();
    return {
      save: i18n.t('save'),
      name: k.themeName(window.store.settings.theme),
      title: document.documentElement.style.getPropertyValue('--title-color'),
      list: document.documentElement.style.getPropertyValue('--list-bg'),
      zoom: document.documentElement.style.zoom,
      font: document.documentElement.style.getPropertyValue('--bodyfont'),
      protoClean: Object.getPrototypeOf(window.store.settings) === Object.prototype && !('polluted' in {}),
    };
  });
  assert.deepEqual(out, {
    save: '저장',
    name: 'constructor',
    title: '#a3683b',
    list: 'rgba(255, 255, 255, 1)',
    zoom: '1',
    font: '"CF_0"',
    protoClean: true,
  });
  const saves = await p.callsOf('save_settings');
  assert.equal(saves.length, 1);
  assert.deepEqual(saves[0].args.settings, odd);
  assert.deepEqual((await p.callsOf('window.set_size')).at(-1).args, { width: 384, height: 428 });
  assert.deepEqual(p.errors, []);
  await p.close();
});
