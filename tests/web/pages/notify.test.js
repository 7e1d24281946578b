// The pop-up page over the fake shell, with Playwright's clock paused so every
// timer (close timer, exit effect, safety reveal, late layouts, and the fake
// transport's replies) runs only when the test advances time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, settingsWith } from '../harness/browser.js';
import { imageFolder, png, routeBuiltinImage } from './toast-images.js';

const T0 = 1_700_000_000_000;
// The hide waits for an empty frame, and the close timer and the sound for the
// first frame on screen: two animation frames of the paused clock.
const EMPTY_FRAME_MS = 40;
const FIRST_FRAME_MS = 40;

let h;
let imgs;
before(async () => {
  h = await startHarness();
  imgs = imageFolder({ 'wide.png': [400, 300], 'square.png': [100, 100] });
});
after(async () => {
  await h.close();
  imgs.remove();
});

function overrideScreen(values) {
  for (const [key, value] of Object.entries(values)) {
    Object.defineProperty(Screen.prototype, key, { get: () => value, configurable: true });
  }
}

// The page never sounds by itself (the shell plays every sound): any use of Web Audio is
// recorded, to be caught.
function stubAudio() {
  window.__webAudio = 0;
  window.AudioContext = function FakeContext() {
    window.__webAudio += 1;
    throw new Error('no Web Audio here');
  };
}

async function openNotify(opts = {}) {
  const globals = { ...('payload' in opts ? { __PAYLOAD__: opts.payload } : {}), ...(opts.globals ?? {}) };
  const p = await h.openPage({
    view: 'notify',
    waitFor: null,
    globals,
    settings: opts.settings,
    replies: opts.replies,
    hold: opts.hold,
    reducedMotion: opts.reducedMotion,
    viewport: { width: 340, height: 340 },
  });
  await routeBuiltinImage(p.page);
  if (opts.beforeLoad) await opts.beforeLoad(p.page);
  await p.page.addInitScript(overrideScreen, opts.screen ?? { availLeft: 0, availTop: 0, availWidth: 1000, availHeight: 800 });
  await p.page.addInitScript(stubAudio);
  await p.page.clock.install({ time: T0 });
  await p.page.clock.pauseAt(T0 + 1000);
  await p.page.goto(`${h.url}/index.html?view=notify`, { waitUntil: opts.beforeLoad ? 'domcontentloaded' : 'load' });
  const page = p.page;
  return Object.assign(p, {
    run: (ms) => page.clock.runFor(ms),
    // Advances the clock in small steps until the page has sent `cmd` n times:
    // the settings, the image and the window's answers all come in between.
    until: async (cmd, n = 1, maxMs = 5000) => {
      for (let spent = 0; spent <= maxMs; spent += 5) {
        if ((await page.evaluate((c) => window.__FAKE__.count(c), cmd)) >= n) return spent;
        await page.clock.runFor(5);
      }
      throw new Error(`no ${cmd} (x${n}) within ${maxMs} ms`);
    },
    count: (cmd) => page.evaluate((c) => window.__FAKE__.count(c), cmd),
    windowCalls: async () => (await p.calls()).filter((c) => c.cmd.startsWith('window.')).map((c) => [c.cmd, c.args]),
    state: () =>
      page.evaluate(() => {
        const root = document.querySelector('.toast');
        const pill = document.querySelector('.toast-pill');
        return {
          visible: document.getElementById('app').style.visibility,
          classes: root ? [...root.classList].sort() : null,
          left: root?.style.left,
          top: root?.style.top,
          width: root?.style.width,
          height: root?.style.height,
          transform: root?.style.transform,
          pill: pill ? pill.textContent : null,
          overlay: document.body.classList.contains('overlay'),
        };
      }),
    // What sounded, in order: the shell's sound calls, and any Web Audio the page used.
    sound: () =>
      page.evaluate(() => [
        ...window.__FAKE__.calls
          .filter((c) => c.cmd.startsWith('sound.'))
          .map((c) => (c.args && Object.keys(c.args).length ? [c.cmd, c.args] : [c.cmd])),
        ...Array(window.__webAudio).fill(['web audio']),
      ]),
  });
}

