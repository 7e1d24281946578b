import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  AUTO_TARGET,
  BUILTIN_TOAST_DEFAULTS,
  defaultFor,
  computeToastSize,
  toastBBox,
  normAlign,
  stylePill,
} from '../../../src/theme/toast.js';

test('computeToastSize: automatic sides follow the image, set sides are kept', () => {
  const cases = [
    // [reminder, natural w, natural h, target, expected]
    [{}, 0, 0, undefined, { tw: 200, th: 200 }],
    [{}, 1500, 1500, undefined, { tw: 200, th: 200 }],
    [{}, 1500, 1500, 240, { tw: 240, th: 240 }],
    [{}, 400, 300, undefined, { tw: 267, th: 200 }],
    [{}, 300, 600, undefined, { tw: 200, th: 400 }],
    // halves round upwards: 401 * 200 / 400 = 200.5
    [{}, 401, 400, undefined, { tw: 201, th: 200 }],
    // each side on its own: a set width does not drag the height along
    [{ toastW: 300 }, 400, 300, undefined, { tw: 300, th: 200 }],
    [{ toastH: 100 }, 300, 600, undefined, { tw: 200, th: 100 }],
    [{ toastW: 123.4, toastH: 56 }, 400, 300, undefined, { tw: 123.4, th: 56 }],
    [{ toastW: null, toastH: null }, 400, 300, undefined, { tw: 267, th: 200 }],
    // only one natural side known: the other counts as the target
    [{}, 0, 300, undefined, { tw: 200, th: 300 }],
    // hand-edited junk counts as automatic, never NaN
    [{ toastW: 'wide', toastH: Number.NaN }, 400, 300, undefined, { tw: 267, th: 200 }],
    [{ toastW: Infinity }, 0, 0, undefined, { tw: 200, th: 200 }],
    [{}, Number.NaN, undefined, undefined, { tw: 200, th: 200 }],
  ];
  for (const [rem, w, h, target, want] of cases) {
    assert.deepEqual(computeToastSize(rem, w, h, target), want, JSON.stringify([rem, w, h, target]));
  }
  assert.equal(AUTO_TARGET, 200);
  assert.deepEqual(computeToastSize(undefined, 0, 0), { tw: 200, th: 200 });
});

test('toastBBox: the window holds the toast and the part of the pill outside it', () => {
  const withText = { message: 'hi' };
  const cases = [
    // [reminder, tw, th, pw, ph, expected]
    [withText, 200, 200, 0, 0, { winW: 200, winH: 200, offX: 0, offY: 0 }],
    [withText, 200, 200, 80, 30, { winW: 200, winH: 200, offX: 0, offY: 0 }],
    // pill 30 high centred on the bottom edge sticks out 15 below
    [{ ...withText, msgY: 1 }, 200, 200, 80, 30, { winW: 200, winH: 215, offX: 0, offY: 0 }],
    // ... and on the top edge 15 above: the toast moves down inside the window
    [{ ...withText, msgY: 0 }, 200, 200, 80, 30, { winW: 200, winH: 215, offX: 0, offY: 15 }],
    // a pill wider than the toast widens the window on both sides
    [withText, 200, 200, 300, 30, { winW: 300, winH: 200, offX: 50, offY: 0 }],
    // fractions: the size rounds up, the offset to nearest (halves up)
    [{ ...withText, msgX: 0 }, 200, 200, 81, 31, { winW: 241, winH: 200, offX: 41, offY: 0 }],
    // the name stands in for an empty message
    [{ message: '', name: 'Water', msgX: 1 }, 200, 200, 40, 20, { winW: 220, winH: 200, offX: 0, offY: 0 }],
    // no text: a measured pill size does not count
    [{ message: '', name: '', msgY: 1 }, 200, 200, 80, 30, { winW: 200, winH: 200, offX: 0, offY: 0 }],
    // a pill with one side 0 does not count
    [{ ...withText, msgY: 1 }, 200, 200, 80, 0, { winW: 200, winH: 200, offX: 0, offY: 0 }],
    // unusable fractions count as the centre
    [{ ...withText, msgX: 'left', msgY: null }, 200, 100, 60, 20, { winW: 200, winH: 100, offX: 0, offY: 0 }],
  ];
  for (const [rem, tw, th, pw, ph, want] of cases) {
    const got = toastBBox(rem, tw, th, pw, ph);
    assert.deepStrictEqual(got, want, JSON.stringify([rem, tw, th, pw, ph]));
  }
});

test('normAlign reads words, two-letter codes and junk', () => {
  const cases = [
    [undefined, 'm', 'c'],
    [null, 'm', 'c'],
    ['', 'm', 'c'],
    ['left', 'm', 'l'],
    ['center', 'm', 'c'],
    ['right', 'm', 'r'],
    ['tl', 't', 'l'],
    ['br', 'b', 'r'],
    ['bx', 'b', 'c'],
    ['xr', 'm', 'r'],
    ['t', 't', 'c'],
    ['Left', 'm', 'c'],
  ];
  for (const [value, v, h] of cases) {
    assert.deepEqual(normAlign(value), { v, h }, String(value));
  }
});

