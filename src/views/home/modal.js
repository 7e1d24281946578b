// The page's dialog container "modal": one editor or the settings sheet at a
// time, with the page behind it inert and focus returned when it empties. The
// view that fills it hands over what must be undone when it goes, so the
// modal imports no view.
import { $ } from './controls.js';
import { wrapTab } from '../../core/tab-wrap.js';
import { focusKeyIn, focusKey } from './focus.js';

export function modal() {
  return $('modal');
}

// The clean-up of what "modal" holds, given by the view that filled it.
let cleanup = null;

// Whatever "modal" held is being replaced or removed: its view lets go of it.
function resetModalState() {
  const undo = cleanup;
  cleanup = null;
  if (undo) undo();
}

// The key of the home-page control that opened "modal": focus goes back to it
// when "modal" empties, so a keyboard user keeps their place in the list.
let opener = null;

export function setOpener(key) {
  opener = key;
}

// Fills "modal" with an editor or the sheet; `onGone` runs once when it is
// replaced or closed. The page behind it is inert while it is open, so Tab
// stays in the dialog that covers it.
export function showModal(markup, onGone = null) {
  const app = $('app');
  if (!modal().hasChildNodes()) opener = focusKeyIn(app);
  resetModalState();
  modal().innerHTML = markup;
  cleanup = onGone;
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
