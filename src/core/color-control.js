// A colour control the keyboard reaches. WebKitGTK leaves colour inputs out of
// the Tab order, so a button stands for the input: it shows the colour and
// opens the input's picker; the input behind it still reports each colour.
import { esc } from './dom.js';

export function colorControl(id, value, label, tooltip = '') {
  return (
    '<span class="colorpick">' +
    `<input type="color" class="colorsrc" id="${id}" value="${esc(value)}" tabindex="-1" aria-hidden="true">` +
    `<button type="button" class="colorin colorbtn" id="${id}-btn" aria-label="${esc(label)}"` +
    `${tooltip ? ` title="${esc(tooltip)}"` : ''}></button>` +
    '</span>'
  );
}

function showColor(id) {
  document.getElementById(`${id}-btn`).style.setProperty('--swatch', document.getElementById(id).value);
}

// The button shows the input's colour (as the input cleaned it) and opens its picker.
export function bindColorControl(id) {
  const input = document.getElementById(id);
  const button = document.getElementById(`${id}-btn`);
  showColor(id);
  button.addEventListener('click', () => input.click());
  input.addEventListener('input', () => showColor(id));
}

// Sets the colour from the page's own state; the button shows it at once.
export function setColorValue(id, value) {
  document.getElementById(id).value = value;
  showColor(id);
}
