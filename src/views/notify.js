// The pop-up page: renders one reminder as a toast, fits and places its window
// (or darkens the whole monitor), plays the sound and hides the window after
// the duration or on a click. The page stays loaded in the hidden window and
// takes the next reminder by event.
import { SHELL } from '../core/ipc.js';
import { afterPaint } from '../core/dom.js';
import { playSound } from '../core/sound.js';
import { loadSettings, settings } from '../state/settings.js';
import { applyTheme, applyFonts } from '../theme/apply.js';
import { buildToast, computeToastSize, sizeToastBox, toastBBox, sizeValue, fraction } from '../theme/toast.js';

export const ANIM_OUT_MS = 180;
const REVEAL_FALLBACK_MS = 600;
const LATE_LAYOUT_MS = 300;
const PLAIN_TARGET = 200;
const DIM_TARGET = 240;
const DEFAULT_SECONDS = 10;
// Timers fire at once for delays beyond a signed 32-bit count of milliseconds.
const MAX_TIMER_MS = 2147483647;

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The payload as a reminder object, or null when it is not one.
export function parsePayload(payload) {
  let value = payload;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return null;
    }
  }
  return isPlainObject(value) ? value : null;
}

// durationSeconds as seconds on screen; anything that is not a number is 10.
export function durationSeconds(rem) {
  const raw = rem ? rem.durationSeconds : undefined;
  let d = NaN;
  if (typeof raw === 'number') d = raw;
  else if (typeof raw === 'string' && raw.trim() !== '') d = Number(raw);
  return Number.isFinite(d) ? d : DEFAULT_SECONDS;
}

export function closeDelayMs(seconds) {
  return Math.min(seconds * 1000, MAX_TIMER_MS);
}

// The screen's work area in page pixels; left and top are 0 where unreadable.
function workArea() {
  const s = window.screen;
  const num = (v, fallback) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
  return {
    left: num(s.availLeft, 0),
    top: num(s.availTop, 0),
    width: num(s.availWidth, window.innerWidth),
    height: num(s.availHeight, window.innerHeight),
  };
}

// Window position for a plain toast: its centre on (posX, posY) of the work
// area, then pulled back inside the work area.
export function placeWindow(rem, area, tw, th, box) {
  const r = rem || {};
  let x = area.left + fraction(r.posX) * area.width - (box.offX + tw / 2);
  let y = area.top + fraction(r.posY) * area.height - (box.offY + th / 2);
  x = Math.max(area.left, Math.min(x, area.left + area.width - box.winW));
  y = Math.max(area.top, Math.min(y, area.top + area.height - box.winH));
  return { x: Math.round(x), y: Math.round(y) };
}

function quietly(fn) {
  try {
    const p = fn();
    if (p && typeof p.catch === 'function') p.catch(() => {});
  } catch {
    // window or theme operation failed: nothing else depends on it
  }
}

