// The reminder editor: one reminder's working copy in a dialog, saved to the
// list or dropped.
import { invoke } from '../../core/ipc.js';
import { esc, ic } from '../../core/dom.js';
import { fileName, normTime } from '../../core/util.js';
import { persist } from '../../state/settings.js';
import { playSound } from '../../core/sound.js';
import { t, fmt, dict } from '../../i18n/index.js';
import { $, pressed, markOn } from './controls.js';
import { loaded, reminders } from './settings-access.js';
import { showModal, closeModal, setOpener } from './modal.js';
import { renderSettings, rowKey } from './page.js';
import { renderTimes, normalizeField } from './times.js';
import { openLayout, dropLayoutWait } from './layout-request.js';
import { bindEmojiField, closeEmojiPicker } from './emoji-picker.js';

export const INTERVAL_CHOICES = [5, 10, 15, 20, 30, 45, 50, 60, 90, 120, 180];
export const DURATION_CHOICES = [3, 5, 8, 10, 15, 20, 30, 60, 0];
export const EFFECTS = ['chimelo', 'pop', 'none'];
const DEFAULT_BELL = '🔔';

// The open editor; replaced on each opening, null once closed. Late answers
// (file dialogs, the layout editor) check it so they never touch a newer editor.
let editor = null;

function newId() {
  if (globalThis.crypto && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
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
  const ed = { d, index: isNew ? -1 : index };
  // Once replaced or closed, the editor takes no late answer, its layout
  // request is dropped and its emoji picker watch ends.
  showModal(editorMarkup(d, isNew), () => {
    editor = null;
    dropLayoutWait();
    closeEmojiPicker();
  });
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
  $('f-layout').addEventListener('click', () => openLayout(d, () => editor === ed));

  bindEmojiField(ed);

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
      setOpener(list[near] ? `edit:${rowKey(list[near], near < ed.index ? near : near - 1)}` : 'add');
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
