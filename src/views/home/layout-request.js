// Asking the layout editor for a reminder's layout and taking its answer
// into the reminder editor's working copy.
import { SHELL, invoke } from '../../core/ipc.js';
import { $ } from './controls.js';
import { isPlainObject } from './settings-access.js';

export const POSEDIT_KEYS = [
  'posX', 'posY', 'toastW', 'toastH', 'toastLock', 'msgX', 'msgY', 'textW', 'textH',
  'msgScale', 'msgBg', 'msgBgColor', 'msgBgOpacity', 'msgAlign', 'dim', 'message',
];

// The pending layout request: only the newest one may take a "posedit-done".
let layoutWait = null;

export function dropLayoutWait() {
  if (layoutWait) {
    const { unlisten } = layoutWait;
    layoutWait = null;
    Promise.resolve(unlisten)
      .then((fn) => (typeof fn === 'function' ? fn() : undefined))
      .catch(() => {});
  }
}

function workArea() {
  const s = window.screen || {};
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return { x: num(s.availLeft), y: num(s.availTop), w: num(s.availWidth), h: num(s.availHeight) };
}

// Asks for the layout of `d`, the working copy of the editor for which
// `stillOpen` tells whether it is still the open one.
export function openLayout(d, stillOpen) {
  d.message = $('f-msg').value;
  dropLayoutWait();
  const wait = { unlisten: null };
  layoutWait = wait;
  const onDone = (payload) => {
    // Only the newest request of the editor that is still open takes a result.
    if (layoutWait !== wait || !stillOpen()) return;
    dropLayoutWait();
    let p = payload;
    if (typeof p === 'string') {
      try {
        p = JSON.parse(p);
      } catch {
        return;
      }
    }
    if (!isPlainObject(p)) return;
    for (const k of POSEDIT_KEYS) {
      if (Object.hasOwn(p, k)) d[k] = p[k];
    }
    if (Object.hasOwn(p, 'message')) $('f-msg').value = p.message ?? '';
  };
  try {
    const p = SHELL.event.once('posedit-done', onDone);
    if (p && typeof p.catch === 'function') p.catch(() => {});
    wait.unlisten = p;
  } catch {
    /* no event channel: the layout just never comes back */
  }
  invoke('open_pos_editor', { reminder: d, area: workArea() }).catch(() => {});
}
