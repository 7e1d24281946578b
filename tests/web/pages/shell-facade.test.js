// The page facade over the fake transport: request and reply texts, window
// operations, event filtering by window label, once and unlisten.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, STUB_VIEWS } from '../harness/browser.js';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h.close();
});

const open = (opts = {}) => h.openPage({ view: 'notify', routes: STUB_VIEWS, ...opts });

test('commands travel as {id, cmd, args}; replies resolve or reject with the error text', async () => {
  const p = await open({
    replies: { pick_file: { result: '/x/a.png' }, import_theme: { error: 'invalid args `kind`' } },
  });
  const out = await p.page.evaluate(async () => {
    const S = window.__SHELL__;
    const picked = await S.core.invoke('pick_file', { kind: 'image' });
    const nothing = await S.core.invoke('save_settings', { settings: { n: 50 } });
    let failed = null;
    try {
      await S.core.invoke('import_theme');
    } catch (err) {
      failed = [err instanceof Error, err.message];
    }
    let unknown = null;
    try {
      await S.core.invoke('no_such_command');
    } catch (err) {
      unknown = err.message;
    }
    return { picked, nothing, failed, unknown };
  });
  assert.deepEqual(out, {
    picked: '/x/a.png',
    nothing: null,
    failed: [true, 'invalid args `kind`'],
    unknown: 'command no_such_command not found',
  });
  const calls = await p.calls();
  assert.deepEqual(
    calls.map((c) => [c.cmd, c.args]),
    [
      ['pick_file', { kind: 'image' }],
      ['save_settings', { settings: { n: 50 } }],
      ['import_theme', {}],
      ['no_such_command', {}],
    ],
  );
  const ids = calls.map((c) => c.id);
  assert.deepEqual(ids, [...ids].sort((a, b) => a - b));
  assert.equal(new Set(ids).size, ids.length);
  await p.close();
});

test('window operations map to the built-in commands', async () => {
  const p = await open({ replies: { 'window.inner_size': { result: { width: 768, height: 856 } } } });
  const out = await p.page.evaluate(async () => {
    const S = window.__SHELL__;
    const w = S.window.current();
    await w.show();
    await w.hide();
    await w.close();
    await w.minimize();
    await w.setFocus();
    await w.setSize(new S.window.LogicalSize(442, 492));
    await w.setPosition(new S.window.LogicalPosition(10, -20));
    await w.setAlwaysOnTop(1);
    await w.startDragging();
    await w.startResizeDragging('South');
    return { size: await w.innerSize(), scale: await w.scaleFactor(), same: S.window.current() === w };
  });
  assert.deepEqual(out, { size: { width: 768, height: 856 }, scale: 1, same: true });
  assert.deepEqual(
    (await p.calls()).map((c) => [c.cmd, c.args]),
    [
      ['window.show', {}],
      ['window.hide', {}],
      ['window.close', {}],
      ['window.minimize', {}],
      ['window.set_focus', {}],
      ['window.set_size', { width: 442, height: 492 }],
      ['window.set_position', { x: 10, y: -20 }],
      ['window.set_always_on_top', { value: true }],
      ['window.start_dragging', {}],
      ['window.start_resize_dragging', { direction: 'South' }],
      ['window.inner_size', {}],
      ['window.scale_factor', {}],
    ],
  );
  await p.close();
});

test('toAssetUrl percent-encodes the whole path onto the asset base', async () => {
  const p = await open();
  const urls = await p.page.evaluate(() =>
    ['/home/me/My Pics/a#1?.png', 'C:\\x\\y.png', '/a/"quoted")/b'].map((x) => window.__SHELL__.core.toAssetUrl(x)),
  );
  assert.deepEqual(urls, [
    h.fileUrl('/home/me/My Pics/a#1?.png'),
    h.fileUrl('C:\\x\\y.png'),
    h.fileUrl('/a/"quoted")/b'),
  ]);
  assert.match(urls[0], /\/__file__\/%2Fhome%2Fme%2FMy%20Pics%2Fa%231%3F\.png$/);
  await p.close();
});

