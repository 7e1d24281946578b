// The layout editor over the fake shell: mouse flows, the panel, text editing
// and the result it sends back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, settingsWith } from '../harness/browser.js';
import { imageFolder, routeBuiltinImage } from './toast-images.js';

const W = 1000;
const H = 700;

let h;
let imgs;
before(async () => {
  h = await startHarness();
  imgs = imageFolder({ 'wide.png': [400, 300], 'tall.png': [100, 200] });
});
after(async () => {
  await h.close();
  imgs.remove();
});

async function openEditor(opts = {}) {
  const globals = 'reminder' in opts ? { __POSEDIT__: { reminder: opts.reminder, area: { x: 0, y: 0, w: W, h: H } } } : {};
  const p = await h.openPage({
    view: 'posedit',
    waitFor: null,
    globals,
    settings: opts.settings,
    hold: opts.hold,
    viewport: { width: W, height: H },
  });
  await routeBuiltinImage(p.page);
  await p.page.goto(`${h.url}/index.html?view=posedit`);
  const page = p.page;
  return Object.assign(p, {
    // The first layout has run once the panel shows a size.
    laidOut: () =>
      page.waitForFunction(() => {
        const field = document.getElementById('pe-tw');
        return field !== null && field.value !== '';
      }),
    box: () => page.evaluate(() => {
      const r = document.querySelector('.posedit-toast .toast').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    }),
    handle: async (target, dir) => {
      const sel = target === 'pill' ? `.toast-pill .h-${dir}` : `.posedit-toast > .h-${dir}`;
      const r = await page.locator(sel).boundingBox();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    },
    drag: async (from, to) => {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      if (to) await page.mouse.move(to.x, to.y, { steps: 3 });
      await page.mouse.up();
    },
    finish: async () => {
      await page.click('#pe-x');
      await p.waitForCall('window.close');
      const emits = await p.callsOf('event.emit');
      assert.equal(emits.length, 1);
      assert.equal(emits[0].args.event, 'posedit-done');
      return emits[0].args.payload;
    },
  });
}

const reminder = (extra = {}) => ({ id: 'r1', name: 'Water', message: 'Drink', imagePath: imgs.path('wide.png'), ...extra });

test('a reminder without layout keys: centred, automatic, locked; the result says so', async () => {
  const p = await openEditor({ reminder: { name: 'Water', imagePath: imgs.path('wide.png'), toastAnim: 'pop' } });
  await p.laidOut();
  const box = await p.box();
  assert.deepEqual(box, { left: 500 - 267 / 2, top: 250, width: 267, height: 200 });
  assert.equal(await p.page.locator('.posedit-toast.locked').count(), 1);
  assert.deepEqual(
    await p.page.evaluate(() => ['pe-tw', 'pe-th', 'pe-textw', 'pe-texth', 'pe-scale', 'pe-msgbg-op'].map((id) => document.getElementById(id).value)),
    ['267', '200', '', '', '100', '100'],
  );
  assert.equal(await p.page.locator('.toast-pill span').textContent(), 'Water');
  const result = await p.finish();
  assert.equal(
    JSON.stringify(result),
    '{"posX":0.5,"posY":0.5,"toastW":null,"toastH":null,"toastLock":true,"msgX":0.5,"msgY":0.5,' +
      '"textW":null,"textH":null,"msgScale":1,"dim":false}',
  );
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('the result goes out before the window closes', async () => {
  const p = await openEditor({ reminder: reminder(), hold: ['event.emit'] });
  await p.laidOut();
  await p.page.click('#pe-x');
  await p.waitForCall('event.emit');
  await p.page.waitForTimeout(100);
  assert.equal((await p.callsOf('window.close')).length, 0);
  await p.release();
  await p.waitForCall('window.close');
  const cmds = (await p.calls()).map((c) => c.cmd);
  assert.ok(cmds.indexOf('event.emit') < cmds.indexOf('window.close'));
  await p.close();
});

test('dragging the toast: a press jumps it there, it follows the pointer, clamped to the window', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  await p.drag({ x: 800, y: 600 }, { x: 400, y: 650 });
  const box = await p.box();
  const centre = [box.left + box.width / 2, box.top + box.height / 2];
  assert.ok(Math.abs(centre[0] - 400) < 0.5 && Math.abs(centre[1] - 650) < 0.5, String(centre));
  assert.equal(await p.page.inputValue('#pe-tw'), '267');
  // a press on the panel starts no drag
  await p.drag({ x: 100, y: 100 }, { x: 300, y: 300 });
  // a press on the image (away from the pill) moves the toast's centre there
  await p.drag({ x: 300, y: 570 }, { x: 990, y: 0 });
  const result = await p.finish();
  assert.deepEqual([result.posX, result.posY], [0.99, 0]);
  await p.close();
});

test('resizing a locked toast by its corner keeps the image aspect; the top edge stays', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  const se = await p.handle('toast', 'se');
  assert.deepEqual(se, { x: 633.5, y: 450 });
  await p.drag(se, { x: 734, y: 690 });
  const box = await p.box();
  assert.ok(Math.abs(box.top - 250) < 0.5, String(box.top));
  const result = await p.finish();
  // the start box is 366.5..633.5 x 250..450; the width (367.5) leads and the
  // height follows at 3 / 4 (275.625), from the top edge down
  assert.deepEqual(
    [result.toastW, result.toastH, result.posX, result.posY],
    [368, 276, (366.5 + 734) / 2 / W, (250 + 250 + 275.625) / 2 / H],
  );
  await p.close();
});