const wide = (extra = {}) => ({ name: 'Water', message: 'Drink', imagePath: imgs.path('wide.png'), ...extra });

// The window operations in the order sent, as "cmd" or "cmd WxH" / "cmd x,y".
async function windowOps(p, from = 0) {
  return (await p.calls()).slice(from).filter((c) => c.cmd.startsWith('window.')).map((c) => {
    if (c.cmd === 'window.set_size') return `size ${c.args.width}x${c.args.height}`;
    if (c.cmd === 'window.set_position') return `position ${c.args.x},${c.args.y}`;
    return c.cmd.slice('window.'.length);
  });
}

test('plain toast: sized to toast and pill, placed on the moved work area, then shown', async () => {
  const area = { availLeft: 100, availTop: 50, availWidth: 800, availHeight: 600 };
  const cases = [
    // [extra keys, set_size, set_position, root left/top]
    [{}, [267, 200], [367, 250], ['0px', '0px']],
    // posX 0: the toast's centre would be left of the area; the window starts at its edge
    [{ posX: 0, posY: 0 }, [267, 200], [100, 50], ['0px', '0px']],
    [{ posX: 1, posY: 1 }, [267, 200], [633, 450], ['0px', '0px']],
    // a pill 30 high on the top edge sticks out 15 above: the window grows, the toast moves down
    [{ msgY: 0, textW: 80, textH: 30, posX: 0.25, posY: 0.5 }, [267, 215], [167, 235], ['0px', '15px']],
    // toastW set, toastH automatic: 300 x 200
    [{ toastW: 300 }, [300, 200], [350, 250], ['0px', '0px']],
    // sizes from a hand-edited file that are not numbers count as automatic
    [{ toastW: 'wide', toastH: null, textW: 'x', posX: 'left' }, [267, 200], [367, 250], ['0px', '0px']],
    // the built-in picture (1500 x 1500) without a pill
    [{ imagePath: '', message: '', name: '' }, [200, 200], [400, 250], ['0px', '0px']],
  ];
  for (const [extra, size, pos, offset] of cases) {
    const p = await openNotify({ payload: wide(extra), screen: area });
    await p.until('window.show');
    // One size, one place, then the show: the window never appears elsewhere or smaller.
    assert.deepEqual(await windowOps(p), [`size ${size[0]}x${size[1]}`, `position ${pos[0]},${pos[1]}`, 'show'], JSON.stringify(extra));
    const s = await p.state();
    assert.deepEqual([s.left, s.top], offset, JSON.stringify(extra));
    assert.equal(s.visible, 'visible');
    assert.deepEqual(p.errors, []);
    await p.close();
  }
});

test('plain toast: the work area position counts as 0 where the page cannot read it', async () => {
  const p = await openNotify({
    payload: wide({ posX: 0.5, posY: 0.5 }),
    screen: { availLeft: undefined, availTop: undefined, availWidth: 800, availHeight: 600 },
  });
  await p.until('window.set_position');
  assert.deepEqual((await p.callsOf('window.set_position'))[0].args, { x: 267, y: 200 });
  await p.close();
});

test('plain toast: position waits for the size, and the show for both', async () => {
  const p = await openNotify({ payload: wide(), hold: ['window.set_size'] });
  await p.until('window.set_size');
  await p.run(100);
  assert.equal(await p.count('window.set_position'), 0);
  assert.equal(await p.count('window.show'), 0);
  await p.release();
  await p.until('window.show');
  assert.deepEqual(await windowOps(p), ['size 267x200', 'position 367,300', 'show']);
  const s = await p.state();
  assert.equal(s.visible, 'visible');
  assert.deepEqual(s.classes, ['anim-in', 'fx-chimelo', 'toast']);
  await p.close();
});

