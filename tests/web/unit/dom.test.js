import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esc, ic, ICONS } from '../../../src/core/dom.js';

test('esc escapes the five markup characters in one pass', () => {
  const cases = [
    [null, ''],
    [undefined, ''],
    [0, '0'],
    [false, 'false'],
    ['plain', 'plain'],
    ['&amp;', '&amp;amp;'],
    [`<a href="x" title='y'>&</a>`, '&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;'],
  ];
  for (const [input, want] of cases) assert.equal(esc(input), want, `esc(${JSON.stringify(input)})`);
  assert.doesNotMatch(esc('<img src="x" onerror=\'a\'>'), /[<>"']/);
});

test('ic draws the named icon and an empty svg for unknown names', () => {
  const head =
    '<svg class="ic" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
    'stroke-linecap="round" stroke-linejoin="round">';
  assert.equal(ic('play'), `${head}<path d="M6 4l14 8-14 8z"/></svg>`);
  assert.equal(ic('clock'), `${head}<circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/></svg>`);
  for (const name of ['nope', '', undefined, null, 'constructor', '__proto__', 'toString', 'hasOwnProperty']) {
    assert.equal(ic(name), `${head}</svg>`, `ic(${String(name)})`);
  }
  assert.deepEqual(Object.keys(ICONS), ['repeat', 'clock', 'music', 'reset', 'play']);
  assert.equal((ICONS.repeat.match(/<path /g) ?? []).length, 4);
  assert.equal((ICONS.music.match(/<circle /g) ?? []).length, 2);
});