test('a press on a handle without moving fixes the automatic sizes', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  await p.drag(await p.handle('toast', 'nw'));
  await p.drag(await p.handle('pill', 'se'));
  const pill = await p.page.locator('.toast-pill').boundingBox();
  const result = await p.finish();
  assert.deepEqual([result.toastW, result.toastH], [267, 200]);
  assert.deepEqual([result.textW, result.textH], [Math.round(pill.width), Math.round(pill.height)]);
  assert.ok(result.textW > 16 && result.textH > 16);
  await p.close();
});

test('unlocked: edge handles show, and the east edge stops 24 pixels from the west one', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  assert.equal(await p.page.locator('.posedit-toast > .h-e').isVisible(), false);
  await p.page.uncheck('#pe-lock');
  assert.equal(await p.page.locator('.posedit-toast > .h-e').isVisible(), true);
  const e = await p.handle('toast', 'e');
  await p.drag(e, { x: 0, y: 100 });
  const box = await p.box();
  assert.deepEqual([box.left, box.width, box.height], [500 - 267 / 2, 24, 200]);
  const result = await p.finish();
  assert.deepEqual([result.toastLock, result.toastW, result.toastH], [false, 24, 200]);
  await p.close();
});

test('turning the lock on fits the height to the set width', async () => {
  const p = await openEditor({ reminder: reminder({ toastLock: false, toastW: 300, toastH: 100 }) });
  await p.laidOut();
  await p.page.check('#pe-lock');
  assert.equal(await p.page.inputValue('#pe-th'), '225');
  const result = await p.finish();
  assert.deepEqual([result.toastLock, result.toastW, result.toastH], [true, 300, 225]);
  await p.close();
});

test('moving and resizing the pill keeps it inside the toast', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  const pill = await p.page.locator('.toast-pill').boundingBox();
  // from the pill's centre to the toast's top-left corner quarter, then far outside
  await p.drag({ x: pill.x + pill.width / 2, y: pill.y + pill.height / 2 }, { x: 500 - 267 / 2 + 267 / 4, y: 300 });
  let result = await p.page.evaluate(() => {
    const s = document.querySelector('.toast-pill').style;
    return [parseFloat(s.left), parseFloat(s.top)];
  });
  // the pointer lands on whole pixels: within one pixel of a quarter
  assert.ok(Math.abs(result[0] - 25) < 100 / 267 && Math.abs(result[1] - 25) < 100 / 200, String(result));
  const now = await p.page.locator('.toast-pill').boundingBox();
  await p.drag({ x: now.x + now.width / 2, y: now.y + now.height / 2 }, { x: 990, y: 690 });
  const nw = await p.handle('pill', 'nw');
  await p.drag(nw, { x: nw.x + 500, y: nw.y + 500 });
  result = await p.finish();
  assert.deepEqual([result.textW, result.textH], [16, 16]);
  assert.ok(result.msgX <= 1 && result.msgY <= 1);
  await p.close();
});

