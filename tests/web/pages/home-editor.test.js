// The reminder editor of the home window: adding, editing, deleting, the
// fields of both kinds, file pickers, preview and the layout round trip.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, settingsWith } from '../harness/browser.js';
import { openHome, saves, settle } from '../harness/home-page.js';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h.close();
});

const home = (opts) => openHome(h, opts);

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// A reminder with layout keys and a key the pages do not know, to show the
// editor keeps every key it does not edit.
const DAILY = {
  id: 'd1',
  name: 'Pills',
  enabled: true,
  kind: 'daily',
  intervalMinutes: 25,
  startTime: '07:00',
  endTime: '20:00',
  times: ['08:00', '21:30'],
  weekdays: [1, 3],
  emoji: '💊',
  message: 'take them',
  imagePath: '/pics/a.png',
  soundOn: false,
  soundPath: '/snd/ding.wav',
  durationSeconds: 0,
  style: 'card',
  dim: false,
  posX: 0.3,
  toastW: 240,
  msgAlign: 'tl',
  toastAnim: 'pop',
  zz: { keep: [1, 2] },
};

function withReminders(list, over = {}) {
  return settingsWith({ ...over, reminders: list });
}

test('adding reminders: the new record, a new id each time, appended', async () => {
  const p = await home();
  await p.page.click('#add');
  assert.equal(await p.page.locator('.dlg-title span').textContent(), '새 알림');
  assert.equal(await p.page.locator('#f-del').count(), 0);
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  await p.page.click('#add');
  await p.page.click('#f-save');
  await p.waitForCall('save_settings', 2);

  const [first, second] = await saves(p);
  assert.equal(first.reminders.length, 4);
  assert.equal(second.reminders.length, 5);
  const a = first.reminders[3];
  const b = second.reminders[4];
  assert.match(a.id, UUID);
  assert.match(b.id, UUID);
  assert.notEqual(a.id, b.id);
  assert.deepEqual(
    { ...a, id: 'x' },
    {
      id: 'x',
      name: '새 알림',
      enabled: true,
      kind: 'interval',
      intervalMinutes: 50,
      startTime: '09:00',
      endTime: '18:00',
      times: ['09:00'],
      weekdays: [0, 1, 2, 3, 4, 5, 6],
      style: 'image',
      msgBg: 'white',
      msgScale: 1,
      dim: false,
      posX: 0.5,
      posY: 0.5,
      msgX: 0.5,
      msgY: 0.5,
      toastW: null,
      toastH: null,
      textW: null,
      textH: null,
      toastLock: true,
      emoji: '🔔',
      message: '',
      imagePath: '',
      soundOn: true,
      soundPath: '',
      durationSeconds: 10,
    },
  );
  assert.deepEqual(first.reminders.slice(0, 3), settingsWith().reminders);
  assert.equal(await p.page.locator('.rrow').count(), 5);
  assert.equal(await p.page.locator('#modal').innerHTML(), '');
  await p.close();
});

test('editing an interval reminder writes exactly the edited fields', async () => {
  const p = await home();
  await p.page.locator('.rrow .rmain').first().click();
  assert.equal(await p.page.locator('.dlg-title span').textContent(), '알림 편집');
  assert.equal(await p.page.locator('#panel-interval').isVisible(), true);
  assert.equal(await p.page.locator('#panel-daily').isVisible(), false);
  assert.equal(await p.page.inputValue('#f-interval'), '50');
  assert.equal(await p.page.inputValue('#f-msg'), '물 마실 시간이에요!');

  await p.page.fill('#f-name', '  Water  ');
  await p.page.selectOption('#f-interval', '90');
  await p.page.fill('#f-start', '930');
  await p.page.locator('#f-start').blur();
  assert.equal(await p.page.inputValue('#f-start'), '09:30');
  await p.page.fill('#f-end', '25:00'); // refused: stays as typed, saved as 18:00
  await p.page.locator('#f-end').blur();
  assert.equal(await p.page.inputValue('#f-end'), '25:00');
  await p.page.fill('#f-msg', 'drink');
  await p.page.selectOption('#f-dur', '0');
  await p.page.click('#f-toastfx [data-fx="none"]');
  await p.page.locator('.filerow .toggle').click(); // sound off
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');

  const expected = settingsWith();
  Object.assign(expected.reminders[0], {
    name: 'Water',
    intervalMinutes: 90,
    startTime: '09:30',
    endTime: '18:00',
    message: 'drink',
    durationSeconds: 0,
    toastAnim: 'none',
    soundOn: false,
  });
  assert.deepEqual((await saves(p))[0], expected);
  assert.equal(await p.page.locator('.rrow .rname').first().textContent(), '💧 Water');
  await p.close();
});

