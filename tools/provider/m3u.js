// get.php: the catalogue as an M3U list (live channels, then films for m3u_plus).
import { buffered } from "./body.js";

function attr(value) {
  return String(value ?? "").replace(/"/g, "'");
}

function categoryNames(categories) {
  const names = new Map();
  for (const c of categories) names.set(String(c.category_id), c.category_name);
  return names;
}

/** The list as text pieces; `plus` adds the tvg attributes and the films. */
export function* m3uPieces(
  catalogue,
  base,
  username,
  password,
  { plus = true, output = "ts" } = {},
) {
  const user = encodeURIComponent(username);
  const pass = encodeURIComponent(password);
  yield "#EXTM3U\n";
  const liveNames = categoryNames(catalogue.liveCategories);
  for (let i = 0; i < catalogue.sizes.live; i++) {
    const s = catalogue.liveStream(i);
    const group = liveNames.get(String(s.category_id ?? s.category_ids[0])) ?? "";
    const head = plus
      ? `#EXTINF:-1 tvg-id="${attr(s.epg_channel_id)}" tvg-name="${attr(s.name)}" tvg-logo="${attr(s.stream_icon)}" group-title="${attr(group)}",${s.name}`
      : `#EXTINF:-1,${s.name}`;
    yield `${head}\n${base}/live/${user}/${pass}/${s.stream_id}.${output}\n`;
  }
  if (!plus) return;
  const movieNames = categoryNames(catalogue.movieCategories);
  for (let i = 0; i < catalogue.sizes.movies; i++) {
    const m = catalogue.movie(i);
    const group = movieNames.get(String(m.category_id)) ?? "";
    yield `#EXTINF:-1 tvg-id="" tvg-name="${attr(m.name)}" tvg-logo="${attr(m.stream_icon)}" group-title="${attr(group)}",${m.name}\n${base}/movie/${user}/${pass}/${m.stream_id}.${m.container_extension}\n`;
  }
}

export function m3uBody(catalogue, base, username, password, options) {
  return buffered(m3uPieces(catalogue, base, username, password, options));
}

/**
 * A list kept `depth` folders down whose entries are written relative to it: parent-relative
 * ("../../live/…") and root-relative ("/live/…") in turn, both leading to the stream routes.
 */
export function* relativeM3uPieces(
  catalogue,
  depth,
  username,
  password,
  count = catalogue.sizes.live,
) {
  const user = encodeURIComponent(username);
  const pass = encodeURIComponent(password);
  const up = "../".repeat(depth);
  yield "#EXTM3U\n";
  for (let i = 0; i < Math.min(count, catalogue.sizes.live); i++) {
    const s = catalogue.liveStream(i);
    const path = `live/${user}/${pass}/${s.stream_id}.ts`;
    yield `#EXTINF:-1 tvg-id="${attr(s.epg_channel_id)}",${s.name}\n${i % 2 === 0 ? up : "/"}${path}\n`;
  }
}
