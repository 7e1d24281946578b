// The home page without a mouse, and with a long list: Tab order, keys per
// control, visible focus, focus kept across redraws, the list's scroll kept,
// and labels that fit in every font, UI size and language.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, settingsWith } from '../harness/browser.js';
import { openHome, saves } from '../harness/home-page.js';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h.close();
});

const home = (opts) => openHome(h, opts);

const R1 = 'r1700000000000_1';
const R2 = 'r1700000000000_2';
const R3 = 'r1700000000000_3';

// The focused control's key (data-key, else id), or its class for the dialog itself.
const focused = (p) =>
  p.page.evaluate(() => {
    const el = document.activeElement;
    return el === document.body ? 'body' : el.dataset.key || el.id || el.className;
  });

async function tabTo(p, selector, key = 'Tab') {
  for (let i = 0; i < 60; i++) {
    if (await p.page.evaluate((s) => document.activeElement.matches(s), selector)) return;
    await p.page.keyboard.press(key);
  }
  assert.fail(`${key} never reaches ${selector}`);
}

// The focused control draws a ring: on itself, or on the slider or day chip
// that stands for a hidden check box.
const ringShown = (p) =>
  p.page.evaluate(() => {
    const el = document.activeElement;
    const drawn = el.type === 'checkbox' ? el.nextElementSibling : el;
    const cs = getComputedStyle(drawn);
    return cs.outlineStyle !== 'none' && parseFloat(cs.outlineWidth) >= 1;
  });

// How strongly the ring is drawn: the opacity of the ringed element and of
// everything around it, multiplied.
const ringStrength = (p) =>
  p.page.evaluate(() => {
    const el = document.activeElement;
    let strength = 1;
    for (let at = el.type === 'checkbox' ? el.nextElementSibling : el; at; at = at.parentElement) {
      strength *= Number(getComputedStyle(at).opacity);
    }
    return strength;
  });

const COLOR_CONTROLS = ['s-bg-color', 's-title-color', 's-listfont-color', 's-list-color'];

