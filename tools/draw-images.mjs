// Draws the built-in pictures and icons: src/memo-bg.png (1500 x 1500),
// src/home-bg.png (1149 x 1281) and the program icons under
// native/config/icons/. Everything is drawn from signed-distance shapes in
// plain JavaScript and written as PNG with zlib, so the output is the same
// on every machine. Run: node tools/draw-images.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// ---------------------------------------------------------------- colours

function hex(h, a = 1) {
  const n = parseInt(h.slice(1), 16);
  return [((n >> 16) & 255) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255, a];
}

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);
const smooth = (e0, e1, x) => {
  const t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
};

// Colour along a list of [stop, colour] pairs.
function ramp(stops, t) {
  if (t <= stops[0][0]) return stops[0][1];
  for (let i = 1; i < stops.length; i++) {
    if (t <= stops[i][0]) {
      const [t0, c0] = stops[i - 1];
      const [t1, c1] = stops[i];
      return mix(c0, c1, smooth(0, 1, (t - t0) / (t1 - t0)));
    }
  }
  return stops[stops.length - 1][1];
}

// ----------------------------------------------------------- the raster

class Raster {
  constructor(w, h) {
    this.w = w;
    this.h = h;
    this.px = new Float32Array(w * h * 4); // premultiplied RGBA, 0..1
  }

  // Paints colour (a colour or (x, y) -> colour) where sdf(x, y) < 0, with an
  // edge softened over `soft` pixels (1 = plain anti-aliasing).
  shape(sdf, colour, { box = null, soft = 1, opacity = 1 } = {}) {
    const [x0, y0, x1, y1] = box ?? [0, 0, this.w, this.h];
    const xa = Math.max(0, Math.floor(x0));
    const ya = Math.max(0, Math.floor(y0));
    const xb = Math.min(this.w, Math.ceil(x1));
    const yb = Math.min(this.h, Math.ceil(y1));
    const fixed = typeof colour === 'function' ? null : colour;
    for (let y = ya; y < yb; y++) {
      for (let x = xa; x < xb; x++) {
        const d = sdf(x + 0.5, y + 0.5);
        const cover = soft <= 1 ? clamp01(0.5 - d) : smooth(soft / 2, -soft / 2, d);
        if (cover <= 0) continue;
        const c = fixed ?? colour(x + 0.5, y + 0.5);
        const a = c[3] * cover * opacity;
        const i = (y * this.w + x) * 4;
        const k = 1 - a;
        this.px[i] = c[0] * a + this.px[i] * k;
        this.px[i + 1] = c[1] * a + this.px[i + 1] * k;
        this.px[i + 2] = c[2] * a + this.px[i + 2] * k;
        this.px[i + 3] = a + this.px[i + 3] * k;
      }
    }
  }

  fill(colour) {
    this.shape(() => -1e9, colour);
  }

  // Straight RGBA bytes, with a light ordered dither so gradients do not band.
  rgba({ dither = true } = {}) {
    const bayer = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5];
    const out = Buffer.alloc(this.w * this.h * 4);
    for (let y = 0; y < this.h; y++) {
      for (let x = 0; x < this.w; x++) {
        const i = (y * this.w + x) * 4;
        const a = this.px[i + 3];
        const j = dither ? (bayer[(y & 3) * 4 + (x & 3)] + 0.5) / 16 - 0.5 : 0;
        for (let c = 0; c < 3; c++) {
          const v = a > 0 ? this.px[i + c] / a : 0;
          out[i + c] = Math.max(0, Math.min(255, Math.round(v * 255 + j)));
        }
        out[i + 3] = Math.round(clamp01(a) * 255);
      }
    }
    return out;
  }
}

// ------------------------------------------------------------ distances

const len = (x, y) => Math.hypot(x, y);

function rot(x, y, cx, cy, deg) {
  const r = (-deg * Math.PI) / 180;
  const dx = x - cx;
  const dy = y - cy;
  return [dx * Math.cos(r) - dy * Math.sin(r), dx * Math.sin(r) + dy * Math.cos(r)];
}

const circle = (cx, cy, r) => (x, y) => len(x - cx, y - cy) - r;

function roundBoxAt(px, py, hw, hh, r) {
  const qx = Math.abs(px) - hw + r;
  const qy = Math.abs(py) - hh + r;
  return Math.min(Math.max(qx, qy), 0) + len(Math.max(qx, 0), Math.max(qy, 0)) - r;
}

const roundBox = (cx, cy, hw, hh, r, deg = 0) => (x, y) => {
  const [px, py] = rot(x, y, cx, cy, deg);
  return roundBoxAt(px, py, hw, hh, r);
};

