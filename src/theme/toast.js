// The toast: a reminder's image with its message pill laid over it. Shared by the
// pop-up page and the layout editor so both draw exactly the same thing. Only
// document work here, never a window operation.
import { esc } from '../core/dom.js';
import { hexToRgba, contrastText } from '../core/util.js';
import { toAssetUrl } from '../core/ipc.js';

// Shorter side of a toast whose size is automatic.
export const AUTO_TARGET = 200;

// Built-in layout defaults; null means automatic.
export const BUILTIN_TOAST_DEFAULTS = Object.freeze({
  posX: 0.5,
  posY: 0.5,
  msgX: 0.5,
  msgY: 0.5,
  toastW: null,
  toastH: null,
  textW: null,
  textH: null,
  toastLock: true,
  msgScale: 1,
  msgBg: 'white',
  msgBgColor: '',
  msgBgOpacity: 1,
  msgAlign: 'center',
});

const BUILTIN_IMAGE = 'memo-bg.png';
const BASE_FONT_PX = 15;

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// A size key that holds a finite number, or null for "automatic". A hand-edited
// file may hold text or NaN-producing values; those count as automatic so that
// no NaN ever reaches a window operation.
export function sizeValue(v) {
  return typeof v === 'number' && Number.isFinite(v) ? v : null;
}

// A fraction key (posX, msgY, ...): its number, or 0.5 when unset or unusable.
export function fraction(v) {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0.5;
}

// The pill's text: message, else name, else empty.
export function pillText(rem) {
  const r = rem || {};
  const text = r.message || r.name || '';
  return typeof text === 'string' ? text : String(text);
}

export function defaultFor(key, toastDefaults) {
  if (isPlainObject(toastDefaults) && Object.hasOwn(toastDefaults, key) && toastDefaults[key] != null) {
    return toastDefaults[key];
  }
  return Object.hasOwn(BUILTIN_TOAST_DEFAULTS, key) ? BUILTIN_TOAST_DEFAULTS[key] : undefined;
}

export function computeToastSize(rem, naturalW, naturalH, target = AUTO_TARGET) {
  const r = rem || {};
  const iw = naturalW > 0 ? naturalW : target;
  const ih = naturalH > 0 ? naturalH : target;
  const k = target / Math.min(iw, ih);
  const setW = sizeValue(r.toastW);
  const setH = sizeValue(r.toastH);
  return {
    tw: setW ?? Math.round(iw * k),
    th: setH ?? Math.round(ih * k),
  };
}

// Window box holding the toast and whatever part of the pill sticks out of it.
export function toastBBox(rem, tw, th, pw, ph) {
  const r = rem || {};
  let left = 0;
  let top = 0;
  let right = tw;
  let bottom = th;
  if (pw > 0 && ph > 0 && pillText(r) !== '') {
    const cx = fraction(r.msgX) * tw;
    const cy = fraction(r.msgY) * th;
    left = Math.min(0, cx - pw / 2);
    top = Math.min(0, cy - ph / 2);
    right = Math.max(tw, cx + pw / 2);
    bottom = Math.max(th, cy + ph / 2);
  }
  // "+ 0" turns a -0 into 0.
  return {
    winW: Math.ceil(right - left),
    winH: Math.ceil(bottom - top),
    offX: Math.round(-left) + 0,
    offY: Math.round(-top) + 0,
  };
}

const WORD_ALIGN = { left: 'ml', center: 'mc', right: 'mr' };

export function normAlign(value) {
  let a = value == null ? '' : String(value);
  if (Object.hasOwn(WORD_ALIGN, a)) a = WORD_ALIGN[a];
  if (a === '') a = 'mc';
  const v = 'tmb'.includes(a[0]) ? a[0] : 'm';
  const h = a.length > 1 && 'lcr'.includes(a[1]) ? a[1] : 'c';
  return { v, h };
}

const FLEX_PLACE = { t: 'flex-start', m: 'center', b: 'flex-end', l: 'flex-start', c: 'center', r: 'flex-end' };
const TEXT_ALIGN = { l: 'left', c: 'center', r: 'right' };

export function textScale(rem) {
  const s = rem ? rem.msgScale : undefined;
  return typeof s === 'number' && Number.isFinite(s) && s > 0 ? s : 1;
}

// Every property this function may set is reset first, so restyling after a
// change of kind, size or scale never keeps a stale value.
export function stylePill(pill, rem) {
  const r = rem || {};
  const s = pill.style;
  for (const prop of ['background', 'color', 'boxShadow', 'padding', 'borderRadius', 'width', 'height', 'whiteSpace']) {
    s[prop] = '';
  }

  const scale = textScale(r);
  s.fontSize = `${BASE_FONT_PX * scale}px`;

  const { v, h } = normAlign(r.msgAlign);
  s.display = 'flex';
  s.flexDirection = 'column';
  s.justifyContent = FLEX_PLACE[v];
  s.alignItems = FLEX_PLACE[h];
  s.textAlign = TEXT_ALIGN[h];

  const bg = r.msgBg || 'white';
  const op = r.msgBgOpacity ?? 1;
  if (bg !== 'none') {
    s.padding = `${5 * scale}px ${12 * scale}px`;
    s.borderRadius = `${13 * scale}px`;
  }
  if (bg === 'white') {
    s.background = `rgba(255, 251, 245, ${op})`;
  } else if (bg === 'black') {
    s.background = `rgba(28, 24, 20, ${op})`;
  } else if (bg === 'custom' && r.msgBgColor) {
    s.background = hexToRgba(r.msgBgColor, op);
    s.color = contrastText(r.msgBgColor);
    s.boxShadow = '0 2px 8px rgba(60, 40, 20, 0.18)';
  } else if (bg !== 'none') {
    s.background = 'transparent';
    s.boxShadow = 'none';
  }

  const w = sizeValue(r.textW);
  const hgt = sizeValue(r.textH);
  if (w != null) {
    s.width = `${w}px`;
    s.whiteSpace = 'normal';
  }
  if (hgt != null) s.height = `${hgt}px`;

  s.left = `${fraction(r.msgX) * 100}%`;
  s.top = `${fraction(r.msgY) * 100}%`;
}

// The pill's class list; set as one string so an odd hand-edited kind can
// never make classList throw.
export function pillClass(rem) {
  return `toast-pill bg-${(rem && rem.msgBg) || 'white'}`;
}

export function buildToast(rem) {
  const r = rem || {};
  const root = document.createElement('div');
  root.className = 'toast';

  const img = document.createElement('img');
  img.className = 'toast-img';
  img.alt = '';
  img.draggable = false;
  // A broken image keeps its place but shows nothing.
  img.addEventListener('error', () => {
    img.style.visibility = 'hidden';
  });
  const path = typeof r.imagePath === 'string' ? r.imagePath : '';
  img.src = path !== '' ? toAssetUrl(path) : BUILTIN_IMAGE;
  root.appendChild(img);

  let pill = null;
  const text = pillText(r);
  if (text !== '') {
    pill = document.createElement('div');
    pill.className = pillClass(r);
    pill.innerHTML = `<span>${esc(text)}</span>`;
    stylePill(pill, r);
    root.appendChild(pill);
  }
  return { root, img, pill };
}

export function sizeToastBox(root, img, width, height) {
  root.style.width = `${width}px`;
  root.style.height = `${height}px`;
  img.style.width = `${width}px`;
  img.style.height = `${height}px`;
}
