// index.html and main.js: the page document, view routing, no dragging, and
// the settings store's saves in order through the real facade.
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

test('the view query picks the view; anything else starts the home view', async () => {
  const cases = [
    ['', ['initSettings']],
    ['?view=', ['initSettings']],
    ['?view=settings', ['initSettings']],
    ['?view=notify', ['initNotify']],
    ['?view=posedit', ['initPosEdit']],
    ['?view=NOTIFY', ['initSettings']],
    ['?view=constructor', ['initSettings']],
    ['?view=notify&view=posedit', ['initNotify']],
    ['?x=1&view=posedit', ['initPosEdit']],
  ];
  for (const [query, want] of cases) {
    const p = await h.openPage({ query, routes: STUB_VIEWS });
    assert.deepEqual(await p.page.evaluate(() => window.__startedViews), want, query || '(no query)');
    assert.deepEqual(p.errors, []);
    await p.close();
  }
});

test('the page document', async () => {
  const p = await h.openPage({ view: 'settings', routes: STUB_VIEWS });
  const doc = await p.page.evaluate(() => ({
    lang: document.documentElement.lang,
    charset: document.characterSet,
    cache: document.querySelector('meta[http-equiv="Cache-Control"]')?.content,
    viewport: document.querySelector('meta[name="viewport"]')?.content,
    sheet: document.querySelector('link[rel="stylesheet"]')?.getAttribute('href'),
    title: document.title,
    body: [...document.body.children].map((e) => `${e.tagName}#${e.id}${e.type ? ':' + e.type : ''}`),
    empty: ['app', 'modal'].map((id) => document.getElementById(id).childNodes.length),
    script: document.querySelector('script')?.getAttribute('src'),
    inline: [...document.scripts].filter((s) => !s.src).length,
  }));
  assert.deepEqual(doc, {
    lang: 'ko',
    charset: 'UTF-8',
    cache: 'no-store',
    viewport: 'width=device-width, initial-scale=1.0',
    sheet: 'styles.css',
    title: 'CHIMELO',
    body: ['DIV#app', 'DIV#modal', 'SCRIPT#:module'],
    empty: [0, 0],
    script: '/main.js',
    inline: 0,
  });
  await p.close();
});

test('no element of the page can be dragged', async () => {
  const p = await h.openPage({ view: 'notify', routes: STUB_VIEWS });
  const started = await p.page.evaluate(() => {
    document.getElementById('app').innerHTML =
      '<div class="toast"><img class="toast-img" src="memo-bg.png"><span class="toast-pill">hi</span></div>' +
      '<a id="link" href="#">link</a>';
    return ['img', '.toast-pill', '#link', '.toast'].map((sel) =>
      document
        .querySelector(sel)
        .dispatchEvent(new DragEvent('dragstart', { bubbles: true, cancelable: true })),
    );
  });
  assert.deepEqual(started, [false, false, false, false]);

  // A real mouse drag over the image starts no drag either.
  await p.page.evaluate(() => {
    window.drags = 0;
    document.addEventListener('drag', () => window.drags++, true);
  });
  const box = await p.page.locator('img').boundingBox();
  await p.page.mouse.move(box.x + 5, box.y + 5);
  await p.page.mouse.down();
  await p.page.mouse.move(box.x + 60, box.y + 60, { steps: 8 });
  await p.page.mouse.up();
  assert.equal(await p.page.evaluate(() => window.drags), 0);
  await p.close();
});

test('quick saves reach the transport in the order made, each with the whole object', async () => {
  // Replies held: the second save leaves before the first is answered.
  const p = await h.openPage({ view: 'settings', routes: STUB_VIEWS, hold: ['save_settings'] });
  await p.page.evaluate(async () => {
    const store = await import('/state/settings.js');
    await store.loadSettings();
    store.settings.theme = 'berry';
    store.persist();
    store.settings.reminders.splice(0, 1);
    store.settings.theme = 'soda';
    store.persist();
    store.settings.uiSize = 'l';
    store.persist();
  });
  const saves = await p.callsOf('save_settings');
  assert.deepEqual(
    saves.map((c) => [c.args.settings.theme, c.args.settings.uiSize, c.args.settings.reminders.length]),
    [
      ['berry', 's', 3],
      ['soda', 's', 2],
      ['soda', 'l', 2],
    ],
  );
  assert.deepEqual(Object.keys(saves[0].args), ['settings']);
  assert.equal(Object.keys(saves[0].args.settings).length, 22);
  assert.ok(saves[0].id < saves[1].id && saves[1].id < saves[2].id);
  await p.release();
  await p.close();
});

test('a failed save is dropped quietly', async () => {
  const p = await h.openPage({
    view: 'settings',
    routes: STUB_VIEWS,
    replies: { save_settings: { error: 'cannot write' } },
  });
  await p.page.evaluate(async () => {
    const store = await import('/state/settings.js');
    await store.loadSettings();
    store.persist();
  });
  await p.waitForCall('save_settings');
  await p.page.waitForTimeout(50);
  assert.deepEqual(p.errors, []);
  await p.close();
});