test('panel: typed sizes, scale, background, opacity, alignment, position and dim', async () => {
  const p = await openEditor({ reminder: reminder({ textW: 90 }) });
  await p.laidOut();
  const page = p.page;

  await page.fill('#pe-tw', '5');
  assert.equal((await p.box()).width, 5);
  await page.fill('#pe-tw', '0');
  await page.fill('#pe-tw', '');
  assert.equal((await p.box()).width, 5);
  // locked with a known image: the height follows
  await page.fill('#pe-th', '150');
  assert.equal((await p.box()).width, 200);

  await page.fill('#pe-textw', '');
  await page.fill('#pe-texth', '40');
  await page.fill('#pe-scale', '150');
  assert.equal(await page.textContent('#pe-scale-val'), '150');

  await page.click('#pe-msgbg [data-bg="black"]');
  assert.equal(await page.getAttribute('.toast-pill', 'class'), 'toast-pill bg-black');
  await page.fill('#pe-msgbg-color', '#112233');
  assert.equal(await page.getAttribute('.toast-pill', 'class'), 'toast-pill bg-custom');
  assert.equal(await page.locator('#pe-msgbg .on').count(), 0);
  assert.equal(await page.locator('#pe-msgbg-color-btn.on').count(), 1);
  await page.fill('#pe-msgbg-op', '40');

  await page.click('#pe-align-btn');
  assert.equal(await page.isVisible('#pe-alignpop'), true);
  await page.click('#pe-alignpop [data-cell="tl"]');
  assert.equal(await page.isVisible('#pe-alignpop'), false);
  assert.deepEqual(await page.$$eval('#pe-alignpop .on', (els) => els.map((e) => e.dataset.cell)), ['tl']);

  await page.click('#pe-pos');
  await page.click('#pe-pospop [data-cell="br"]');
  assert.equal(await page.isVisible('#pe-pospop'), false);
  const box = await p.box();
  assert.deepEqual([box.left + box.width / 2, box.top + box.height / 2], [880, 616]);

  await page.check('#pe-dim');
  assert.equal(await page.locator('.posedit-dim').count(), 1);

  const result = await p.finish();
  assert.equal(
    JSON.stringify(result),
    '{"posX":0.88,"posY":0.88,"toastW":200,"toastH":150,"toastLock":true,"msgX":0.5,"msgY":0.5,' +
      '"textW":null,"textH":40,"msgScale":1.5,"msgBg":"custom","msgBgColor":"#112233","msgBgOpacity":0.4,' +
      '"msgAlign":"tl","dim":true,"message":"Drink"}',
  );
  await p.close();
});

// Shift+Tab as WebKitGTK delivers it: the key of ISO_Left_Tab is "Unidentified",
// its code "Tab". Dispatched by hand it has no default action, so only the
// page's own handling can move the focus.
const gtkShiftTab = (page) =>
  page.evaluate(() =>
    document.activeElement.dispatchEvent(
      new KeyboardEvent('keydown', { key: 'Unidentified', code: 'Tab', shiftKey: true, bubbles: true, cancelable: true }),
    ),
  );

const focusedControl = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    return el.id || el.dataset.bg || el.tagName;
  });

