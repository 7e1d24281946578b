// The pop-up page: renders one reminder as a toast, fits and places its window
// (or darkens the whole monitor), shows it once the toast is whole, plays the
// sound and hides the window after the duration or on a click. The page owns
// both the show and the hide of its window, so they reach the window in the
// order the page asked for them. It stays loaded in the hidden window and
// takes the next reminder by event; a reminder due soon can be prepared ahead
// ("notify-prepare") and is then only revealed when it comes. A reminder sent
// to be shown carries a delivery number ("notify-delivery" just before it, or
// __NOTIFY_DELIVERY__); once its toast is on screen the page confirms that
// number to native ("notify_shown"), which owns the reminder until then.
import { SHELL } from '../core/ipc.js';
import { afterPaint } from '../core/dom.js';
import { playSound } from '../core/sound.js';
import { loadSettings, settings } from '../state/settings.js';
import { applyTheme, applyFonts } from '../theme/apply.js';
import { buildToast, computeToastSize, sizeToastBox, toastBBox, sizeValue, fraction } from '../theme/toast.js';

export const ANIM_OUT_MS = 180;
// Longest wait for the image and the body font before the toast shows anyway.
export const WHOLE_FALLBACK_MS = 1500;
// Longest wait for the window's size and place before it shows anyway.
const PLACE_FALLBACK_MS = 600;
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

// A rectangle of native's monitor message, or null when it is not one.
function rectOf(value) {
  if (!isPlainObject(value)) return null;
  const { x, y, width, height } = value;
  return [x, y, width, height].every(Number.isFinite) ? { x, y, width, height } : null;
}

