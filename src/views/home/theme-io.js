// Theme export and import, and applying a theme document to the settings.
import { invoke } from '../../core/ipc.js';
import { settings, persist, currentThemeData, keepOwnBackground } from '../../state/settings.js';
import { fileToDataUrl } from '../../theme/apply.js';
import { t, fmt } from '../../i18n/index.js';
import { isPlainObject } from './settings-access.js';
import { filterThemeDoc, MAX_THEME_BYTES } from './theme-filter.js';
import { quiet } from './window.js';
import { applyAppearance } from './appearance.js';

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

function alertTooLarge() {
  window.alert(fmt('themeTooLarge', MAX_THEME_BYTES / (1024 * 1024)));
}

export async function exportTheme() {
  const doc = currentThemeData();
  if (typeof doc.homeBg === 'string' && doc.homeBg !== '') {
    try {
      const data = await fileToDataUrl(doc.homeBg);
      delete doc.homeBg;
      doc.homeBgData = data;
    } catch {
      /* keep the local path */
    }
  }
  const content = JSON.stringify(doc);
  // Checked before the file dialog: a theme import could not take back is never written.
  if (utf8Length(content) > MAX_THEME_BYTES) {
    alertTooLarge();
    return;
  }
  // false: the file could not be written (cancelling answers null).
  invoke('export_theme', { content }).then((written) => {
    if (written === false) window.alert(t('exportFailed'));
  }, () => {});
}

// Resolves to true once a theme was applied (the sheet then shows it).
export async function importTheme() {
  let reply;
  try {
    reply = await invoke('import_theme');
  } catch {
    return false;
  }
  if (!isPlainObject(reply) || reply.kind === 'cancelled') return false;
  if (reply.kind === 'tooLarge') {
    alertTooLarge();
    return false;
  }
  if (reply.kind === 'invalid' || typeof reply.json !== 'string' || reply.json === '') {
    window.alert(t('themeInvalid'));
    return false;
  }
  try {
    const doc = JSON.parse(reply.json);
    let stored = null;
    if (isPlainObject(doc) && Object.hasOwn(doc, 'homeBgData')) {
      const data = doc.homeBgData;
      delete doc.homeBgData;
      if (typeof data === 'string' && data !== '') {
        const path = await invoke('save_theme_image', { dataUrl: data });
        if (typeof path === 'string' && path) {
          doc.homeBg = stored = path;
          doc.homeBgDefault = false;
          doc.homeBgColor = '';
        }
      }
    }
    applyThemeData(keepOwnBackground(doc, stored));
    return true;
  } catch {
    /* silent: what was applied stays */
    return false;
  }
}

// Copies a theme document's theme keys into the settings, saves and re-applies.
export function applyThemeData(doc) {
  if (!isPlainObject(doc)) return;
  const accepted = filterThemeDoc(doc);
  for (const key of Object.keys(accepted)) settings[key] = accepted[key];
  persist();
  quiet(applyAppearance);
}
