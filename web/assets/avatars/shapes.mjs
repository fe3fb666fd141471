// Drawing primitives for the viewer pictures. Figure parts carry no colour: the two uses of a
// figure (the rim light, then the dark body) give it fill and stroke.
const n = (v) => String(Math.round(v * 10) / 10);

export const path = (d) => `<path d="${d}"/>`;
/** A shape with holes (the background shows through them). */
export const holed = (d) => `<path fill-rule="evenodd" d="${d}"/>`;
export const circle = (cx, cy, r) => `<circle cx="${n(cx)}" cy="${n(cy)}" r="${n(r)}"/>`;
export const ellipse = (cx, cy, rx, ry, rotate = 0) =>
  `<ellipse cx="${n(cx)}" cy="${n(cy)}" rx="${n(rx)}" ry="${n(ry)}"${
    rotate ? ` transform="rotate(${rotate} ${n(cx)} ${n(cy)})"` : ""
  }/>`;
export const rect = (x, y, w, h, rx = 0, rotate = 0) =>
  `<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}"${rx ? ` rx="${n(rx)}"` : ""}${
    rotate ? ` transform="rotate(${rotate} ${n(x + w / 2)} ${n(y + h / 2)})"` : ""
  }/>`;
/** A stroked line or open curve of the given width. */
export const stroke = (d, width) =>
  `<path d="${d}" fill="none" stroke-width="${width}" stroke-linecap="round" stroke-linejoin="round"/>`;
export const line = (x1, y1, x2, y2, width) =>
  stroke(`M${n(x1)} ${n(y1)}L${n(x2)} ${n(y2)}`, width);
export const ring = (cx, cy, r, width) =>
  `<circle cx="${n(cx)}" cy="${n(cy)}" r="${n(r)}" fill="none" stroke-width="${width}"/>`;

/** Head and shoulders: the base of most portraits. */
export function bust({
  x = 100,
  headY = 106,
  headR = 24,
  top = 150,
  width = 62,
  neck = headR * 0.85,
} = {}) {
  const l = x - width;
  const r = x + width;
  return [
    path(
      `M${l} 200C${l} ${top + 14} ${l + 16} ${top} ${x} ${top}C${r - 16} ${top} ${r} ${top + 14} ${r} 200Z`,
    ),
    rect(x - neck / 2, headY + headR - 8, neck, top - headY - headR + 12),
    circle(x, headY, headR),
  ];
}

/** A five-pointed star centred on (cx, cy). */
export function starPoints(cx, cy, outer, inner, turn = -90) {
  const points = [];
  for (let i = 0; i < 10; i += 1) {
    const a = ((turn + i * 36) * Math.PI) / 180;
    const radius = i % 2 === 0 ? outer : inner;
    points.push(`${n(cx + radius * Math.cos(a))} ${n(cy + radius * Math.sin(a))}`);
  }
  return `M${points.join("L")}Z`;
}
