// The emoji picker of the reminder editor's emoji field.
import { esc } from '../../core/dom.js';
import { EMOJIS } from '../../theme/constants.js';
import { $ } from './controls.js';

// The open emoji picker and its outside-press watch.
let pickerWatch = null;

// The emoji field: typing sets the emoji; a click, Enter or Down opens the picker.
export function bindEmojiField(ed) {
  const emojiField = $('f-emoji');
  emojiField.addEventListener('input', () => {
    ed.d.emoji = emojiField.value;
  });
  emojiField.setAttribute('aria-haspopup', 'true');
  emojiField.setAttribute('aria-expanded', 'false');
  emojiField.addEventListener('click', () => toggleEmojiPicker(ed));
  // From the keyboard, Enter or Down opens the picker with focus in it.
  emojiField.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && pickerWatch) {
      e.preventDefault();
      closeEmojiPicker();
      return;
    }
    if (e.key !== 'Enter' && e.key !== 'ArrowDown') return;
    e.preventDefault();
    closeEmojiPicker();
    toggleEmojiPicker(ed, true);
  });
}

function toggleEmojiPicker(ed, fromKeyboard = false) {
  const row = document.querySelector('#modal .namerow');
  const open = row.querySelector('.emoji-pop');
  if (open) {
    closeEmojiPicker();
    return;
  }
  const pop = document.createElement('div');
  pop.className = 'emoji-pop';
  pop.innerHTML = EMOJIS.map((em) => `<button type="button" class="ebtn">${esc(em)}</button>`).join('');
  row.appendChild(pop);
  const field = $('f-emoji');
  field.setAttribute('aria-expanded', 'true');
  const btns = [...pop.querySelectorAll('.ebtn')];
  btns.forEach((b, i) => {
    b.addEventListener('click', () => {
      ed.d.emoji = EMOJIS[i];
      field.value = EMOJIS[i];
      const hadFocus = pop.contains(document.activeElement);
      closeEmojiPicker();
      if (hadFocus) field.focus();
    });
  });
  pop.addEventListener('keydown', (e) => onPickerKey(e, btns, field));
  // Tabbing out of the picker closes it; a press elsewhere is the mouse watch's.
  pop.addEventListener('focusout', (e) => {
    const to = e.relatedTarget;
    if (to instanceof Node && !pop.contains(to) && to !== field) closeEmojiPicker();
  });
  if (fromKeyboard) {
    const at = EMOJIS.indexOf(field.value);
    btns[at >= 0 ? at : 0].focus();
  }
  const onOutside = (e) => {
    if (!(e.target instanceof Node) || pop.contains(e.target) || e.target === $('f-emoji')) return;
    closeEmojiPicker();
  };
  pickerWatch = { pop, onOutside, timer: setTimeout(() => document.addEventListener('mousedown', onOutside), 0) };
}

// Arrows move through the picker's grid; Escape closes it back to the field.
function onPickerKey(e, btns, field) {
  const cols = 8;
  const at = btns.indexOf(document.activeElement);
  const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -cols, ArrowDown: cols, Home: -at, End: btns.length - 1 - at };
  if (e.key === 'Escape') {
    e.preventDefault();
    closeEmojiPicker();
    field.focus();
    return;
  }
  if (at < 0 || !Object.hasOwn(step, e.key)) return;
  e.preventDefault();
  const next = at + step[e.key];
  if (next >= 0 && next < btns.length) btns[next].focus();
}

export function closeEmojiPicker() {
  if (!pickerWatch) {
    document.querySelector('#modal .emoji-pop')?.remove();
    return;
  }
  const { pop, onOutside, timer } = pickerWatch;
  pickerWatch = null;
  $('f-emoji')?.setAttribute('aria-expanded', 'false');
  clearTimeout(timer);
  document.removeEventListener('mousedown', onOutside);
  pop.remove();
}
