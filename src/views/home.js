// The home view ("settings"): the home window's title bar, the reminder list,
// the reminder editor, and the settings sheet with theme export and import.
import { SHELL, invoke } from '../core/ipc.js';
import { afterPaint, esc, ic } from '../core/dom.js';
import { fileName, normTime } from '../core/util.js';
import {
  settings, THEME_FIELDS, loadSettings, persist, onSaveRefused, currentThemeData, keepOwnBackground,
} from '../state/settings.js';
import {
  THEMES, THEME_DOT, themeName, FONTS, EMOJIS, UI_SIZES, UI_SCALE, HOME_BASE_W, styleLabel,
} from '../theme/constants.js';
import {
  applyTheme, applyHomeBg, applyTitleColor, applyListColor, applyListFontColor, applyUiScale,
  applyAlwaysOnTop, applyFonts, fitHomeToImage, fileToDataUrl,
} from '../theme/apply.js';
import { playSound } from '../core/sound.js';
import { t, fmt, dict, getLang, setLang, LANGS } from '../i18n/index.js';

// ---- constants ------------------------------------------------------------

export const INTERVAL_CHOICES = [5, 10, 15, 20, 30, 45, 50, 60, 90, 120, 180];
export const DURATION_CHOICES = [3, 5, 8, 10, 15, 20, 30, 60, 0];
export const EFFECTS = ['chimelo', 'pop', 'none'];
export const MIN_H = 390;
export const MAX_H = 1400;
export const BOTTOM_BAND = 18;
export const DRAG_SLOP = 3;
export const HEIGHT_STEP = 2;
export const HEIGHT_SAVE_DELAY = 400;
export const POSEDIT_KEYS = [
  'posX', 'posY', 'toastW', 'toastH', 'toastLock', 'msgX', 'msgY', 'textW', 'textH',
  'msgScale', 'msgBg', 'msgBgColor', 'msgBgOpacity', 'msgAlign', 'dim', 'message',
];
const DEFAULT_BELL = '🔔';

// ---- pure helpers ---------------------------------------------------------

// Short label of a weekday list: every day, weekdays, weekend, or the day names.
export function weekdayLabel(list) {
  if (!Array.isArray(list) || list.length === 0 || list.length === 7) return t('everyDay');
  const sorted = [...list].sort((a, b) => a - b);
  const key = sorted.join(',');
  if (key === '1,2,3,4,5') return t('weekdays');
  if (key === '0,6') return t('weekend');
  const days = dict().days;
  // A value outside 0..6 (hand-edited file) shows as itself rather than vanishing.
  return sorted.map((n) => (Number.isInteger(n) && n >= 0 && n <= 6 ? days[n] : String(n))).join('·');
}

// One-line summary of a reminder for its list row.
export function summary(r) {
  const style = styleLabel(r.style);
  if (r.kind === 'daily') {
    const times = Array.isArray(r.times) && r.times.length ? r.times.join(', ') : '—';
    return `${times} · ${weekdayLabel(r.weekdays)} · ${style}`;
  }
  return `${fmt('everyMin', r.intervalMinutes)} · ${r.startTime}~${r.endTime} · ${style}`;
}