test('editing a daily reminder: its fields shown, unknown keys kept, style set to image', async () => {
  const p = await home({ settings: withReminders([DAILY], { language: 'en' }) });
  await p.page.locator('.rrow .rmain').click();
  assert.equal(await p.page.locator('#panel-daily').isVisible(), true);
  assert.equal(await p.page.locator('#panel-interval').isVisible(), false);
  assert.ok(await p.page.locator('#f-kind [data-kind="daily"].on').count());
  assert.deepEqual(await p.page.locator('.time-chips .chip').allTextContents(), ['08:00×', '21:30×']);
  assert.deepEqual(
    await p.page.locator('#f-days input').evaluateAll((l) => l.map((b) => b.checked)),
    [false, true, false, true, false, false, false],
  );
  assert.deepEqual(await p.page.locator('#f-days .day span').allTextContents(), ['Su', 'Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa']);
  // a value outside the choices shows (and saves) the first choice
  assert.equal(await p.page.inputValue('#f-interval'), '5');
  assert.equal(await p.page.inputValue('#f-dur'), '0');
  assert.equal(await p.page.locator('#f-dur option:checked').textContent(), 'Not set');
  assert.equal(await p.page.locator('#f-sound').isChecked(), false);
  assert.equal(await p.page.locator('#f-img-name').textContent(), 'a.png');
  assert.equal(await p.page.locator('#f-snd-name').textContent(), 'ding.wav');
  assert.ok(await p.page.locator('#f-toastfx [data-fx="pop"].on').count());

  await p.page.locator('#f-days .day').nth(0).click();
  await p.page.locator('#f-days .day').nth(3).click();
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  assert.deepEqual((await saves(p))[0].reminders, [{ ...DAILY, weekdays: [0, 1], intervalMinutes: 5, style: 'image' }]);
  await p.close();
});

test('switching the kind shows one panel; an unknown kind shows none', async () => {
  const odd = { ...DAILY, kind: 'weekly' };
  const p = await home({ settings: withReminders([odd]) });
  await p.page.locator('.rrow .rmain').click();
  assert.equal(await p.page.locator('#panel-daily').isVisible(), false);
  assert.equal(await p.page.locator('#panel-interval').isVisible(), false);
  assert.equal(await p.page.locator('#f-kind .on').count(), 0);
  await p.page.click('#f-kind [data-kind="interval"]');
  assert.equal(await p.page.locator('#panel-interval').isVisible(), true);
  await p.page.click('#f-kind [data-kind="daily"]');
  assert.equal(await p.page.locator('#panel-interval').isVisible(), false);
  assert.equal(await p.page.locator('#panel-daily').isVisible(), true);
  assert.deepEqual(await p.page.locator('#f-kind .on').evaluateAll((l) => l.map((b) => b.dataset.kind)), ['daily']);
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  assert.equal((await saves(p))[0].reminders[0].kind, 'daily');
  await p.close();
});

test('times of a daily reminder: add, refuse, de-duplicate, remove', async () => {
  const p = await home({ settings: withReminders([{ ...DAILY, times: [] }]) });
  await p.page.locator('.rrow .rmain').click();
  assert.equal(await p.page.locator('.time-chips').count(), 0, 'no chip area while empty');
  const add = async (text) => {
    await p.page.fill('#f-newtime', text);
    await p.page.click('#f-addtime');
    assert.equal(await p.page.inputValue('#f-newtime'), '09:00');
  };
  await add('2130');
  await add('930');
  await add('9:30');
  await add('2400');
  await add('12345');
  await add('07:5');
  assert.deepEqual(await p.page.locator('.chip').allTextContents(), ['09:30×', '21:30×']);
  await p.page.fill('#f-newtime', '745');
  await p.page.locator('#f-newtime').blur();
  assert.equal(await p.page.inputValue('#f-newtime'), '07:45');
  await p.page.fill('#f-newtime', '99');
  await p.page.locator('#f-newtime').blur();
  assert.equal(await p.page.inputValue('#f-newtime'), '99');
  await p.page.locator('.chip').first().locator('button').click();
  assert.deepEqual(await p.page.locator('.chip').allTextContents(), ['21:30×']);
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  assert.deepEqual((await saves(p))[0].reminders[0].times, ['21:30']);
  await p.close();
});