// A drop pointing up: a square turned 45 degrees, rounded on three corners.
const drop = (cx, cy, s) => (x, y) => {
  const [px, py] = rot(x, y, cx, cy + s * 0.25, 45);
  const r = px < 0 && py < 0 ? 0 : s * 0.999;
  return roundBoxAt(px, py, s, s, r);
};

// A leaf: two circles' lens, turned by deg.
const leaf = (cx, cy, length, width, deg) => (x, y) => {
  let [px, py] = rot(x, y, cx, cy, deg);
  px = Math.abs(px);
  py = Math.abs(py);
  const b = length / 2;
  const d = (b * b - width * width) / (2 * width);
  const r = d + width;
  return (py - b) * d > px * b ? len(px, py - b) : len(px + d, py) - r;
};

const union = (...fs) => (x, y) => Math.min(...fs.map((f) => f(x, y)));

function smoothUnion(k, ...fs) {
  return (x, y) =>
    fs.reduce((a, f) => {
      const b = f(x, y);
      const h = Math.max(k - Math.abs(a - b), 0) / k;
      return Math.min(a, b) - (h * h * k) / 4;
    }, Infinity);
}

const cloud = (cx, cy, s) =>
  smoothUnion(
    s * 0.3,
    circle(cx - s * 0.55, cy + s * 0.12, s * 0.34),
    circle(cx - s * 0.12, cy - s * 0.12, s * 0.48),
    circle(cx + s * 0.42, cy + s * 0.02, s * 0.38),
    roundBox(cx, cy + s * 0.26, s * 0.86, s * 0.2, s * 0.2),
  );

// A four-pointed sparkle.
const sparkle = (cx, cy, s) => (x, y) => {
  const px = Math.abs(x - cx) / s;
  const py = Math.abs(y - cy) / s;
  return (Math.pow(px, 0.5) + Math.pow(py, 0.5) - 1) * s * 0.35;
};

function trapezoid(px, py, r1, r2, he) {
  // Half-widths r1 at py = -he and r2 at py = +he.
  const k2x = r2 - r1;
  const k2y = 2 * he;
  px = Math.abs(px);
  const cax = px - Math.min(px, py < 0 ? r1 : r2);
  const cay = Math.abs(py) - he;
  const t = clamp01(((r2 - px) * k2x + (he - py) * k2y) / (k2x * k2x + k2y * k2y));
  const cbx = px - r2 + k2x * t;
  const cby = py - he + k2y * t;
  const s = cbx < 0 && cay < 0 ? -1 : 1;
  return s * Math.sqrt(Math.min(cax * cax + cay * cay, cbx * cbx + cby * cby));
}

// A bell centred at (cx, cy), s = its height.
const bell = (cx, cy, s) =>
  smoothUnion(
    s * 0.04,
    circle(cx, cy - s * 0.16, s * 0.27),
    (x, y) => trapezoid(x - cx, y - (cy + s * 0.06), s * 0.27, s * 0.36, s * 0.2),
    roundBox(cx, cy + s * 0.27, s * 0.43, s * 0.055, s * 0.05),
    circle(cx, cy - s * 0.45, s * 0.07),
  );

