// Every key's appearance again, after the settings changed wholesale (a
// theme import, the stored settings shown after a refused save).
import { settings } from '../../state/settings.js';
import {
  applyTheme, applyHomeBg, applyTitleColor, applyListColor, applyListFontColor, applyUiScale, applyFonts,
} from '../../theme/apply.js';
import { renderSettings } from './page.js';

// Resolves once the chosen font is loaded.
export function applyAppearance() {
  applyTheme(settings.theme);
  const fonts = applyFonts();
  applyHomeBg();
  applyTitleColor();
  applyListColor();
  applyListFontColor();
  applyUiScale();
  renderSettings();
  return fonts;
}
