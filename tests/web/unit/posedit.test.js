import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  makeWorkingCopy,
  parseInit,
  edgesFromPointer,
  moveToast,
  movePill,
  startToastResize,
  resizeToast,
  startPillResize,
  resizePill,
  positionOfCell,
  setToastWidth,
  setToastHeight,
  setPillSize,
  setLock,
  resetKeys,
  buildResult,
  panelValues,
  RESULT_KEYS,
} from '../../../src/views/posedit.js';

const W = 1000;
const H = 800;

test('working copy: unset layout keys get their starting values, the rest is kept', () => {
  const input = { name: 'Water', message: 'Drink', imagePath: '/x.png', toastW: 300, posY: 0.2, toastLock: false, custom: [1] };
  const w = makeWorkingCopy(input);
  assert.deepEqual(w, {
    name: 'Water', message: 'Drink', imagePath: '/x.png', toastW: 300, posY: 0.2, toastLock: false, custom: [1],
    posX: 0.5, msgX: 0.5, msgY: 0.5, msgScale: 1,
  });
  w.posX = 0.9;
  assert.equal(input.posX, undefined, 'the input is not changed');

  const empty = makeWorkingCopy(undefined);
  assert.deepEqual(empty, { posX: 0.5, posY: 0.5, msgX: 0.5, msgY: 0.5, msgScale: 1, toastLock: true });
  assert.deepEqual(makeWorkingCopy({ posX: null, toastLock: null, msgScale: null }), empty);

  // Hand-edited junk never turns into NaN later: sizes read as automatic.
  const junk = makeWorkingCopy({ toastW: 'big', textH: Number.NaN, posX: 'left', msgScale: 'x' });
  assert.deepEqual([junk.toastW, junk.textH, junk.posX, junk.msgScale], [null, null, 0.5, 1]);
});

test('parseInit takes objects and JSON text of objects, drops the rest', () => {
  const input = { reminder: { name: 'a' }, area: { x: 0 } };
  assert.deepEqual(parseInit(input), input);
  assert.deepEqual(parseInit(JSON.stringify(input)), input);
  for (const bad of ['{not json', '[1,2]', '"text"', '5', 'null', null, undefined, 7, [input]]) {
    assert.equal(parseInit(bad), null, String(bad));
  }
});

test('edges follow the pointer on the named sides, never closer than the minimum', () => {
  const box = { left: 100, top: 100, right: 300, bottom: 200 };
  const cases = [
    ['e', 400, 0, { right: 400 }],
    ['e', 50, 0, { right: 124 }],
    ['w', 50, 0, { left: 50 }],
    ['w', 290, 0, { left: 276 }],
    ['s', 0, 250, { bottom: 250 }],
    ['s', 0, 0, { bottom: 124 }],
    ['n', 0, 10, { top: 10 }],
    ['n', 0, 190, { top: 176 }],
    ['se', 350, 260, { right: 350, bottom: 260 }],
    ['nw', 120, 190, { left: 120, top: 176 }],
  ];
  for (const [dir, mx, my, moved] of cases) {
    assert.deepEqual(edgesFromPointer(box, dir, mx, my, 24), { ...box, ...moved }, `${dir} ${mx},${my}`);
  }
});

test('moving the toast and the pill: centres follow the pointer, clamped to 0..1', () => {
  const w = makeWorkingCopy({});
  moveToast(w, 250, 600, W, H);
  assert.deepEqual([w.posX, w.posY], [0.25, 0.75]);
  moveToast(w, -10, 900, W, H);
  assert.deepEqual([w.posX, w.posY], [0, 1]);

  // toast 200 x 100 centred at (500, 400): its box starts at (400, 350)
  const p = makeWorkingCopy({ posX: 0.5, posY: 0.5 });
  movePill(p, 450, 375, W, H, 200, 100);
  assert.deepEqual([p.msgX, p.msgY], [0.25, 0.25]);
  movePill(p, 900, 0, W, H, 200, 100);
  assert.deepEqual([p.msgX, p.msgY], [1, 0]);
});

test('a press on a toast handle fixes the automatic size; set sizes are kept', () => {
  const auto = makeWorkingCopy({ posX: 0.5, posY: 0.5 });
  const box = startToastResize(auto, 266.7, 200, W, H);
  assert.deepEqual([auto.toastW, auto.toastH], [267, 200]);
  assert.deepEqual(box, { left: 366.5, top: 300, right: 633.5, bottom: 500 });

  const set = makeWorkingCopy({ toastW: 100, posX: 0.1 });
  startToastResize(set, 266.7, 200, W, H);
  assert.deepEqual([set.toastW, set.toastH], [100, 200]);
});