const KEYBOARD_PATHS = [
  {
    name: 'Tab walks the title bar, then each row (switch, then the row), then the add row, each with a ring',
    async run(p) {
      const order = [];
      for (let i = 0; i < 11; i++) {
        await p.page.keyboard.press('Tab');
        order.push(await focused(p));
        assert.ok(await ringShown(p), `ring on ${order.at(-1)}`);
      }
      assert.deepEqual(order, [
        'open-settings', 'win-pin', 'win-min', 'win-close',
        `toggle:${R1}`, `edit:${R1}`, `toggle:${R2}`, `edit:${R2}`, `toggle:${R3}`, `edit:${R3}`, 'add',
      ]);
    },
  },
  {
    name: 'Enter on a row opens its editor with the name field focused; Escape closes back to the row',
    async run(p) {
      await tabTo(p, `[data-key="edit:${R2}"]`);
      await p.page.keyboard.press('Enter');
      assert.equal(await p.page.locator('.dlg-title span').textContent(), '알림 편집');
      assert.equal(await focused(p), 'f-name');
      assert.equal(await p.page.inputValue('#f-name'), '스트레칭');
      await p.page.keyboard.press('Escape');
      assert.equal(await p.page.locator('#modal').innerHTML(), '');
      assert.equal(await focused(p), `edit:${R2}`);
      assert.equal((await saves(p)).length, 0);
    },
  },
  {
    name: 'Space on the add row opens a new reminder; typed and saved with Enter, focus back on the add row',
    async run(p) {
      await tabTo(p, '#add');
      await p.page.keyboard.press('Space');
      assert.equal(await p.page.locator('.dlg-title span').textContent(), '새 알림');
      await p.page.keyboard.press('ControlOrMeta+a');
      await p.page.keyboard.type('Tea');
      await tabTo(p, '#f-save');
      await p.page.keyboard.press('Enter');
      await p.waitForCall('save_settings');
      assert.equal((await saves(p))[0].reminders[3].name, 'Tea');
      assert.equal(await focused(p), 'add');
    },
  },
  {
    name: 'a switch toggled with Space saves, redraws and keeps focus and its ring',
    async run(p) {
      await tabTo(p, `[data-key="toggle:${R2}"]`);
      await p.page.keyboard.press('Space');
      await p.waitForCall('save_settings');
      assert.deepEqual((await saves(p))[0].reminders.map((r) => r.enabled), [true, false, true]);
      assert.equal(await focused(p), `toggle:${R2}`);
      assert.ok(await ringShown(p));
      assert.equal(await ringStrength(p), 1, 'the ring on a switched-off row is drawn at full strength');
      await p.page.keyboard.press('Tab');
      assert.equal(await focused(p), `edit:${R2}`);
      assert.equal(await ringStrength(p), 1);
      assert.ok(await p.page.locator(`.rrow.off .rname`).evaluate((e) => Number(getComputedStyle(e.closest('.rtext')).opacity) < 1),
        'the row still looks switched off');
      await p.page.keyboard.press('Shift+Tab');
      await p.page.keyboard.press('Space');
      await p.waitForCall('save_settings', 2);
      assert.equal((await saves(p))[1].reminders[1].enabled, true);
      assert.equal(await p.page.locator('#modal').innerHTML(), '', 'no editor opened');
    },
  },
  {
    name: 'delete from the keyboard: confirmed, and focus moves to the next row',
    async run(p) {
      p.page.once('dialog', (d) => d.accept());
      await tabTo(p, `[data-key="edit:${R1}"]`);
      await p.page.keyboard.press('Enter');
      await tabTo(p, '#f-del');
      await p.page.keyboard.press('Enter');
      await p.waitForCall('save_settings');
      assert.deepEqual((await saves(p))[0].reminders.map((r) => r.id), [R2, R3]);
      assert.equal(await focused(p), `edit:${R2}`);
    },
  },
  {
    name: 'editor: kind, weekdays, a time added with Enter, the emoji picker by arrows',
    async run(p) {
      await tabTo(p, `[data-key="edit:${R1}"]`);
      await p.page.keyboard.press('Enter');
      await tabTo(p, '#f-kind [data-kind="daily"]');
      await p.page.keyboard.press('Enter');
      await tabTo(p, '#f-newtime');
      await p.page.keyboard.press('ControlOrMeta+a');
      await p.page.keyboard.type('1230');
      await p.page.keyboard.press('Enter');
      assert.equal(await focused(p), 'f-newtime', 'the field keeps focus after its redraw');
      await tabTo(p, '#f-days input[data-day="0"]');
      assert.ok(await ringShown(p));
      await p.page.keyboard.press('Space');
      await tabTo(p, '#f-emoji', 'Shift+Tab');
      await p.page.keyboard.press('Enter');
      await p.page.keyboard.press('Home');
      await p.page.keyboard.press('ArrowRight');
      await p.page.keyboard.press('ArrowDown');
      await p.page.keyboard.press('Enter');
      assert.equal(await focused(p), 'f-emoji');
      assert.equal(await p.page.locator('.emoji-pop').count(), 0);
      await p.page.keyboard.press('Enter');
      await p.page.keyboard.press('Escape');
      assert.equal(await p.page.locator('.emoji-pop').count(), 0, 'Escape closes the picker first');
      assert.equal(await focused(p), 'f-emoji');
      await tabTo(p, '#f-save');
      await p.page.keyboard.press('Space');
      await p.waitForCall('save_settings');
      const r = (await saves(p))[0].reminders[0];
      assert.equal(r.kind, 'daily');
      assert.deepEqual(r.times, ['09:00', '12:30']);
      assert.deepEqual(r.weekdays, [1, 2, 3, 4, 5, 6]);
      assert.equal(r.emoji, '🤸', 'second emoji of the second row');
    },
  },
  {
    name: 'Tab goes round the page and round a dialog, both ways, never leaving them',
    async run(p) {
      await tabTo(p, '#add');
      await p.page.keyboard.press('Tab');
      assert.equal(await focused(p), 'open-settings');
      await p.page.keyboard.press('Shift+Tab');
      assert.equal(await focused(p), 'add');
      await p.page.keyboard.press('Enter');
      await tabTo(p, '#f-save');
      await p.page.keyboard.press('Tab');
      assert.equal(await focused(p), 'f-x');
      await p.page.keyboard.press('Shift+Tab');
      assert.equal(await focused(p), 'f-save');
      // The sheet takes the focus itself: Shift+Tab from there goes to its last control.
      await p.page.keyboard.press('Escape');
      await tabTo(p, '#open-settings');
      await p.page.keyboard.press('Enter');
      await p.page.keyboard.press('Shift+Tab');
      assert.equal(await focused(p), 's-export');
    },
  },
  {
    name: 'Shift+Tab as WebKitGTK sends it (key "Unidentified", code "Tab") wraps from the first control of the page, the editor and the sheet',
    async run(p) {
      // Dispatched by hand it has no default action: only the page's own handling moves the focus.
      const gtkShiftTab = () =>
        p.page.evaluate(() =>
          document.activeElement.dispatchEvent(
            new KeyboardEvent('keydown', { key: 'Unidentified', code: 'Tab', shiftKey: true, bubbles: true, cancelable: true }),
          ),
        );
      await tabTo(p, '#open-settings');
      await gtkShiftTab();
      assert.equal(await focused(p), 'add');
      await p.page.keyboard.press('Enter');
      await p.page.focus('#f-x');
      await gtkShiftTab();
      assert.equal(await focused(p), 'f-save');
      await p.page.keyboard.press('Escape');
      await tabTo(p, '#open-settings');
      await p.page.keyboard.press('Enter');
      await p.page.focus('#s-x');
      await gtkShiftTab();
      assert.equal(await focused(p), 's-export');
    },
  },
  {
    name: 'each colour is a Tab stop with a ring whose Enter or Space opens the picker; a picked colour shows and saves',
    async run(p) {
      await tabTo(p, '#open-settings');
      await p.page.keyboard.press('Enter');
      await p.page.evaluate((ids) => {
        window.__pickers = [];
        for (const id of ids) {
          // Counted, and kept from opening Chromium's own picker.
          document.getElementById(id).addEventListener('click', (e) => {
            window.__pickers.push(id);
            e.preventDefault();
          });
        }
      }, COLOR_CONTROLS);
      for (const id of COLOR_CONTROLS) {
        await tabTo(p, `#${id}-btn`);
        assert.ok(await ringShown(p), id);
        await p.page.keyboard.press('Enter');
        await p.page.keyboard.press('Space');
      }
      assert.deepEqual(await p.page.evaluate(() => window.__pickers), COLOR_CONTROLS.flatMap((id) => [id, id]));
      // What the picker reports reaches the settings and the button.
      await p.page.evaluate(() => {
        const input = document.getElementById('s-list-color');
        input.value = '#123456';
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await p.waitForCall('save_settings');
      assert.equal((await saves(p)).at(-1).listColor, '#123456');
      assert.equal(await p.page.locator('#s-list-color-btn').evaluate((b) => b.style.getPropertyValue('--swatch')), '#123456');
      assert.equal(await focused(p), 's-list-color-btn');
    },
  },
  {
    name: 'Tab stays inside an open dialog',
    async run(p) {
      await tabTo(p, `[data-key="edit:${R3}"]`);
      await p.page.keyboard.press('Enter');
      for (let i = 0; i < 40; i++) {
        await p.page.keyboard.press('Tab');
        assert.ok(await p.page.evaluate(() => !document.getElementById('app').contains(document.activeElement)));
      }
    },
  },
  {
    name: 'settings sheet: swatch and size by keyboard, focus kept over the rebuild, Escape back to the gear',
    async run(p) {
      await tabTo(p, '#open-settings');
      await p.page.keyboard.press('Enter');
      assert.equal(await p.page.locator('#s-body').count(), 1);
      await tabTo(p, '#s-theme [data-theme="soda"]');
      await p.page.keyboard.press('Enter');
      await p.waitForCall('save_settings');
      assert.equal(await focused(p), 'theme:soda', 'focus survives the sheet rebuild');
      assert.equal(await p.page.getAttribute('#s-theme [data-theme="soda"]', 'aria-pressed'), 'true');
      await tabTo(p, '#s-uisize [data-size="l"]', 'Shift+Tab');
      await p.page.keyboard.press('Space');
      await p.waitForCall('save_settings', 2);
      await tabTo(p, '#s-autostart');
      assert.ok(await ringShown(p));
      await p.page.keyboard.press('Space');
      await p.waitForCall('save_settings', 3);
      const last = (await saves(p)).at(-1);
      assert.deepEqual([last.theme, last.uiSize, last.autostart], ['soda', 'l', true]);
      await p.page.keyboard.press('Escape');
      assert.equal(await p.page.locator('#modal').innerHTML(), '');
      assert.equal(await focused(p), 'open-settings');
    },
  },
];

test('keyboard paths of the home page', async () => {
  for (const c of KEYBOARD_PATHS) {
    const p = await home();
    try {
      await c.run(p);
    } catch (err) {
      err.message = `${c.name}: ${err.message}`;
      throw err;
    }
    assert.deepEqual(p.errors, [], c.name);
    await p.close();
  }
});

test('a long list keeps its scroll position when a row is toggled, saved or deleted', async () => {
  const many = Array.from({ length: 300 }, (_, i) => ({
    ...settingsWith().reminders[0],
    id: `m${i}`,
    name: `R${i}`,
  }));
  const p = await home({ settings: settingsWith({ reminders: many }) });
  const group = p.page.locator('#app .group');
  const scrollTop = () => group.evaluate((g) => g.scrollTop);
  await group.evaluate((g) => {
    g.scrollTop = 150 * 51;
  });
  const at = await scrollTop();
  assert.ok(at > 5000, 'the list scrolls');

  const row = (id) => p.page.locator(`.rrow:has([data-key="edit:${id}"])`);
  await row('m152').locator('.toggle').click();
  await p.waitForCall('save_settings');
  assert.equal(await scrollTop(), at, 'toggle by mouse');

  await p.page.focus('[data-key="toggle:m153"]');
  await p.page.keyboard.press('Space');
  await p.waitForCall('save_settings', 2);
  assert.equal(await scrollTop(), at, 'toggle by keyboard');
  assert.equal(await focused(p), 'toggle:m153');

  await row('m151').locator('.rmain').click();
  await p.page.click('#f-save');
  await p.waitForCall('save_settings', 3);
  assert.equal(await scrollTop(), at, 'saved from the editor');

  p.page.once('dialog', (d) => d.accept());
  await row('m151').locator('.rmain').click();
  await p.page.click('#f-del');
  await p.waitForCall('save_settings', 4);
  assert.equal(await scrollTop(), at, 'deleted');
  assert.equal((await saves(p)).at(-1).reminders.length, 299);
  await p.close();
});

test('after a new reminder is saved from the keyboard, the add row is scrolled into view', async () => {
  const many = Array.from({ length: 300 }, (_, i) => ({ ...settingsWith().reminders[0], id: `m${i}`, name: `R${i}` }));
  for (const reminders of [settingsWith().reminders, many]) {
    const p = await home({ settings: settingsWith({ reminders }) });
    await p.page.focus('#add');
    const before = await p.page.locator('#app .group').evaluate((g) => g.scrollTop);
    await p.page.keyboard.press('Enter');
    await tabTo(p, '#f-save');
    await p.page.keyboard.press('Enter');
    await p.waitForCall('save_settings');
    assert.equal(await focused(p), 'add');
    const view = await p.page.evaluate(() => {
      const group = document.querySelector('#app .group').getBoundingClientRect();
      const add = document.getElementById('add').getBoundingClientRect();
      return { inside: add.top >= group.top - 0.5 && add.bottom <= group.bottom + 0.5, scrollTop: document.querySelector('#app .group').scrollTop };
    });
    assert.ok(view.inside, `${reminders.length} reminders: the add row is wholly in view`);
    // Only as far as needed: by the new row's height, not back to the top.
    assert.ok(view.scrollTop >= before, `${reminders.length} reminders: scroll ${before} -> ${view.scrollTop}`);
    await p.close();
  }
});

// Labels must fit their buttons in every built-in font, a wide font of the
// user's, every UI size and language: never cut, never broken over two lines.
// The window is as wide as the size makes it; the page is zoomed to match.
const WIDE_USER_FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf';

test('labels of buttons and segmented controls fit in every font, UI size and language', async () => {
  const p = await home({
    settings: settingsWith({ homeBg: '/bg.png', customFonts: [{ name: 'DejaVu Serif Bold', path: WIDE_USER_FONT }] }),
  });
  const FONTS = ['Gaegu', 'Nanum Pen Script', 'Gamja Flower', 'Dongle', 'Jua', WIDE_USER_FONT];
  const SCALE = { s: 1, m: 1.15, l: 1.3 };
  const spills = [];
  for (const lang of ['ko', 'en']) {
    for (const size of Object.keys(SCALE)) {
      await p.page.setViewportSize({ width: Math.round(384 * SCALE[size]), height: Math.round(600 * SCALE[size]) });
      for (const font of FONTS) {
        const found = await p.page.evaluate(
          async ([language, uiSize, bodyFont]) => {
            const { settings } = await import('/state/settings.js');
            const { applyUiScale, applyFonts } = await import('/theme/apply.js');
            const { setLang } = await import('/i18n/index.js');
            const home = {
              ...(await import('/views/home/page.js')),
              ...(await import('/views/home/sheet.js')),
              ...(await import('/views/home/editor.js')),
            };
            Object.assign(settings, { language, uiSize, bodyFont });
            setLang(language);
            applyUiScale();
            await applyFonts();
            await document.fonts.ready;
            // Lines a label takes: the distinct tops of its text's boxes.
            const lines = (el) => {
              const tops = new Set();
              const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
              for (let n = walk.nextNode(); n; n = walk.nextNode()) {
                if (!n.textContent.trim()) continue;
                const range = document.createRange();
                range.selectNodeContents(n);
                for (const r of range.getClientRects()) if (r.width > 0) tops.add(Math.round(r.top));
              }
              return tops.size;
            };
            const spilled = (where) => [
              ...[...document.querySelectorAll(`${where} :is(button, .seg, .dlg-body, .fld-row)`)]
                .filter((el) => el.offsetParent !== null && el.scrollWidth > el.clientWidth)
                .map((el) => `${el.id || el.className} "${el.textContent.trim().slice(0, 24)}"`),
              ...[...document.querySelectorAll(`${where} .seg button`)]
                .filter((el) => el.offsetParent !== null && lines(el) > 1)
                .map((el) => `two lines: "${el.textContent.trim().slice(0, 24)}"`),
            ];
            home.renderSettings();
            const out = spilled('#app');
            home.openAppSettings();
            out.push(...spilled('#modal'));
            home.openEditor(2);
            out.push(...spilled('#modal'));
            document.querySelector('#f-kind [data-kind="interval"]').click();
            out.push(...spilled('#modal'));
            return out;
          },
          [lang, size, font],
        );
        for (const f of found) spills.push(`${lang}/${size}/${font}: ${f}`);
      }
    }
  }
  assert.deepEqual(spills, []);
  assert.deepEqual(p.errors, []);
  await p.close();
});