const POSEDIT_KEYBOARD_PATHS = [
  {
    name: 'Tab walks the panel, the colour included, and from the dim box straight back to ×',
    async run(page) {
      const order = [];
      for (let i = 0; i < 19; i++) {
        await page.keyboard.press('Tab');
        order.push(await focusedControl(page));
      }
      assert.deepEqual(order, [
        'pe-x', 'pe-tw', 'pe-th', 'pe-reset-toast', 'pe-lock', 'pe-textw', 'pe-texth', 'pe-reset-text',
        'pe-scale', 'none', 'white', 'black', 'pe-msgbg-color-btn', 'pe-msgbg-op', 'pe-align-btn', 'pe-pos',
        'pe-reset-pos', 'pe-dim', 'pe-x',
      ]);
    },
  },
  {
    name: 'Enter on the colour button opens the picker; a picked colour shows on it and styles the pill',
    async run(page) {
      await page.evaluate(() => {
        window.__pickers = 0;
        // Counted, and kept from opening Chromium's own picker.
        document.getElementById('pe-msgbg-color').addEventListener('click', (e) => {
          window.__pickers += 1;
          e.preventDefault();
        });
      });
      await page.focus('#pe-msgbg-color-btn');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => window.__pickers), 1);
      await page.fill('#pe-msgbg-color', '#112233');
      assert.equal(await page.getAttribute('.toast-pill', 'class'), 'toast-pill bg-custom');
      assert.equal(await page.$eval('#pe-msgbg-color-btn', (b) => b.style.getPropertyValue('--swatch')), '#112233');
      assert.equal(await page.locator('#pe-msgbg-color-btn.on').count(), 1);
    },
  },
  {
    name: 'Shift+Tab from × goes straight to the dim box, also as WebKitGTK sends it',
    async run(page) {
      await page.focus('#pe-x');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focusedControl(page), 'pe-dim');
      await page.focus('#pe-x');
      await gtkShiftTab(page);
      assert.equal(await focusedControl(page), 'pe-dim');
    },
  },
  {
    name: 'Space on the dim box draws the page anew and keeps the focus on the box',
    async run(page) {
      await page.focus('#pe-dim');
      await page.keyboard.press('Space');
      assert.equal(await page.locator('.posedit-dim').count(), 1);
      assert.equal(await focusedControl(page), 'pe-dim');
    },
  },
];

test('keyboard paths of the layout editor', async () => {
  for (const c of POSEDIT_KEYBOARD_PATHS) {
    const p = await openEditor({ reminder: reminder() });
    await p.laidOut();
    try {
      await c.run(p.page);
    } catch (err) {
      err.message = `${c.name}: ${err.message}`;
      throw err;
    }
    await p.close();
  }
});

test('popovers: one at a time, closed by a press elsewhere', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  await p.page.click('#pe-pos');
  await p.page.click('#pe-align-btn');
  assert.deepEqual([await p.page.isVisible('#pe-pospop'), await p.page.isVisible('#pe-alignpop')], [false, true]);
  await p.page.mouse.click(900, 100);
  assert.equal(await p.page.isVisible('#pe-alignpop'), false);
  await p.close();
});

test('resets fall back to toastDefaults, then the built-in values', async () => {
  const p = await openEditor({
    reminder: reminder({ toastW: 300, toastH: 100, toastLock: false, textW: 90, textH: 30, msgScale: 1.6, msgX: 0.1, msgY: 0.9, posX: 0.2, posY: 0.3, msgBg: 'black' }),
    settings: settingsWith({ toastDefaults: { msgScale: 1.2, toastW: 250, posY: null } }),
  });
  await p.laidOut();
  await p.page.click('#pe-reset-text');
  await p.page.click('#pe-reset-toast');
  await p.page.click('#pe-reset-pos');
  assert.equal(await p.page.inputValue('#pe-scale'), '120');
  const result = await p.finish();
  assert.deepEqual(
    [result.textW, result.textH, result.msgScale, result.msgX, result.msgY, result.toastW, result.toastH, result.toastLock, result.posX, result.posY, result.msgBg],
    [null, null, 1.2, 0.5, 0.5, 250, null, true, 0.5, 0.5, 'black'],
  );
  await p.close();
});

