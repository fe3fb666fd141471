// Flat layers of landscape and setting behind the figures. Each returns SVG with its colours.
const n = (v) => String(Math.round(v * 10) / 10);

/** A small repeatable random source, so that every build draws the same pictures. */
export function seeded(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i += 1) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return () => {
    h = (h + 0x6d2b79f5) | 0;
    let t = Math.imul(h ^ (h >>> 15), 1 | h);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Tiny stars in the upper part of the sky. */
export function stars(random, count, fill = "#fff", bottom = 110) {
  let out = "";
  for (let i = 0; i < count; i += 1) {
    const r = 0.5 + random() * 0.8;
    const o = 0.35 + random() * 0.6;
    out += `<circle cx="${n(4 + random() * 192)}" cy="${n(4 + random() * (bottom - 8))}" r="${n(r)}" fill="${fill}" opacity="${n(o)}"/>`;
  }
  return out;
}

/** Rolling hills along a base line. */
export function hills(fill, base, amplitude, random, bumps = 3) {
  let d = `M0 ${n(base + (random() - 0.5) * amplitude)}`;
  const step = 200 / bumps;
  for (let i = 0; i < bumps; i += 1) {
    const x = step * (i + 1);
    const peak = base - amplitude * (0.4 + random() * 0.6);
    d += `Q${n(x - step / 2)} ${n(peak)} ${n(x)} ${n(base + (random() - 0.5) * amplitude * 0.6)}`;
  }
  return `<path d="${d}V200H0Z" fill="${fill}"/>`;
}

/** Peaks given as [x, y] points between the two edges; snow caps when a colour is given. */
export function mountains(fill, base, peaks, snow) {
  const points = [`0 ${base}`, ...peaks.map(([x, y]) => `${x} ${y}`), `200 ${base}`];
  let out = `<path d="M${points.join("L")}V200H0Z" fill="${fill}"/>`;
  if (snow) {
    for (const [x, y] of peaks) {
      out += `<path d="M${x - 9} ${y + 12}L${x} ${y}L${x + 9} ${y + 12}L${x + 4} ${y + 9}L${x} ${y + 13}L${x - 4} ${y + 9}Z" fill="${snow}"/>`;
    }
  }
  return out;
}

/** A row of buildings with a few lit windows. */
export function city(fill, base, random, windows, count = 9) {
  let out = "";
  let x = -4;
  for (let i = 0; i < count && x < 200; i += 1) {
    const w = 16 + random() * 14;
    const h = 26 + random() * 44;
    out += `<rect x="${n(x)}" y="${n(base - h)}" width="${n(w)}" height="${n(h + 200 - base)}" fill="${fill}"/>`;
    if (windows) {
      for (let wy = base - h + 6; wy < base - 6; wy += 9) {
        for (let wx = x + 4; wx < x + w - 5; wx += 7) {
          if (random() < 0.3) {
            out += `<rect x="${n(wx)}" y="${n(wy)}" width="3" height="4" fill="${windows}"/>`;
          }
        }
      }
    }
    x += w + 1 + random() * 3;
  }
  return out;
}

/** Water from a horizon down, with a few glints. */
export function sea(fill, horizon, glint, random) {
  let out = `<rect y="${horizon}" width="200" height="${200 - horizon}" fill="${fill}"/>`;
  for (let i = 0; i < 7; i += 1) {
    const y = horizon + 4 + random() * (200 - horizon - 8);
    const x = random() * 170;
    out += `<rect x="${n(x)}" y="${n(y)}" width="${n(10 + random() * 22)}" height="1.2" rx=".6" fill="${glint}" opacity=".55"/>`;
  }
  return out;
}

/** Soft clouds, each a cluster of ellipses. */
export function clouds(fill, list, opacity = 0.8) {
  let out = `<g fill="${fill}" opacity="${opacity}">`;
  for (const [x, y, s] of list) {
    out += `<ellipse cx="${x}" cy="${y}" rx="${n(14 * s)}" ry="${n(5 * s)}"/>`;
    out += `<ellipse cx="${n(x - 6 * s)}" cy="${n(y - 3 * s)}" rx="${n(7 * s)}" ry="${n(5 * s)}"/>`;
    out += `<ellipse cx="${n(x + 5 * s)}" cy="${n(y - 4 * s)}" rx="${n(8 * s)}" ry="${n(6 * s)}"/>`;
  }
  return `${out}</g>`;
}

/** Pine trees standing on a base line. */
export function pines(fill, list) {
  let out = `<g fill="${fill}">`;
  for (const [x, base, h] of list) {
    const w = h * 0.36;
    out += `<path d="M${n(x)} ${n(base - h)}L${n(x + w * 0.6)} ${n(base - h * 0.55)}L${n(x + w * 0.35)} ${n(base - h * 0.55)}L${n(x + w)} ${n(base - h * 0.12)}L${n(x + 2)} ${n(base - h * 0.12)}V${base}H${n(x - 2)}V${n(base - h * 0.12)}L${n(x - w)} ${n(base - h * 0.12)}L${n(x - w * 0.35)} ${n(base - h * 0.55)}L${n(x - w * 0.6)} ${n(base - h * 0.55)}Z"/>`;
  }
  return `${out}</g>`;
}

/** Flat ground from a line down. */
export function ground(fill, top) {
  return `<rect y="${top}" width="200" height="${200 - top}" fill="${fill}"/>`;
}

/** A crescent moon: a disc with a bite taken towards one side. */
export function crescent(fill, cx, cy, r, side = 1) {
  const d = r * 0.55;
  return `<path d="M${n(cx)} ${n(cy - r)}A${r} ${r} 0 1 0 ${n(cx)} ${n(cy + r)}A${n(r - d / 3)} ${r} 0 1 ${side > 0 ? 1 : 0} ${n(cx)} ${n(cy - r)}Z" fill="${fill}"/>`;
}

/** Slanted strokes of rain or snow. */
export function streaks(random, count, fill, length, slant, opacity = 0.35) {
  let out = `<g stroke="${fill}" stroke-width=".8" stroke-linecap="round" opacity="${opacity}">`;
  for (let i = 0; i < count; i += 1) {
    const x = random() * 210 - 5;
    const y = random() * 190;
    out += `<path d="M${n(x)} ${n(y)}l${n(slant)} ${length}"/>`;
  }
  return `${out}</g>`;
}