test('empty name and emoji are replaced when saved; the emoji picker sets the emoji', async () => {
  const p = await home();
  await p.page.click('#add');
  await p.page.fill('#f-name', '   ');
  await p.page.fill('#f-emoji', '');
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  const r = (await saves(p))[0].reminders[3];
  assert.equal(r.name, '이름');
  assert.equal(r.emoji, '🔔');

  await p.page.click('#add');
  await p.page.click('#f-emoji');
  assert.equal(await p.page.locator('.namerow .emoji-pop .ebtn').count(), 36);
  await p.page.click('#f-emoji'); // closes it again
  assert.equal(await p.page.locator('.emoji-pop').count(), 0);
  await p.page.click('#f-emoji');
  await p.page.locator('.ebtn').nth(27).click();
  assert.equal(await p.page.inputValue('#f-emoji'), '\u2764\uFE0F');
  assert.equal(await p.page.locator('.emoji-pop').count(), 0);
  await p.page.click('#f-emoji');
  await settle(p);
  await p.page.click('#f-msg'); // a press outside closes it
  assert.equal(await p.page.locator('.emoji-pop').count(), 0);
  await p.page.click('#f-save');
  await p.waitForCall('save_settings', 2);
  assert.equal((await saves(p))[1].reminders[4].emoji, '\u2764\uFE0F');
  await p.close();
});

test('cancel, ×, and the backdrop close without saving; a click inside does not close', async () => {
  const p = await home();
  for (const close of ['#f-cancel', '#f-x', 'backdrop']) {
    await p.page.locator('.rrow .rmain').first().click();
    await p.page.fill('#f-name', 'changed');
    await p.page.click('.dlg-body .namerow');
    assert.equal(await p.page.locator('#f-backdrop').count(), 1);
    if (close === 'backdrop') await p.page.mouse.click(5, 5);
    else await p.page.click(close);
    assert.equal(await p.page.locator('#modal').innerHTML(), '', close);
  }
  await settle(p);
  assert.equal((await p.callsOf('save_settings')).length, 0);
  assert.equal(await p.page.locator('.rrow .rname').first().textContent(), '💧 물 마시기');
  await p.close();
});

test('delete asks first, with the name as typed in the stored reminder', async () => {
  const list = [
    { ...DAILY, id: 'a', name: '<a$&b$1>' },
    { ...DAILY, id: 'b', name: 'keep' },
  ];
  const p = await home({ settings: withReminders(list) });
  const messages = [];
  let answer = false;
  p.page.on('dialog', (d) => {
    messages.push([d.type(), d.message()]);
    if (answer) d.accept();
    else d.dismiss();
  });
  await p.page.locator('.rrow .rmain').first().click();
  await p.page.fill('#f-name', 'edited');
  await p.page.click('#f-del');
  assert.equal(await p.page.locator('#f-backdrop').count(), 1, 'refused: the editor stays');
  await settle(p);
  assert.equal((await p.callsOf('save_settings')).length, 0);

  answer = true;
  await p.page.click('#f-del');
  await p.waitForCall('save_settings');
  assert.deepEqual(messages, [
    ['confirm', '‘<a$&b$1>’ 알림을 삭제할까요?'],
    ['confirm', '‘<a$&b$1>’ 알림을 삭제할까요?'],
  ]);
  assert.deepEqual((await saves(p))[0], withReminders([list[1]]));
  assert.equal(await p.page.locator('#modal').innerHTML(), '');
  assert.deepEqual(await p.page.locator('.rrow .rname').allTextContents(), ['💊 keep']);
  await p.close();
});