test('editing the pill text: plain text into message, handles kept', async () => {
  const p = await openEditor({ reminder: reminder({ message: '' }) });
  await p.laidOut();
  const page = p.page;
  await page.dblclick('.toast-pill span');
  assert.equal(await page.evaluate(() => window.getSelection().toString()), 'Water');
  // while editing, a press inside the pill starts no drag
  const before = await page.evaluate(() => document.querySelector('.toast-pill').style.left);
  await page.keyboard.type('  Time <b>to</b> stretch  ');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('.toast-pill .posedit-handle').count(), 4);
  assert.equal(await page.locator('.toast-pill b').count(), 0);
  assert.equal(await page.locator('.toast-pill span').textContent(), 'Time <b>to</b> stretch');
  assert.equal(await page.evaluate(() => document.querySelector('.toast-pill').style.left), before);
  const result = await p.finish();
  assert.equal(result.message, 'Time <b>to</b> stretch');
  await p.close();
});

test('pasting markup into the pill inserts text only', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  const page = p.page;
  await p.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: h.url });
  const copied = await page.evaluate(async () => {
    try {
      await navigator.clipboard.write([
        new ClipboardItem({
          'text/html': new Blob(['<b>bold</b><img src="x">'], { type: 'text/html' }),
          'text/plain': new Blob(['bold'], { type: 'text/plain' }),
        }),
      ]);
      return true;
    } catch {
      return false;
    }
  });
  if (!copied) {
    await p.close();
    return;
  }
  await page.dblclick('.toast-pill span');
  await page.keyboard.press('Control+V');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('.toast-pill b, .toast-pill img').count(), 0);
  assert.equal(await page.locator('.toast-pill .posedit-handle').count(), 4);
  const result = await p.finish();
  assert.equal(result.message, 'bold');
  await p.close();
});

test('a reused editor begins again; a new image never takes the old image size', async () => {
  const p = await openEditor({ reminder: reminder() });
  await p.laidOut();
  await p.fire('posedit-init', JSON.stringify({ reminder: { name: 'Other', imagePath: '/no/such.png' }, area: null }));
  await p.page.waitForFunction(() => document.querySelector('.toast-pill span')?.textContent === 'Other');
  // locked: with the old 400 x 300 image still counted, the height would follow
  await p.page.fill('#pe-tw', '300');
  const result = await p.finish();
  assert.deepEqual([result.toastW, result.toastH], [300, null]);
  await p.close();
});

test('an input that arrives while the settings load wins over the global; junk is dropped', async () => {
  const p = await openEditor({ reminder: reminder({ message: 'from global' }), hold: ['get_settings'] });
  await p.waitForCall('get_settings');
  const cmds = (await p.calls()).map((c) => c.cmd);
  assert.ok(cmds.indexOf('event.listen') < cmds.indexOf('get_settings'), cmds.join());
  await p.fire('posedit-init', { reminder: reminder({ message: 'first event' }) });
  await p.fire('posedit-init', JSON.stringify({ reminder: reminder({ message: 'latest event' }) }));
  await p.fire('posedit-init', '{broken');
  await p.page.waitForTimeout(100);
  assert.equal(await p.page.locator('.posedit-toast').count(), 0);
  await p.release();
  await p.laidOut();
  assert.equal(await p.page.locator('.toast-pill span').textContent(), 'latest event');
  await p.fire('posedit-init', 'not json');
  await p.page.waitForTimeout(100);
  assert.equal(await p.page.locator('.toast-pill span').textContent(), 'latest event');
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('settings that fail to load: the editor starts anyway in Korean', async () => {
  const p = await openEditor({ reminder: reminder(), hold: ['get_settings'] });
  await p.waitForCall('get_settings');
  await p.page.evaluate(() => window.__FAKE__.fail('get_settings', 'boom'));
  const [held] = await p.pending();
  await p.page.evaluate((id) => window.__FAKE__.release(id), held.id);
  await p.laidOut();
  assert.equal(await p.page.getAttribute('#pe-x', 'title'), '저장');
  await p.close();
});

test('with no input at all: an empty reminder with the built-in picture', async () => {
  const p = await openEditor({ settings: settingsWith({ language: 'en' }) });
  await p.laidOut();
  assert.equal(await p.page.getAttribute('.toast-img', 'src'), 'memo-bg.png');
  assert.equal(await p.page.locator('.toast-pill').count(), 0);
  assert.deepEqual(await p.box(), { left: 400, top: 250, width: 200, height: 200 });
  await p.close();
});
