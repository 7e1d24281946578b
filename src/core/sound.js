// A reminder's sound: the user's file, or the built-in beep. Both play in the shell, beside the
// pages, so a page never waits on audio: a stuck sound server may silence a toast, never hold it.
import { invoke } from './ipc.js';

// The shell reads the file as it plays, so a file of any size starts at once and plays to its
// end even after its toast has gone. One sound plays at a time: a newer toast's sound, or a
// preview, replaces it. The shell answers once the file sounds or has failed; a failure of any
// kind (no file, a format nothing decodes, no start in time) ends in one beep.
export function playSound(rem) {
  if (!rem || rem.soundOn === false) return;
  const path = typeof rem.soundPath === 'string' ? rem.soundPath : '';
  if (path === '') {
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

// A short 660 Hz tone, played by the shell; it replaces a file still playing from an earlier
// toast. Nothing waits on it, and a beep that cannot sound stays silent.
export function beep() {
  try {
    Promise.resolve(invoke('sound.beep')).catch(() => {});
  } catch {
    // no shell: nothing plays either
  }
}