test('file pickers: a path is taken, a cancel changes nothing, reset clears', async () => {
  const p = await home({ replies: { pick_file: { result: '/home/u/Pictures/cat & dog.gif' } } });
  await p.page.locator('.rrow .rmain').first().click();
  await p.page.click('#f-pick-img');
  await p.waitForCall('pick_file');
  assert.deepEqual((await p.callsOf('pick_file'))[0].args, { kind: 'image' });
  await p.page.waitForFunction(() => document.getElementById('f-img-name').textContent === 'cat & dog.gif');

  await p.reply('pick_file', null);
  await p.page.click('#f-pick-snd');
  await p.waitForCall('pick_file', 2);
  assert.deepEqual((await p.callsOf('pick_file'))[1].args, { kind: 'sound' });
  await settle(p);
  assert.equal(await p.page.locator('#f-snd-name').textContent(), '');

  await p.reply('pick_file', '/snd/bell.wav');
  await p.page.click('#f-pick-snd');
  await p.page.waitForFunction(() => document.getElementById('f-snd-name').textContent === 'bell.wav');
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  let r = (await saves(p))[0].reminders[0];
  assert.equal(r.imagePath, '/home/u/Pictures/cat & dog.gif');
  assert.equal(r.soundPath, '/snd/bell.wav');

  await p.page.locator('.rrow .rmain').first().click();
  await p.page.click('#f-clear-img');
  await p.page.click('#f-clear-snd');
  assert.equal(await p.page.locator('#f-img-name').textContent(), '');
  await p.page.click('#f-save');
  await p.waitForCall('save_settings', 2);
  r = (await saves(p))[1].reminders[0];
  assert.equal(r.imagePath, '');
  assert.equal(r.soundPath, '');
  await p.close();
});

test('a file dialog answered after its editor closed touches nothing', async () => {
  const p = await home({ hold: ['pick_file'], replies: { pick_file: { result: '/late.png' } } });
  await p.page.locator('.rrow .rmain').first().click();
  await p.page.click('#f-pick-img');
  await p.waitForCall('pick_file');
  await p.page.click('#f-cancel');
  await p.page.locator('.rrow .rmain').nth(1).click();
  await p.release();
  await settle(p);
  assert.equal(await p.page.locator('#f-img-name').textContent(), '');
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  assert.deepEqual((await saves(p))[0], settingsWith());
  await p.close();
});

test('preview sends the collected working copy; cancel afterwards still drops it', async () => {
  const p = await home({ replies: { preview_reminder: { result: null } } });
  await p.page.locator('.rrow .rmain').first().click();
  await p.page.fill('#f-name', 'Tea');
  await p.page.fill('#f-msg', 'sip');
  await p.page.click('#f-preview');
  await p.waitForCall('preview_reminder');
  const sent = (await p.callsOf('preview_reminder'))[0].args.reminder;
  assert.deepEqual(sent, { ...settingsWith().reminders[0], name: 'Tea', message: 'sip' });
  await p.page.click('#f-cancel');
  await settle(p);
  assert.equal((await p.callsOf('save_settings')).length, 0);
  await p.close();
});

test('the sound preview plays the chosen file even while the switch is off', async () => {
  const p = await home({ settings: withReminders([DAILY]) });
  await p.page.locator('.rrow .rmain').click();
  assert.equal(await p.page.locator('#f-sound').isChecked(), false);
  await p.page.click('#f-preview-snd');
  await p.waitForCall('sound.play');
  assert.deepEqual((await p.callsOf('sound.play')).map((c) => c.args), [{ path: '/snd/ding.wav' }]);
  await p.close();
});

const LAYOUT = {
  posX: 0.12,
  posY: 0.88,
  toastW: 300,
  toastH: null,
  toastLock: false,
  msgX: 0.25,
  msgY: 0.75,
  textW: null,
  textH: 40,
  msgScale: 1.3,
  msgBg: 'custom',
  msgBgColor: '#ffb3c7',
  msgBgOpacity: 0.6,
  msgAlign: 'br',
  dim: true,
  message: 'x'.repeat(75),
};

test('layout round trip: the request, then every returned key, null included', async () => {
  const p = await home({ settings: withReminders([DAILY]), replies: { open_pos_editor: { result: null } } });
  await p.page.locator('.rrow .rmain').click();
  await p.page.fill('#f-msg', 'typed');
  await p.page.click('#f-layout');
  await p.waitForCall('open_pos_editor');
  const { reminder, area } = (await p.callsOf('open_pos_editor'))[0].args;
  assert.deepEqual(reminder, { ...DAILY, style: 'image', message: 'typed' });
  const screen = await p.page.evaluate(() => [screen.availLeft, screen.availTop, screen.availWidth, screen.availHeight]);
  assert.deepEqual(area, { x: screen[0], y: screen[1], w: screen[2], h: screen[3] });

  await p.fire('posedit-done', LAYOUT);
  await p.page.waitForFunction(() => document.getElementById('f-msg').value.length === 75);
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  assert.deepEqual((await saves(p))[0].reminders, [{ ...DAILY, ...LAYOUT, intervalMinutes: 5, style: 'image' }]);
  await p.close();
});

