// Reading the live settings safely: whether they loaded, their reminder list,
// and own-key lookups in the fixed tables.
import { settings } from '../../state/settings.js';

export function isPlainObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

export function lookup(table, key) {
  return typeof key === 'string' && Object.hasOwn(table, key) ? table[key] : undefined;
}

export function loaded() {
  return isPlainObject(settings);
}

export function reminders() {
  if (!Array.isArray(settings.reminders)) settings.reminders = [];
  return settings.reminders;
}
