// The page's one Settings object, loaded once and saved whole on change.
import { invoke } from '../core/ipc.js';

// Live binding: importers always see the current object. Only loadSettings
// replaces it; views change it in place and call persist().
export let settings = null;

// The Settings keys that make up a theme, in document order.
export const THEME_FIELDS = Object.freeze([
  'theme',
  'bodyFont',
  'customFonts',
  'homeBg',
  'homeBgColor',
  'homeBgDefault',
  'homeBgRepeat',
  'homeBgScrim',
  'titleColor',
  'listFontColor',
  'listColor',
  'listOpacity',
  'uiSize',
  'homeHeight',
  'toastDefaults',
]);

export async function loadSettings() {
  const loaded = await invoke('get_settings');
  settings = loaded;
  return loaded;
}

// Fire and forget: saves leave in the order made and the native side applies
// them in that order, so the last one sent is the one that stays. A refused
// save is reported once to the handler of onSaveRefused, however many follow
// it while the handler runs: it tells the user and shows what is stored.
export function persist() {
  let sent;
  try {
    sent = invoke('save_settings', { settings });
  } catch {
    // No shell to talk to: nothing to report to the user either.
    return;
  }
  Promise.resolve(sent).catch(reportRefusal);
}

let refusalHandler = null;
let reporting = false;

export function onSaveRefused(handler) {
  refusalHandler = handler;
}

async function reportRefusal() {
  if (reporting || !refusalHandler) return;
  reporting = true;
  try {
    await refusalHandler();
  } catch {
    /* the handler's own failure has nobody left to tell */
  } finally {
    reporting = false;
  }
}

export function currentThemeData() {
  const data = { _chimelo: 'theme', v: 1 };
  for (const key of THEME_FIELDS) data[key] = settings[key];
  return data;
}

// An imported theme document with no background path but one the user chose: the image that
// travelled inside it (`storedPath`, in the app's own theme-image store) or the one already set.
// Any other path (a picture elsewhere on this computer) is left out and the current background
// stays, so that the user's next export never carries a picture they did not pick.
export function keepOwnBackground(doc, storedPath) {
  if (doc === null || typeof doc !== 'object' || !Object.hasOwn(doc, 'homeBg')) return doc;
  const path = doc.homeBg;
  const own = path === '' || path === storedPath || path === settings.homeBg;
  if (!own) delete doc.homeBg;
  return doc;
}
