import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';

// The bridge module reads the shell's global once, when first loaded: its invoke goes to
// whatever the test puts in `shell.answer`.
const shell = { calls: [], answer: () => Promise.resolve(null) };
globalThis.__SHELL__ = {
  core: {
    invoke: (cmd, args) => {
      shell.calls.push(args === undefined ? [cmd] : [cmd, args]);
      return shell.answer(cmd, args);
    },
  },
};
// The page never sounds by itself: any use of Web Audio is a fault.
let webAudio = 0;
globalThis.AudioContext = function AudioContext() {
  webAudio += 1;
};
const { beep, playSound } = await import('../../../src/core/sound.js');

afterEach(() => {
  shell.calls = [];
  shell.answer = () => Promise.resolve(null);
  assert.equal(webAudio, 0, 'the page played audio itself');
});

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('beep: asked of the shell, answered or not; a shell that fails or cannot take it is no error', async () => {
  const answers = [
    () => Promise.resolve(null),
    () => Promise.reject(new Error('no host')),
    () => new Promise(() => {}),
    () => {
      throw new TypeError('no transport');
    },
  ];
  for (const answer of answers) {
    shell.calls = [];
    shell.answer = answer;
    assert.doesNotThrow(() => beep());
    await settle();
    assert.deepEqual(shell.calls, [['sound.beep']]);
  }
});

test('playSound: nothing without a reminder or with the sound off; the beep without a file', async () => {
  playSound(null);
  playSound({ soundOn: false, soundPath: '/s.wav' });
  assert.deepEqual(shell.calls, [], 'a toast without sound leaves the one playing alone');
  playSound({ soundOn: true, soundPath: '' });
  playSound({});
  playSound({ soundOn: true, soundPath: 7 });
  await settle();
  // The beep itself replaces a file still playing: no stop before it.
  assert.deepEqual(shell.calls, [['sound.beep'], ['sound.beep'], ['sound.beep']]);
});

test('playSound with a file: the shell plays it, and whatever keeps it from starting gives one beep', async (t) => {
  const PATH = '/home/u/소리 #1 100%.wav';
  const cases = [
    { name: 'a file that plays', answer: () => Promise.resolve(null), beeps: 0 },
    { name: 'a file that fails', answer: (cmd) => (cmd === 'sound.play' ? Promise.reject(new Error('no decoder')) : Promise.resolve(null)), beeps: 1 },
    {
      name: 'a shell that cannot take the call',
      answer: () => {
        throw new TypeError('no transport');
      },
      beeps: 1,
    },
    // The shell answers within its own bound; until then nothing is decided here.
    { name: 'an answer still to come', answer: () => new Promise(() => {}), beeps: 0 },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      shell.calls = [];
      shell.answer = c.answer;
      playSound({ soundOn: true, soundPath: PATH });
      await settle();
      await settle();
      assert.deepEqual(shell.calls, [['sound.play', { path: PATH }], ...Array(c.beeps).fill(['sound.beep'])]);
    });
  }
});

test('playSound: a failing beep is not tried again', async () => {
  shell.answer = () => Promise.reject(new Error('no host'));
  playSound({ soundOn: true, soundPath: '/a.wav' });
  await settle();
  await settle();
  assert.deepEqual(shell.calls, [['sound.play', { path: '/a.wav' }], ['sound.beep']]);
});
