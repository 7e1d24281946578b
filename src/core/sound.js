// A reminder's sound: the user's file, or a short built-in tone.
import { invoke } from './ipc.js';

const BEEP_HZ = 660;
const BEEP_PEAK = 0.2;
const BEEP_FLOOR = 0.0001;

// The shell plays the file beside the pages, reading it as it plays, so a file of any size
// starts at once and plays to its end even after its toast has gone. One sound plays at a
// time: a newer toast's sound, or a preview, replaces it. The shell answers once the file
// sounds or has failed; a failure of any kind (no file, a format nothing decodes, no start in
// time) ends in one beep.
export function playSound(rem) {
  if (!rem || rem.soundOn === false) return;
  const path = typeof rem.soundPath === 'string' ? rem.soundPath : '';
  if (path === '') {
    stopFile();
    beep();
    return;
  }
  let asked;
  try {
    asked = Promise.resolve(invoke('sound.play', { path }));
  } catch {
    beep();
    return;
  }
  asked.then(null, () => beep());
}

// The beep replaces a file still playing from an earlier toast.
function stopFile() {
  try {
    Promise.resolve(invoke('sound.stop')).catch(() => {});
  } catch {
    // no shell: nothing plays either
  }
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