test('events: this window or all windows only; once; unlisten; emit reaches every page', async () => {
  const p = await open({ label: 'notify' });
  await p.page.evaluate(async () => {
    const S = window.__SHELL__;
    window.got = [];
    const w = S.window.current();
    await w.listen('notify-payload', (x) => window.got.push(['win', x]));
    await S.event.once('posedit-done', (x) => window.got.push(['once', x]));
    window.off = await S.event.listen('tick', (x) => window.got.push(['tick', x]));
    await w.onResized((x) => window.got.push(['resized', x]));
    await S.event.listen('boom', () => {
      throw new Error('handler failure');
    });
    await S.event.listen('boom', (x) => window.got.push(['after-throw', x]));
  });
  await p.fire('notify-payload', '{"name":"a"}', 'notify');
  await p.fire('notify-payload', '{"name":"b"}', 'settings'); // another window's
  await p.fire('notify-payload', '{"name":"c"}', null);
  await p.fire('posedit-done', { posX: 0.1 });
  await p.fire('posedit-done', { posX: 0.2 });
  await p.fire('tick', 1);
  await p.page.evaluate(() => window.off());
  await p.fire('tick', 2);
  await p.fire('window-resized', { width: 800, height: 600 }, 'notify');
  await p.fire('window-resized', { width: 1, height: 1 }, 'posedit');
  await p.fire('boom', 7);
  await p.page.evaluate(() => window.__SHELL__.event.emit('posedit-done', { back: true }));
  await p.page.waitForFunction(() => window.got.length >= 6);
  await p.page.waitForTimeout(50);
  assert.deepEqual(await p.page.evaluate(() => window.got), [
    ['win', '{"name":"a"}'],
    ['win', '{"name":"c"}'],
    ['once', { posX: 0.1 }],
    ['tick', 1],
    ['resized', { width: 800, height: 600 }],
    ['after-throw', 7],
  ]);
  const cmds = (await p.calls()).map((c) => [c.cmd, c.args]);
  assert.deepEqual(
    cmds.filter(([c]) => c.startsWith('event.')),
    [
      ['event.listen', { event: 'notify-payload' }],
      ['event.listen', { event: 'posedit-done' }],
      ['event.listen', { event: 'tick' }],
      ['event.listen', { event: 'window-resized' }],
      ['event.listen', { event: 'boom' }],
      ['event.listen', { event: 'boom' }],
      ['event.unlisten', { event: 'posedit-done' }],
      ['event.unlisten', { event: 'tick' }],
      ['event.emit', { event: 'posedit-done', payload: { back: true } }],
    ],
  );
  await p.close();
});

test('an event that arrives while listen is still pending is not lost', async () => {
  const p = await open({ hold: ['event.listen'] });
  await p.page.evaluate(() => {
    window.got = [];
    window.ready = window.__SHELL__.event.listen('notify-payload', (x) => window.got.push(x));
  });
  await p.fire('notify-payload', 'early');
  await p.page.waitForFunction(() => window.got.length === 1);
  await p.release();
  await p.page.evaluate(() => window.ready);
  assert.deepEqual(await p.page.evaluate(() => window.got), ['early']);
  await p.close();
});

test('a refused listen rejects and leaves no handler behind', async () => {
  const p = await open({ replies: { 'event.listen': { error: 'not allowed' } } });
  const out = await p.page.evaluate(async () => {
    window.got = [];
    try {
      await window.__SHELL__.event.listen('x', (v) => window.got.push(v));
      return 'resolved';
    } catch (err) {
      return err.message;
    }
  });
  assert.equal(out, 'not allowed');
  await p.fire('x', 1);
  await p.page.waitForTimeout(50);
  assert.deepEqual(await p.page.evaluate(() => window.got), []);
  await p.close();
});
