// The resize grip at the bottom edge: dragging it sets the window's height.
import { settings } from '../../state/settings.js';
import { loaded } from './settings-access.js';
import { quiet, win, logicalSize, uiScaleOf, homeWidthFor, clampHeight } from './window.js';

export const DRAG_SLOP = 3;

// A grip move counts once it leaves the slop band; after that every move counts.
export function gripMoveCounts(alreadyMoved, dy) {
  return alreadyMoved || Math.abs(dy) > DRAG_SLOP;
}

export function gripHeight(base, dy) {
  return clampHeight(Math.round(base + dy));
}

export function onGripDown(e) {
  if (e.button !== 0 || e.detail > 1) return;
  e.preventDefault();
  const y0 = e.screenY;
  const scale = uiScaleOf(loaded() ? settings.uiSize : undefined);
  const w = homeWidthFor(scale);
  let base = null;
  let moved = false;
  const w0 = win();
  Promise.all([w0.innerSize(), w0.scaleFactor()])
    .then(([size, sf]) => {
      const b = size.height / sf;
      if (Number.isFinite(b)) base = b;
    })
    .catch(() => {});
  const onMove = (ev) => {
    if (base === null) return;
    const dy = ev.screenY - y0;
    if (!gripMoveCounts(moved, dy)) return;
    moved = true;
    quiet(() => w0.setSize(logicalSize(w, gripHeight(base, dy))));
  };
  const onUp = () => {
    document.removeEventListener('mousemove', onMove);
    document.removeEventListener('mouseup', onUp);
  };
  document.addEventListener('mousemove', onMove);
  document.addEventListener('mouseup', onUp);
}
