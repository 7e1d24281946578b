// The home window: start-up, title bar, reminder list, resize grip, height
// memory and double-click fitting, over the fake shell.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, settingsWith, openPage } from '../harness/browser.js';
import { saves, settle } from '../harness/home-page.js';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h.close();
});

async function home(opts = {}) {
  const p = await h.openPage({ view: 'settings', ...opts });
  if (opts.waitFor !== null && !(opts.hold ?? []).length) await p.waitForCall('window.show');
  return p;
}


test('start-up: settings first, appearance and size, then the window is shown once', async () => {
  const p = await home({ hold: ['get_settings'] });
  await p.waitForCall('get_settings');
  await settle(p);
  assert.equal(await p.page.locator('#app').innerHTML(), '', 'nothing drawn before the settings');
  assert.equal((await p.callsOf('window.show')).length, 0);
  await p.release();
  await p.waitForCall('window.show');

  const cmds = (await p.calls()).map((c) => c.cmd);
  const at = (cmd) => cmds.indexOf(cmd);
  assert.ok(at('get_settings') < at('window.set_size'));
  assert.ok(at('window.set_size') < at('window.show'));
  assert.ok(at('window.set_always_on_top') < at('window.show'));
  assert.deepEqual((await p.callsOf('window.set_size'))[0].args, { width: 384, height: 428 });
  assert.ok(await p.page.locator('body.settings-body').count());
  assert.equal(await p.page.title(), 'CHIMELO');
  assert.equal(await p.page.locator('.rrow').count(), 3);

  // Later redraws and dialogs never show the window again.
  await p.page.click('#open-settings');
  await p.page.click('#s-x');
  await p.page.click('.rrow .toggle');
  await settle(p);
  assert.equal((await p.callsOf('window.show')).length, 1);
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('start-up sizes the window from uiSize and homeHeight and applies always on top', async () => {
  const cases = [
    [{ uiSize: 'm', homeHeight: 0 }, { width: 442, height: 492 }],
    [{ uiSize: 'l', homeHeight: 600, alwaysOnTop: true }, { width: 499, height: 780 }],
    [{ uiSize: 'xl', homeHeight: 100 }, { width: 384, height: 390 }],
  ];
  for (const [over, size] of cases) {
    const p = await home({ settings: settingsWith(over) });
    assert.deepEqual((await p.callsOf('window.set_size'))[0].args, size, JSON.stringify(over));
    assert.deepEqual((await p.callsOf('window.set_always_on_top'))[0].args, { value: over.alwaysOnTop === true });
    await p.close();
  }
});

test('the window still shows when the settings cannot be loaded', async () => {
  const p = await home({ replies: { get_settings: { error: 'broken' } } });
  assert.equal((await p.callsOf('window.show')).length, 1);
  assert.equal(await p.page.locator('.titlebar #win-close').count(), 1);
  assert.equal(await p.page.locator('#add').count(), 0, 'no list to add to');
  await p.page.click('#win-close');
  await p.waitForCall('window.close');
  await p.page.click('#open-settings');
  assert.equal(await p.page.locator('#modal').innerHTML(), '');
  assert.equal((await p.callsOf('save_settings')).length, 0);
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('title bar: pin, minimise, close, dragging and the title placement', async () => {
  const p = await home();
  await p.page.click('#win-pin');
  await p.waitForCall('save_settings');
  assert.equal((await saves(p))[0].alwaysOnTop, true);
  assert.deepEqual((await p.callsOf('window.set_always_on_top')).at(-1).args, { value: true });
  assert.ok(await p.page.locator('#win-pin.on').count());
  await p.page.click('#win-pin');
  await p.waitForCall('save_settings', 2);
  assert.equal((await saves(p))[1].alwaysOnTop, false);
  assert.equal(await p.page.locator('#win-pin.on').count(), 0);

  await p.page.click('#win-min');
  await p.waitForCall('window.minimize');

  // A press on the bar moves the window; one on its buttons does not.
  const bar = await p.page.locator('.titlebar').boundingBox();
  await p.page.mouse.move(bar.x + 150, bar.y + 20);
  await p.page.mouse.down();
  await p.page.mouse.up();
  await p.waitForCall('window.start_dragging');
  await p.page.click('#win-min');
  await p.waitForCall('window.minimize', 2);
  assert.equal((await p.callsOf('window.start_dragging')).length, 1);

  await p.page.click('#win-close');
  await p.waitForCall('window.close');
  await p.close();

  const inBar = await home({ settings: settingsWith({ titleInBar: true }) });
  assert.equal(await inBar.page.locator('.titlebar .bar-title').textContent(), 'CHIMELO');
  assert.equal(await inBar.page.locator('.hdr .title').evaluate((e) => getComputedStyle(e).visibility), 'hidden');
  await inBar.close();
  const big = await home();
  assert.equal(await big.page.locator('.bar-title').count(), 0);
  assert.equal(await big.page.locator('.hdr .title').evaluate((e) => getComputedStyle(e).visibility), 'visible');
  await big.close();
});

test('the list: rows with summaries, the empty row and the add row', async () => {
  const p = await home({ settings: settingsWith({ language: 'en' }) });
  const rows = p.page.locator('.rrow');
  assert.deepEqual(await rows.locator('.rname').allTextContents(), ['💧 물 마시기', '🧘 스트레칭', '💊 영양제·약']);
  assert.deepEqual(await rows.locator('.rsum').allTextContents(), [
    'every 50 min · 09:00~18:00 · Image',
    'every 90 min · 09:00~18:00 · Image',
    '09:00, 21:00 · Every day · Image',
  ]);
  assert.equal(await p.page.locator('#add').textContent(), '＋ Add reminder');
  assert.equal(await p.page.locator('.row.empty').count(), 0);
  await p.close();

  const empty = await home({ settings: settingsWith({ reminders: [] }) });
  assert.equal(await empty.page.locator('.row.empty').textContent(), '아직 알림이 없어요.');
  assert.equal(await empty.page.locator('#add').count(), 1);
  await empty.close();
});

test('a row switch toggles enabled without opening the editor', async () => {
  const p = await home();
  await p.page.locator('.rrow').nth(1).locator('.toggle').click();
  await p.waitForCall('save_settings');
  const [saved] = await saves(p);
  assert.deepEqual(
    saved.reminders.map((r) => r.enabled),
    [true, false, true],
  );
  const expected = settingsWith();
  expected.reminders[1].enabled = false;
  assert.deepEqual(saved, expected);
  assert.equal(await p.page.locator('#modal').innerHTML(), '');
  assert.ok(await p.page.locator('.rrow').nth(1).evaluate((e) => e.classList.contains('off')));
  assert.equal(await p.page.locator('.rrow').nth(1).locator('input').isChecked(), false);

  await p.page.locator('.rrow').nth(1).locator('.toggle').click();
  await p.waitForCall('save_settings', 2);
  assert.deepEqual((await saves(p))[1], settingsWith());
  await p.close();
});

test('a refused switch shows the reminder as stored again, with the message', async () => {
  const p = await home({ settings: settingsWith({ language: 'en' }) });
  const alerts = [];
  p.page.on('dialog', (d) => {
    alerts.push(d.message());
    d.accept();
  });
  await p.fail('save_settings', 'the settings could not be written to disk');
  await p.reply('get_settings', settingsWith({ language: 'en' }));
  const row = p.page.locator('.rrow').nth(1);
  await row.locator('.toggle').click();
  await p.waitForCall('save_settings');
  await p.page.waitForFunction(() => document.querySelectorAll('.rrow')[1].querySelector('input').checked);
  assert.deepEqual(alerts, ['Your settings could not be saved. Showing the settings that are stored now.']);
  assert.equal(await row.evaluate((e) => e.classList.contains('off')), false);
  assert.deepEqual(p.errors, []);
  await p.close();
});

async function gripDown(p) {
  const g = await p.page.locator('.resize-grip').boundingBox();
  const x = g.x + g.width / 2;
  const y = g.y + g.height / 2;
  await p.page.mouse.move(x, y);
  await p.page.mouse.down();
  await p.waitForCall('window.scale_factor');
  await settle(p);
  return { x, y };
}

test('the grip resizes only after a move of more than 3 pixels, until release', async () => {
  const p = await home();
  const before = (await p.callsOf('window.set_size')).length;
  const { x, y } = await gripDown(p);
  await p.page.mouse.move(x, y + 3);
  await p.page.mouse.move(x, y - 3);
  await settle(p);
  assert.equal((await p.callsOf('window.set_size')).length, before, 'within the slop band');
  await p.page.mouse.move(x, y + 10);
  await p.page.mouse.move(x, y + 2); // counts once moving has started
  await p.page.mouse.move(x, y - 200);
  await p.page.mouse.move(x, y + 2000);
  await p.page.mouse.up();
  await p.page.mouse.move(x, y + 50);
  await settle(p);
  const sizes = (await p.callsOf('window.set_size')).slice(before).map((c) => c.args);
  assert.deepEqual(sizes, [
    { width: 384, height: 438 },
    { width: 384, height: 430 },
    { width: 384, height: 390 },
    { width: 384, height: 1400 },
  ]);
  await p.close();
});

test('the grip works in logical pixels at the UI scale and scale factor', async () => {
  const p = await home({
    settings: settingsWith({ uiSize: 'm' }),
    replies: { 'window.inner_size': { result: { width: 884, height: 1000 } }, 'window.scale_factor': { result: 2 } },
  });
  const before = (await p.callsOf('window.set_size')).length;
  const { x, y } = await gripDown(p);
  await p.page.mouse.move(x, y + 20);
  await p.page.mouse.up();
  await settle(p);
  assert.deepEqual((await p.callsOf('window.set_size')).slice(before).map((c) => c.args), [{ width: 442, height: 520 }]);
  await p.close();
});

test('a press and release on the grip without moving leaves the size alone', async () => {
  const p = await home();
  const before = (await p.callsOf('window.set_size')).length;
  await gripDown(p);
  await p.page.mouse.up();
  await settle(p);
  assert.equal((await p.callsOf('window.set_size')).length, before);
  await p.close();
});

// The page with Playwright's clock, paused once the window is shown: timers
// run only when the test moves the clock on. The clock belongs to the browser
// context, so the page gets a context of its own.
async function homeOnPausedClock(opts) {
  const context = await h.browser.newContext();
  const p = await openPage(context, h.url, { view: 'settings', waitFor: null, ...opts });
  await p.page.clock.install();
  await p.page.goto(`${h.url}/index.html?view=settings`);
  await p.waitForCall('window.show');
  await p.page.clock.pauseAt((await p.page.evaluate(() => Date.now())) + 1000);
  return Object.assign(p, {
    close: () => context.close(),
    run: (ms) => p.page.clock.runFor(ms),
    storedHeight: () => p.page.evaluate(async () => (await import('/state/settings.js')).settings.homeHeight),
    // Moves the clock 1 ms at a time until the page has taken the resize as this height.
    async takes(height) {
      for (let i = 0; i < 50; i++) {
        if ((await p.storedHeight()) === height) return;
        await p.run(1);
      }
      assert.fail(`the page never took the height ${height}`);
    },
  });
}

test('height memory: stored in CSS pixels, saved 400 ms after the last resize', async () => {
  const p = await homeOnPausedClock({ replies: { 'window.scale_factor': { result: 2 } }, settings: settingsWith({ uiSize: 'm', homeHeight: 428 }) });
  // 2 * 1.15 * 500 = 1150 physical pixels
  await p.fire('window-resized', { width: 884, height: 1000 }, 'settings');
  await p.fire('window-resized', { width: 884, height: 1100 }, 'settings');
  await p.fire('window-resized', { width: 884, height: 1150 }, 'settings');
  await p.takes(500);
  await p.run(398);
  assert.equal((await saves(p)).length, 0, 'not before 400 ms');
  await p.run(2);
  const all = await saves(p);
  assert.equal(all.length, 1, 'one save for the whole resize');
  assert.deepEqual(all[0], settingsWith({ uiSize: 'm', homeHeight: 500 }));

  // A newer change within the 400 ms starts the wait again.
  await p.fire('window-resized', { width: 884, height: 1200 }, 'settings');
  await p.takes(522);
  await p.run(300);
  await p.fire('window-resized', { width: 884, height: 1250 }, 'settings');
  await p.takes(543);
  await p.run(300);
  assert.equal((await saves(p)).length, 1, 'the wait restarted');
  await p.run(100);
  assert.equal((await saves(p)).length, 2);
  assert.equal((await saves(p))[1].homeHeight, 543);

  // A change under 2 pixels, or a resize of another window, is not saved.
  await p.fire('window-resized', { width: 884, height: 1252 }, 'settings');
  await p.fire('window-resized', { width: 884, height: 300 }, 'posedit');
  await p.run(1000);
  assert.equal((await saves(p)).length, 2);
  assert.equal(await p.storedHeight(), 543);
  await p.close();
});

test('height memory: the first resize stores an unset height', async () => {
  const p = await home();
  await p.fire('window-resized', { width: 384, height: 428 }, 'settings');
  await p.waitForCall('save_settings');
  assert.equal((await saves(p))[0].homeHeight, 428);
  await p.close();
});

test('double click fits the height to the background, except on controls', async () => {
  const p = await home();
  await p.page.locator('.rrow .toggle').first().dblclick();
  await p.page.locator('.titlebar').dblclick({ position: { x: 150, y: 20 } });
  await p.page.click('#open-settings');
  await p.page.locator('#modal .fld > label').first().dblclick();
  await p.page.locator('#modal .swatch').first().dblclick();
  await p.page.click('#s-x');
  await settle(p);
  // only the switch flips and the theme swatch were saved
  assert.deepEqual((await saves(p)).map((x) => x.homeHeight), [0, 0, 0, 0]);

  // The header area: not a control.
  await p.page.locator('.hdr').dblclick();
  await p.waitForCall('save_settings', 5);
  assert.equal((await saves(p))[4].homeHeight, 428);

  // The bottom band counts, also over the grip.
  await p.page.mouse.dblclick(100, 420);
  await p.waitForCall('save_settings', 6);
  await p.close();
});
