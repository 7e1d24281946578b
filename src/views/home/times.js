// The times of a daily reminder in the editor: the new-time field, its add
// button and one chip per time.
import { esc } from '../../core/dom.js';
import { normTime } from '../../core/util.js';
import { t } from '../../i18n/index.js';
import { $ } from './controls.js';
import { focusKeyIn, focusKey } from './focus.js';

export function renderTimes(ed) {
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

export function normalizeField(field) {
  const v = normTime(field.value);
  if (v) field.value = v;
}