export function initNotify() {
  const app = document.getElementById('app');
  let closeTimer = null;
  let hideTimer = null;
  let current = null;
  let currentFx = 'chimelo';
  let dismissing = false;
  let seq = 0;
  let reducedMotion = false;

  const win = () => SHELL.window.current();
  const effectsOn = () => !reducedMotion && currentFx !== 'none';

  function addClasses(el, ...names) {
    // An effect name from a hand-edited file may not be a valid class token.
    try {
      el.classList.add(...names);
    } catch {
      // no effect for it
    }
  }

  // The window shows its last frame again when it is next shown, before the
  // next toast is drawn: it hides only once an empty frame has been painted.
  function hideNow() {
    hideTimer = null;
    const n = seq;
    app.style.visibility = 'hidden';
    afterPaint().then(() => {
      if (n === seq) quietly(() => win().hide());
    });
  }

  function dismiss() {
    if (dismissing) return;
    dismissing = true;
    clearTimeout(closeTimer);
    closeTimer = null;
    if (current && effectsOn()) {
      current.classList.remove('anim-in');
      addClasses(current, `fx-${currentFx}`, 'anim-out');
      hideTimer = setTimeout(hideNow, ANIM_OUT_MS);
    } else {
      hideNow();
    }
  }

  function revealIf(n) {
    if (n !== seq) return;
    app.style.visibility = 'visible';
    if (current && effectsOn()) addClasses(current, `fx-${currentFx}`, 'anim-in');
  }

  function fitToWindow(n, rem, toast) {
    if (n !== seq) return;
    const { root, img, pill } = toast;
    const { tw, th } = computeToastSize(rem, img.naturalWidth, img.naturalHeight, PLAIN_TARGET);
    sizeToastBox(root, img, tw, th);
    const pw = sizeValue(rem.textW) ?? (pill ? pill.offsetWidth : 0);
    const ph = sizeValue(rem.textH) ?? (pill ? pill.offsetHeight : 0);
    const box = toastBBox(rem, tw, th, pw, ph);
    root.style.left = `${box.offX}px`;
    root.style.top = `${box.offY}px`;
    const { x, y } = placeWindow(rem, workArea(), tw, th, box);
    const { LogicalSize, LogicalPosition } = SHELL.window;
    // Position only after the size has landed, and only for the current render.
    Promise.resolve()
      .then(() => win().setSize(new LogicalSize(box.winW, box.winH)))
      .then(() => {
        if (n === seq) return win().setPosition(new LogicalPosition(x, y));
        return undefined;
      })
      .catch(() => {})
      .then(() => revealIf(n));
  }

  function layoutDim(n, rem, toast) {
    if (n !== seq) return;
    const { root, img } = toast;
    const { tw, th } = computeToastSize(rem, img.naturalWidth, img.naturalHeight, DIM_TARGET);
    sizeToastBox(root, img, tw, th);
    root.style.left = `${fraction(rem.posX) * 100}%`;
    root.style.top = `${fraction(rem.posY) * 100}%`;
    // transform, not translate: the effects animate translate and scale.
    root.style.transform = 'translate(-50%, -50%)';
    root.style.visibility = '';
  }

  // A layout needs the image's natural size and the pill's width in the body
  // font, so it runs on load, when the fonts are ready and once more later.
  // An image that cannot load is laid out at the default size, invisible.
  function whenReady(n, img, layout) {
    let failed = false;
    const loaded = () => img.complete && (img.naturalWidth > 0 || failed);
    const run = () => {
      if (n === seq) layout();
    };
    img.addEventListener('error', () => {
      failed = true;
      run();
    }, { once: true });
    if (loaded()) run();
    else img.addEventListener('load', run, { once: true });
    const fonts = document.fonts;
    if (fonts && fonts.ready) {
      fonts.ready.then(() => {
        if (loaded()) run();
      }, () => {});
    }
    setTimeout(() => {
      if (loaded()) run();
    }, LATE_LAYOUT_MS);
  }

  function renderNotif(rem) {
    const r = isPlainObject(rem) ? rem : {};
    seq += 1;
    const n = seq;
    // A hide left over from the previous toast's exit must not take this one.
    clearTimeout(hideTimer);
    hideTimer = null;

    const dim = Boolean(r.dim);
    document.body.classList.toggle('overlay', dim);

    const toast = buildToast(r);
    current = toast.root;
    currentFx = r.toastAnim || 'chimelo';
    dismissing = false;
    toast.root.addEventListener('click', dismiss);

    app.replaceChildren();
    if (dim) {
      const backdrop = document.createElement('div');
      backdrop.className = 'overlay-dim';
      backdrop.appendChild(toast.root);
      app.appendChild(backdrop);
      app.style.visibility = 'visible';
      // The backdrop shows at once; the toast only from its first layout on,
      // not for a frame at the image's natural size.
      toast.root.style.visibility = 'hidden';
      setTimeout(() => {
        if (n === seq) toast.root.style.visibility = '';
      }, REVEAL_FALLBACK_MS);
      if (effectsOn()) addClasses(toast.root, `fx-${currentFx}`, 'anim-in');
      whenReady(n, toast.img, () => layoutDim(n, r, toast));
    } else {
      app.appendChild(toast.root);
      app.style.visibility = 'hidden';
      setTimeout(() => revealIf(n), REVEAL_FALLBACK_MS);
      whenReady(n, toast.img, () => fitToWindow(n, r, toast));
    }

    playSound(r);

    clearTimeout(closeTimer);
    closeTimer = null;
    const d = durationSeconds(r);
    if (d > 0) closeTimer = setTimeout(dismiss, closeDelayMs(d));
  }

  document.body.classList.add('notify-body');

  quietly(() =>
    loadSettings().then(() => {
      const s = settings || {};
      quietly(() => applyTheme(s.theme));
      quietly(() => applyFonts());
    }),
  );

  try {
    reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    reducedMotion = false;
  }

  renderNotif(parsePayload(window.__PAYLOAD__) ?? {});

  document.body.addEventListener('click', dismiss);

  quietly(() =>
    win().listen('notify-payload', (payload) => {
      const rem = parsePayload(payload);
      if (rem) renderNotif(rem);
    }),
  );
}
