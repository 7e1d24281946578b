// The home view ("settings"): loads the settings, applies them, draws the page
// and shows the window; re-applies everything when the settings change wholesale.
import { afterPaint } from '../../core/dom.js';
import { settings, loadSettings, onSaveRefused } from '../../state/settings.js';
import { applyAlwaysOnTop } from '../../theme/apply.js';
import { t, setLang } from '../../i18n/index.js';
import { loaded } from './settings-access.js';
import { onDocKeyDown, onDocTab } from './modal.js';
import { quiet, win, showOnce, onDocDblClick } from './window.js';
import { onResized } from './height.js';
import { renderSettings, setPageDialogs } from './page.js';
import { openEditor } from './editor.js';
import { openAppSettings, rebuildIfOpen } from './sheet.js';
import { applyAppearance } from './appearance.js';

export async function initSettings() {
  document.body.classList.add('settings-body');
  setPageDialogs({ editor: openEditor, settings: openAppSettings });
  onSaveRefused(showStoredSettings);
  try {
    await loadSettings();
  } catch {
    /* the window still shows, without reminders */
  }
  try {
    if (loaded()) await applyStored();
    else renderSettings();
  } catch {
    /* whatever went wrong above, the window must still appear */
  }
  await afterPaint();
  showOnce();
  document.addEventListener('dblclick', onDocDblClick);
  document.addEventListener('keydown', onDocKeyDown);
  document.addEventListener('keydown', onDocTab);
  quiet(() => win().onResized(onResized));
}

// A save the native side refused: say so, then show what it really holds.
async function showStoredSettings() {
  window.alert(t('saveFailed'));
  await loadSettings();
  if (!loaded()) return;
  quiet(applyStored);
  rebuildIfOpen();
}

// The stored settings on the page: language, every key's appearance and the
// window's stacking. Resolves once the chosen font is loaded.
function applyStored() {
  setLang(settings.language);
  const fonts = applyAppearance();
  applyAlwaysOnTop();
  return fonts;
}