// ---------------------------------------------------------------- PNG

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// RGBA bytes to PNG; each row gets the filter that leaves the smallest sum.
function png(w, h, rgba) {
  const stride = w * 4;
  const rows = [];
  const prev = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const cur = rgba.subarray(y * stride, (y + 1) * stride);
    const up = y ? rgba.subarray((y - 1) * stride, y * stride) : prev;
    let best = null;
    let bestSum = Infinity;
    for (let f = 0; f < 5; f++) {
      const row = Buffer.alloc(stride + 1);
      row[0] = f;
      let sum = 0;
      for (let i = 0; i < stride; i++) {
        const a = i >= 4 ? cur[i - 4] : 0;
        const b = up[i];
        const c = i >= 4 ? up[i - 4] : 0;
        let p;
        if (f === 0) p = 0;
        else if (f === 1) p = a;
        else if (f === 2) p = b;
        else if (f === 3) p = (a + b) >> 1;
        else {
          const pa = Math.abs(b - c);
          const pb = Math.abs(a - c);
          const pc = Math.abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        const v = (cur[i] - p) & 255;
        row[i + 1] = v;
        sum += v < 128 ? v : 256 - v;
      }
      if (sum < bestSum) {
        bestSum = sum;
        best = row;
      }
    }
    rows.push(best);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// ------------------------------------------------------------ pictures

// The default toast picture: a memo note on a soft pastel ground, with
// room in the middle for the message pill.
function drawMemo() {
  const S = 1500;
  const img = new Raster(S, S);
  img.fill((x, y) =>
    ramp(
      [
        [0, hex('#fde7d6')],
        [0.5, hex('#fbeef0')],
        [1, hex('#e4f3ee')],
      ],
      (x * 0.35 + y * 0.65) / S,
    ),
  );
  // Soft blobs of colour behind the note.
  img.shape(circle(230, 260, 260), hex('#ffd6df', 0.55), { soft: 220 });
  img.shape(circle(1290, 1220, 300), hex('#cdeee0', 0.6), { soft: 240 });
  img.shape(circle(1310, 240, 190), hex('#fff1b8', 0.55), { soft: 180 });

  const cx = 750;
  const cy = 770;
  const tilt = -3;
  // Shadow, then paper.
  img.shape(roundBox(cx + 10, cy + 34, 520, 520, 70, tilt), hex('#8a6a52', 0.22), { soft: 80 });
  const paper = roundBox(cx, cy, 520, 520, 60, tilt);
  img.shape(paper, (x, y) => {
    const [, py] = rot(x, y, cx, cy, tilt);
    return mix(hex('#fffcf4'), hex('#fff4e2'), clamp01((py + 520) / 1040));
  });
  // Ruled lines, inside the paper's margins.
  for (let k = -3; k <= 4; k++) {
    const ly = k * 104 + 20;
    img.shape(
      (x, y) => {
        const [px, py] = rot(x, y, cx, cy, tilt);
        return Math.max(Math.abs(py - ly) - 2.5, Math.abs(px) - 430);
      },
      hex('#b9d7ea', 0.55),
    );
  }
  // Margin line on the left.
  img.shape(
    (x, y) => {
      const [px, py] = rot(x, y, cx, cy, tilt);
      return Math.max(Math.abs(px + 400) - 2.5, Math.abs(py) - 470);
    },
    hex('#f4b6c2', 0.6),
  );
  // Washi tape across the top edge.
  img.shape(roundBox(cx - 8, cy - 530, 180, 52, 10, 4), hex('#f7b7c6', 0.78));
  for (let k = -4; k <= 4; k++) {
    img.shape(circle(cx - 8 + k * 38, cy - 530 + k * 2.7, 7), hex('#ffffff', 0.55), {
      box: [cx - 200, cy - 600, cx + 190, cy - 460],
    });
  }
  // Corner decorations: a water drop with a shine, a sprig, sparkles.
  img.shape(drop(1085, 1080, 78), hex('#8fd0ee'));
  img.shape(leaf(1060, 1058, 60, 10, 35), hex('#ffffff', 0.7));
  img.shape((x, y) => Math.max(Math.abs(x - 390) - 5, Math.abs(y - 1135) - 90), hex('#8cc9a0'));
  img.shape(leaf(350, 1090, 110, 30, -40), hex('#a7dcb6'));
  img.shape(leaf(430, 1120, 110, 30, 40), hex('#8fd3a4'));
  img.shape(leaf(355, 1180, 96, 26, -55), hex('#b7e4c3'));
  img.shape(sparkle(1180, 330, 46), hex('#ffd36e'));
  img.shape(sparkle(1250, 420, 24), hex('#ffc0cf'));
  img.shape(sparkle(300, 420, 30), hex('#b7dcf5'));
  img.shape(circle(1020, 360, 10), hex('#f7b7c6', 0.9));
  img.shape(circle(470, 330, 8), hex('#a7dcb6', 0.9));
  return png(S, S, img.rgba());
}

// The default home background: a calm morning sky over soft hills; the
// reminder list covers most of the middle.
function drawHome() {
  const W = 1149;
  const H = 1281;
  const img = new Raster(W, H);
  img.fill((x, y) =>
    ramp(
      [
        [0, hex('#fde3c8')],
        [0.3, hex('#fcebe4')],
        [0.62, hex('#eef0fa')],
        [1, hex('#e2f3ea')],
      ],
      y / H,
    ),
  );
  // Sun with a wide glow.
  img.shape(circle(905, 215, 230), hex('#ffe3b0', 0.55), { soft: 260 });
  img.shape(circle(905, 215, 92), hex('#ffd08e'));
  img.shape(circle(880, 192, 40), hex('#ffe5b8', 0.7), { soft: 30 });
  // Clouds.
  img.shape(cloud(260, 190, 190), hex('#ffffff', 0.9));
  img.shape(cloud(700, 330, 120), hex('#ffffff', 0.8));
  img.shape(cloud(1060, 470, 150), hex('#ffffff', 0.75));
  img.shape(cloud(170, 560, 110), hex('#ffffff', 0.6));
  // Hills, back to front.
  const hill = (base, amp, freq, phase) => (x, y) =>
    base - amp * Math.sin((x / W) * Math.PI * freq + phase) - y;
  img.shape(hill(1020, 60, 1.6, 0.4), (x, y) => mix(hex('#d5ecdc'), hex('#c6e5d0'), clamp01((y - 940) / 340)));
  img.shape(hill(1105, 48, 2.1, 2.2), (x, y) => mix(hex('#bfe3cb'), hex('#a9d9b9'), clamp01((y - 1050) / 230)));
  img.shape(hill(1190, 30, 2.8, 1.1), hex('#9fd3b0'));
  // Little flowers on the front hills.
  const flowers = [
    [120, 1185, '#ffc3d1'],
    [260, 1215, '#fff3a8'],
    [420, 1170, '#ffc3d1'],
    [640, 1232, '#d9c8f5'],
    [820, 1200, '#fff3a8'],
    [990, 1160, '#ffc3d1'],
    [1080, 1238, '#d9c8f5'],
  ];
  for (const [fx, fy, c] of flowers) {
    for (let k = 0; k < 5; k++) {
      const a = (k / 5) * Math.PI * 2;
      img.shape(circle(fx + Math.cos(a) * 11, fy + Math.sin(a) * 11, 9), hex(c));
    }
    img.shape(circle(fx, fy, 6), hex('#ffe08a'));
  }
  img.shape(sparkle(420, 420, 22), hex('#ffffff', 0.9));
  img.shape(sparkle(980, 640, 16), hex('#ffffff', 0.9));
  img.shape(sparkle(90, 330, 14), hex('#ffffff', 0.85));
  return png(W, H, img.rgba());
}

// The program icon at any size: a rounded pastel square with a bell and a
// water drop.
function drawIcon(S) {
  const img = new Raster(S, S);
  const c = S / 2;
  const k = S / 256;
  const aa = { soft: Math.max(1, k * 0.9) };
  img.shape(roundBox(c, c, S * 0.47, S * 0.47, S * 0.22), (x, y) =>
    ramp(
      [
        [0, hex('#ffe2b3')],
        [1, hex('#f6a3b8')],
      ],
      (x + y) / (2 * S),
    ),
  );
  img.shape(bell(c + 6 * k, c + 24 * k, 150 * k), hex('#7a4a2a', 0.18), { soft: 10 * k });
  img.shape(bell(c, c + 14 * k, 150 * k), hex('#fffaf0'), aa);
  img.shape(circle(c, c + 14 * k + 150 * k * 0.37, 17 * k), hex('#a3683b'), aa);
  img.shape(drop(c + 62 * k, c - 66 * k, 26 * k), hex('#7fc7ea'), aa);
  return img;
}

function ico(images) {
  const head = Buffer.alloc(6 + images.length * 16);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(([size, data], i) => {
    const e = 6 + i * 16;
    head[e] = size >= 256 ? 0 : size;
    head[e + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, e + 4); // planes
    head.writeUInt16LE(32, e + 6); // bits per pixel
    head.writeUInt32LE(data.length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([head, ...images.map(([, data]) => data)]);
}

function icns(entries) {
  const parts = entries.map(([type, data]) => {
    const h = Buffer.alloc(8);
    h.write(type, 0, 'latin1');
    h.writeUInt32BE(data.length + 8, 4);
    return Buffer.concat([h, data]);
  });
  const body = Buffer.concat(parts);
  const h = Buffer.alloc(8);
  h.write('icns', 0, 'latin1');
  h.writeUInt32BE(body.length + 8, 4);
  return Buffer.concat([h, body]);
}

function write(rel, data) {
  const file = path.join(root, rel);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, data);
  console.log(`${rel}: ${data.length} bytes`);
}

write('src/memo-bg.png', drawMemo());
write('src/home-bg.png', drawHome());

const icon = {};
for (const size of [16, 32, 48, 64, 128, 256]) {
  const r = drawIcon(size);
  icon[size] = { rgba: r.rgba({ dither: false }), png: null };
  icon[size].png = png(size, size, icon[size].rgba);
}
write('native/config/icons/32x32.png', icon[32].png);
write('native/config/icons/48x48.png', icon[48].png);
write('native/config/icons/128x128.png', icon[128].png);
write('native/config/icons/128x128@2x.png', icon[256].png);
write('native/config/icons/icon.ico', ico([[16, icon[16].png], [32, icon[32].png], [64, icon[64].png], [256, icon[256].png]]));
write(
  'native/config/icons/icon.icns',
  icns([
    ['icp4', icon[16].png],
    ['icp5', icon[32].png],
    ['ic11', icon[32].png],
    ['icp6', icon[64].png],
    ['ic07', icon[128].png],
    ['ic08', icon[256].png],
    ['ic13', icon[256].png],
  ]),
);
// The default window and tray icon the program embeds: raw 32 x 32 RGBA.
write('native/config/icons/icon-32x32.rgba', icon[32].rgba);