test('plain toast: shown 600 ms after its size is asked for when the window never answers', async () => {
  const p = await openNotify({ payload: wide({ toastAnim: 'pop' }), hold: ['window.set'] });
  await p.until('window.set_size');
  await p.run(590);
  assert.equal(await p.count('window.show'), 0);
  assert.deepEqual((await p.state()).classes, ['toast']);
  await p.until('window.show', 1, 20);
  const s = await p.state();
  assert.equal(s.visible, 'visible');
  assert.deepEqual(s.classes, ['anim-in', 'fx-pop', 'toast']);
  await p.close();
});

test('whole before shown: the image and the body font first, each waited for at most 1.5 s', async () => {
  // An image whose answer the test holds back until `answer()`.
  const slow = () => {
    let answer;
    const answered = new Promise((resolve) => {
      answer = resolve;
    });
    const route = (page) =>
      page.route((url) => url.pathname.endsWith('slow.png'), async (r) => {
        await answered;
        await r.fulfill({ status: 200, contentType: 'image/png', body: png(300, 300) }).catch(() => {});
      });
    return { answer: () => answer(), route };
  };
  const cases = [
    // [what is late, released after ms (null: never), shown with the image]
    ['image', 200, true],
    ['image', null, false],
    ['settings', 300, true],
  ];
  for (const [late, after, withImage] of cases) {
    const image = late === 'image' ? slow() : null;
    const p = await openNotify({
      payload: wide(image ? { imagePath: `${imgs.dir}/slow.png` } : {}),
      hold: late === 'settings' ? ['get_settings'] : [],
      beforeLoad: image?.route,
    });
    if (after !== null) {
      await p.run(after - 10);
      assert.equal(await p.count('window.set_size'), 0, `${late}: nothing before it comes`);
      if (image) image.answer();
      else await p.release();
      const waited = await p.until('window.show', 1, 1000);
      assert.ok(waited < 1000, `${late}: shown soon after`);
    } else {
      await p.run(1400);
      assert.equal(await p.count('window.show'), 0, `${late}: still waiting at 1.4 s`);
      await p.until('window.show', 1, 700);
    }
    const natural = await p.page.evaluate(() => document.querySelector('.toast-img').naturalWidth);
    assert.equal(natural > 0, withImage, `${late} ${after}`);
    if (withImage) assert.deepEqual((await p.callsOf('window.set_size'))[0].args, late === 'image' ? { width: 200, height: 200 } : { width: 267, height: 200 });
    if (image) image.answer();
    await p.close();
  }
});

