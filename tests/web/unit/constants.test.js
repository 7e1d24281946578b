import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  THEMES, THEME_NAMES, THEME_DOT, THEME_ACCENT, THEME_CARD, FONTS, EMOJIS, UI_SIZES, UI_SCALE,
  HOME_BASE_W, HOME_DEFAULT_H, themeName, styleLabel,
} from '../../../src/theme/constants.js';
import { setLang } from '../../../src/i18n/index.js';

test('every theme has a name in both languages and its colours', () => {
  assert.deepEqual(THEMES, ['white', 'strawberry', 'berry', 'melon', 'lemon', 'soda', 'black']);
  for (const table of [THEME_NAMES.ko, THEME_NAMES.en, THEME_DOT, THEME_ACCENT, THEME_CARD]) {
    assert.deepEqual(Object.keys(table), THEMES);
  }
  assert.equal(THEME_ACCENT.white, '#a3683b');
  assert.equal(THEME_CARD.black, '#26282c');
});

test('fonts, emojis and sizes', () => {
  assert.deepEqual(FONTS.map((f) => f.id), ['Gaegu', 'Nanum Pen Script', 'Gamja Flower', 'Dongle', 'Jua']);
  assert.equal(EMOJIS.length, 36);
  assert.equal(EMOJIS[27], '\u2764\uFE0F');
  assert.equal(EMOJIS[32], '\u2600\uFE0F');
  assert.equal(new Set(EMOJIS).size, 36);
  assert.deepEqual(UI_SIZES, ['s', 'm', 'l']);
  assert.deepEqual(UI_SIZES.map((s) => UI_SCALE[s]), [1, 1.15, 1.3]);
  // The default height follows the built-in background's aspect (1149 x 1281).
  assert.equal(HOME_DEFAULT_H, Math.round((HOME_BASE_W * 1281) / 1149));
});

test('lookups by values from settings see own entries only', () => {
  for (const key of ['constructor', '__proto__', 'toString', 'valueOf']) {
    assert.equal(UI_SCALE[key], undefined, `UI_SCALE.${key}`);
    assert.equal(THEME_ACCENT[key], undefined, `THEME_ACCENT.${key}`);
    assert.equal(themeName(key), key);
    assert.equal(styleLabel(key), key);
  }
});

test('themeName and styleLabel follow the page language', () => {
  const cases = [
    ['ko', 'soda', '소다', 'image', '이미지'],
    ['en', 'soda', 'Soda', 'image', 'Image'],
    ['fr', 'white', '푸딩', 'overlay', '전체화면'],
    ['en', 'mint', 'mint', 'fancy', 'fancy'],
  ];
  for (const [lang, id, name, style, label] of cases) {
    setLang(lang);
    assert.equal(themeName(id), name, `${lang} themeName(${id})`);
    assert.equal(styleLabel(style), label, `${lang} styleLabel(${style})`);
  }
  setLang('ko');
});
