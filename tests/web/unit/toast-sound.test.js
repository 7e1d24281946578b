import { test, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';

// The bridge module reads the shell's global once, when first loaded.
globalThis.__SHELL__ = { core: { toAssetUrl: (p) => `chimelo://asset/${encodeURIComponent(p)}` } };
const { beep, playSound, FILE_START_LIMIT_MS } = await import('../../../src/core/sound.js');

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

const realCreate = URL.createObjectURL;
const realRevoke = URL.revokeObjectURL;

afterEach(() => {
  delete globalThis.AudioContext;
  delete globalThis.Audio;
  delete globalThis.fetch;
  URL.createObjectURL = realCreate;
  URL.revokeObjectURL = realRevoke;
  mock.timers.reset();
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

test('playSound: nothing without a reminder or with the sound off; the beep without a file', () => {
  const { contexts } = installFakeAudio();
  playSound(null);
  playSound({ soundOn: false, soundPath: '' });
  assert.equal(contexts.length, 0);
  playSound({ soundOn: true, soundPath: '' });
  playSound({});
  assert.equal(contexts.length, 2);
});

// A page where the file's bytes come from `fetch` and play in an audio element. `read` says
// what fetching the asset gives; `play` what the element's play() does.
function installFilePlayback({ read, play }) {
  const { contexts } = installFakeAudio();
  const world = { fetched: [], elements: [], urls: [], revoked: [], signal: null };
  world.beeps = () => contexts.length;
  globalThis.fetch = (url, options) => {
    world.fetched.push(url);
    world.signal = options?.signal ?? null;
    if (read === 'missing') return Promise.reject(new TypeError('Load failed'));
    if (read === 'hangs') return new Promise(() => {});
    if (read === 'http-error') return Promise.resolve({ ok: false, status: 404, blob: () => Promise.resolve(new Blob()) });
    return Promise.resolve({ ok: true, status: 200, blob: () => Promise.resolve(new Blob(['RIFF'], { type: 'audio/wav' })) });
  };
  URL.createObjectURL = () => {
    const url = `blob:sound-${world.urls.length}`;
    world.urls.push(url);
    return url;
  };
  URL.revokeObjectURL = (url) => world.revoked.push(url);
  globalThis.Audio = class {
    constructor() {
      this.src = '';
      this.paused = true;
      this.onended = null;
      this.onerror = null;
      world.elements.push(this);
    }
    play() {
      if (play === 'rejects') return Promise.reject(new DOMException('no decoder', 'NotSupportedError'));
      if (play === 'error-then-rejects') {
        this.onerror?.();
        return Promise.reject(new DOMException('no decoder', 'NotSupportedError'));
      }
      if (play === 'hangs') return new Promise(() => {});
      this.paused = false;
      return Promise.resolve();
    }
    pause() {
      this.paused = true;
    }
    removeAttribute(name) {
      if (name === 'src') this.src = '';
    }
  };
  return world;
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('playSound with a file: its bytes play from an object URL, and anything that keeps it from starting gives one beep', async (t) => {
  const PATH = '/home/u/소리 #1 100%.wav';
  const cases = [
    { name: 'a file that plays', read: 'ok', play: 'plays', beeps: 0, playedFromBlob: true },
    { name: 'a missing file', read: 'missing', play: 'plays', beeps: 1, playedFromBlob: false },
    { name: 'an error answer', read: 'http-error', play: 'plays', beeps: 1, playedFromBlob: false },
    { name: 'bytes the player refuses', read: 'ok', play: 'rejects', beeps: 1, playedFromBlob: true },
    { name: 'an error event and a refusal', read: 'ok', play: 'error-then-rejects', beeps: 1, playedFromBlob: true },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const world = installFilePlayback(c);
      mock.timers.enable({ apis: ['setTimeout'] });
      playSound({ soundOn: true, soundPath: PATH });
      await settle();
      assert.deepEqual(world.fetched, [`chimelo://asset/${encodeURIComponent(PATH)}`]);
      assert.equal(world.beeps(), c.beeps);
      assert.equal(world.elements.length, c.playedFromBlob ? 1 : 0);
      if (c.playedFromBlob) assert.equal(world.urls.length, 1);
      if (c.beeps) assert.deepEqual(world.revoked, world.urls, 'the bytes of a failed file are freed');
      // The time limit that follows changes nothing once the outcome is known.
      mock.timers.tick(FILE_START_LIMIT_MS * 2);
      await settle();
      assert.equal(world.beeps(), c.beeps);
      mock.timers.reset();
    });
  }
});

test('playSound with a file: a playing file keeps its bytes until it ends or breaks off', async () => {
  for (const finish of ['onended', 'onerror']) {
    const world = installFilePlayback({ read: 'ok', play: 'plays' });
    playSound({ soundOn: true, soundPath: '/s.ogg' });
    await settle();
    const [audio] = world.elements;
    assert.equal(audio.src, world.urls[0]);
    assert.deepEqual(world.revoked, []);
    audio[finish]();
    assert.deepEqual(world.revoked, world.urls, finish);
    assert.equal(world.beeps(), 0, `${finish} after playback began is no reason to beep`);
  }
});

test('playSound with a file: a read or a start that never comes ends in the beep at the time limit', async (t) => {
  for (const c of [
    { name: 'the read hangs', read: 'hangs', play: 'plays' },
    { name: 'the player never starts', read: 'ok', play: 'hangs' },
  ]) {
    await t.test(c.name, async () => {
      const world = installFilePlayback(c);
      mock.timers.enable({ apis: ['setTimeout'] });
      playSound({ soundOn: true, soundPath: '/s.mp3' });
      await settle();
      mock.timers.tick(FILE_START_LIMIT_MS - 1);
      await settle();
      assert.equal(world.beeps(), 0);
      mock.timers.tick(1);
      await settle();
      assert.equal(world.beeps(), 1);
      assert.ok(world.signal.aborted, 'the read is called off');
      for (const audio of world.elements) {
        assert.ok(audio.paused && audio.src === '', 'the element can no longer start late');
      }
      assert.deepEqual(world.revoked, world.urls);
      mock.timers.reset();
    });
  }
});

test('playSound: a page that cannot even start the read beeps once', async () => {
  const { contexts } = installFakeAudio();
  globalThis.fetch = () => {
    throw new TypeError('fetch is not available');
  };
  mock.timers.enable({ apis: ['setTimeout'] });
  playSound({ soundOn: true, soundPath: '/s.wav' });
  await settle();
  mock.timers.tick(FILE_START_LIMIT_MS);
  await settle();
  assert.equal(contexts.length, 1);
});
