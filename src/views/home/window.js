// The home window itself: its operations through the shell, its first show,
// its width for a UI size, and fitting its height by a double click.
import { SHELL } from '../../core/ipc.js';
import { fitHomeToImage } from '../../theme/apply.js';
import { UI_SCALE, HOME_BASE_W } from '../../theme/constants.js';
import { lookup } from './settings-access.js';

export const MIN_H = 390;
export const MAX_H = 1400;
export const BOTTOM_BAND = 18;

let shown = false;

// Window operations complete later or fail; failures are ignored.
export function quiet(fn) {
  try {
    const p = fn();
    if (p && typeof p.catch === 'function') p.catch(() => {});
  } catch {
    /* ignored */
  }
}

export function win() {
  return SHELL.window.current();
}

export function logicalSize(w, h) {
  return new SHELL.window.LogicalSize(w, h);
}

export function showOnce() {
  if (shown) return;
  shown = true;
  quiet(() => win().show());
}

// UI scale of a `uiSize` value; 1 for anything outside the table.
export function uiScaleOf(size) {
  const s = lookup(UI_SCALE, size);
  return typeof s === 'number' && Number.isFinite(s) && s > 0 ? s : 1;
}

export function homeWidthFor(scale) {
  return Math.round(HOME_BASE_W * scale);
}

export function clampHeight(h) {
  return Math.min(MAX_H, Math.max(MIN_H, h));
}

const NO_FIT_TARGETS = '.titlebar, button, input, select, textarea, label, a, .row, .swatch';

export function onDocDblClick(e) {
  if (e.clientY >= window.innerHeight - BOTTOM_BAND) {
    fitHomeToImage();
    return;
  }
  if (e.target instanceof Element && e.target.closest(NO_FIT_TARGETS)) return;
  fitHomeToImage();
}
