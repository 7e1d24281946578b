// Small helpers of the home page's markup: elements by id and the pressed
// state of segmented buttons.
export function $(id) {
  return document.getElementById(id);
}

// A segmented button's state: "on" for the eye, aria-pressed for assistive tools.
export function pressed(on) {
  return on ? ' class="on" aria-pressed="true"' : ' aria-pressed="false"';
}

export function markOn(group, btn) {
  for (const b of group.querySelectorAll('button')) {
    b.classList.toggle('on', b === btn);
    b.setAttribute('aria-pressed', String(b === btn));
  }
}
