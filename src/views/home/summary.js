// The texts of a reminder's list row: its one-line summary and weekday label.
import { styleLabel } from '../../theme/constants.js';
import { t, fmt, dict } from '../../i18n/index.js';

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
