// The page's dialog container "modal": one editor or the settings sheet at a
// time, with the page behind it inert and focus returned when it empties.
import { $ } from './controls.js';
import { wrapTab } from '../../core/tab-wrap.js';
import { focusKeyIn, focusKey } from './focus.js';
import { forgetEditor } from './editor.js';
import { dropLayoutWait } from './layout-request.js';
import { closeEmojiPicker } from './emoji-picker.js';

export function modal() {
  return $('modal');
}

// Whatever "modal" held is being replaced or removed: forget its editor, its
// pending layout request and its emoji picker watch.
function resetModalState() {
  forgetEditor();
  dropLayoutWait();
  closeEmojiPicker();
}

// The key of the home-page control that opened "modal": focus goes back to it
// when "modal" empties, so a keyboard user keeps their place in the list.
let opener = null;

export function setOpener(key) {
  opener = key;
}

// Fills "modal" with an editor or the sheet. The page behind it is inert while
// it is open, so Tab stays in the dialog that covers it.
export function showModal(markup) {
  const app = $('app');
  if (!modal().hasChildNodes()) opener = focusKeyIn(app);
  resetModalState();
  modal().innerHTML = markup;
  app.inert = true;
}

export function closeModal() {
  resetModalState();
  modal().innerHTML = '';
  const app = $('app');
  app.inert = false;
  const key = opener;
  opener = null;
  focusKey(app, key);
}

// Escape closes whatever "modal" holds, as its × does. A control that uses
// Escape itself (the emoji picker) marks the event handled first.
export function onDocKeyDown(e) {
  if (e.key !== 'Escape' || e.defaultPrevented || !modal().hasChildNodes()) return;
  e.preventDefault();
  closeModal();
}

// Tab goes round the controls of the open dialog, else of the page.
export function onDocTab(e) {
  wrapTab(e, modal().querySelector('.dialog') ?? $('app'));
}
