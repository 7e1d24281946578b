// Pure helpers for colours, file names and times of day.

// Red, green and blue of a colour text without its "#". Only the leading
// run of hex digits counts ("0x1f" is 0, " ff" is 0, "-ff" is 0), which
// parseInt alone would not give; the channels are its low 24 bits, taken
// from the run's last six digits so long runs stay exact.
function channels(rest) {
  const hex = rest.length === 3 ? rest[0] + rest[0] + rest[1] + rest[1] + rest[2] + rest[2] : rest;
  const run = /^[0-9a-fA-F]*/.exec(hex)[0];
  const n = run ? parseInt(run.slice(-6), 16) : 0;
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function hexToRgba(hex, alpha) {
  const [r, g, b] = channels(String(hex).replace('#', ''));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

export function contrastText(hex) {
  const rest = (hex === null || hex === undefined ? '' : String(hex)).replace('#', '');
  if (rest === '') return '#5a3b22';
  const [r, g, b] = channels(rest);
  // Integer form of (0.299 R + 0.587 G + 0.114 B) / 255 > 0.6, so a grey
  // of exactly 0.6 is never pushed over by floating-point rounding.
  return 299 * r + 587 * g + 114 * b > 600 * 255 ? '#5a3b22' : '#fff8ef';
}

export function fileName(path) {
  if (path === null || path === undefined) return '';
  return String(path).split(/[\\/]/).pop();
}

export function normTime(text) {
  if (text === null || text === undefined) return null;
  const digits = String(text).replace(/[^0-9]/g, '');
  if (digits.length < 3 || digits.length > 4) return null;
  const h = parseInt(digits.slice(0, -2), 10);
  const m = parseInt(digits.slice(-2), 10);
  if (h > 23 || m > 59) return null;
  return `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
}
