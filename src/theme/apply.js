// Writes the appearance from the page's settings into the document and the
// current window.
import { SHELL, toAssetUrl } from '../core/ipc.js';
import { hexToRgba } from '../core/util.js';
import { settings, persist } from '../state/settings.js';
import {
  THEME_ACCENT,
  THEME_CARD,
  UI_SCALE,
  HOME_BASE_W,
  HOME_DEFAULT_H,
  DEFAULT_FONT,
} from './constants.js';

const MIN_H = 390;
const MAX_H = 1400;
const DEFAULT_TITLE_COLOR = '#614630';

const root = () => document.documentElement;

function own(tbl, key) {
  return typeof key === 'string' && Object.hasOwn(tbl, key) ? tbl[key] : undefined;
}

// Text keys: empty or not a text counts as missing.
function text(value, fallback) {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

// Numeric keys fall back only when null or missing, so 0 stays 0; a value
// that is no number at all (a hand-made theme) falls back too.
function num(value, fallback) {
  if (value === null || value === undefined || value === '') return fallback;
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
}

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

// Rounds to the nearest whole number, halves towards +infinity.
const round = (v) => Math.round(v);

// A CSS string literal: quotes, backslashes and line breaks cannot end it.
function cssString(value) {
  return (
    '"' +
    String(value).replace(/["\\\n\r\f\u0000-\u001f\u007f]/g, (ch) =>
      ch === '\u0000' ? '\uFFFD' : '\\' + ch.charCodeAt(0).toString(16) + ' ',
    ) +
    '"'
  );
}

function cssUrl(url) {
  return `url(${cssString(url)})`;
}

function currentTheme() {
  return text(settings.theme, 'white');
}

function currentWindow() {
  return SHELL.window.current();
}

// Window operations may fail or be refused; the page keeps its own state.
function ignoreFailure(op) {
  try {
    Promise.resolve(op()).catch(() => {});
  } catch {
    // nothing to undo
  }
}

export function applyTheme(id) {
  root().setAttribute('data-theme', text(id, 'white'));
}

// Newest applyFonts call wins: an older load that ends late does not switch.
let fontGeneration = 0;

export function applyFonts() {
  if (settings === null) return Promise.resolve();
  const generation = ++fontGeneration;

  const list = Array.isArray(settings.customFonts) ? settings.customFonts : [];
  const familyOfPath = new Map();
  let rules = '';
  list.forEach((font, i) => {
    if (!font || typeof font.path !== 'string') return;
    const family = 'CF_' + i;
    familyOfPath.set(font.path, family);
    rules +=
      `@font-face{font-family:${cssString(family)};` +
      `src:${cssUrl(toAssetUrl(font.path))};font-display:swap;}`;
  });

  let style = document.getElementById('custom-fonts');
  if (!style) {
    style = document.createElement('style');
    style.id = 'custom-fonts';
    document.head.appendChild(style);
  }
  style.textContent = rules;

  const chosen = String(text(settings.bodyFont, DEFAULT_FONT));
  const family = familyOfPath.get(chosen) ?? chosen;
  const quoted = cssString(family);
  const apply = () => {
    if (generation === fontGeneration) root().style.setProperty('--bodyfont', quoted);
  };

  const fonts = document.fonts;
  if (!fonts || typeof fonts.load !== 'function') {
    apply();
    return Promise.resolve();
  }
  let loading;
  try {
    loading = Promise.resolve(fonts.load(`16px ${quoted}`));
  } catch {
    loading = Promise.resolve();
  }
  return loading.then(apply, apply);
}

export function applyHomeBg() {
  if (settings === null) return;
  const body = document.body;
  body.style.backgroundSize = '100% auto';
  body.style.backgroundRepeat = settings.homeBgRepeat ? 'repeat-y' : 'no-repeat';

  const scrim = String(num(settings.homeBgScrim, 0.5));
  let image = '';
  let color = '';
  let veil = '0';
  const homeBg = text(settings.homeBg, '');
  if (homeBg) {
    image = cssUrl(toAssetUrl(homeBg));
    veil = scrim;
  } else if (settings.homeBgDefault) {
    image = cssUrl('home-bg.png');
    veil = scrim;
  } else if (text(settings.homeBgColor, '')) {
    color = settings.homeBgColor;
  }
  body.style.backgroundImage = image;
  // Cleared first: a colour the style engine refuses must not leave the
  // previous one showing.
  body.style.backgroundColor = '';
  if (color) body.style.backgroundColor = color;
  body.style.setProperty('--scrim', veil);
}

export function applyListColor() {
  if (settings === null) return;
  const base = text(settings.listColor, '') || own(THEME_CARD, currentTheme()) || '#ffffff';
  const alpha = num(settings.listOpacity, 1);
  root().style.setProperty('--list-bg', hexToRgba(base, alpha));
}

export function applyListFontColor() {
  if (settings === null) return;
  const color = text(settings.listFontColor, '');
  if (color) root().style.setProperty('--list-font-color', color);
  else root().style.removeProperty('--list-font-color');
}

export function applyTitleColor() {
  if (settings === null) return;
  let color = text(settings.titleColor, DEFAULT_TITLE_COLOR);
  if (color === 'theme') color = own(THEME_ACCENT, currentTheme()) ?? THEME_ACCENT.white;
  root().style.setProperty('--title-color', color);
}

function uiScale() {
  return own(UI_SCALE, settings.uiSize) ?? 1;
}

export function applyUiScale() {
  if (settings === null) return;
  const scale = uiScale();
  root().style.zoom = String(scale);
  const cssH = num(settings.homeHeight, 0) || HOME_DEFAULT_H;
  const width = round(HOME_BASE_W * scale);
  const height = clamp(round(cssH * scale), MIN_H, MAX_H);
  ignoreFailure(() => currentWindow().setSize(new SHELL.window.LogicalSize(width, height)));
}

export function applyAlwaysOnTop() {
  if (settings === null) return;
  const on = !!settings.alwaysOnTop;
  ignoreFailure(() => currentWindow().setAlwaysOnTop(on));
}

// Fits the stored height to the background image; resolves once done (or
// when the image did not load, having changed nothing).
export function fitHomeToImage() {
  if (settings === null) return Promise.resolve();
  const homeBg = text(settings.homeBg, '');
  const src = homeBg ? toAssetUrl(homeBg) : 'home-bg.png';
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const w = img.naturalWidth;
      const h = img.naturalHeight;
      if (w > 0 && h > 0 && settings !== null) {
        settings.homeHeight = clamp(round((HOME_BASE_W * h) / w), MIN_H, MAX_H);
        persist();
        applyUiScale();
      }
      resolve();
    };
    img.onerror = () => resolve();
    img.src = src;
  });
}

// Reads a local image as a base64 data URL. A response that is not a
// success, or that is not an image, is a failure: a theme must never carry
// an arbitrary local file out inside an export.
export async function fileToDataUrl(path) {
  const res = await fetch(toAssetUrl(path));
  if (!res.ok) throw new Error(`cannot read ${path}: ${res.status}`);
  const blob = await res.blob();
  if (!/^image\/[^\s;,]+/i.test(blob.type)) {
    throw new Error(`not an image: ${path} (${blob.type || 'no media type'})`);
  }
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error(`cannot read ${path}`));
    reader.readAsDataURL(blob);
  });
}
