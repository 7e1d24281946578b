// Appearance constants: themes, body fonts, emojis, UI sizes.
import { getLang, dict } from '../i18n/index.js';

// Tables looked up by values from the settings file or a theme have no
// prototype, so "constructor" or "__proto__" are simply unknown ids.
function table(entries) {
  return Object.freeze(Object.assign(Object.create(null), entries));
}

export const THEMES = Object.freeze(['white', 'strawberry', 'berry', 'melon', 'lemon', 'soda', 'black']);

export const THEME_NAMES = table({
  ko: table({
    white: '푸딩',
    strawberry: '딸기',
    berry: '베리',
    melon: '멜론',
    lemon: '레몬',
    soda: '소다',
    black: '블랙',
  }),
  en: table({
    white: 'Pudding',
    strawberry: 'Strawberry',
    berry: 'Berry',
    melon: 'Melon',
    lemon: 'Lemon',
    soda: 'Soda',
    black: 'Black',
  }),
});

export const THEME_DOT = table({
  white: '#f6e7c1',
  strawberry: '#f59ab2',
  berry: '#bf9ce0',
  melon: '#5fd08f',
  lemon: '#f0d24e',
  soda: '#7fd0f0',
  black: '#2b2b2b',
});

// Same values as --accent and --card of each theme in styles.css; scripts
// read these tables because computed custom properties are unreliable.
export const THEME_ACCENT = table({
  white: '#a3683b',
  strawberry: '#ee7a9a',
  berry: '#a779d6',
  melon: '#27c06e',
  lemon: '#e8be2e',
  soda: '#36b6e8',
  black: '#7d93e8',
});

export const THEME_CARD = table({
  white: '#fffdf6',
  strawberry: '#ffffff',
  berry: '#ffffff',
  melon: '#ffffff',
  lemon: '#ffffff',
  soda: '#ffffff',
  black: '#26282c',
});

// Body fonts of the font menu: id is the CSS family stored in bodyFont.
export const FONTS = Object.freeze([
  Object.freeze({ id: 'Gaegu', label: 'Gaegu 개구' }),
  Object.freeze({ id: 'Nanum Pen Script', label: '나눔손글씨 펜' }),
  Object.freeze({ id: 'Gamja Flower', label: '감자꽃' }),
  Object.freeze({ id: 'Dongle', label: 'Dongle 동글' }),
  Object.freeze({ id: 'Jua', label: '주아' }),
]);

export const DEFAULT_FONT = 'Gamja Flower';

export const EMOJIS = Object.freeze([
  '💧', '🚰', '🥛', '☕', '🍵', '🧘', '🏃', '🚶', '💪', '🤸', '💊', '🩹',
  '🦷', '🪥', '👀', '🛌', '💤', '😴', '🍱', '🥗', '🍎', '🥦', '🍌', '🧴',
  '🌿', '📖', '🧠', '\u2764\uFE0F', '✅', '⏰', '🔔', '🌸', '\u2600\uFE0F', '🌙', '🪟', '🧹',
]);

export const UI_SIZES = Object.freeze(['s', 'm', 'l']);

export const UI_SCALE = table({ s: 1, m: 1.15, l: 1.3 });

// Width of the home page in CSS pixels at every size.
export const HOME_BASE_W = 384;
// 384 x the aspect of home-bg.png (1149 x 1281), rounded.
export const HOME_DEFAULT_H = 428;

function lookup(tbl, key) {
  return typeof key === 'string' && Object.hasOwn(tbl, key) ? tbl[key] : undefined;
}

export function themeName(id) {
  const names = lookup(THEME_NAMES, getLang()) ?? THEME_NAMES.ko;
  return lookup(names, id) ?? id;
}

export function styleLabel(key) {
  const styles = dict().styles;
  return (styles && lookup(styles, key)) ?? key;
}
