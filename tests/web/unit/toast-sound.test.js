import { test, afterEach, mock } from 'node:test';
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
const { beep, playSound } = await import('../../../src/core/sound.js');

// A recording stand-in for the Web Audio pieces the beep uses.
function installFakeAudio({ failOn } = {}) {
  const log = [];
  const contexts = [];
  class FakeParam {
    constructor(name) {
      this.name = name;
      this.value = 0;
    }
    setValueAtTime(v, t) {
      log.push([`${this.name}.set`, v, t]);
    }
    exponentialRampToValueAtTime(v, t) {
      log.push([`${this.name}.ramp`, v, t]);
    }
  }
  class FakeContext {
    constructor() {
      if (failOn === 'context') throw new Error('no audio device');
      this.currentTime = 5;
      this.destination = { name: 'out' };
      this.closed = 0;
      contexts.push(this);
    }
    createOscillator() {
      if (failOn === 'oscillator') throw new Error('broken');
      const osc = {
        type: '',
        frequency: new FakeParam('freq'),
        connect: (to) => log.push(['osc->', to.name]),
        start: (t) => log.push(['start', t]),
        stop: (t) => log.push(['stop', t]),
        onended: null,
      };
      this.osc = osc;
      return osc;
    }
    createGain() {
      return { name: 'gain', gain: new FakeParam('gain'), connect: (to) => log.push(['gain->', to.name]) };
    }
    close() {
      this.closed += 1;
      return Promise.resolve();
    }
  }
  globalThis.AudioContext = FakeContext;
  return { log, contexts };
}

afterEach(() => {
  delete globalThis.AudioContext;
  shell.calls = [];
  shell.answer = () => Promise.resolve(null);
});

test('beep: a 660 Hz sine with the fixed envelope, closed when the tone ends', () => {
  const { log, contexts } = installFakeAudio();
  beep();
  assert.equal(contexts.length, 1);
  const ctx = contexts[0];
  assert.equal(ctx.osc.type, 'sine');
  assert.equal(ctx.osc.frequency.value, 660);
  const t0 = 5;
  const close = (a, b) => Math.abs(a - b) < 1e-9;
  const want = [
    ['osc->', 'gain'],
    ['gain->', 'out'],
    ['gain.set', 0.0001, t0],
    ['gain.ramp', 0.2, t0 + 0.02],
    ['gain.ramp', 0.0001, t0 + 0.4],
    ['start', t0],
    ['stop', t0 + 0.42],
  ];
  assert.equal(log.length, want.length, JSON.stringify(log));
  want.forEach((w, i) => {
    assert.equal(log[i][0], w[0]);
    for (let j = 1; j < w.length; j += 1) {
      assert.ok(typeof w[j] === 'string' ? log[i][j] === w[j] : close(log[i][j], w[j]), JSON.stringify(log[i]));
    }
  });
  // The context stays open while the tone plays and is freed when it ends.
  assert.equal(ctx.closed, 0);
  ctx.osc.onended();
  assert.equal(ctx.closed, 1);
});

test('beep: failures are silent and free the context', () => {
  installFakeAudio({ failOn: 'context' });
  assert.doesNotThrow(() => beep());

  const { contexts } = installFakeAudio({ failOn: 'oscillator' });
  assert.doesNotThrow(() => beep());
  assert.equal(contexts[0].closed, 1);

  delete globalThis.AudioContext;
  assert.doesNotThrow(() => beep());
});

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('playSound: nothing without a reminder or with the sound off; the beep without a file, which stops a file playing', async () => {
  const { contexts } = installFakeAudio();
  playSound(null);
  playSound({ soundOn: false, soundPath: '/s.wav' });
  assert.equal(contexts.length, 0);
  assert.deepEqual(shell.calls, [], 'a toast without sound leaves the one playing alone');
  playSound({ soundOn: true, soundPath: '' });
  playSound({});
  await settle();
  assert.equal(contexts.length, 2);
  assert.deepEqual(shell.calls, [['sound.stop'], ['sound.stop']]);
});

test('playSound with a file: the shell plays it, and whatever keeps it from starting gives one beep', async (t) => {
  const PATH = '/home/u/소리 #1 100%.wav';
  const cases = [
    { name: 'a file that plays', answer: () => Promise.resolve(null), beeps: 0 },
    { name: 'a file that fails', answer: () => Promise.reject(new Error('no decoder')), beeps: 1 },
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
      const { contexts } = installFakeAudio();
      shell.calls = [];
      shell.answer = c.answer;
      playSound({ soundOn: true, soundPath: PATH });
      await settle();
      assert.deepEqual(shell.calls, [['sound.play', { path: PATH }]]);
      assert.equal(contexts.length, c.beeps);
    });
  }
});

test('playSound: a failing stop is no reason for a second beep', async () => {
  const { contexts } = installFakeAudio();
  shell.answer = () => Promise.reject(new Error('no host'));
  playSound({ soundOn: true, soundPath: '' });
  await settle();
  assert.equal(contexts.length, 1);
});
