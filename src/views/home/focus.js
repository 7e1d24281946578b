// Keeping focus across redraws: controls are found again by a stable key.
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
