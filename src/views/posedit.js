// The layout editor: a full-screen page over the work area on which the user
// drags and resizes a reminder's toast and message pill, tunes the pill in a
// panel, and sends the layout back as "posedit-done".
import { SHELL } from '../core/ipc.js';
import { esc, ic } from '../core/dom.js';
import { colorControl, bindColorControl, setColorValue } from '../core/color-control.js';
import { wrapTab } from '../core/tab-wrap.js';
import { loadSettings, settings } from '../state/settings.js';
import { applyTheme, applyFonts } from '../theme/apply.js';
import { t, setLang } from '../i18n/index.js';
import {
  buildToast,
  stylePill,
  computeToastSize,
  sizeToastBox,
  defaultFor,
  normAlign,
  sizeValue,
  pillClass,
} from '../theme/toast.js';

// ---- constants ----

export const TOAST_DIRS = ['nw', 'ne', 'sw', 'se', 'n', 'e', 's', 'w'];
export const PILL_DIRS = ['nw', 'ne', 'sw', 'se'];
export const MIN_TOAST = 24;
export const MIN_PILL = 16;
export const SCREEN_POS = { l: 0.12, c: 0.5, r: 0.88, t: 0.12, m: 0.5, b: 0.88 };
export const CELLS = ['tl', 'tc', 'tr', 'ml', 'mc', 'mr', 'bl', 'bc', 'br'];
const EDITOR_TARGET = 200;
const CUSTOM_COLOR_FALLBACK = '#ffb3c7';
const BG_KINDS = [
  ['none', 'none'],
  ['white', 'bgWhite'],
  ['black', 'bgBlack'],
];

// The keys of the result, in the order they are sent.
export const RESULT_KEYS = [
  'posX', 'posY', 'toastW', 'toastH', 'toastLock', 'msgX', 'msgY', 'textW', 'textH',
  'msgScale', 'msgBg', 'msgBgColor', 'msgBgOpacity', 'msgAlign', 'dim', 'message',
];
const NULL_WHEN_UNSET = new Set(['toastW', 'toastH', 'textW', 'textH']);
const AS_BOOLEAN = new Set(['toastLock', 'dim']);
const SIZE_KEYS = ['toastW', 'toastH', 'textW', 'textH'];
const FRACTION_KEYS = ['posX', 'posY', 'msgX', 'msgY'];

export const RESET_GROUPS = {
  toast: ['toastW', 'toastH', 'toastLock'],
  text: ['textW', 'textH', 'msgScale', 'msgX', 'msgY'],
  pos: ['posX', 'posY'],
};

// ---- pure geometry and working-copy rules ----

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);

export function clamp01(v) {
  if (!(v > 0)) return 0;
  return v > 1 ? 1 : v;
}

// Sizes that are not finite numbers count as automatic; fractions that are not
// finite numbers count as unset, so nothing downstream sees a NaN.
function normaliseLayout(w) {
  for (const k of SIZE_KEYS) {
    if (Object.hasOwn(w, k) && !isFiniteNumber(w[k])) w[k] = null;
  }
  for (const k of FRACTION_KEYS) {
    if (!isFiniteNumber(w[k])) w[k] = 0.5;
  }
  if (!isFiniteNumber(w.msgScale)) w.msgScale = 1;
  if (w.toastLock == null) w.toastLock = true;
  return w;
}

export function makeWorkingCopy(reminder) {
  return normaliseLayout({ ...(isPlainObject(reminder) ? reminder : {}) });
}

