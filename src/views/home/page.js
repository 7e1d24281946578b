// The home page: its title bar and the reminder list.
import { esc } from '../../core/dom.js';
import { settings, persist } from '../../state/settings.js';
import { applyAlwaysOnTop } from '../../theme/apply.js';
import { t } from '../../i18n/index.js';
import { $ } from './controls.js';
import { focusKeyIn, focusKey } from './focus.js';
import { loaded, reminders } from './settings-access.js';
import { summary } from './summary.js';
import { quiet, win } from './window.js';
import { onGripDown } from './grip.js';

// The dialogs the page opens, given by the start: the rows and the add row
// open the reminder editor, the gear the settings sheet. Those views draw the
// page again, so the page does not import them.
let opens = { editor: () => {}, settings: () => {} };

export function setPageDialogs(dialogs) {
  opens = dialogs;
}

const GEAR_SVG =
  '<svg class="ic" width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
  'stroke-linecap="round" stroke-linejoin="round"><circle cx="12" cy="12" r="3"/>' +
  '<path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z"/></svg>';

const PIN_SVG =
  '<svg class="ic" width="15" height="15" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
  'stroke-linecap="round" stroke-linejoin="round"><path d="M12 17v5"/>' +
  '<path d="M9 3h6l-1 7 4 4v2H6v-2l4-4z"/></svg>';

// The key a row's controls are found by after a redraw: the reminder's id,
// or its place in the list when a hand-edited file gave it none.
export function rowKey(r, i) {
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
    if (loaded()) opens.settings();
  });
  if (!s) return;
  $('add').addEventListener('click', () => opens.editor(-1));
  for (const el of document.querySelectorAll('#app .rmain[data-act="edit"]')) {
    el.addEventListener('click', () => opens.editor(Number(el.dataset.i)));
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