// The work area a plain toast is placed in, in page pixels: the reminder's monitor's as native
// sends it, else the page's own screen (left and top 0 where unreadable).
function workArea(monitor) {
  const work = rectOf(monitor && monitor.work);
  if (work) return { left: work.x, top: work.y, width: work.width, height: work.height };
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

// Where a dimmed toast's centre goes inside its window, which covers the whole monitor `cover`:
// (posX, posY) of the work area, as the layout editor shows it, not of the whole monitor, whose
// panels the editor does not cover.
export function dimCentre(rem, cover, area) {
  const r = rem || {};
  return {
    left: Math.round(area.left - cover.x + fraction(r.posX) * area.width),
    top: Math.round(area.top - cover.y + fraction(r.posY) * area.height),
  };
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
  // Whether the page has shown its window (and not hidden it since).
  let shown = false;
  // The render laid out and waiting to be revealed, and the reminder it shows.
  let held = 0;
  let heldKey = '';
  // The delivery number of the next "notify-payload"; 0: none.
  let nextDelivery = 0;
  // The reminder's monitor, in logical pixels, as native sends it: the whole area that a
  // dimmed toast covers and the work area that a plain one is placed in.
  let monitor = null;

  const win = () => SHELL.window.current();
  // What a prepared toast was laid out for: the reminder and its monitor, which may have changed
  // (unplugged, or another one made primary) before it is due.
  const heldKeyOf = (rem, on = monitor) => payloadKey(rem) + payloadKey(on);
  const effectsOn = () => !reducedMotion && currentFx !== 'none';
  const settingsApplied = bounded(
    Promise.resolve()
      .then(() => loadSettings())
      .then(() => {
        const s = settings || {};
        quietly(() => applyTheme(s.theme));
        return applyFonts();
      })
      .catch(() => {}),
  );

  function addClasses(el, ...names) {
    // An effect name from a hand-edited file may not be a valid class token.
    try {
      el.classList.add(...names);
    } catch {
      // no effect for it
    }
  }

  // A hidden window shows its last frame again when it is next shown, so it
  // hides only once an empty frame has been painted.
  function emptyThenHide() {
    app.style.visibility = 'hidden';
    return afterPaint().then(() => {
      shown = false;
      return call(() => win().hide());
    });
  }

  function hideNow() {
    hideTimer = null;
    const n = seq;
    app.style.visibility = 'hidden';
    afterPaint().then(() => {
      if (n !== seq) return;
      shown = false;
      quietly(() => win().hide());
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

  // Shows the laid-out toast; its time and its sound start with the first
  // frame on screen, and so does its confirmation to native.
  function reveal(n, rem, delivery) {
    if (n !== seq) return;
    app.style.visibility = 'visible';
    if (current && effectsOn()) addClasses(current, `fx-${currentFx}`, 'anim-in');
    shown = true;
    call(() => win().show())
      .then(() => afterPaint())
      .then(() => {
        if (n !== seq) return;
        if (delivery) quietly(() => SHELL.core.invoke('notify_shown', { delivery }));
        playSound(rem);
        const d = durationSeconds(rem);
        if (d > 0) closeTimer = setTimeout(dismiss, closeDelayMs(d));
      });
  }

  function placePlain(rem, toast) {
    const { root, img, pill } = toast;
    const { tw, th } = computeToastSize(rem, img.naturalWidth, img.naturalHeight, PLAIN_TARGET);
    sizeToastBox(root, img, tw, th);
    const pw = sizeValue(rem.textW) ?? (pill ? pill.offsetWidth : 0);
    const ph = sizeValue(rem.textH) ?? (pill ? pill.offsetHeight : 0);
    const box = toastBBox(rem, tw, th, pw, ph);
    root.style.left = `${box.offX}px`;
    root.style.top = `${box.offY}px`;
    const { x, y } = placeWindow(rem, workArea(monitor), tw, th, box);
    return { width: box.winW, height: box.winH, x, y };
  }

  function placeDim(rem, toast) {
    const { root, img } = toast;
    const { tw, th } = computeToastSize(rem, img.naturalWidth, img.naturalHeight, DIM_TARGET);
    sizeToastBox(root, img, tw, th);
    // Native sends the monitor; the page's own screen is the fallback.
    const whole = rectOf(monitor);
    const cover = whole ?? { x: 0, y: 0, width: window.screen.width, height: window.screen.height };
    // A monitor told without its work area is all work area.
    const area = whole && !rectOf(monitor.work) ? workArea({ work: whole }) : workArea(monitor);
    const { left, top } = dimCentre(rem, cover, area);
    root.style.left = `${left}px`;
    root.style.top = `${top}px`;
    // transform, not translate: the effects animate translate and scale.
    root.style.transform = 'translate(-50%, -50%)';
    return cover;
  }

  // Sizes, then moves the window (while it is hidden); a move only after the
  // size has landed, and neither for a render that is no longer current.
  function fitWindow(n, place) {
    if (!place) return Promise.resolve();
    const { LogicalSize, LogicalPosition } = SHELL.window;
    const fitted = call(() => win().setSize(new LogicalSize(place.width, place.height))).then(() =>
      n === seq ? call(() => win().setPosition(new LogicalPosition(place.x, place.y))) : undefined,
    );
    return Promise.race([fitted, delay(PLACE_FALLBACK_MS)]);
  }

  // Lays the toast out once it is whole, fits the window, and reveals it
  // unless it is only being prepared.
  function renderNotif(rem, prepare = false, delivery = 0) {
    const r = isPlainObject(rem) ? rem : {};
    seq += 1;
    const n = seq;
    // A hide left over from the previous toast's exit must not take this one.
    clearTimeout(hideTimer);
    hideTimer = null;
    clearTimeout(closeTimer);
    closeTimer = null;
    held = 0;

    // A toast on screen goes first: the window is re-fitted while hidden, so
    // no frame shows it at a size or place that is not the new toast's.
    const cleared = shown ? emptyThenHide() : Promise.resolve();

    const dim = Boolean(r.dim);
    const toast = buildToast(r);
    currentFx = r.toastAnim || 'chimelo';
    dismissing = false;

    Promise.all([cleared, settingsApplied, bounded(imageReady(toast.img))]).then(() => {
      if (n !== seq) return undefined;
      document.body.classList.toggle('overlay', dim);
      current = toast.root;
      toast.root.addEventListener('click', dismiss);
      app.style.visibility = 'hidden';
      if (dim) {
        const backdrop = document.createElement('div');
        backdrop.className = 'overlay-dim';
        backdrop.appendChild(toast.root);
        app.replaceChildren(backdrop);
      } else {
        app.replaceChildren(toast.root);
      }
      const laidOutOn = monitor;
      const place = dim ? placeDim(r, toast) : placePlain(r, toast);
      return fitWindow(n, place).then(() => {
        if (n !== seq) return;
        if (!prepare) {
          reveal(n, r, delivery);
          return;
        }
        // Native closes the window if it is never asked for.
        held = n;
        heldKey = heldKeyOf(r, laidOutOn);
      });
    });
  }

  // A reminder to show now: the prepared one is revealed as it stands.
  function showReminder(rem, delivery) {
    if (held !== 0 && held === seq && heldKey === heldKeyOf(rem)) {
      held = 0;
      reveal(seq, rem, delivery);
      return;
    }
    renderNotif(rem, false, delivery);
  }

  // A reminder due soon: laid out in the hidden window; while a toast is on
  // screen, only its image and font are loaded ahead.
  function prepareReminder(rem) {
    if (shown || (seq > 0 && held !== seq && !dismissing)) {
      warmImage(rem);
      return;
    }
    renderNotif(rem, true);
  }

  document.body.classList.add('notify-body');

  try {
    reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    reducedMotion = false;
  }

  document.body.addEventListener('click', dismiss);

  quietly(() =>
    win().listen('notify-monitor', (payload) => {
      const value = parsePayload(payload);
      if (value) monitor = value;
    }),
  );
  quietly(() =>
    win().listen('notify-delivery', (payload) => {
      nextDelivery = deliveryNumber(payload);
    }),
  );
  quietly(() =>
    win().listen('notify-payload', (payload) => {
      const delivery = nextDelivery;
      nextDelivery = 0;
      const rem = parsePayload(payload);
      if (rem) showReminder(rem, delivery);
    }),
  );
  quietly(() =>
    win().listen('notify-prepare', (payload) => {
      const rem = parsePayload(payload);
      if (rem) prepareReminder(rem);
    }),
  );

  const prepare = window.__NOTIFY_PREPARE__ === true;
  renderNotif(parsePayload(window.__PAYLOAD__) ?? {}, prepare, prepare ? 0 : deliveryNumber(window.__NOTIFY_DELIVERY__));
}

// A delivery number as native sends it, or 0.
export function deliveryNumber(value) {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return Number.isSafeInteger(n) && n > 0 ? n : 0;
}

// Compares a prepared reminder with one asked for, whichever form it came in.
function payloadKey(rem) {
  try {
    return JSON.stringify(rem);
  } catch {
    return '';
  }
}

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The promise, or nothing after WHOLE_FALLBACK_MS: a slow or missing file
// never keeps a reminder off the screen.
function bounded(promise) {
  return Promise.race([promise, delay(WHOLE_FALLBACK_MS)]);
}

// A window operation; settles either way.
function call(fn) {
  try {
    return Promise.resolve(fn()).catch(() => {});
  } catch {
    return Promise.resolve();
  }
}

// Settles once the image is decoded and ready to paint, or has failed.
function imageReady(img) {
  const loaded = new Promise((resolve) => {
    if (img.complete) resolve();
    img.addEventListener('load', resolve, { once: true });
    img.addEventListener('error', resolve, { once: true });
  });
  return loaded.then(() => (img.naturalWidth > 0 && typeof img.decode === 'function' ? img.decode() : undefined)).catch(() => {});
}

// Fetches and decodes a reminder's image ahead, so that its toast draws from
// the cache.
function warmImage(rem) {
  quietly(() => imageReady(buildToast(rem).img));
}
