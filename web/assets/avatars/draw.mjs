// Draws the 42 viewer pictures into public/avatars: a sky, a glow around a light, flat layers
// of setting, and a figure in backlight (a rim-lit copy nudged towards the light, the dark
// figure on top). Run with `node web/assets/avatars/draw.mjs` after changing a scene.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { HEROES } from "./heroes.mjs";
import { CLASSICS } from "./classics.mjs";
import { SPORT } from "./sport.mjs";
import { KIDS } from "./kids.mjs";
import { seeded } from "./scenery.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const catalogue = JSON.parse(readFileSync(join(here, "catalogue.json"), "utf8"));
const scenes = { ...HEROES, ...CLASSICS, ...SPORT, ...KIDS };
const n = (v) => String(Math.round(v * 10) / 10);

const SKY_OFFSETS = [0, 0.45, 0.78, 1];

/** The rim copy's nudge: 1.6 units from the figure towards the light. */
function towardsLight(light, centre) {
  const dx = light.x - centre[0];
  const dy = light.y - centre[1];
  const length = Math.hypot(dx, dy) || 1;
  return [(dx / length) * 1.6, (dy / length) * 1.6];
}

export function drawAvatar(name, scene) {
  const id = `zav-${name}`;
  const random = seeded(name);
  const { sky, light, figure } = scene;
  const [dx, dy] = towardsLight(light, figure.centre ?? [100, 130]);
  const anchor = figure.anchor ?? 100;
  const scale = figure.scale ?? 1;
  const stops = sky
    .map((colour, i) => `<stop offset="${SKY_OFFSETS[i]}" stop-color="${colour}"/>`)
    .join("");
  const glow =
    `<radialGradient id="${id}-glow" cx="${light.x}" cy="${light.y}" r="${light.glow}" gradientUnits="userSpaceOnUse">` +
    `<stop offset="0" stop-color="${light.colour}" stop-opacity=".9"/>` +
    `<stop offset=".4" stop-color="${light.colour}" stop-opacity=".35"/>` +
    `<stop offset="1" stop-color="${light.colour}" stop-opacity="0"/></radialGradient>`;
  const layers = (list) =>
    (list ?? []).map((layer) => (typeof layer === "function" ? layer(random) : layer)).join("");
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">` +
    `<defs><linearGradient id="${id}-sky" x1="0" y1="0" x2="0" y2="1">${stops}</linearGradient>${glow}` +
    `<g id="${id}-fig">${figure.parts.join("")}</g></defs>` +
    `<rect width="200" height="200" fill="url(#${id}-sky)"/>` +
    `<circle cx="${light.x}" cy="${light.y}" r="${light.glow}" fill="url(#${id}-glow)"/>` +
    (light.disc ?? "") +
    layers(scene.back) +
    `<g transform="translate(${anchor} 200) scale(${scale}) translate(${-anchor} -200)">` +
    `<use href="#${id}-fig" transform="translate(${n(dx)} ${n(dy)})" fill="${figure.rim}" stroke="${figure.rim}"/>` +
    `<use href="#${id}-fig" fill="${figure.dark}" stroke="${figure.dark}"/></g>` +
    layers(scene.front) +
    `</svg>\n`
  );
}

function main() {
  const out = join(here, "../../public/avatars");
  mkdirSync(out, { recursive: true });
  const names = Object.values(catalogue).flat();
  const only = process.argv.includes("--partial");
  for (const name of names) {
    const scene = scenes[name];
    if (!scene && only) continue;
    if (!scene) throw new Error(`no scene for ${name}`);
    writeFileSync(join(out, `${name}.svg`), drawAvatar(name, scene));
  }
  const extra = Object.keys(scenes).filter((name) => !names.includes(name));
  if (extra.length) throw new Error(`scenes without a catalogue name: ${extra.join(", ")}`);
  console.log(`${names.length} pictures in ${out}`);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) main();