test('layout result: only the keys present are taken; a JSON text payload works too', async () => {
  const p = await home({ settings: withReminders([DAILY]), replies: { open_pos_editor: { result: null } } });
  await p.page.locator('.rrow .rmain').click();
  await p.page.click('#f-layout');
  await p.waitForCall('open_pos_editor');
  await p.fire('posedit-done', JSON.stringify({ posX: 0.9, toastW: null, zz: 'not a layout key' }));
  await settle(p);
  // a second result without a new request is not taken
  await p.fire('posedit-done', { posX: 0.1 });
  await settle(p);
  assert.equal(await p.page.inputValue('#f-msg'), 'take them');
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  assert.deepEqual((await saves(p))[0].reminders, [{ ...DAILY, posX: 0.9, toastW: null, intervalMinutes: 5, style: 'image' }]);
  await p.close();
});

test('a stale layout result never reaches a later editor', async () => {
  const list = [
    { ...DAILY, id: 'a' },
    { ...DAILY, id: 'b', name: 'B', posX: 0.4 },
  ];
  const p = await home({ settings: withReminders(list), replies: { open_pos_editor: { result: null } } });
  // Editor A asks for a layout, then closes; editor B is opened without asking.
  await p.page.locator('.rrow .rmain').nth(0).click();
  await p.page.click('#f-layout');
  await p.waitForCall('open_pos_editor');
  await p.page.click('#f-cancel');
  await p.page.locator('.rrow .rmain').nth(1).click();
  await p.fire('posedit-done', { ...LAYOUT, message: 'stale' });
  await settle(p);
  assert.equal(await p.page.inputValue('#f-msg'), 'take them');

  // Two requests in one editor: only the newest takes the result, once.
  await p.page.click('#f-layout');
  await p.page.click('#f-layout');
  await p.waitForCall('open_pos_editor', 3);
  await p.page.evaluate(() => {
    window.__msgWrites = 0;
    const box = document.getElementById('f-msg');
    const desc = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value');
    Object.defineProperty(box, 'value', {
      get() {
        return desc.get.call(this);
      },
      set(v) {
        window.__msgWrites++;
        desc.set.call(this, v);
      },
    });
  });
  await p.fire('posedit-done', { posX: 0.7, message: 'fresh' });
  await p.page.waitForFunction(() => document.getElementById('f-msg').value === 'fresh');
  await settle(p);
  assert.equal(await p.page.evaluate(() => window.__msgWrites), 1);
  await p.page.click('#f-save');
  await p.waitForCall('save_settings');
  const saved = (await saves(p))[0].reminders;
  assert.deepEqual(saved[0], list[0], 'A untouched');
  assert.equal(saved[1].posX, 0.7);
  assert.equal(saved[1].message, 'fresh');
  assert.equal(saved[1].dim, false);
  await p.close();
});

test('hostile settings: names, messages, files and times stay text', async () => {
  const evil = '<img src=x onerror="window.__pwned=1">"\'&';
  const r = {
    ...DAILY,
    name: evil,
    emoji: evil,
    message: `\n${evil}`,
    imagePath: `/x/${evil}`,
    soundPath: `/y/${evil}.wav`,
    times: [evil, '10:00'],
    startTime: evil,
    endTime: evil,
    style: evil,
  };
  const p = await home({ settings: withReminders([r, { ...r, kind: 'interval' }], { language: 'en' }) });
  const rows = p.page.locator('.rrow');
  assert.equal(await rows.nth(0).locator('.rname').textContent(), `${evil} ${evil}`);
  assert.equal(await rows.nth(0).locator('.rsum').textContent(), `${evil}, 10:00 · Mo·We · ${evil}`);
  assert.equal(await rows.nth(1).locator('.rsum').textContent(), `every 25 min · ${evil}~${evil} · ${evil}`);
  await rows.nth(0).locator('.rmain').click();
  assert.equal(await p.page.inputValue('#f-name'), evil);
  assert.equal(await p.page.inputValue('#f-emoji'), evil);
  assert.equal(await p.page.inputValue('#f-msg'), `\n${evil}`);
  assert.equal(await p.page.inputValue('#f-start'), evil);
  assert.equal(await p.page.locator('#f-img-name').textContent(), evil);
  assert.equal(await p.page.locator('.chip').first().textContent(), `${evil}×`);
  assert.equal(await p.page.locator('#app img, #modal img').count(), 0);
  await settle(p);
  assert.equal(await p.page.evaluate(() => window.__pwned), undefined);
  assert.deepEqual(p.errors, []);
  await p.close();
});