// The input of the editor (global or event) as an object, or null.
export function parseInit(payload) {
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

export function moveToast(w, mx, my, W, H) {
  w.posX = clamp01(mx / W);
  w.posY = clamp01(my / H);
}

export function toastCorner(w, tw, th, W, H) {
  return { boxLeft: w.posX * W - tw / 2, boxTop: w.posY * H - th / 2 };
}

export function movePill(w, mx, my, W, H, tw, th) {
  const { boxLeft, boxTop } = toastCorner(w, tw, th, W, H);
  w.msgX = clamp01((mx - boxLeft) / tw);
  w.msgY = clamp01((my - boxTop) / th);
}

export function edgesFromPointer(box, dir, mx, my, min) {
  const e = { ...box };
  if (dir.includes('e')) e.right = Math.max(box.left + min, mx);
  if (dir.includes('w')) e.left = Math.min(box.right - min, mx);
  if (dir.includes('s')) e.bottom = Math.max(box.top + min, my);
  if (dir.includes('n')) e.top = Math.min(box.bottom - min, my);
  return e;
}

// Fixes an automatic toast size at the press and gives the box to resize from.
export function startToastResize(w, tw, th, W, H) {
  if (w.toastW == null) w.toastW = Math.round(tw);
  if (w.toastH == null) w.toastH = Math.round(th);
  const cx = w.posX * W;
  const cy = w.posY * H;
  return {
    left: cx - w.toastW / 2,
    top: cy - w.toastH / 2,
    right: cx + w.toastW / 2,
    bottom: cy + w.toastH / 2,
  };
}

export function resizeToast(w, start, dir, mx, my, W, H, naturalW, naturalH) {
  const e = edgesFromPointer(start, dir, mx, my, MIN_TOAST);
  const width = e.right - e.left;
  let height = e.bottom - e.top;
  if (w.toastLock) {
    const aspect = naturalW > 0 && naturalH > 0
      ? naturalW / naturalH
      : (start.right - start.left) / (start.bottom - start.top);
    height = width / aspect;
    if (dir.includes('n')) e.top = e.bottom - height;
    else e.bottom = e.top + height;
  }
  w.toastW = Math.round(width);
  w.toastH = Math.round(height);
  w.posX = clamp01((e.left + e.right) / 2 / W);
  w.posY = clamp01((e.top + e.bottom) / 2 / H);
}

// Fixes an automatic pill size at the press (from its measured rectangle) and
// keeps the toast's box from the start of the resize.
export function startPillResize(w, tw, th, W, H, pillRect) {
  const { boxLeft, boxTop } = toastCorner(w, tw, th, W, H);
  if (w.textW == null || w.textH == null) {
    w.textW = Math.round(pillRect.width);
    w.textH = Math.round(pillRect.height);
  }
  const cx = boxLeft + w.msgX * tw;
  const cy = boxTop + w.msgY * th;
  return {
    box: { left: cx - w.textW / 2, top: cy - w.textH / 2, right: cx + w.textW / 2, bottom: cy + w.textH / 2 },
    tw,
    th,
    boxLeft,
    boxTop,
  };
}

export function resizePill(w, start, dir, mx, my) {
  const e = edgesFromPointer(start.box, dir, mx, my, MIN_PILL);
  w.textW = Math.round(e.right - e.left);
  w.textH = Math.round(e.bottom - e.top);
  w.msgX = clamp01(((e.left + e.right) / 2 - start.boxLeft) / start.tw);
  w.msgY = clamp01(((e.top + e.bottom) / 2 - start.boxTop) / start.th);
}

export function positionOfCell(cell) {
  return { posX: SCREEN_POS[cell[1]], posY: SCREEN_POS[cell[0]] };
}

// A number field read as a whole number (NaN when empty or not a number).
export function wholeNumber(text) {
  return Number.parseInt(String(text), 10);
}

const naturalKnown = (nat) => nat.w > 0 && nat.h > 0;

// Typed sizes and the lock. Each returns true when the working copy changed.
export function setToastWidth(w, text, nat) {
  const v = wholeNumber(text);
  if (!(v > 0)) return false;
  w.toastW = v;
  if (w.toastLock && naturalKnown(nat)) w.toastH = Math.round((v * nat.h) / nat.w);
  return true;
}

export function setToastHeight(w, text, nat) {
  const v = wholeNumber(text);
  if (!(v > 0)) return false;
  w.toastH = v;
  if (w.toastLock && naturalKnown(nat)) w.toastW = Math.round((v * nat.w) / nat.h);
  return true;
}

export function setPillSize(w, key, text) {
  const v = wholeNumber(text);
  w[key] = v > 0 ? v : null;
}

export function setLock(w, on, nat) {
  w.toastLock = on;
  if (on && w.toastW != null && w.toastW !== 0 && naturalKnown(nat)) {
    w.toastH = Math.round((w.toastW * nat.h) / nat.w);
  }
}

export function resetKeys(w, group, toastDefaults) {
  for (const k of RESET_GROUPS[group]) w[k] = defaultFor(k, toastDefaults);
  normaliseLayout(w);
}

export function buildResult(w) {
  const out = {};
  for (const k of RESULT_KEYS) {
    if (NULL_WHEN_UNSET.has(k)) out[k] = w[k] ?? null;
    else if (AS_BOOLEAN.has(k)) out[k] = Boolean(w[k]);
    else if (Object.hasOwn(w, k) && w[k] !== undefined) out[k] = w[k];
  }
  return out;
}

// What the panel shows for the working copy.
export function panelValues(w, tw, th) {
  return {
    tw: w.toastW ?? Math.round(tw),
    th: w.toastH ?? Math.round(th),
    textW: w.textW ?? '',
    textH: w.textH ?? '',
    lock: Boolean(w.toastLock),
    scale: Math.round((w.msgScale ?? 1) * 100),
    bg: w.msgBg || 'white',
    color: w.msgBgColor || CUSTOM_COLOR_FALLBACK,
    customOn: w.msgBg === 'custom',
    opacity: Math.round((w.msgBgOpacity ?? 1) * 100),
    align: (({ v, h }) => v + h)(normAlign(w.msgAlign)),
    dim: Boolean(w.dim),
  };
}

// ---- icons ----

const svg = (body, extra = '') =>
  `<svg class="ic" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"${extra}>${body}</svg>`;

function nineDotIcon() {
  let dots = '';
  for (const y of [6, 12, 18]) for (const x of [6, 12, 18]) dots += `<circle cx="${x}" cy="${y}" r="1.8" fill="currentColor" stroke="none"/>`;
  return svg(dots);
}

const CELL_XY = { l: 7, c: 12, r: 17, t: 7, m: 12, b: 17 };

function positionIcon(cell) {
  return svg(
    '<rect x="3.5" y="3.5" width="17" height="17" rx="2.5" stroke-width="1.9" opacity="0.6"/>' +
      `<circle cx="${CELL_XY[cell[1]]}" cy="${CELL_XY[cell[0]]}" r="2.9" fill="currentColor" stroke="none"/>`,
  );
}

// Bars along a guide: starting 1 past it (start), ending 1 before it (end), or centred on it.
function barSpan(guide, len, side) {
  if (side === 'start') return [guide + 1, guide + 1 + len];
  if (side === 'end') return [guide - 1 - len, guide - 1];
  return [guide - len / 2, guide + len / 2];
}

function alignIcon(cell) {
  const [v, h] = cell;
  const bar = 'stroke-width="2.8"';
  const guide = 'stroke-width="2" opacity="0.5"';
  if (v === 'm') {
    const gx = { l: 4, c: 12, r: 20 }[h];
    const side = { l: 'start', c: 'mid', r: 'end' }[h];
    const [a1, a2] = barSpan(gx, 12, side);
    const [b1, b2] = barSpan(gx, 8, side);
    return svg(
      `<line x1="${gx}" y1="3.5" x2="${gx}" y2="20.5" ${guide}/>` +
        `<line x1="${a1}" y1="9.5" x2="${a2}" y2="9.5" ${bar}/>` +
        `<line x1="${b1}" y1="14.5" x2="${b2}" y2="14.5" ${bar}/>`,
    );
  }
  if (h === 'c') {
    const gy = v === 't' ? 4 : 20;
    const side = v === 't' ? 'start' : 'end';
    const [a1, a2] = barSpan(gy, 12, side);
    const [b1, b2] = barSpan(gy, 8, side);
    return svg(
      `<line x1="3.5" y1="${gy}" x2="20.5" y2="${gy}" ${guide}/>` +
        `<line x1="9.5" y1="${a1}" x2="9.5" y2="${a2}" ${bar}/>` +
        `<line x1="14.5" y1="${b1}" x2="14.5" y2="${b2}" ${bar}/>`,
    );
  }
  // Corner cells: a bracket with its corner at the cell's corner, arms pointing inwards.
  const cx = h === 'l' ? 5 : 19;
  const cy = v === 't' ? 5 : 19;
  const ax = h === 'l' ? cx + 10 : cx - 10;
  const ay = v === 't' ? cy + 10 : cy - 10;
  return svg(`<path d="M${cx} ${ay}V${cy}H${ax}" ${bar}/>`);
}

// ---- the page ----

function handlesHtml(target, dirs) {
  return dirs
    .map((d) => `<div class="posedit-handle h-${d}${d.length === 1 ? ' edge' : ''}" data-target="${target}" data-dir="${d}"></div>`)
    .join('');
}

function panelHtml() {
  const reset = (id) => `<button type="button" class="pe-reset" id="${id}" title="${esc(t('resetDefault'))}">${ic('reset')}</button>`;
  const cells = (cls, icon) =>
    CELLS.map((c) => `<button type="button" class="${cls}" data-cell="${c}">${icon(c)}</button>`).join('');
  const bgButtons = BG_KINDS.map(([kind, key]) => `<button type="button" data-bg="${kind}">${esc(t(key))}</button>`).join('');
  return `<div class="posedit-panel" id="pe-panel">
  <div class="pe-section">${esc(t('toast'))}</div>
  <div class="pe-row"><label>${esc(t('size'))}</label><input type="number" id="pe-tw" min="${MIN_TOAST}"><span class="pe-times">×</span><input type="number" id="pe-th" min="${MIN_TOAST}"><span class="pe-unit">px</span>${reset('pe-reset-toast')}</div>
  <div class="pe-row"><label class="pe-check"><input type="checkbox" id="pe-lock"><span>${esc(t('lockAspect'))}</span></label></div>
  <div class="pe-section">${esc(t('message'))}</div>
  <div class="pe-row"><label>${esc(t('size'))}</label><input type="number" id="pe-textw" min="${MIN_PILL}"><span class="pe-times">×</span><input type="number" id="pe-texth" min="${MIN_PILL}"><span class="pe-unit">px</span>${reset('pe-reset-text')}</div>
  <div class="pe-row"><label>${esc(t('fontSize'))}</label><input type="range" id="pe-scale" min="70" max="180"><span class="pe-val"><span id="pe-scale-val"></span>%</span></div>
  <div class="pe-row"><label>${esc(t('bg'))}</label><div class="seg" id="pe-msgbg">${bgButtons}</div>${colorControl('pe-msgbg-color', CUSTOM_COLOR_FALLBACK, t('custom'), t('custom'))}</div>
  <div class="pe-row"><label>${esc(t('opacity'))}</label><input type="range" id="pe-msgbg-op" min="0" max="100"><span class="pe-val"><span id="pe-msgbg-op-val"></span>%</span></div>
  <div class="pe-row"><label>${esc(t('align'))}</label><div class="pe-popwrap"><button type="button" class="pe-iconbtn" id="pe-align-btn" title="${esc(t('textAlign'))}">${nineDotIcon()}</button><div class="pe-pospop pe-aligngrid hidden" id="pe-alignpop">${cells('pe-al', alignIcon)}</div></div></div>
  <div class="pe-section">${esc(t('screen'))}</div>
  <div class="pe-row"><label>${esc(t('place'))}</label><div class="pe-popwrap"><button type="button" class="pe-iconbtn" id="pe-pos" title="${esc(t('setPos'))}">${nineDotIcon()}</button><div class="pe-pospop hidden" id="pe-pospop">${cells('pe-poscell', positionIcon)}</div></div>${reset('pe-reset-pos')}</div>
  <div class="pe-row"><label class="pe-check"><input type="checkbox" id="pe-dim"><span>${esc(t('dimBg'))}</span></label></div>
</div>`;
}

export function initPosEdit() {
  const app = document.getElementById('app');
  let ready = false; // settings and fonts applied
  let pending = null; // latest input that arrived before that
  let work = null;
  let toast = null;
  let holder = null;
  let nat = { w: 0, h: 0 };
  let td = null;
  let drag = null;
  let editing = false;
  let renderSeq = 0;
  let finishing = false;

  const $ = (id) => document.getElementById(id);
  const viewport = () => ({ W: window.innerWidth, H: window.innerHeight });
  const currentSize = () => computeToastSize(work, nat.w, nat.h, EDITOR_TARGET);

  function closePopovers() {
    $('pe-pospop')?.classList.add('hidden');
    $('pe-alignpop')?.classList.add('hidden');
  }

  function markBackground() {
    const kind = work.msgBg || 'white';
    for (const b of document.querySelectorAll('#pe-msgbg [data-bg]')) b.classList.toggle('on', b.dataset.bg === kind);
    $('pe-msgbg-color-btn').classList.toggle('on', work.msgBg === 'custom');
  }

  function restyleBackground() {
    if (toast.pill) {
      toast.pill.className = pillClass(work);
      stylePill(toast.pill, work);
    }
    markBackground();
  }

  function markAlign(cell) {
    for (const b of document.querySelectorAll('#pe-alignpop [data-cell]')) b.classList.toggle('on', b.dataset.cell === cell);
  }

  function syncPanel(tw, th) {
    const p = panelValues(work, tw, th);
    $('pe-tw').value = p.tw;
    $('pe-th').value = p.th;
    $('pe-textw').value = p.textW;
    $('pe-texth').value = p.textH;
    $('pe-lock').checked = p.lock;
    $('pe-scale').value = p.scale;
    $('pe-scale-val').textContent = p.scale;
    setColorValue('pe-msgbg-color', p.color);
    markBackground();
    $('pe-msgbg-op').value = p.opacity;
    $('pe-msgbg-op-val').textContent = p.opacity;
    markAlign(p.align);
    $('pe-dim').checked = p.dim;
  }

  function layout(sync = true) {
    if (!toast) return;
    const { tw, th } = currentSize();
    sizeToastBox(toast.root, toast.img, tw, th);
    if (toast.pill) stylePill(toast.pill, work);
    holder.style.left = `${work.posX * 100}%`;
    holder.style.top = `${work.posY * 100}%`;
    holder.classList.toggle('locked', Boolean(work.toastLock));
    if (sync) syncPanel(tw, th);
  }

  // ---- pill text editing (the span only, as plain text) ----

  function pillSpan() {
    return toast && toast.pill ? toast.pill.querySelector('span') : null;
  }

  function startEditing(e) {
    e.stopPropagation();
    const span = pillSpan();
    if (!span) return;
    drag = null;
    editing = true;
    try {
      span.contentEditable = 'plaintext-only';
    } catch {
      span.contentEditable = 'true';
    }
    span.focus();
    const range = document.createRange();
    range.selectNodeContents(span);
    const sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  }

  function bindPillEditing(span) {
    span.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.shiftKey) {
        e.preventDefault();
        span.blur();
      }
    });
    // Where plain-text editing is not supported, keep pasted markup out.
    span.addEventListener('paste', (e) => {
      if (span.contentEditable === 'plaintext-only') return;
      e.preventDefault();
      const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      document.execCommand('insertText', false, text);
    });
    span.addEventListener('blur', () => {
      if (!editing) return;
      editing = false;
      span.contentEditable = 'false';
      work.message = span.textContent.trim();
      if (span.textContent !== work.message) span.textContent = work.message;
      layout();
    });
  }

  // ---- rendering ----

  function render() {
    renderSeq += 1;
    const n = renderSeq;
    td = settings ? settings.toastDefaults : null;
    drag = null;
    editing = false;

    app.innerHTML =
      '<div class="posedit-grid"></div>' +
      (work.dim ? '<div class="posedit-dim"></div>' : '') +
      `<div class="posedit-hint">${esc(t('peHint'))}</div>` +
      `<button type="button" class="posedit-x" id="pe-x" title="${esc(t('save'))}">×</button>` +
      '<div class="posedit-toast" id="pe-toast"></div>' +
      panelHtml();

    holder = $('pe-toast');
    toast = buildToast(work);
    holder.appendChild(toast.root);
    holder.insertAdjacentHTML('beforeend', handlesHtml('toast', TOAST_DIRS));
    if (toast.pill) {
      toast.pill.insertAdjacentHTML('beforeend', handlesHtml('pill', PILL_DIRS));
      toast.pill.addEventListener('dblclick', startEditing);
      bindPillEditing(pillSpan());
    }
    bindPanel();

    // Tag the image load with this render: a late load of an image from an
    // earlier render must not set the natural size.
    const img = toast.img;
    const onLoad = () => {
      if (n !== renderSeq || !(img.naturalWidth > 0)) return;
      nat = { w: img.naturalWidth, h: img.naturalHeight };
      layout();
    };
    if (img.complete && img.naturalWidth > 0) onLoad();
    else img.addEventListener('load', onLoad);
  }

  function begin(input) {
    const inp = input || {};
    work = makeWorkingCopy(inp.reminder);
    nat = { w: 0, h: 0 };
    finishing = false;
    render();
  }

  // ---- panel ----

  function bindPanel() {
    const on = (id, type, fn) => $(id).addEventListener(type, fn);

    $('pe-x').addEventListener('click', finish);

    on('pe-tw', 'input', (e) => {
      if (setToastWidth(work, e.target.value, nat)) layout(false);
    });
    on('pe-th', 'input', (e) => {
      if (setToastHeight(work, e.target.value, nat)) layout(false);
    });
    on('pe-textw', 'input', (e) => {
      setPillSize(work, 'textW', e.target.value);
      layout(false);
    });
    on('pe-texth', 'input', (e) => {
      setPillSize(work, 'textH', e.target.value);
      layout(false);
    });
    on('pe-lock', 'change', (e) => {
      setLock(work, e.target.checked, nat);
      layout();
    });
    on('pe-scale', 'input', (e) => {
      work.msgScale = Number(e.target.value) / 100;
      $('pe-scale-val').textContent = e.target.value;
      layout(false);
    });
    on('pe-reset-toast', 'click', () => {
      resetKeys(work, 'toast', td);
      layout();
    });
    on('pe-reset-text', 'click', () => {
      resetKeys(work, 'text', td);
      layout();
    });
    on('pe-reset-pos', 'click', () => {
      resetKeys(work, 'pos', td);
      layout();
    });
    on('pe-pos', 'click', (e) => {
      e.stopPropagation();
      $('pe-alignpop').classList.add('hidden');
      $('pe-pospop').classList.toggle('hidden');
    });
    on('pe-align-btn', 'click', (e) => {
      e.stopPropagation();
      $('pe-pospop').classList.add('hidden');
      $('pe-alignpop').classList.toggle('hidden');
    });
    for (const b of document.querySelectorAll('#pe-pospop [data-cell]')) {
      b.addEventListener('click', () => {
        Object.assign(work, positionOfCell(b.dataset.cell));
        closePopovers();
        layout();
      });
    }
    for (const b of document.querySelectorAll('#pe-alignpop [data-cell]')) {
      b.addEventListener('click', () => {
        work.msgAlign = b.dataset.cell;
        markAlign(b.dataset.cell);
        closePopovers();
        layout(false);
      });
    }
    for (const b of document.querySelectorAll('#pe-msgbg [data-bg]')) {
      b.addEventListener('click', () => {
        work.msgBg = b.dataset.bg;
        restyleBackground();
      });
    }
    bindColorControl('pe-msgbg-color');
    on('pe-msgbg-color', 'input', (e) => {
      work.msgBg = 'custom';
      work.msgBgColor = e.target.value;
      restyleBackground();
    });
    on('pe-msgbg-op', 'input', (e) => {
      work.msgBgOpacity = Number(e.target.value) / 100;
      $('pe-msgbg-op-val').textContent = e.target.value;
      layout(false);
    });
    on('pe-dim', 'change', (e) => {
      work.dim = e.target.checked;
      render();
      layout();
      // The page was drawn anew: the keyboard stays on the check box.
      $('pe-dim').focus();
    });
  }

  // ---- finishing ----

  // The result goes out before the window closes: closing first would end the
  // page before the event left it.
  async function finish() {
    if (finishing || !work) return;
    finishing = true;
    const result = buildResult(work);
    try {
      await SHELL.event.emit('posedit-done', result);
    } catch {
      // nothing to do: the window closes all the same
    }
    try {
      await SHELL.window.current().close();
    } catch {
      // closing failed; let the user try again
    }
    finishing = false;
  }

  // ---- mouse ----

  function onDown(e) {
    if (!toast) return;
    const target = e.target instanceof Element ? e.target : null;
    if (!target || !target.closest('.pe-pospop, .pe-iconbtn')) closePopovers();
    if (editing) return;
    if (target && target.closest('.posedit-panel, #pe-x')) return;
    const { W, H } = viewport();
    const { tw, th } = currentSize();
    const handle = target ? target.closest('.posedit-handle') : null;
    if (handle) {
      e.preventDefault();
      const dir = handle.dataset.dir;
      if (handle.dataset.target === 'pill') {
        const start = startPillResize(work, tw, th, W, H, toast.pill.getBoundingClientRect());
        drag = { mode: 'pill-resize', dir, start };
      } else {
        const start = startToastResize(work, tw, th, W, H);
        drag = { mode: 'toast-resize', dir, start };
      }
      layout();
      return;
    }
    if (toast.pill && target && toast.pill.contains(target)) {
      drag = { mode: 'pill-move' };
    } else {
      drag = { mode: 'toast-move' };
    }
    onMove(e);
  }

  function onMove(e) {
    if (!drag) return;
    e.preventDefault();
    const { W, H } = viewport();
    const mx = e.clientX;
    const my = e.clientY;
    if (drag.mode === 'toast-move') {
      moveToast(work, mx, my, W, H);
    } else if (drag.mode === 'pill-move') {
      const { tw, th } = currentSize();
      movePill(work, mx, my, W, H, tw, th);
    } else if (drag.mode === 'toast-resize') {
      resizeToast(work, drag.start, drag.dir, mx, my, W, H, nat.w, nat.h);
    } else {
      resizePill(work, drag.start, drag.dir, mx, my);
    }
    layout();
  }

  function onUp() {
    drag = null;
  }

  // ---- start ----

  document.body.classList.add('posedit-body');
  document.addEventListener('mousedown', onDown);
  document.addEventListener('mousemove', onMove);
  document.addEventListener('mouseup', onUp);
  document.addEventListener('keydown', (e) => wrapTab(e, app));

  // Listen before the settings load so a reused editor's input is never
  // missed; until the page is ready only the latest input is kept.
  const onInit = (payload) => {
    const input = parseInit(payload);
    if (!input) return;
    if (ready) begin(input);
    else pending = input;
  };
  try {
    const listening = SHELL.window.current().listen('posedit-init', onInit);
    if (listening && typeof listening.catch === 'function') listening.catch(() => {});
  } catch {
    // no events: the global input still works
  }

  const start = () => {
    ready = true;
    begin(pending ?? parseInit(window.__POSEDIT__) ?? {});
    pending = null;
  };
  Promise.resolve()
    .then(() => loadSettings())
    .then((loaded) => {
      const s = settings || loaded || {};
      setLang(s.language);
      applyTheme(s.theme);
      return applyFonts();
    })
    .catch(() => {})
    .then(start);
}
