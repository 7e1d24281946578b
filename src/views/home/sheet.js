// The settings sheet: language, font, UI size, title, theme, background,
// colours, list opacity, launch at login and the theme buttons.
import { invoke } from '../../core/ipc.js';
import { esc, ic } from '../../core/dom.js';
import { settings, persist } from '../../state/settings.js';
import { THEMES, THEME_DOT, themeName, FONTS, UI_SIZES } from '../../theme/constants.js';
import {
  applyTheme, applyHomeBg, applyTitleColor, applyListColor, applyListFontColor, applyUiScale, applyFonts,
} from '../../theme/apply.js';
import { t, getLang, setLang, LANGS } from '../../i18n/index.js';
import { $, pressed, markOn } from './controls.js';
import { focusKeyIn, focusKey } from './focus.js';
import { loaded, lookup } from './settings-access.js';
import { modal, showModal, closeModal } from './modal.js';
import { quiet } from './window.js';
import { renderSettings } from './page.js';
import { exportTheme, importTheme } from './theme-io.js';
import { colorControl, bindColorControl } from '../../core/color-control.js';

// Name of a user font from its file path: last path part without .ttf/.otf.
export function fontNameFromPath(path) {
  const last = String(path).split(/[\\/]/).pop();
  return last.replace(/\.(ttf|otf)$/i, '');
}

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
    colorControl('s-bg-color', s.homeBgColor || '#fdf6ec', t('solidColor'), t('solidColor')) +
    resetBtn('s-bg-reset') +
    '</div></div>' +
    (showScrim
      ? `<div class="fld"><label for="s-bg-scrim">${esc(t('bgDim'))}</label><div class="inline">` +
        `<input type="range" class="rangein" id="s-bg-scrim" min="0" max="100" value="${scrim}" style="--fill:${scrim}%">` +
        `<span class="rangeval" id="s-bg-scrim-val">${scrim}%</span></div></div>`
      : '') +
    '<div class="fld-row">' +
    `<div class="fld cell"><label>${esc(t('titleColor'))}</label><div class="inline">` +
    `${colorControl('s-title-color', titleColor, t('titleColor'))}${resetBtn('s-title-reset')}</div></div>` +
    `<div class="fld cell narrow"><label>${esc(t('listFontColor'))}</label><div class="inline">` +
    `${colorControl('s-listfont-color', s.listFontColor || '#2b2926', t('listFontColor'))}${resetBtn('s-listfont-reset')}</div></div>` +
    `<div class="fld cell"><label>${esc(t('listColor'))}</label><div class="inline">` +
    `${colorControl('s-list-color', s.listColor || '#fffdf6', t('listColor'))}${resetBtn('s-list-reset')}</div></div>` +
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
export function rebuildIfOpen() {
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
  for (const id of ['s-bg-color', 's-title-color', 's-listfont-color', 's-list-color']) bindColorControl(id);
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
  $('s-import').addEventListener('click', async () => {
    if (await importTheme()) rebuildIfOpen();
  });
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
