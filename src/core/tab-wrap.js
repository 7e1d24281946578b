// Tab going round the controls of a page or of its open dialog.
const TAB_STOPS = 'button, input, select, textarea, a[href], [tabindex]';

function isTabStop(el) {
  return el.tabIndex >= 0 && !el.disabled && !el.closest('[inert]') &&
    el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
}

// WebKitGTK names Shift+Tab's key (ISO_Left_Tab) "Unidentified"; its code is still "Tab".
function isTabKey(e) {
  return e.key === 'Tab' || e.code === 'Tab';
}

// Tab past the last control goes to the first, Shift+Tab before the first to
// the last. Left to the engine, WebKitGTK hands the focus to the window for
// one press, with nothing shown focused, before it comes back.
export function wrapTab(e, root) {
  if (!isTabKey(e) || e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || !root) return;
  const stops = [...root.querySelectorAll(TAB_STOPS)].filter(isTabStop);
  if (!stops.length) return;
  const at = stops.indexOf(document.activeElement);
  const next = e.shiftKey ? (at <= 0 ? stops.at(-1) : null) : (at === stops.length - 1 ? stops[0] : null);
  if (!next) return;
  e.preventDefault();
  next.focus();
}