test('resizing an unlocked toast: free sides, a 24 pixel minimum, the centre follows', () => {
  const w = makeWorkingCopy({ toastLock: false, toastW: 200, toastH: 100 });
  const start = startToastResize(w, 200, 100, W, H); // 400..600 x 350..450
  resizeToast(w, start, 'e', 700, 0, W, H, 400, 300);
  assert.deepEqual([w.toastW, w.toastH, w.posX, w.posY], [300, 100, 0.55, 0.5]);
  // dragged past the west edge: stops at 24, the west edge stays at 400
  resizeToast(w, start, 'e', 100, 0, W, H, 400, 300);
  assert.deepEqual([w.toastW, w.posX], [24, 0.412]);
  resizeToast(w, start, 'nw', 300, 250, W, H, 400, 300);
  assert.deepEqual([w.toastW, w.toastH], [300, 200]);
  assert.deepEqual([w.posX, w.posY], [0.45, 0.4375]);
});

test('resizing a locked toast keeps the aspect; the edge opposite the corner stays', () => {
  // natural 400 x 200: aspect 2
  const w = makeWorkingCopy({ toastW: 200, toastH: 100 });
  const start = startToastResize(w, 200, 100, W, H); // 400..600 x 350..450
  resizeToast(w, start, 'se', 700, 999, W, H, 400, 200);
  assert.deepEqual([w.toastW, w.toastH], [300, 150]);
  assert.deepEqual([w.posX * W, w.posY * H], [550, 425]); // top stays at 350

  resizeToast(w, start, 'ne', 700, 999, W, H, 400, 200);
  assert.deepEqual([w.toastW, w.toastH], [300, 150]);
  assert.deepEqual([w.posX * W, w.posY * H], [550, 375]); // bottom stays at 450

  // the width leads, so the height may go below the minimum for a wide image
  resizeToast(w, start, 'se', 0, 0, W, H, 400, 200);
  assert.deepEqual([w.toastW, w.toastH], [24, 12]);

  // natural size unknown: the start box's aspect
  const u = makeWorkingCopy({ toastW: 300, toastH: 100 });
  const s2 = startToastResize(u, 300, 100, W, H);
  resizeToast(u, s2, 'sw', 200, 0, W, H, 0, 0); // left 350 -> 200: width 450
  assert.deepEqual([u.toastW, u.toastH], [450, 150]);
});

test('pill handles: the press fixes the measured size, then the box follows the pointer', () => {
  // toast 200 x 100 centred at (500, 400), box from (400, 350); pill at its centre
  const w = makeWorkingCopy({});
  const start = startPillResize(w, 200, 100, W, H, { width: 83.4, height: 27.6 });
  assert.deepEqual([w.textW, w.textH], [83, 28]);
  assert.deepEqual(start.box, { left: 458.5, top: 386, right: 541.5, bottom: 414 });

  resizePill(w, start, 'se', 600, 430);
  assert.deepEqual([w.textW, w.textH], [142, 44]);
  assert.deepEqual([w.msgX, w.msgY], [0.64625, 0.58]);
  resizePill(w, start, 'nw', 999, 999);
  assert.deepEqual([w.textW, w.textH], [16, 16]);

  // a half-set pill takes both sides from the measurement
  const half = makeWorkingCopy({ textW: 50 });
  startPillResize(half, 200, 100, W, H, { width: 90, height: 30 });
  assert.deepEqual([half.textW, half.textH], [90, 30]);
  // a fully set pill keeps its size
  const set = makeWorkingCopy({ textW: 50, textH: 20 });
  startPillResize(set, 200, 100, W, H, { width: 90, height: 30 });
  assert.deepEqual([set.textW, set.textH], [50, 20]);
});

test('position cells: first letter vertical, second horizontal', () => {
  const cases = [
    ['tl', 0.12, 0.12],
    ['tr', 0.88, 0.12],
    ['mc', 0.5, 0.5],
    ['bl', 0.12, 0.88],
    ['br', 0.88, 0.88],
  ];
  for (const [cell, posX, posY] of cases) assert.deepEqual(positionOfCell(cell), { posX, posY }, cell);
});

test('typed toast sizes: positive whole numbers only, the lock follows the natural aspect', () => {
  const nat = { w: 400, h: 300 };
  const cases = [
    // [start, field, typed, changed, toastW, toastH]
    [{ toastLock: false, toastH: 80 }, 'w', '5', true, 5, 80],
    [{ toastLock: false, toastW: 90 }, 'w', '0', false, 90, undefined],
    [{ toastLock: false, toastW: 90 }, 'w', '', false, 90, undefined],
    [{ toastLock: false, toastW: 90 }, 'w', '-4', false, 90, undefined],
    [{ toastLock: false, toastW: 90 }, 'w', '120.7', true, 120, undefined],
    [{ toastLock: true }, 'w', '300', true, 300, 225],
    [{ toastLock: true }, 'h', '150', true, 200, 150],
    [{ toastLock: false, toastW: 10 }, 'h', '150', true, 10, 150],
  ];
  for (const [startKeys, field, typed, changed, tw, th] of cases) {
    const w = makeWorkingCopy(startKeys);
    const got = (field === 'w' ? setToastWidth : setToastHeight)(w, typed, nat);
    assert.deepEqual([got, w.toastW, w.toastH], [changed, tw, th], JSON.stringify([startKeys, field, typed]));
  }
  // locked but the image never loaded: only the typed side changes
  const w = makeWorkingCopy({ toastLock: true, toastH: 50 });
  setToastWidth(w, '300', { w: 0, h: 0 });
  assert.deepEqual([w.toastW, w.toastH], [300, 50]);
});

