// What a theme document may bring into the settings: its theme keys whose
// values the native settings reader accepts, within sane sizes.
import { THEME_FIELDS } from '../../state/settings.js';
import { isPlainObject } from './settings-access.js';

const TEXT_KEYS = new Set(['theme', 'bodyFont', 'homeBg', 'homeBgColor', 'titleColor', 'listFontColor', 'listColor', 'uiSize']);
const BOOL_KEYS = new Set(['homeBgDefault', 'homeBgRepeat']);
const NUMBER_KEYS = new Set(['homeBgScrim', 'listOpacity', 'homeHeight']);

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
