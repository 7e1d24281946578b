// Remembering the home window's height: every resize the window reports
// becomes `homeHeight`, saved once the resizing has settled.
import { settings, persist } from '../../state/settings.js';
import { loaded } from './settings-access.js';
import { win, uiScaleOf } from './window.js';

export const HEIGHT_STEP = 2;
export const HEIGHT_SAVE_DELAY = 400;

let heightTimer = null;

// Height to remember, in CSS pixels independent of the UI scale, from a physical inner height.
export function storedHeightFrom(innerH, scaleFactor, scale) {
  return Math.round(innerH / scaleFactor / scale);
}

// Whether a new CSS height differs enough from the stored one to be saved.
export function heightChanged(stored, cssH) {
  const prev = typeof stored === 'number' && Number.isFinite(stored) ? stored : 0;
  return Math.abs(prev - cssH) >= HEIGHT_STEP;
}

export async function onResized(size) {
  if (!loaded()) return;
  const h = size && size.height;
  if (typeof h !== 'number' || !Number.isFinite(h)) return;
  let sf;
  try {
    sf = await win().scaleFactor();
  } catch {
    return;
  }
  if (!(typeof sf === 'number' && sf > 0)) return;
  const cssH = storedHeightFrom(h, sf, uiScaleOf(settings.uiSize));
  if (!heightChanged(settings.homeHeight, cssH)) return;
  settings.homeHeight = cssH;
  clearTimeout(heightTimer);
  heightTimer = setTimeout(() => {
    heightTimer = null;
    persist();
  }, HEIGHT_SAVE_DELAY);
}