test('typed pill sizes and the lock box', () => {
  const w = makeWorkingCopy({ textW: 80 });
  setPillSize(w, 'textW', '');
  assert.equal(w.textW, null);
  setPillSize(w, 'textH', '40');
  assert.equal(w.textH, 40);
  setPillSize(w, 'textH', '0');
  assert.equal(w.textH, null);

  const nat = { w: 400, h: 300 };
  const cases = [
    [{ toastLock: false, toastW: 300, toastH: 10 }, true, nat, 225],
    [{ toastLock: false, toastW: 0, toastH: 10 }, true, nat, 10],
    [{ toastLock: false, toastH: 10 }, true, nat, 10],
    [{ toastLock: false, toastW: 300, toastH: 10 }, true, { w: 0, h: 0 }, 10],
    [{ toastLock: true, toastW: 300, toastH: 10 }, false, nat, 10],
  ];
  for (const [start, on, n, th] of cases) {
    const c = makeWorkingCopy(start);
    setLock(c, on, n);
    assert.deepEqual([c.toastLock, c.toastH], [on, th], JSON.stringify([start, on, n]));
  }
});

test('resets take toastDefaults first, then the built-in values, and touch only their keys', () => {
  const w = makeWorkingCopy({
    toastW: 300, toastH: 200, toastLock: false, textW: 90, textH: 30, msgScale: 1.6, msgX: 0.1, msgY: 0.9,
    posX: 0.12, posY: 0.88, msgBg: 'black', msgBgOpacity: 0.3, msgAlign: 'tl',
  });
  resetKeys(w, 'text', { msgScale: 1.2 });
  assert.deepEqual([w.textW, w.textH, w.msgScale, w.msgX, w.msgY], [null, null, 1.2, 0.5, 0.5]);
  assert.deepEqual([w.toastW, w.posX, w.msgBg, w.msgBgOpacity, w.msgAlign], [300, 0.12, 'black', 0.3, 'tl']);

  resetKeys(w, 'toast', { toastW: 320, toastH: null, toastLock: false });
  assert.deepEqual([w.toastW, w.toastH, w.toastLock], [320, null, false]);
  resetKeys(w, 'toast', null);
  assert.deepEqual([w.toastW, w.toastH, w.toastLock], [null, null, true]);
  // a theme with junk sizes resets to automatic, not to the junk
  resetKeys(w, 'toast', { toastW: 'wide' });
  assert.equal(w.toastW, null);

  resetKeys(w, 'pos', { posY: 0.3 });
  assert.deepEqual([w.posX, w.posY], [0.5, 0.3]);
});

test('the result: 16 keys in order, sizes null when automatic, absent keys left out', () => {
  const full = makeWorkingCopy({
    name: 'n', imagePath: '/p.png', toastAnim: 'pop', toastW: 300, toastLock: 1, textH: 20,
    msgBg: 'custom', msgBgColor: null, msgBgOpacity: 0.4, msgAlign: 'br', dim: 0, message: 'Hi',
  });
  const result = buildResult(full);
  assert.deepEqual(Object.keys(result), RESULT_KEYS);
  assert.equal(
    JSON.stringify(result),
    '{"posX":0.5,"posY":0.5,"toastW":300,"toastH":null,"toastLock":true,"msgX":0.5,"msgY":0.5,' +
      '"textW":null,"textH":20,"msgScale":1,"msgBg":"custom","msgBgColor":null,"msgBgOpacity":0.4,' +
      '"msgAlign":"br","dim":false,"message":"Hi"}',
  );

  const bare = buildResult(makeWorkingCopy({ name: 'only a name' }));
  assert.deepEqual(Object.keys(bare), [
    'posX', 'posY', 'toastW', 'toastH', 'toastLock', 'msgX', 'msgY', 'textW', 'textH', 'msgScale', 'dim',
  ]);
  assert.equal(bare.toastLock, true);
});

test('panel values: automatic sizes show the drawn size, unset fields show their fallbacks', () => {
  const auto = panelValues(makeWorkingCopy({}), 266.7, 200);
  assert.deepEqual(auto, {
    tw: 267, th: 200, textW: '', textH: '', lock: true, scale: 100, bg: 'white', color: '#ffb3c7',
    customOn: false, opacity: 100, align: 'mc', dim: false,
  });
  const set = panelValues(
    makeWorkingCopy({ toastW: 90, textW: 40, textH: 18, msgScale: 1.256, msgBg: 'custom', msgBgColor: '#123456', msgBgOpacity: 0.336, msgAlign: 'right', dim: true }),
    1,
    1,
  );
  assert.deepEqual(set, {
    tw: 90, th: 1, textW: 40, textH: 18, lock: true, scale: 126, bg: 'custom', color: '#123456',
    customOn: true, opacity: 34, align: 'mr', dim: true,
  });
});
