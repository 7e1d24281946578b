// A reminder's sound: the user's file, or a short built-in tone.
import { toAssetUrl } from './ipc.js';

const BEEP_HZ = 660;
const BEEP_PEAK = 0.2;
const BEEP_FLOOR = 0.0001;
// A file that has not started playing by then is given up for the beep, so a stuck read
// or decoder neither keeps its bytes nor sounds long after the toast. Generous: the first
// sound of a fresh web process waits seconds for the media framework on a busy machine.
export const FILE_START_LIMIT_MS = 10000;

export function playSound(rem) {
  if (!rem || rem.soundOn === false) return;
  try {
    const path = typeof rem.soundPath === 'string' ? rem.soundPath : '';
    if (path === '') {
      beep();
      return;
    }
    playFile(toAssetUrl(path));
  } catch {
    beep();
  }
}

// The engine's media player cannot read the app's own URL scheme, so the file's bytes are
// fetched through it and played from an object URL, which the player can read. Whatever
// goes wrong before playback starts (no file, unreadable bytes, a format the player does
// not know, the time limit) ends in one beep.
function playFile(assetUrl) {
  let objectUrl = null;
  let audio = null;
  let settled = false;
  const aborter = new AbortController();

  const release = () => {
    if (audio) {
      audio.onended = null;
      audio.onerror = null;
    }
    if (objectUrl) {
      URL.revokeObjectURL(objectUrl);
      objectUrl = null;
    }
  };
  const fail = () => {
    if (settled) return;
    settled = true;
    clearTimeout(limit);
    aborter.abort();
    if (audio) {
      try {
        audio.pause();
        audio.removeAttribute('src');
      } catch {
        // an element that cannot stop has nothing to play either
      }
    }
    release();
    beep();
  };
  const started = () => {
    if (settled) return;
    settled = true;
    clearTimeout(limit);
  };
  const limit = setTimeout(fail, FILE_START_LIMIT_MS);

  Promise.resolve()
    .then(() => fetch(assetUrl, { signal: aborter.signal }))
    .then((response) => {
      if (!response.ok) throw new Error(`sound file: HTTP ${response.status}`);
      return response.blob();
    })
    .then((blob) => {
      if (settled) return;
      objectUrl = URL.createObjectURL(blob);
      audio = new Audio();
      // Once playing, the bytes are freed when the sound ends or breaks off.
      audio.onended = release;
      audio.onerror = () => (settled ? release() : fail());
      audio.src = objectUrl;
      const playing = audio.play();
      if (playing && typeof playing.then === 'function') playing.then(started, fail);
      else started();
    })
    .catch(fail);
}

// 660 Hz sine with a 20 ms attack and a decay to silence at 400 ms. Each beep
// gets its own audio context, closed when the tone ends: the pop-up page lives
// for the whole run and would otherwise pile up contexts.
export function beep() {
  let ctx = null;
  try {
    const Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    ctx = new Ctx();
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = 'sine';
    osc.frequency.value = BEEP_HZ;
    osc.connect(gain);
    gain.connect(ctx.destination);
    const t0 = ctx.currentTime;
    gain.gain.setValueAtTime(BEEP_FLOOR, t0);
    gain.gain.exponentialRampToValueAtTime(BEEP_PEAK, t0 + 0.02);
    gain.gain.exponentialRampToValueAtTime(BEEP_FLOOR, t0 + 0.4);
    const done = ctx;
    osc.onended = () => closeQuietly(done);
    osc.start(t0);
    osc.stop(t0 + 0.42);
  } catch {
    if (ctx) closeQuietly(ctx);
  }
}

function closeQuietly(ctx) {
  try {
    const closing = ctx.close();
    if (closing && typeof closing.catch === 'function') closing.catch(() => {});
  } catch {
    // already closed or never opened: nothing to free
  }
}
