// Keeping focus across redraws (controls are found again by a stable key),
// and Tab going round the controls of the page or of its open dialog.
// The stable name of a control: its data-key, else its id.
function keyOf(el) {
  return el instanceof HTMLElement ? el.dataset.key || el.id || null : null;
}

// The key of the focused control when it lies inside root.
export function focusKeyIn(root) {
  const el = document.activeElement;
  return root && el && el !== root && root.contains(el) ? keyOf(el) : null;
}

// Focuses the control of that key inside root; false when there is none.
export function focusKey(root, key) {
  if (!root || !key) return false;
  const q = CSS.escape(key);
  const el = root.querySelector(`[data-key="${q}"]`) ?? root.querySelector(`#${q}`);
  if (!el) return false;
  // The scroll stays where the user left it unless the control is out of view.
  el.focus({ preventScroll: true });
  el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  return true;
}

const TAB_STOPS = 'button, input, select, textarea, a[href], [tabindex]';

function isTabStop(el) {
  return el.tabIndex >= 0 && !el.disabled && !el.closest('[inert]') &&
    el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
}

// Tab past the last control goes to the first, Shift+Tab before the first to
// the last. Left to the engine, WebKitGTK hands the focus to the window for
// one press, with nothing shown focused, before it comes back.
export function wrapTab(e, root) {
  if (e.key !== 'Tab' || e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || !root) return;
  const stops = [...root.querySelectorAll(TAB_STOPS)].filter(isTabStop);
  if (!stops.length) return;
  const at = stops.indexOf(document.activeElement);
  const next = e.shiftKey ? (at <= 0 ? stops.at(-1) : null) : (at === stops.length - 1 ? stops[0] : null);
  if (!next) return;
  e.preventDefault();
  next.focus();
}