test('an image that cannot load: laid out at the default size, the whole pill inside the window', async () => {
  const cases = [
    // [extra keys, window size]
    [{}, [200, 200]],
    // a pill on the right edge sticks out: the window grows to hold all of it
    [{ msgX: 1, msgY: 0.5, textW: 80, textH: 30 }, [240, 200]],
  ];
  for (const [extra, size] of cases) {
    const p = await openNotify({ payload: wide({ imagePath: '/no/such/file.png', toastAnim: 'none', ...extra }) });
    await p.until('window.show');
    const [sized] = await p.callsOf('window.set_size');
    assert.deepEqual(sized.args, { width: size[0], height: size[1] }, JSON.stringify(extra));
    const s = await p.state();
    assert.equal(s.visible, 'visible');
    assert.equal(s.pill, 'Drink');
    const pill = await p.page.evaluate(() => {
      const r = document.querySelector('.toast-pill').getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    assert.ok(pill[0] >= 0 && pill[1] >= 0 && pill[2] <= size[0] && pill[3] <= size[1], `pill at ${pill}`);
    await p.close();
  }
});

test('dismissal: the content is emptied, and the window hidden after an empty frame', async () => {
  const p = await openNotify({ payload: wide({ durationSeconds: 1, toastAnim: 'none' }) });
  await p.until('window.show');
  await p.run(1000);
  assert.equal((await p.state()).visible, 'visible');
  // Step until the toast is emptied: the window is still up at that moment.
  for (let i = 0; i < 100 && (await p.state()).visible === 'visible'; i += 1) await p.run(1);
  assert.equal((await p.state()).visible, 'hidden');
  assert.equal(await p.count('window.hide'), 0);
  await p.run(EMPTY_FRAME_MS);
  assert.equal(await p.count('window.hide'), 1);
  await p.close();
});

test('a new reminder while one is up or leaving: hidden, re-fitted, then shown; no late hide', async () => {
  const cases = [
    // [ms after the first frame when the next reminder comes, click first]
    [500, false],
    // in the exit effect
    [100, true],
    // between the emptying and the hide of the first
    [190, true],
  ];
  for (const [at, click] of cases) {
    const p = await openNotify({ payload: wide({ durationSeconds: 0 }) });
    await p.until('window.show');
    await p.run(FIRST_FRAME_MS);
    if (click) await p.page.mouse.click(5, 5);
    await p.run(at);
    const from = (await p.calls()).length;
    await p.fire('notify-payload', { name: 'Next', imagePath: imgs.path('square.png'), posX: 0, posY: 0, durationSeconds: 0 });
    await p.until('window.show', 2);
    const label = `${at} ${click}`;
    // The window is taken down (once the old toast is emptied) before it changes size.
    assert.deepEqual(await windowOps(p, from), ['hide', 'size 200x200', 'position 0,0', 'show'], label);
    assert.equal((await p.state()).pill, 'Next');
    await p.run(10_000);
    assert.deepEqual((await windowOps(p, from)).slice(-1), ['show'], `${label}: nothing hides the new toast`);
    await p.close();
  }
});

test('a second reminder while the first is laid out: the first one never places or shows', async () => {
  const p = await openNotify({ payload: wide({ durationSeconds: 5 }), hold: ['window.set_size'] });
  await p.until('window.set_size');
  await p.fire('notify-payload', JSON.stringify({ name: 'Stretch', imagePath: imgs.path('square.png'), posX: 0, posY: 0, durationSeconds: 0 }));
  await p.until('window.set_size', 2);
  await p.page.evaluate(() => window.__FAKE__.unhold('window.set_size'));
  await p.release();
  await p.until('window.show');
  assert.deepEqual(await windowOps(p), ['size 267x200', 'size 200x200', 'position 0,0', 'show']);
  assert.equal((await p.state()).pill, 'Stretch');
  // The first reminder's 5 s close timer never ran: duration 0 stays up.
  await p.run(60_000);
  assert.equal(await p.count('window.hide'), 0);
  await p.close();
});

test('durations count from the first frame on screen; 0 stays; junk is 10 s', async () => {
  const cases = [
    // [durationSeconds, ms from the first frame while still shown, hidden by then]
    [3, 3000 + 180, true],
    ['abc', 10_000 + 180, true],
    [undefined, 10_000 + 180, true],
    [0, 3_600_000, false],
    // beyond what a timer can hold: clamped, so not hidden at once
    [1e10, 3_600_000, false],
  ];
  for (const [d, until, hides] of cases) {
    // The show takes 2 s to land (a busy machine): none of it counts.
    const p = await openNotify({ payload: wide({ durationSeconds: d }), hold: ['window.show'] });
    await p.until('window.show');
    await p.run(2000);
    await p.release();
    // The first frame lands within FIRST_FRAME_MS of the show, at a frame's phase that depends
    // on how far `until` ran: still up just before `until` after the show, gone a frame after.
    await p.run(until - 1);
    assert.equal(await p.count('window.hide'), 0, `shown before ${until} ms with ${d}`);
    await p.run(1 + FIRST_FRAME_MS + EMPTY_FRAME_MS);
    assert.equal(await p.count('window.hide'), hides ? 1 : 0, `duration ${d}`);
    await p.close();
  }
});

test('clicks: one dismissal for many clicks, and the close timer after a click does nothing', async () => {
  const p = await openNotify({ payload: wide({ durationSeconds: 2 }) });
  await p.until('window.show');
  await p.run(FIRST_FRAME_MS);
  await p.page.mouse.click(5, 5);
  await p.page.mouse.click(50, 50);
  const s = await p.state();
  assert.deepEqual(s.classes, ['anim-out', 'fx-chimelo', 'toast']);
  await p.run(179);
  assert.equal(await p.count('window.hide'), 0);
  await p.run(1 + EMPTY_FRAME_MS);
  assert.equal(await p.count('window.hide'), 1);
  await p.page.mouse.click(5, 5);
  await p.run(5000);
  assert.equal(await p.count('window.hide'), 1);
  await p.close();
});

test('effects: classes and exit timing by effect and reduced motion', async () => {
  const cases = [
    // [toastAnim, reduced motion, classes when shown, hide delay after a click]
    ['chimelo', 'no-preference', ['anim-in', 'fx-chimelo', 'toast'], 180],
    [undefined, 'no-preference', ['anim-in', 'fx-chimelo', 'toast'], 180],
    ['', 'no-preference', ['anim-in', 'fx-chimelo', 'toast'], 180],
    ['pop', 'no-preference', ['anim-in', 'fx-pop', 'toast'], 180],
    // unknown to the style sheet: no visible effect, but the exit still waits
    ['spin', 'no-preference', ['anim-in', 'fx-spin', 'toast'], 180],
    ['none', 'no-preference', ['toast'], 0],
    ['pop', 'reduce', ['toast'], 0],
  ];
  for (const [anim, motion, classes, delay] of cases) {
    const p = await openNotify({ payload: wide({ toastAnim: anim, durationSeconds: 0 }), reducedMotion: motion });
    await p.until('window.show');
    await p.run(FIRST_FRAME_MS);
    assert.deepEqual((await p.state()).classes, classes, `${anim} ${motion}`);
    await p.page.mouse.click(5, 5);
    if (delay > 0) {
      await p.run(delay - 1);
      assert.equal(await p.count('window.hide'), 0, `${anim} ${motion} waits`);
      await p.run(1);
    }
    await p.run(EMPTY_FRAME_MS);
    assert.equal(await p.count('window.hide'), 1, `${anim} ${motion} hides`);
    if (delay === 0) assert.deepEqual((await p.state()).classes, ['toast']);
    await p.close();
  }
});

test('dimmed: the window covers the monitor native names, the toast centred on posX, posY of its work area', async () => {
  // A 40 px panel on top: the work area starts 40 px below the monitor's top.
  const monitor = { x: -1920, y: 100, width: 1920, height: 1080, work: { x: -1920, y: 140, width: 1920, height: 1040 } };
  const cases = [
    // [extra keys, monitor told before the first toast or before a later one, width, height, left, top]
    [{ dim: true }, 'first', '240px', '240px', '960px', '560px'],
    [{ dim: true, posX: 0.12, posY: 0.88, imagePath: imgs.path('wide.png') }, 'later', '320px', '240px', '230px', '955px'],
    // an image that cannot load: laid out at the default size all the same
    [{ dim: true, imagePath: '/no/such/file.png' }, 'first', '240px', '240px', '960px', '560px'],
  ];
  for (const [extra, when, width, height, left, top] of cases) {
    const p = await openNotify({
      payload: when === 'first' ? { name: 'Dim', ...extra } : { name: 'Before', durationSeconds: 0 },
    });
    let start = 0;
    // Native tells the monitor right after it builds the window; the paused clock holds the
    // first toast's layout until then.
    if (when === 'first') await p.fire('notify-monitor', JSON.stringify(monitor));
    if (when === 'later') {
      await p.until('window.show');
      start = (await p.calls()).length;
      await p.fire('notify-monitor', JSON.stringify(monitor));
      await p.fire('notify-payload', { name: 'Dim', ...extra });
      await p.until('window.show', 2);
    } else {
      await p.until('window.show');
    }
    await p.run(FIRST_FRAME_MS);
    const s = await p.state();
    assert.deepEqual(
      [s.overlay, s.visible, s.width, s.height, s.left, s.top, s.transform],
      [true, 'visible', width, height, left, top, 'translate(-50%, -50%)'],
      JSON.stringify(extra),
    );
    assert.deepEqual(s.classes, ['anim-in', 'fx-chimelo', 'toast']);
    assert.equal(await p.page.locator('.overlay-dim > .toast').count(), 1);
    const ops = (await windowOps(p, start)).filter((op) => op !== 'hide');
    assert.deepEqual(ops, ['size 1920x1080', 'position -1920,100', 'show'], JSON.stringify(extra));
    await p.close();
  }
});

test('dimmed: with panels on top and at the bottom, the toast sits where the layout editor showed it', async () => {
  // The monitor is 1280 x 800; panels take 40 px on top and 30 px at the bottom. The layout
  // editor covers the work area, so a place is a fraction of it, on screen
  // (work.x + posX * work.width, work.y + posY * work.height).
  const work = { x: 0, y: 40, width: 1280, height: 730 };
  const monitors = [
    ['monitor at the origin', { x: 0, y: 0, width: 1280, height: 800, work }],
    ['monitor below another', { x: 0, y: 900, width: 1280, height: 800, work: { ...work, y: 940 } }],
  ];
  const cases = [
    // [posX, posY, centre on screen relative to the monitor's top left]
    [0.5, 0, [640, 40]],
    [0.5, 0.25, [640, 223]],
    [0.3, 0.5, [384, 405]],
    [0.5, 0.75, [640, 588]],
    [0.88, 1, [1126, 770]],
  ];
  for (const [label, monitor] of monitors) {
    const p = await openNotify({ payload: { name: 'Before', durationSeconds: 0 } });
    await p.until('window.show');
    await p.fire('notify-monitor', JSON.stringify(monitor));
    let shows = 1;
    for (const [posX, posY, centre] of cases) {
      // No entry effect, which moves and scales the toast for a moment.
      await p.fire('notify-payload', { name: 'Dim', dim: true, durationSeconds: 0, toastAnim: 'none', posX, posY });
      shows += 1;
      await p.until('window.show', shows);
      await p.run(FIRST_FRAME_MS);
      // The backdrop fills the window, which covers the whole monitor: page pixels are the
      // monitor's.
      const box = await p.page.evaluate(() => {
        const r = document.querySelector('.overlay-dim > .toast').getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
      });
      assert.deepEqual(box, centre, `${label}, posX ${posX}, posY ${posY}`);
    }
    const ops = (await windowOps(p)).filter((op) => op.startsWith('position'));
    assert.equal(ops.at(-1), `position ${monitor.x},${monitor.y}`, label);
    await p.close();
  }
});

test('plain toast: placed in the work area of the monitor native names, not the page\'s own screen', async () => {
  // The page's own screen is the left monitor; the reminder's monitor is the right one.
  const screen = { availLeft: 0, availTop: 0, availWidth: 1280, availHeight: 800 };
  const right = { x: 1280, y: 0, width: 1280, height: 800, work: { x: 1280, y: 40, width: 1280, height: 760 } };
  const cases = [
    // [monitor message, set_position]
    [right, [1787, 320]],
    // a message without a usable work area, or none at all: the page's own screen
    [{ ...right, work: { x: 1280, y: 40, width: 'wide', height: 760 } }, [507, 300]],
    [{ x: 1280, y: 0, width: 1280, height: 800 }, [507, 300]],
    [null, [507, 300]],
  ];
  for (const [monitor, pos] of cases) {
    const p = await openNotify({ payload: wide(), screen });
    if (monitor) await p.fire('notify-monitor', JSON.stringify(monitor));
    await p.until('window.show');
    assert.deepEqual(await windowOps(p), ['size 267x200', `position ${pos[0]},${pos[1]}`, 'show'], JSON.stringify(monitor));
    await p.close();
  }
});

test('prepared: laid out in the hidden window, and only shown when the same reminder is asked for', async () => {
  const rem = wide({ durationSeconds: 3 });
  const p = await openNotify({ payload: rem, globals: { __NOTIFY_PREPARE__: true } });
  await p.until('window.set_position');
  await p.run(30_000);
  assert.deepEqual(await windowOps(p), ['size 267x200', 'position 367,300']);
  assert.deepEqual(await p.sound(), []);
  const from = (await p.calls()).length;
  // The same reminder, in the event's text form: revealed as it stands, with its sound.
  await p.fire('notify-payload', JSON.stringify(rem));
  await p.until('window.show');
  await p.run(FIRST_FRAME_MS);
  assert.deepEqual(await windowOps(p, from), ['show']);
  assert.deepEqual(await p.sound(), [['sound.beep']]);
  await p.run(3000 + 180 + EMPTY_FRAME_MS);
  assert.equal(await p.count('window.hide'), 1);

  // Prepared again after that, but another reminder comes: that one is drawn.
  await p.fire('notify-prepare', JSON.stringify(rem));
  await p.until('window.set_position', 2);
  await p.fire('notify-payload', { name: 'Other', imagePath: imgs.path('square.png'), durationSeconds: 0 });
  await p.until('window.show', 2);
  assert.equal((await p.state()).pill, 'Other');
  assert.deepEqual((await p.callsOf('window.set_size')).at(-1).args, { width: 200, height: 200 });

  // While a toast is up, a preparation leaves it alone.
  const up = (await p.calls()).length;
  await p.fire('notify-prepare', JSON.stringify(rem));
  await p.run(1000);
  assert.deepEqual(await windowOps(p, up), []);
  assert.equal((await p.state()).pill, 'Other');
  await p.close();
});

test('prepared: laid out again when its monitor changed before it was due', async () => {
  const rem = wide({ durationSeconds: 0 });
  const left = { x: 0, y: 0, width: 1280, height: 800, work: { x: 0, y: 0, width: 1280, height: 800 } };
  const right = { x: 1280, y: 0, width: 1280, height: 800, work: { x: 1280, y: 0, width: 1280, height: 800 } };
  const cases = [
    // [monitor when due, window operations when due]
    [left, ['show']],
    [right, ['size 267x200', 'position 1787,300', 'show']],
  ];
  for (const [due, ops] of cases) {
    const p = await openNotify({ payload: rem, globals: { __NOTIFY_PREPARE__: true } });
    await p.fire('notify-monitor', JSON.stringify(left));
    await p.until('window.set_position');
    assert.deepEqual(await windowOps(p), ['size 267x200', 'position 507,300']);
    const from = (await p.calls()).length;
    await p.fire('notify-monitor', JSON.stringify(due));
    await p.fire('notify-payload', JSON.stringify(rem));
    await p.until('window.show');
    assert.deepEqual(await windowOps(p, from), ops, JSON.stringify(due));
    await p.close();
  }
});

test('delivery: the number a reminder came with is confirmed once its toast is on screen', async () => {
  // Built to show it: the number comes with the payload.
  const p = await openNotify({ payload: wide({ durationSeconds: 0 }), globals: { __NOTIFY_DELIVERY__: 7 } });
  await p.until('window.show');
  await p.run(FIRST_FRAME_MS);
  const confirmed = async () => (await p.callsOf('notify_shown')).map((c) => c.args.delivery);
  assert.deepEqual(await confirmed(), [7]);
  // By event, each number just before its reminder: one replaced before it was on screen
  // confirms nothing, and a reminder sent without a number (a preview's page) neither.
  await p.fire('notify-delivery', 8);
  await p.fire('notify-payload', JSON.stringify(wide({ message: 'eight', durationSeconds: 0 })));
  await p.fire('notify-delivery', '9');
  await p.fire('notify-payload', JSON.stringify(wide({ message: 'nine', durationSeconds: 0 })));
  await p.until('window.show', 2);
  await p.run(FIRST_FRAME_MS);
  assert.equal((await p.state()).pill, 'nine');
  assert.deepEqual(await confirmed(), [7, 9]);
  await p.fire('notify-payload', JSON.stringify(wide({ message: 'ten', durationSeconds: 0 })));
  await p.until('window.show', 3);
  await p.run(FIRST_FRAME_MS);
  assert.deepEqual(await confirmed(), [7, 9]);
  await p.close();

  // Prepared: nothing is confirmed, and the page never closes its window itself (native
  // releases it); asked for with a number, it is revealed and confirmed.
  const rem = wide();
  const q = await openNotify({ payload: rem, globals: { __NOTIFY_PREPARE__: true } });
  await q.until('window.set_position');
  await q.run(60_000);
  assert.equal(await q.count('notify_shown'), 0);
  assert.equal(await q.count('window.close'), 0);
  await q.fire('notify-delivery', 3);
  await q.fire('notify-payload', JSON.stringify(rem));
  await q.until('window.show');
  await q.run(FIRST_FRAME_MS);
  assert.deepEqual((await q.callsOf('notify_shown')).map((c) => c.args), [{ delivery: 3 }]);
  await q.close();
});

test('payload forms: global object or text, event text or object; junk changes nothing', async () => {
  const asText = await openNotify({ payload: JSON.stringify(wide({ message: 'from text' })) });
  await asText.until('window.show');
  assert.equal((await asText.state()).pill, 'from text');
  await asText.close();

  const none = await openNotify({});
  await none.until('window.show');
  assert.equal((await none.state()).pill, null);
  assert.equal(await none.page.locator('.toast-img').getAttribute('src'), 'memo-bg.png');
  await none.close();

  const p = await openNotify({ payload: wide({ message: 'first', durationSeconds: 0 }), settings: settingsWith({ theme: 'soda' }) });
  await p.until('window.show');
  await p.page.waitForFunction(() => document.documentElement.dataset.theme === 'soda');
  let shows = 1;
  const shown = async (text) => {
    shows += 1;
    await p.until('window.show', shows);
    assert.equal((await p.state()).pill, text);
  };
  await p.fire('notify-payload', JSON.stringify({ name: 'n', message: 'second' }));
  await shown('second');
  await p.fire('notify-payload', { name: 'third name', message: '' });
  await shown('third name');
  for (const junk of ['{"broken', '[1,2]', '5', 'null', 42]) {
    await p.fire('notify-payload', junk);
    await p.run(100);
  }
  assert.equal(await p.count('window.show'), shows);
  await p.fire('notify-payload', { message: 'after junk' });
  await shown('after junk');
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('the pill shows the message, else the name; markup stays text', async () => {
  const p = await openNotify({ payload: { name: 'Name', message: '<b>bold</b> & co' } });
  await p.until('window.show');
  assert.equal(await p.page.locator('.toast-pill span').innerHTML(), '&lt;b&gt;bold&lt;/b&gt; &amp; co');
  assert.equal(await p.page.locator('.toast-pill b').count(), 0);
  await p.close();
});

test('sound: with the first frame on screen; off, the beep, the file, and the beep when the file fails', async () => {
  const file = '/home/user/종 소리 #1 100%.wav';
  const cases = [
    // (reminder keys, what the shell answers to sound.play, what sounds)
    [{ soundOn: false, soundPath: file }, null, []],
    [{ soundOn: true, soundPath: '' }, null, [['sound.beep']]],
    [{}, null, [['sound.beep']]],
    [{ soundOn: true, soundPath: file }, null, [['sound.play', { path: file }]]],
    [{ soundOn: true, soundPath: file }, { error: 'no decoder' }, [['sound.play', { path: file }], ['sound.beep']]],
  ];
  for (const [keys, answer, want] of cases) {
    const p = await openNotify({
      payload: wide(keys),
      hold: ['window.show'],
      replies: answer ? { 'sound.play': answer } : {},
    });
    await p.until('window.show');
    await p.run(500);
    assert.deepEqual(await p.sound(), [], 'nothing sounds before the toast is on screen');
    await p.release();
    await p.run(FIRST_FRAME_MS);
    // Wait for what should sound, then a little longer for anything extra.
    await p.page.waitForFunction(
      (n) => window.__FAKE__.calls.filter((c) => c.cmd.startsWith('sound.')).length >= n,
      want.length,
    );
    await p.run(50);
    await p.page.waitForTimeout(50);
    assert.deepEqual(await p.sound(), want, JSON.stringify([keys, answer]));
    await p.close();
  }
});