function lookup(table, key) {
  return typeof key === 'string' && Object.hasOwn(table, key) ? table[key] : undefined;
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

// Height to remember, in CSS pixels independent of the UI scale, from a physical inner height.
export function storedHeightFrom(innerH, scaleFactor, scale) {
  return Math.round(innerH / scaleFactor / scale);
}

// Whether a new CSS height differs enough from the stored one to be saved.
export function heightChanged(stored, cssH) {
  const prev = typeof stored === 'number' && Number.isFinite(stored) ? stored : 0;
  return Math.abs(prev - cssH) >= HEIGHT_STEP;
}

// A grip move counts once it leaves the slop band; after that every move counts.
export function gripMoveCounts(alreadyMoved, dy) {
  return alreadyMoved || Math.abs(dy) > DRAG_SLOP;
}

export function gripHeight(base, dy) {
  return clampHeight(Math.round(base + dy));
}

// Name of a user font from its file path: last path part without .ttf/.otf.
export function fontNameFromPath(path) {
  const last = String(path).split(/[\\/]/).pop();
  return last.replace(/\.(ttf|otf)$/i, '');
}

const TEXT_KEYS = new Set(['theme', 'bodyFont', 'homeBg', 'homeBgColor', 'titleColor', 'listFontColor', 'listColor', 'uiSize']);
const BOOL_KEYS = new Set(['homeBgDefault', 'homeBgRepeat']);
const NUMBER_KEYS = new Set(['homeBgScrim', 'listOpacity', 'homeHeight']);

function isPlainObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// One size limit for a theme document, for export and import alike (the native
// side refuses bigger theme files): room for a background image of about 6 MB.
export const MAX_THEME_BYTES = 8 * 1024 * 1024;
// A theme's texts are names, colours and paths; its toastDefaults a small table.
const MAX_THEME_TEXT = 4096;
const MAX_CUSTOM_FONTS = 256;
const MAX_TOAST_DEFAULTS_DEPTH = 16;
const MAX_TOAST_DEFAULTS_CHARS = 64 * 1024;

// A lone surrogate is written as an escape the native JSON reader refuses.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

function isSavableText(v) {
  return typeof v === 'string' && v.length <= MAX_THEME_TEXT && !LONE_SURROGATE.test(v);
}

// A JSON value of at most `depth` nested arrays and objects whose texts and keys
// are all well formed.
function isSavableValue(v, depth) {
  if (v === null || typeof v === 'boolean') return true;
  if (typeof v === 'number') return Number.isFinite(v);
  if (typeof v === 'string') return !LONE_SURROGATE.test(v);
  if (typeof v !== 'object' || depth === 0) return false;
  if (Array.isArray(v)) return v.every((e) => isSavableValue(e, depth - 1));
  return Object.entries(v).every(([k, e]) => !LONE_SURROGATE.test(k) && isSavableValue(e, depth - 1));
}

function isSavableToastDefaults(v) {
  let text;
  try {
    text = JSON.stringify(v);
  } catch {
    return false;
  }
  return typeof text === 'string' && text.length <= MAX_TOAST_DEFAULTS_CHARS && isSavableValue(v, MAX_TOAST_DEFAULTS_DEPTH);
}

// The theme keys of an imported document whose values the settings reader accepts
// and that stay within sane sizes. Anything else is skipped: saved as is, it would
// make the native side refuse this and every later save of the whole settings object.
export function filterThemeDoc(doc) {
  const out = {};
  if (!isPlainObject(doc)) return out;
  for (const key of THEME_FIELDS) {
    if (!Object.hasOwn(doc, key)) continue;
    const v = doc[key];
    if (TEXT_KEYS.has(key)) {
      if (isSavableText(v)) out[key] = v;
    } else if (BOOL_KEYS.has(key)) {
      if (typeof v === 'boolean') out[key] = v;
    } else if (NUMBER_KEYS.has(key)) {
      if (typeof v === 'number' && Number.isFinite(v)) out[key] = v;
    } else if (key === 'customFonts') {
      if (Array.isArray(v) && v.length <= MAX_CUSTOM_FONTS &&
          v.every((f) => isPlainObject(f) && isSavableText(f.name) && isSavableText(f.path))) {
        out[key] = v.map((f) => ({ name: f.name, path: f.path }));
      }
    } else if (key === 'toastDefaults') {
      if (isSavableToastDefaults(v)) out[key] = v;
    }
  }
  return out;
}

// ---- small page helpers ---------------------------------------------------

// Window operations complete later or fail; failures are ignored.
function quiet(fn) {
  try {
    const p = fn();
    if (p && typeof p.catch === 'function') p.catch(() => {});
  } catch {
    /* ignored */
  }
}

function win() {
  return SHELL.window.current();
}

function logicalSize(w, h) {
  return new SHELL.window.LogicalSize(w, h);
}

function $(id) {
  return document.getElementById(id);
}

function modal() {
  return $('modal');
}

// Whatever "modal" held is being replaced or removed: forget its editor, its
// pending layout request and its emoji picker watch.
function resetModalState() {
  editor = null;
  dropLayoutWait();
  closeEmojiPicker();
}

// The key of the home-page control that opened "modal": focus goes back to it
// when "modal" empties, so a keyboard user keeps their place in the list.
let opener = null;

// Fills "modal" with an editor or the sheet. The page behind it is inert while
// it is open, so Tab stays in the dialog that covers it.
function showModal(markup) {
  const app = $('app');
  if (!modal().hasChildNodes()) opener = focusKeyIn(app);
  resetModalState();
  modal().innerHTML = markup;
  app.inert = true;
}

function closeModal() {
  resetModalState();
  modal().innerHTML = '';
  const app = $('app');
  app.inert = false;
  const key = opener;
  opener = null;
  focusKey(app, key);
}

// Escape closes whatever "modal" holds, as its × does. A control that uses
// Escape itself (the emoji picker) marks the event handled first.
function onDocKeyDown(e) {
  if (e.key !== 'Escape' || e.defaultPrevented || !modal().hasChildNodes()) return;
  e.preventDefault();
  closeModal();
}

// ---- focus across redraws -------------------------------------------------

// The stable name of a control: its data-key, else its id.
function keyOf(el) {
  return el instanceof HTMLElement ? el.dataset.key || el.id || null : null;
}

// The key of the focused control when it lies inside root.
function focusKeyIn(root) {
  const el = document.activeElement;
  return root && el && el !== root && root.contains(el) ? keyOf(el) : null;
}

// Focuses the control of that key inside root; false when there is none.
function focusKey(root, key) {
  if (!root || !key) return false;
  const q = CSS.escape(key);
  const el = root.querySelector(`[data-key="${q}"]`) ?? root.querySelector(`#${q}`);
  if (!el) return false;
  el.focus({ preventScroll: true });
  return true;
}

function newId() {
  if (globalThis.crypto && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

function loaded() {
  return isPlainObject(settings);
}

function reminders() {
  if (!Array.isArray(settings.reminders)) settings.reminders = [];
  return settings.reminders;
}

const GEAR_SVG =
  '<svg class="ic" width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
  'stroke-linecap="round" stroke-linejoin="round"><circle cx="12" cy="12" r="3"/>' +
  '<path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z"/></svg>';

const PIN_SVG =
  '<svg class="ic" width="15" height="15" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
  'stroke-linecap="round" stroke-linejoin="round"><path d="M12 17v5"/>' +
  '<path d="M9 3h6l-1 7 4 4v2H6v-2l4-4z"/></svg>';

// ---- start ----------------------------------------------------------------

let shown = false;
let heightTimer = null;
// The open editor; replaced on each opening, null once closed. Late answers
// (file dialogs, the layout editor) check it so they never touch a newer editor.
let editor = null;
// The pending layout request: only the newest one may take a "posedit-done".
let layoutWait = null;
// The open emoji picker and its outside-press watch.
let pickerWatch = null;

function showOnce() {
  if (shown) return;
  shown = true;
  quiet(() => win().show());
}

export async function initSettings() {
  document.body.classList.add('settings-body');
  onSaveRefused(showStoredSettings);
  try {
    await loadSettings();
  } catch {
    /* the window still shows, without reminders */
  }
  try {
    if (loaded()) await applyStored();
    else renderSettings();
  } catch {
    /* whatever went wrong above, the window must still appear */
  }
  await afterPaint();
  showOnce();
  document.addEventListener('dblclick', onDocDblClick);
  document.addEventListener('keydown', onDocKeyDown);
  quiet(() => win().onResized(onResized));
}

const NO_FIT_TARGETS = '.titlebar, button, input, select, textarea, label, a, .row, .swatch';

function onDocDblClick(e) {
  if (e.clientY >= window.innerHeight - BOTTOM_BAND) {
    fitHomeToImage();
    return;
  }
  if (e.target instanceof Element && e.target.closest(NO_FIT_TARGETS)) return;
  fitHomeToImage();
}

async function onResized(size) {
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

// ---- the page -------------------------------------------------------------

// The key a row's controls are found by after a redraw: the reminder's id,
// or its place in the list when a hand-edited file gave it none.
function rowKey(r, i) {
  return typeof r.id === 'string' && r.id ? r.id : `#${i}`;
}

function reminderRow(r, i) {
  const on = r.enabled === true;
  const key = esc(rowKey(r, i));
  return (
    `<div class="row rrow${on ? '' : ' off'}">` +
    `<label class="toggle"><input type="checkbox" role="switch" data-toggle="${i}" data-key="toggle:${key}"` +
    ` aria-label="${esc(r.name)}"${on ? ' checked' : ''}><span class="slider"></span></label>` +
    `<button type="button" class="rmain" data-act="edit" data-i="${i}" data-key="edit:${key}">` +
    `<span class="rtext"><span class="rname">${esc(r.emoji)} ${esc(r.name)}</span>` +
    `<span class="rsum">${esc(summary(r))}</span></span>` +
    '<span class="chevron" aria-hidden="true">›</span></button></div>'
  );
}

export function renderSettings() {
  document.title = t('appName');
  const s = loaded() ? settings : null;
  const list = s ? reminders() : [];
  const inBar = !!(s && s.titleInBar === true);
  const pinned = !!(s && s.alwaysOnTop === true);
  const rows = list.map(reminderRow).join('');
  const app = $('app');
  const focused = focusKeyIn(app);
  const listScroll = app.querySelector('.group')?.scrollTop ?? 0;
  app.innerHTML =
    '<div class="titlebar">' +
    `<button class="winbtn gear" id="open-settings" title="${esc(t('settings'))}">${GEAR_SVG}</button>` +
    (inBar ? `<div class="bar-title">${esc(t('appName'))}</div>` : '') +
    '<div class="winbtns">' +
    `<button class="winbtn pin${pinned ? ' on' : ''}" id="win-pin" title="${esc(t('alwaysOnTop'))}" aria-pressed="${pinned}">${PIN_SVG}</button>` +
    '<button class="winbtn" id="win-min">–</button>' +
    '<button class="winbtn close" id="win-close">×</button>' +
    '</div></div>' +
    '<div class="page">' +
    `<div class="hdr"><div class="title"${inBar ? ' style="visibility:hidden"' : ''}>${esc(t('appName'))}</div></div>` +
    '<div class="group">' +
    rows +
    (list.length ? '' : `<div class="row empty">${esc(t('empty'))}</div>`) +
    (s ? `<button type="button" class="row add" id="add">＋ ${esc(t('add'))}</button>` : '') +
    '</div></div>' +
    `<div class="resize-grip" title="${esc(t('fitHint'))}"></div>`;
  // A redraw keeps the user's place: the list's scroll and the focused control.
  const group = app.querySelector('.group');
  if (group) group.scrollTop = listScroll;
  focusKey(app, focused);

  $('win-min').addEventListener('click', () => quiet(() => win().minimize()));
  $('win-close').addEventListener('click', () => quiet(() => win().close()));
  $('win-pin').addEventListener('click', (e) => {
    if (!loaded()) return;
    settings.alwaysOnTop = !(settings.alwaysOnTop === true);
    persist();
    quiet(() => applyAlwaysOnTop());
    e.currentTarget.classList.toggle('on', settings.alwaysOnTop);
    e.currentTarget.setAttribute('aria-pressed', String(settings.alwaysOnTop));
  });
  document.querySelector('#app .titlebar').addEventListener('mousedown', (e) => {
    if (e.button !== 0) return;
    if (e.target instanceof Element && e.target.closest('.winbtn')) return;
    quiet(() => win().startDragging());
  });
  document.querySelector('#app .resize-grip').addEventListener('mousedown', onGripDown);
  $('open-settings').addEventListener('click', () => {
    if (loaded()) openAppSettings();
  });
  if (!s) return;
  $('add').addEventListener('click', () => openEditor(-1));
  for (const el of document.querySelectorAll('#app .rmain[data-act="edit"]')) {
    el.addEventListener('click', () => openEditor(Number(el.dataset.i)));
  }
  for (const box of document.querySelectorAll('#app input[data-toggle]')) {
    box.closest('.toggle').addEventListener('click', (e) => e.stopPropagation());
    box.addEventListener('change', () => {
      const r = reminders()[Number(box.dataset.toggle)];
      if (!r) return;
      r.enabled = box.checked;
      persist();
      renderSettings();
    });
  }
}

function onGripDown(e) {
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

// ---- the reminder editor --------------------------------------------------


function dropLayoutWait() {
  if (layoutWait) {
    const { unlisten } = layoutWait;
    layoutWait = null;
    Promise.resolve(unlisten)
      .then((fn) => (typeof fn === 'function' ? fn() : undefined))
      .catch(() => {});
  }
}

function newReminder() {
  return {
    id: newId(),
    name: t('newTitle'),
    enabled: true,
    kind: 'interval',
    intervalMinutes: 50,
    startTime: '09:00',
    endTime: '18:00',
    times: ['09:00'],
    weekdays: [0, 1, 2, 3, 4, 5, 6],
    style: 'image',
    msgBg: 'white',
    msgScale: 1,
    dim: false,
    posX: 0.5,
    posY: 0.5,
    msgX: 0.5,
    msgY: 0.5,
    toastW: null,
    toastH: null,
    textW: null,
    textH: null,
    toastLock: true,
    emoji: DEFAULT_BELL,
    message: '',
    imagePath: '',
    soundOn: true,
    soundPath: '',
    durationSeconds: 10,
  };
}

function editorMarkup(d, isNew) {
  const days = dict().days;
  const kind = d.kind;
  const fx = d.toastAnim === undefined || d.toastAnim === null ? 'chimelo' : d.toastAnim;
  const wd = Array.isArray(d.weekdays) ? d.weekdays : [];
  const intervalOpts = INTERVAL_CHOICES.map(
    (n) => `<option value="${n}"${d.intervalMinutes === n ? ' selected' : ''}>${esc(fmt('everyMin', n))}</option>`,
  ).join('');
  const durOpts = DURATION_CHOICES.map(
    (n) => `<option value="${n}"${d.durationSeconds === n ? ' selected' : ''}>${esc(n === 0 ? t('clickOnly') : `${n}${t('secSuffix')}`)}</option>`,
  ).join('');
  const dayBoxes = [0, 1, 2, 3, 4, 5, 6].map(
    (i) => `<label class="day"><input type="checkbox" data-day="${i}"${wd.includes(i) ? ' checked' : ''}><span>${esc(days[i])}</span></label>`,
  ).join('');
  const fxBtns = EFFECTS.map(
    (f) => `<button type="button" data-fx="${f}"${pressed(fx === f)}>${esc(t(`anim_${f}`))}</button>`,
  ).join('');
  return (
    '<div class="backdrop" id="f-backdrop">' +
    '<div class="dialog editor" role="dialog" aria-modal="true" aria-labelledby="dlg-label" tabindex="-1">' +
    `<div class="dlg-title"><span id="dlg-label">${esc(isNew ? t('newTitle') : t('editTitle'))}</span>` +
    `<button class="dlg-x" id="f-x" title="${esc(t('cancel'))}">×</button></div>` +
    '<div class="dlg-body">' +
    '<div class="namerow">' +
    `<input class="emoji-in" id="f-emoji" maxlength="4" value="${esc(d.emoji)}">` +
    `<input class="name-in" id="f-name" maxlength="20" placeholder="${esc(t('name'))}" value="${esc(d.name)}">` +
    '</div>' +
    `<div class="fld"><label>${esc(t('kind'))}</label><div class="seg" id="f-kind">` +
    `<button type="button" data-kind="interval"${pressed(kind === 'interval')}>${ic('repeat')} ${esc(t('kindInterval'))}</button>` +
    `<button type="button" data-kind="daily"${pressed(kind === 'daily')}>${ic('clock')} ${esc(t('kindDaily'))}</button>` +
    '</div></div>' +
    `<div id="panel-interval"${kind === 'interval' ? '' : ' class="hidden"'}>` +
    `<div class="fld"><label for="f-interval">${esc(t('interval'))}</label><select id="f-interval">${intervalOpts}</select></div>` +
    `<div class="fld"><label>${esc(t('window'))}</label><div class="timepair">` +
    `<input class="timein" id="f-start" maxlength="5" inputmode="numeric" placeholder="09:00" value="${esc(d.startTime)}">` +
    '<span class="tilde">~</span>' +
    `<input class="timein" id="f-end" maxlength="5" inputmode="numeric" placeholder="18:00" value="${esc(d.endTime)}">` +
    '</div></div></div>' +
    `<div id="panel-daily"${kind === 'daily' ? '' : ' class="hidden"'}>` +
    `<div class="fld"><label>${esc(t('times'))}</label><div class="times" id="f-times"></div></div>` +
    `<div class="fld"><label>${esc(t('weekday'))}</label><div class="days" id="f-days">${dayBoxes}</div></div>` +
    '</div>' +
    `<div class="fld"><label>${esc(t('imageGif'))} <span class="hint">${esc(`${t('recSize')} 400×400`)}</span></label>` +
    '<div class="filerow">' +
    `<button type="button" class="btn soft sm" id="f-pick-img">${esc(t('pickFile'))}</button>` +
    `<button type="button" class="iconbtn" id="f-clear-img" title="${esc(t('reset'))}">${ic('reset')}</button>` +
    `<span class="fname" id="f-img-name">${esc(d.imagePath ? fileName(d.imagePath) : '')}</span>` +
    '</div></div>' +
    `<div class="fld"><label>${esc(t('layout'))}</label>` +
    `<button type="button" class="btn soft" id="f-layout">${esc(t('editLayout'))}</button></div>` +
    `<div class="fld"><label for="f-msg">${esc(t('message'))}</label><textarea id="f-msg" rows="2" maxlength="60"></textarea></div>` +
    `<div class="fld"><label>${esc(t('sound'))}</label><div class="filerow">` +
    `<label class="toggle"><input type="checkbox" id="f-sound"${d.soundOn === true ? ' checked' : ''}><span class="slider"></span></label>` +
    `<button type="button" class="iconbtn" id="f-pick-snd" title="${esc(t('soundFile'))}">${ic('music')}</button>` +
    `<button type="button" class="iconbtn" id="f-preview-snd" title="${esc(t('preview'))}">${ic('play')}</button>` +
    `<button type="button" class="iconbtn" id="f-clear-snd" title="${esc(t('defaultSoundBtn'))}">${ic('reset')}</button>` +
    `<span class="fname" id="f-snd-name">${esc(d.soundPath ? fileName(d.soundPath) : '')}</span>` +
    '</div></div>' +
    `<div class="fld"><label for="f-dur">${esc(t('duration'))}</label><select id="f-dur">${durOpts}</select></div>` +
    `<div class="fld"><label>${esc(t('toastAnim'))}</label><div class="seg" id="f-toastfx">${fxBtns}</div></div>` +
    '</div>' +
    '<div class="dlg-foot">' +
    (isNew ? '' : `<button type="button" class="btn text danger" id="f-del">${esc(t('del'))}</button>`) +
    `<button type="button" class="btn soft" id="f-preview">${esc(t('preview'))}</button>` +
    '<span class="spacer"></span>' +
    `<button type="button" class="btn soft" id="f-cancel">${esc(t('cancel'))}</button>` +
    `<button type="button" class="btn primary" id="f-save">${esc(t('save'))}</button>` +
    '</div></div></div>'
  );
}

function renderTimes(ed) {
  const d = ed.d;
  const area = $('f-times');
  const focused = focusKeyIn(area);
  const chips = d.times
    .map((tm, i) => `<span class="chip">${esc(tm)}<button type="button" data-rm="${i}" data-key="rm:${i}" aria-label="× ${esc(tm)}">×</button></span>`)
    .join('');
  area.innerHTML =
    '<div class="time-inputrow">' +
    '<input class="timein" id="f-newtime" maxlength="5" inputmode="numeric" placeholder="09:00" value="09:00">' +
    `<button type="button" class="btn soft sm" id="f-addtime">${esc(t('addTime'))}</button>` +
    '</div>' +
    (chips ? `<div class="time-chips">${chips}</div>` : '');
  // A removed chip hands focus to the chip now in its place, else the last, else the field.
  if (focused && !focusKey(area, focused) && focused.startsWith('rm:')) {
    const chipBtns = area.querySelectorAll('button[data-rm]');
    (chipBtns[chipBtns.length - 1] ?? $('f-newtime')).focus();
  }
  const field = $('f-newtime');
  field.addEventListener('blur', () => normalizeField(field));
  field.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    $('f-addtime').click();
  });
  $('f-addtime').addEventListener('click', () => {
    const v = normTime(field.value);
    if (v && !d.times.includes(v)) {
      d.times.push(v);
      d.times.sort();
    }
    renderTimes(ed);
  });
  for (const b of $('f-times').querySelectorAll('button[data-rm]')) {
    b.addEventListener('click', () => {
      d.times.splice(Number(b.dataset.rm), 1);
      renderTimes(ed);
    });
  }
}

function normalizeField(field) {
  const v = normTime(field.value);
  if (v) field.value = v;
}

// A segmented button's state: "on" for the eye, aria-pressed for assistive tools.
function pressed(on) {
  return on ? ' class="on" aria-pressed="true"' : ' aria-pressed="false"';
}

function markOn(group, btn) {
  for (const b of group.querySelectorAll('button')) {
    b.classList.toggle('on', b === btn);
    b.setAttribute('aria-pressed', String(b === btn));
  }
}

function collect(d) {
  const name = $('f-name').value.trim();
  d.name = name || t('name');
  d.intervalMinutes = Number($('f-interval').value);
  d.startTime = normTime($('f-start').value) || '09:00';
  d.endTime = normTime($('f-end').value) || '18:00';
  d.weekdays = [...$('f-days').querySelectorAll('input[data-day]')]
    .filter((b) => b.checked)
    .map((b) => Number(b.dataset.day));
  d.emoji = $('f-emoji').value || DEFAULT_BELL;
  d.message = $('f-msg').value;
  d.soundOn = $('f-sound').checked;
  d.durationSeconds = Number($('f-dur').value);
}

function workArea() {
  const s = window.screen || {};
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return { x: num(s.availLeft), y: num(s.availTop), w: num(s.availWidth), h: num(s.availHeight) };
}

function openLayout(ed) {
  const d = ed.d;
  d.message = $('f-msg').value;
  dropLayoutWait();
  const wait = { unlisten: null };
  layoutWait = wait;
  const onDone = (payload) => {
    // Only the newest request of the editor that is still open takes a result.
    if (layoutWait !== wait || editor !== ed) return;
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

async function pickInto(ed, kind, key, nameId) {
  let path;
  try {
    path = await invoke('pick_file', { kind });
  } catch {
    return;
  }
  if (typeof path !== 'string' || !path || editor !== ed) return;
  ed.d[key] = path;
  $(nameId).textContent = fileName(path);
}

export function openEditor(index) {
  if (!loaded()) return;
  const list = reminders();
  const isNew = !(index >= 0 && index < list.length);
  const d = isNew ? newReminder() : JSON.parse(JSON.stringify(list[index]));
  d.style = 'image';
  if (!Array.isArray(d.times)) d.times = [];
  showModal(editorMarkup(d, isNew));
  const ed = { d, index: isNew ? -1 : index };
  editor = ed;
  $('f-msg').value = typeof d.message === 'string' ? d.message : '';
  renderTimes(ed);

  const backdrop = $('f-backdrop');
  backdrop.addEventListener('click', (e) => {
    if (e.target === backdrop) closeModal();
  });
  $('f-x').addEventListener('click', closeModal);
  $('f-cancel').addEventListener('click', closeModal);

  $('f-start').addEventListener('blur', (e) => normalizeField(e.target));
  $('f-end').addEventListener('blur', (e) => normalizeField(e.target));

  const kindGroup = $('f-kind');
  for (const b of kindGroup.querySelectorAll('button[data-kind]')) {
    b.addEventListener('click', () => {
      d.kind = b.dataset.kind;
      markOn(kindGroup, b);
      $('panel-interval').classList.toggle('hidden', d.kind !== 'interval');
      $('panel-daily').classList.toggle('hidden', d.kind !== 'daily');
    });
  }
  const fxGroup = $('f-toastfx');
  for (const b of fxGroup.querySelectorAll('button[data-fx]')) {
    b.addEventListener('click', () => {
      d.toastAnim = b.dataset.fx;
      markOn(fxGroup, b);
    });
  }

  $('f-pick-img').addEventListener('click', () => pickInto(ed, 'image', 'imagePath', 'f-img-name'));
  $('f-clear-img').addEventListener('click', () => {
    d.imagePath = '';
    $('f-img-name').textContent = '';
  });
  $('f-pick-snd').addEventListener('click', () => pickInto(ed, 'sound', 'soundPath', 'f-snd-name'));
  $('f-clear-snd').addEventListener('click', () => {
    d.soundPath = '';
    $('f-snd-name').textContent = '';
  });
  $('f-preview-snd').addEventListener('click', () => {
    try {
      playSound({ ...d, soundOn: true, soundPath: d.soundPath });
    } catch {
      /* no sound */
    }
  });
  $('f-layout').addEventListener('click', () => openLayout(ed));

  const emojiField = $('f-emoji');
  emojiField.addEventListener('input', () => {
    d.emoji = emojiField.value;
  });
  emojiField.setAttribute('aria-haspopup', 'true');
  emojiField.setAttribute('aria-expanded', 'false');
  emojiField.addEventListener('click', () => toggleEmojiPicker(ed));
  // From the keyboard, Enter or Down opens the picker with focus in it.
  emojiField.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && pickerWatch) {
      e.preventDefault();
      closeEmojiPicker();
      return;
    }
    if (e.key !== 'Enter' && e.key !== 'ArrowDown') return;
    e.preventDefault();
    closeEmojiPicker();
    toggleEmojiPicker(ed, true);
  });

  $('f-preview').addEventListener('click', () => {
    collect(d);
    invoke('preview_reminder', { reminder: d }).catch(() => {});
  });
  const del = $('f-del');
  if (del) {
    del.addEventListener('click', () => {
      const stored = reminders()[ed.index];
      if (!stored) return;
      if (!window.confirm(fmt('delConfirm', stored.name))) return;
      const list = reminders();
      const near = list[ed.index + 1] ? ed.index + 1 : ed.index - 1;
      opener = list[near] ? `edit:${rowKey(list[near], near < ed.index ? near : near - 1)}` : 'add';
      list.splice(ed.index, 1);
      persist();
      closeModal();
      renderSettings();
    });
  }
  $('f-save').addEventListener('click', () => {
    collect(d);
    const list2 = reminders();
    if (ed.index < 0) list2.push(d);
    else list2.splice(ed.index, 1, d);
    persist();
    closeModal();
    renderSettings();
  });
  $('f-name').focus({ preventScroll: true });
}

function toggleEmojiPicker(ed, fromKeyboard = false) {
  const row = document.querySelector('#modal .namerow');
  const open = row.querySelector('.emoji-pop');
  if (open) {
    closeEmojiPicker();
    return;
  }
  const pop = document.createElement('div');
  pop.className = 'emoji-pop';
  pop.innerHTML = EMOJIS.map((em) => `<button type="button" class="ebtn">${esc(em)}</button>`).join('');
  row.appendChild(pop);
  const field = $('f-emoji');
  field.setAttribute('aria-expanded', 'true');
  const btns = [...pop.querySelectorAll('.ebtn')];
  btns.forEach((b, i) => {
    b.addEventListener('click', () => {
      ed.d.emoji = EMOJIS[i];
      field.value = EMOJIS[i];
      const hadFocus = pop.contains(document.activeElement);
      closeEmojiPicker();
      if (hadFocus) field.focus();
    });
  });
  pop.addEventListener('keydown', (e) => onPickerKey(e, btns, field));
  // Tabbing out of the picker closes it; a press elsewhere is the mouse watch's.
  pop.addEventListener('focusout', (e) => {
    const to = e.relatedTarget;
    if (to instanceof Node && !pop.contains(to) && to !== field) closeEmojiPicker();
  });
  if (fromKeyboard) {
    const at = EMOJIS.indexOf(field.value);
    btns[at >= 0 ? at : 0].focus();
  }
  const onOutside = (e) => {
    if (!(e.target instanceof Node) || pop.contains(e.target) || e.target === $('f-emoji')) return;
    closeEmojiPicker();
  };
  pickerWatch = { pop, onOutside, timer: setTimeout(() => document.addEventListener('mousedown', onOutside), 0) };
}

// Arrows move through the picker's grid; Escape closes it back to the field.
function onPickerKey(e, btns, field) {
  const cols = 8;
  const at = btns.indexOf(document.activeElement);
  const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -cols, ArrowDown: cols, Home: -at, End: btns.length - 1 - at };
  if (e.key === 'Escape') {
    e.preventDefault();
    closeEmojiPicker();
    field.focus();
    return;
  }
  if (at < 0 || !Object.hasOwn(step, e.key)) return;
  e.preventDefault();
  const next = at + step[e.key];
  if (next >= 0 && next < btns.length) btns[next].focus();
}

function closeEmojiPicker() {
  if (!pickerWatch) {
    document.querySelector('#modal .emoji-pop')?.remove();
    return;
  }
  const { pop, onOutside, timer } = pickerWatch;
  pickerWatch = null;
  $('f-emoji')?.setAttribute('aria-expanded', 'false');
  clearTimeout(timer);
  document.removeEventListener('mousedown', onOutside);
  pop.remove();
}

// ---- the settings sheet ---------------------------------------------------

function sheetOpen() {
  return !!$('s-body');
}

function pct(v, fallback) {
  const x = v === null || v === undefined ? fallback : v;
  return Math.round(x * 100);
}

function sheetMarkup() {
  const s = settings;
  const lang = getLang();
  const body = s.bodyFont || 'Gamja Flower';
  const fonts = Array.isArray(s.customFonts) ? s.customFonts : [];
  const size = s.uiSize || 's';
  const theme = s.theme || 'white';
  const inBar = s.titleInBar === true;
  const showScrim = !!s.homeBg || s.homeBgDefault === true;
  const scrim = pct(s.homeBgScrim, 0.5);
  const opacity = pct(s.listOpacity, 1);
  const titleColor = !s.titleColor || s.titleColor === 'theme' ? '#614630' : s.titleColor;

  const langOpts = LANGS
    .map((l) => `<option value="${esc(l.code)}"${l.code === lang ? ' selected' : ''}>${esc(l.name)}</option>`)
    .join('');
  const fontOpts =
    FONTS
      .map((f) => `<option value="${esc(f.id)}" style="font-family:&quot;${esc(f.id)}&quot;"${f.id === body ? ' selected' : ''}>${esc(f.label)}</option>`)
      .join('') +
    fonts
      .map((f, i) => `<option value="${esc(f.path)}" style="font-family:&quot;CF_${i}&quot;"${f.path === s.bodyFont ? ' selected' : ''}>${esc(f.name)}</option>`)
      .join('') +
    `<option value="__add__">${esc(t('addFont'))}</option>`;
  const sizeBtns = UI_SIZES
    .map((z) => `<button type="button" data-size="${esc(z)}"${pressed(z === size)}>${esc(t(`size_${z}`))}</button>`)
    .join('');
  const swatches = THEMES.map((id) => {
    const dot = lookup(THEME_DOT, id) ?? '';
    return (
      `<button type="button" class="swatch${id === theme ? ' on' : ''}" data-theme="${esc(id)}" data-key="theme:${esc(id)}"` +
      ` style="--dot:${esc(dot)}" title="${esc(themeName(id))}" aria-label="${esc(themeName(id))}" aria-pressed="${id === theme}"></button>`
    );
  }).join('');
  const resetBtn = (id) => `<button type="button" class="iconbtn" id="${id}" title="${esc(t('reset'))}">${ic('reset')}</button>`;

  return (
    '<div class="backdrop" id="s-backdrop">' +
    '<div class="dialog sheet" role="dialog" aria-modal="true" aria-labelledby="dlg-label" tabindex="-1">' +
    `<div class="dlg-title"><span id="dlg-label">${esc(t('settings'))}</span>` +
    `<button class="dlg-x" id="s-x" title="${esc(t('done'))}">×</button></div>` +
    '<div class="dlg-body" id="s-body">' +
    '<div class="fld-row pair2">' +
    `<div class="fld cell"><label for="s-lang">${esc(t('language'))}</label><select id="s-lang">${langOpts}</select></div>` +
    `<div class="fld cell"><label for="s-font">${esc(t('font'))}</label><select id="s-font">${fontOpts}</select></div>` +
    '</div>' +
    '<div class="fld-row pair2 fit">' +
    `<div class="fld cell"><label>${esc(t('uiSize'))}</label><div class="seg" id="s-uisize">${sizeBtns}</div></div>` +
    `<div class="fld cell"><label>${esc(t('titleField'))}</label><div class="seg" id="s-title-bar">` +
    `<button type="button" data-bar="0"${pressed(!inBar)}>${esc(t('titleBig'))}</button>` +
    `<button type="button" data-bar="1"${pressed(inBar)}>${esc(t('titleBar'))}</button>` +
    '</div></div></div>' +
    `<div class="fld"><label>${esc(t('theme'))}</label><div class="swatches" id="s-theme">${swatches}</div></div>` +
    `<div class="fld"><label>${esc(t('homeBg'))} <span class="hint">${esc(`${t('recSize')} 768×946 · ${t('listTop')} ~264`)}</span></label>` +
    '<div class="inline">' +
    `<button type="button" class="btn soft sm" id="s-bg-pick">${esc(t('changeImg'))}</button>` +
    `<button type="button" class="btn toggle sm${s.homeBgRepeat === true ? ' on' : ''}" id="s-bg-repeat" aria-pressed="${s.homeBgRepeat === true}">${esc(t('bgRepeat'))}</button>` +
    `<input type="color" class="colorin" id="s-bg-color" value="${esc(s.homeBgColor || '#fdf6ec')}" title="${esc(t('solidColor'))}">` +
    resetBtn('s-bg-reset') +
    '</div></div>' +
    (showScrim
      ? `<div class="fld"><label for="s-bg-scrim">${esc(t('bgDim'))}</label><div class="inline">` +
        `<input type="range" class="rangein" id="s-bg-scrim" min="0" max="100" value="${scrim}" style="--fill:${scrim}%">` +
        `<span class="rangeval" id="s-bg-scrim-val">${scrim}%</span></div></div>`
      : '') +
    '<div class="fld-row">' +
    `<div class="fld cell"><label>${esc(t('titleColor'))}</label><div class="inline">` +
    `<input type="color" class="colorin" id="s-title-color" value="${esc(titleColor)}">${resetBtn('s-title-reset')}</div></div>` +
    `<div class="fld cell narrow"><label>${esc(t('listFontColor'))}</label><div class="inline">` +
    `<input type="color" class="colorin" id="s-listfont-color" value="${esc(s.listFontColor || '#2b2926')}">${resetBtn('s-listfont-reset')}</div></div>` +
    `<div class="fld cell"><label>${esc(t('listColor'))}</label><div class="inline">` +
    `<input type="color" class="colorin" id="s-list-color" value="${esc(s.listColor || '#fffdf6')}">${resetBtn('s-list-reset')}</div></div>` +
    '</div>' +
    `<div class="fld"><label for="s-list-opacity">${esc(t('listOpacity'))}</label><div class="inline">` +
    `<input type="range" class="rangein" id="s-list-opacity" min="0" max="100" value="${opacity}" style="--fill:${opacity}%">` +
    `<span class="rangeval" id="s-list-opacity-val">${opacity}%</span></div></div>` +
    `<div class="fld inline"><label for="s-autostart">${esc(t('autostart'))}</label>` +
    `<label class="toggle"><input type="checkbox" id="s-autostart"${s.autostart === true ? ' checked' : ''}><span class="slider"></span></label></div>` +
    '<div class="fld inline theme-io">' +
    `<button type="button" class="btn soft" id="s-import">${esc(t('importTheme'))}</button>` +
    `<button type="button" class="btn soft" id="s-export">${esc(t('exportTheme'))}</button>` +
    '</div>' +
    '</div></div></div>'
  );
}

// Rebuild the sheet after a dialog answer only while it is still what "modal" shows:
// rebuilding over a reminder editor would throw away the user's unsaved edits.
function rebuildIfOpen() {
  if (sheetOpen()) openAppSettings();
}

export function openAppSettings() {
  if (!loaded()) return;
  const prev = $('s-body');
  const scroll = prev ? prev.scrollTop : 0;
  const focused = prev ? focusKeyIn(modal()) : null;
  showModal(sheetMarkup());
  const body = $('s-body');
  body.scrollTop = scroll;
  // A rebuild keeps the focused control; a new sheet takes focus itself, so
  // the next Tab reaches its first control.
  if (!focusKey(modal(), focused)) modal().querySelector('.dialog').focus({ preventScroll: true });

  const backdrop = $('s-backdrop');
  backdrop.addEventListener('click', (e) => {
    if (e.target === backdrop) closeModal();
  });
  $('s-x').addEventListener('click', closeModal);

  $('s-lang').addEventListener('change', (e) => {
    settings.language = e.target.value;
    setLang(settings.language);
    persist();
    renderSettings();
    openAppSettings();
  });

  $('s-font').addEventListener('change', async (e) => {
    const v = e.target.value;
    if (v !== '__add__') {
      settings.bodyFont = v;
      persist();
      quiet(() => applyFonts());
      return;
    }
    let path;
    try {
      path = await invoke('pick_file', { kind: 'font' });
    } catch {
      return;
    }
    if (typeof path === 'string' && path) {
      if (!Array.isArray(settings.customFonts)) settings.customFonts = [];
      settings.customFonts.push({ name: fontNameFromPath(path), path });
      settings.bodyFont = path;
      persist();
      quiet(() => applyFonts());
    }
    rebuildIfOpen();
  });

  const sizeGroup = $('s-uisize');
  for (const b of sizeGroup.querySelectorAll('button[data-size]')) {
    b.addEventListener('click', () => {
      settings.uiSize = b.dataset.size;
      persist();
      quiet(() => applyUiScale());
      markOn(sizeGroup, b);
    });
  }
  const barGroup = $('s-title-bar');
  for (const b of barGroup.querySelectorAll('button[data-bar]')) {
    b.addEventListener('click', () => {
      settings.titleInBar = b.dataset.bar === '1';
      persist();
      renderSettings();
      markOn(barGroup, b);
    });
  }
  for (const b of $('s-theme').querySelectorAll('button[data-theme]')) {
    b.addEventListener('click', () => {
      settings.theme = b.dataset.theme;
      persist();
      applyTheme(settings.theme);
      applyHomeBg();
      applyListColor();
      applyTitleColor();
      openAppSettings();
    });
  }

  $('s-bg-pick').addEventListener('click', async () => {
    let path;
    try {
      path = await invoke('pick_file', { kind: 'image' });
    } catch {
      return;
    }
    if (typeof path !== 'string' || !path) return;
    settings.homeBg = path;
    settings.homeBgColor = '';
    settings.homeBgDefault = false;
    persist();
    applyHomeBg();
    rebuildIfOpen();
  });
  $('s-bg-repeat').addEventListener('click', (e) => {
    settings.homeBgRepeat = !(settings.homeBgRepeat === true);
    persist();
    applyHomeBg();
    e.currentTarget.classList.toggle('on', settings.homeBgRepeat);
    e.currentTarget.setAttribute('aria-pressed', String(settings.homeBgRepeat));
  });
  $('s-bg-color').addEventListener('input', (e) => {
    settings.homeBgColor = e.target.value;
    settings.homeBg = '';
    settings.homeBgDefault = false;
    persist();
    applyHomeBg();
  });
  $('s-bg-reset').addEventListener('click', () => {
    settings.homeBgDefault = true;
    settings.homeBg = '';
    settings.homeBgColor = '';
    persist();
    applyHomeBg();
    openAppSettings();
  });

  bindSlider('s-bg-scrim', (v) => {
    settings.homeBgScrim = v;
    persist();
    applyHomeBg();
  });
  bindSlider('s-list-opacity', (v) => {
    settings.listOpacity = v;
    persist();
    applyListColor();
  });

  bindColor('s-title-color', 's-title-reset', 'titleColor', applyTitleColor);
  bindColor('s-listfont-color', 's-listfont-reset', 'listFontColor', applyListFontColor);
  bindColor('s-list-color', 's-list-reset', 'listColor', applyListColor);

  $('s-autostart').addEventListener('change', (e) => {
    settings.autostart = e.target.checked;
    persist();
  });
  $('s-export').addEventListener('click', exportTheme);
  $('s-import').addEventListener('click', importTheme);
}

function bindSlider(id, write) {
  const input = $(id);
  if (!input) return;
  const label = $(`${id}-val`);
  input.addEventListener('input', () => {
    const n = Number(input.value);
    input.style.setProperty('--fill', `${n}%`);
    label.textContent = `${n}%`;
    write(n / 100);
  });
}

function bindColor(inputId, resetId, key, apply) {
  $(inputId).addEventListener('input', (e) => {
    settings[key] = e.target.value;
    persist();
    apply();
  });
  $(resetId).addEventListener('click', () => {
    settings[key] = '';
    persist();
    apply();
    openAppSettings();
  });
}

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

function alertTooLarge() {
  window.alert(fmt('themeTooLarge', MAX_THEME_BYTES / (1024 * 1024)));
}

export async function exportTheme() {
  const doc = currentThemeData();
  if (typeof doc.homeBg === 'string' && doc.homeBg !== '') {
    try {
      const data = await fileToDataUrl(doc.homeBg);
      delete doc.homeBg;
      doc.homeBgData = data;
    } catch {
      /* keep the local path */
    }
  }
  const content = JSON.stringify(doc);
  // Checked before the file dialog: a theme import could not take back is never written.
  if (utf8Length(content) > MAX_THEME_BYTES) {
    alertTooLarge();
    return;
  }
  // false: the file could not be written (cancelling answers null).
  invoke('export_theme', { content }).then((written) => {
    if (written === false) window.alert(t('exportFailed'));
  }, () => {});
}

export async function importTheme() {
  let reply;
  try {
    reply = await invoke('import_theme');
  } catch {
    return;
  }
  if (!isPlainObject(reply) || reply.kind === 'cancelled') return;
  if (reply.kind === 'tooLarge') {
    alertTooLarge();
    return;
  }
  if (reply.kind === 'invalid' || typeof reply.json !== 'string' || reply.json === '') {
    window.alert(t('themeInvalid'));
    return;
  }
  try {
    const doc = JSON.parse(reply.json);
    let stored = null;
    if (isPlainObject(doc) && Object.hasOwn(doc, 'homeBgData')) {
      const data = doc.homeBgData;
      delete doc.homeBgData;
      if (typeof data === 'string' && data !== '') {
        const path = await invoke('save_theme_image', { dataUrl: data });
        if (typeof path === 'string' && path) {
          doc.homeBg = stored = path;
          doc.homeBgDefault = false;
          doc.homeBgColor = '';
        }
      }
    }
    applyThemeData(keepOwnBackground(doc, stored));
    rebuildIfOpen();
  } catch {
    /* silent: what was applied stays */
  }
}

// Copies a theme document's theme keys into the settings, saves and re-applies.
export function applyThemeData(doc) {
  if (!isPlainObject(doc)) return;
  const accepted = filterThemeDoc(doc);
  for (const key of Object.keys(accepted)) settings[key] = accepted[key];
  persist();
  quiet(applyAppearance);
}

// A save the native side refused: say so, then show what it really holds.
async function showStoredSettings() {
  window.alert(t('saveFailed'));
  await loadSettings();
  if (!loaded()) return;
  quiet(applyStored);
  rebuildIfOpen();
}

// The stored settings on the page: language, every key's appearance and the
// window's stacking. Resolves once the chosen font is loaded.
function applyStored() {
  setLang(settings.language);
  const fonts = applyAppearance();
  applyAlwaysOnTop();
  return fonts;
}

// Every key's appearance again, after the settings changed wholesale.
// Resolves once the chosen font is loaded.
function applyAppearance() {
  applyTheme(settings.theme);
  const fonts = applyFonts();
  applyHomeBg();
  applyTitleColor();
  applyListColor();
  applyListFontColor();
  applyUiScale();
  renderSettings();
  return fonts;
}