test('defaultFor takes toastDefaults first, then the built-in value', () => {
  const cases = [
    ['msgScale', null, 1],
    ['msgScale', { msgScale: 1.2 }, 1.2],
    ['msgX', { msgScale: 1.2 }, 0.5],
    ['msgScale', { msgScale: null }, 1],
    ['toastLock', { toastLock: false }, false],
    ['posX', { posX: 0 }, 0],
    ['toastW', { toastW: 320 }, 320],
    ['toastW', {}, null],
    ['msgAlign', [], 'center'],
    ['msgBg', 'not an object', 'white'],
    ['toString', {}, undefined],
    ['toastAnim', null, undefined],
  ];
  for (const [key, td, want] of cases) {
    assert.deepEqual(defaultFor(key, td), want, `${key} ${JSON.stringify(td)}`);
  }
  assert.deepEqual(Object.keys(BUILTIN_TOAST_DEFAULTS), [
    'posX', 'posY', 'msgX', 'msgY', 'toastW', 'toastH', 'textW', 'textH',
    'toastLock', 'msgScale', 'msgBg', 'msgBgColor', 'msgBgOpacity', 'msgAlign',
  ]);
});

// stylePill writes only inline style properties, so a plain object stands in
// for the element.
function styled(rem, before = {}) {
  const pill = { style: { ...before } };
  stylePill(pill, rem);
  return pill.style;
}

test('stylePill: text scale, padding and position', () => {
  for (const [scale, font] of [[1.5, '22.5px'], [0, '15px'], [-2, '15px'], ['big', '15px'], [undefined, '15px']]) {
    assert.equal(styled({ msgScale: scale }).fontSize, font, String(scale));
  }
  const s = styled({ msgScale: 2, msgX: 0.25, msgY: 1 });
  assert.equal(s.padding, '10px 24px');
  assert.equal(s.borderRadius, '26px');
  assert.equal(s.left, '25%');
  assert.equal(s.top, '100%');
  assert.equal(styled({}).left, '50%');
});

test('stylePill: alignment as a vertical flex box', () => {
  const cases = [
    ['tl', 'flex-start', 'flex-start', 'left'],
    ['right', 'center', 'flex-end', 'right'],
    ['bc', 'flex-end', 'center', 'center'],
    [undefined, 'center', 'center', 'center'],
  ];
  for (const [align, justify, items, text] of cases) {
    const s = styled({ msgAlign: align });
    assert.equal(s.flexDirection, 'column');
    assert.deepEqual([s.justifyContent, s.alignItems, s.textAlign], [justify, items, text], String(align));
  }
});

test('stylePill: background kinds and opacity', () => {
  assert.equal(styled({}).background, 'rgba(255, 251, 245, 1)');
  assert.equal(styled({ msgBg: 'black', msgBgOpacity: 0.5 }).background, 'rgba(28, 24, 20, 0.5)');
  // 0 stays 0: a fully transparent pill, not the default
  assert.equal(styled({ msgBg: 'white', msgBgOpacity: 0 }).background, 'rgba(255, 251, 245, 0)');

  const dark = styled({ msgBg: 'custom', msgBgColor: '#000000', msgBgOpacity: 0.8 });
  assert.equal(dark.background, 'rgba(0, 0, 0, 0.8)');
  assert.equal(dark.color, '#fff8ef');
  assert.equal(dark.boxShadow, '0 2px 8px rgba(60, 40, 20, 0.18)');
  assert.equal(styled({ msgBg: 'custom', msgBgColor: '#ffffff' }).color, '#5a3b22');

  for (const kind of [{ msgBg: 'custom' }, { msgBg: 'pink' }]) {
    const s = styled(kind);
    assert.equal(s.background, 'transparent', JSON.stringify(kind));
    assert.equal(s.boxShadow, 'none');
    assert.equal(s.color, '');
  }

  // "none" sets no background and no padding: the class draws it
  const none = styled({ msgBg: 'none' });
  assert.equal(none.background, '');
  assert.equal(none.padding, '');
});

test('stylePill: set sizes wrap the text; a restyle clears what no longer applies', () => {
  const sized = styled({ textW: 120, textH: 40 });
  assert.deepEqual([sized.width, sized.height, sized.whiteSpace], ['120px', '40px', 'normal']);

  const after = styled({ msgBg: 'none', textW: null, textH: 'x' }, { ...sized, color: '#fff', boxShadow: 'x' });
  assert.deepEqual([after.width, after.height, after.whiteSpace], ['', '', '']);
  assert.deepEqual([after.background, after.color, after.boxShadow, after.padding], ['', '', '', '']);
});
