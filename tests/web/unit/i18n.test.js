import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { LANGS, I18N, getLang, setLang, dict, t, fmt } from '../../../src/i18n/index.js';

// The key order of the tables (the English one lacks only "pause").
const KEYS = `appName appSub settings done pause behavior autostart idlePause idleBase language theme font
addFont uiSize size_s size_m size_l titleField titleBig titleBar toastAnim anim_chimelo anim_pop anim_none
alwaysOnTop homeBg changeImg useDefaultImg reset solidColor titleColor themeColor listFontColor listColor
bgRepeat listOpacity bgDim exportTheme importTheme themeInvalid themeTooLarge saveFailed exportFailed clickOnly recSize listTop fitHint minSuffix
list add empty preview edit del delConfirm everyMin newTitle editTitle name kind kindInterval kindDaily
interval window times weekday styleField toast size resetDefault lockAspect fontSize bg custom opacity align
textAlign screen place setPos peHint layout editLayout dimBg bgWhite bgBlack emoji message imageGif pickFile
clear none sound on soundFile pick defaultSoundBtn defaultSound duration secSuffix addTime save cancel
everyDay weekdays weekend days styles`.split(/\s+/);

beforeEach(() => setLang('ko'));

test('the two tables hold the same keys in the same order, English without pause', () => {
  assert.equal(KEYS.length, 108);
  assert.deepEqual(Object.keys(I18N.ko), KEYS);
  assert.deepEqual(Object.keys(I18N.en), KEYS.filter((k) => k !== 'pause'));
  assert.deepEqual(Object.keys(I18N), ['ko', 'en']);
  for (const lang of ['ko', 'en']) {
    for (const [key, value] of Object.entries(I18N[lang])) {
      if (key === 'days') assert.equal(value.length, 7);
      else if (key === 'styles') assert.deepEqual(Object.keys(value), ['card', 'image', 'overlay', 'toast']);
      else assert.ok(typeof value === 'string' && value.length > 0, `${lang}.${key}`);
      if (key === 'delConfirm' || key === 'everyMin' || key === 'themeTooLarge') assert.equal(value.split('%s').length, 2, `${lang}.${key}`);
      else if (typeof value === 'string') assert.ok(!value.includes('%s'), `${lang}.${key}`);
    }
  }
  assert.deepEqual(LANGS.map((l) => [l.code, l.name]), [['ko', '한국어'], ['en', 'English']]);
});

test('texts that behaviour rests on', () => {
  const rows = [
    ['appName', 'CHIMELO', 'CHIMELO'],
    ['addFont', '＋ 새 글씨체 등록…', '＋ Add font…'],
    ['titleBig', '유', 'Header'],
    ['titleBar', '무', 'In bar'],
    ['anim_chimelo', '튀어나오기', 'Pop-up'],
    ['themeInvalid', '위변조되었거나 손상된 테마 파일이에요.', 'This theme file is tampered or corrupted.'],
    ['clickOnly', '설정 안 함', 'Not set'],
    ['minSuffix', '분', ' min'],
    ['secSuffix', '초', 's'],
    ['empty', '아직 알림이 없어요.', 'No reminders yet.'],
    ['peHint', '토스트·텍스트를 드래그/모서리로 크기조정 · ×로 저장', 'Drag to move · corners to resize · × to save'],
    ['everyDay', '매일', 'Every day'],
    ['weekend', '주말', 'Weekend'],
  ];
  for (const [key, ko, en] of rows) {
    setLang('ko');
    assert.equal(t(key), ko, `ko ${key}`);
    setLang('en');
    assert.equal(t(key), en, `en ${key}`);
  }
  setLang('ko');
  assert.deepEqual([dict().days[0], dict().days[6]], ['일', '토']);
  assert.equal(dict().styles.overlay, '전체화면');
  setLang('en');
  assert.deepEqual([dict().days[0], dict().days[6]], ['Su', 'Sa']);
  assert.equal(dict().styles.overlay, 'Full screen');
});

test('language: default, resetting and codes without a table', () => {
  // A fresh module instance shows the start state.
  return import(`../../../src/i18n/index.js?fresh=${Date.now()}`).then((fresh) => {
    assert.equal(fresh.getLang(), 'ko');
    assert.equal(fresh.t('save'), '저장');
    for (const empty of ['', null, undefined]) {
      fresh.setLang('en');
      fresh.setLang(empty);
      assert.equal(fresh.getLang(), 'ko', `setLang(${String(empty)})`);
    }
    fresh.setLang('en');
    fresh.setLang();
    assert.equal(fresh.getLang(), 'ko');

    for (const code of ['fr', 'constructor', '__proto__', 'toString', 'EN']) {
      fresh.setLang(code);
      assert.equal(fresh.getLang(), code);
      assert.equal(fresh.dict(), fresh.I18N.ko, `dict() for ${code}`);
      assert.equal(fresh.t('save'), '저장', `t(save) for ${code}`);
    }
  });
});

test('t falls back key by key: current table, Korean, then the key', () => {
  setLang('en');
  assert.equal(t('pause'), '일시정지');
  assert.equal(t('save'), 'Save');
  for (const lang of ['ko', 'en', 'fr']) {
    setLang(lang);
    for (const key of ['noSuchKey', 'constructor', '__proto__', 'toString', 'hasOwnProperty', '']) {
      assert.equal(t(key), key, `${lang} t(${key})`);
      assert.equal(fmt(key, 5), key, `${lang} fmt(${key})`);
    }
  }
});

test('fmt puts the value in the first %s only, literally', () => {
  const cases = [
    ['ko', 'everyMin', 90, '90분마다'],
    ['en', 'everyMin', 90, 'every 90 min'],
    ['ko', 'delConfirm', '물 마시기', '‘물 마시기’ 알림을 삭제할까요?'],
    ['en', 'delConfirm', 'Stretch', 'Delete ‘Stretch’?'],
    // Replacement patterns in the value stay as typed.
    ['en', 'delConfirm', "$& $' $` $$ $1", "Delete ‘$& $' $` $$ $1’?"],
    ['en', 'delConfirm', '%s', 'Delete ‘%s’?'],
    ['en', 'delConfirm', null, 'Delete ‘null’?'],
    ['en', 'save', 'x', 'Save'],
  ];
  for (const [lang, key, value, want] of cases) {
    setLang(lang);
    assert.equal(fmt(key, value), want, `${lang} fmt(${key}, ${value})`);
  }
});

test('the tables cannot be changed at run time', () => {
  assert.throws(() => {
    'use strict';
    I18N.ko.save = 'x';
  }, TypeError);
  assert.throws(() => {
    I18N.en.days[0] = 'x';
  }, TypeError);
  assert.equal(t('save'), '저장');
});
