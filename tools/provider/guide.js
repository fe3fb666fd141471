// Guide answers. Each channel has a schedule fixed in absolute time: every local day of the
// provider's zone starts a seeded run of programmes of 5 to 180 minutes at local midnight, so
// any two windows agree and ids stay put. Channels differ the way real panels do: base64 or
// plain or mixed texts, times as text or numbers, stop_timestamp or end_timestamp, no guide.
import { createRng, hashParts } from "./rng.js";
import { localDay, localText, zonedTime, zoneParts } from "./zone.js";

const DAY = 86_400;
/** The schedule runs from 7 days back to 2 days ahead of now. */
export const GUIDE_PAST_DAYS = 7;
export const GUIDE_AHEAD_DAYS = 2;

const SHOWS = [
  "Journal",
  "Météo",
  "Le Grand Débat",
  "Sport Direct",
  "Dokumentation",
  "Kids Club",
  "Новости",
  "الأخبار",
  "ニュース",
  "Ειδήσεις",
  "Telegiornale",
];
const ODD_TITLES = [
  "",
  "⚽ Ligue des champions",
  "🎬 Ciné-club",
  "Café ☕ & croissants",
  "<b>Spécial</b> élections",
  "NEWS",
];
const MINUTES = [5, 10, 15, 20, 25, 30, 30, 45, 45, 60, 60, 60, 90, 90, 120, 150, 180];
const FILM_PREFIXES = ["Film : ", "Movie: ", "Cinéma - ", "FILM | ", ""];
const EPISODE_MARKS = [
  (s, e) => ` S${String(s).padStart(2, "0")}E${String(e).padStart(2, "0")}`,
  (s, e) => ` - Saison ${s} Épisode ${e}`,
  (_s, e) => ` (${e}/12)`,
  (s, e) => ` S${s} E${e}`,
];
const SERIES_PREFIXES = ["Série : ", "Serie: ", "Series - ", ""];
const TAGS = ["", "", " [HD]", " [VOST]", " (Rediff.)", " [Live]", " (N)"];

/** How a channel's guide is written, decided by its place in the catalogue. */
export function guideStyle(index) {
  return {
    none: index % 12 === 11,
    text: index % 10 === 3 ? "plain" : index % 10 === 6 ? "mixed" : "base64",
    timesAsText: index % 2 === 0,
    endTimestamp: index % 4 === 1,
  };
}

function b64(text) {
  return Buffer.from(text, "utf8").toString("base64");
}

function titleOf(catalogue, rng, odd) {
  if (odd && rng.chance(0.25))
    return {
      title: rng.pick(ODD_TITLES),
      description: rng.chance(0.5) ? "" : "Émission spéciale 🎉",
    };
  const kind = rng.next();
  if (kind < 0.3 && catalogue.sizes.movies > 0) {
    const film = catalogue.movie(rng.int(0, catalogue.sizes.movies - 1));
    const year = String(film.year ?? film.releasedate ?? "").slice(0, 4);
    return {
      title: `${rng.pick(FILM_PREFIXES)}${film.name}${rng.pick(TAGS)}`,
      description: year ? `Un film de ${year}. ${film.name}` : `Un film. ${film.name}`,
    };
  }
  if (kind < 0.6 && catalogue.sizes.series > 0) {
    const series = catalogue.series(rng.int(0, catalogue.sizes.series - 1));
    const mark = rng.pick(EPISODE_MARKS)(rng.int(1, 9), rng.int(1, 24));
    return {
      title: `${rng.pick(SERIES_PREFIXES)}${series.name}${mark}${rng.pick(TAGS)}`,
      description: `Épisode inédit (${rng.int(1990, 2025)}).`,
    };
  }
  const show = rng.pick(SHOWS);
  return { title: `${show}${rng.pick(TAGS)}`, description: `${show} — en direct` };
}

// Days already made, per catalogue: a day never changes, and panels are asked for the same
// channels again and again.
const madeDays = new WeakMap();
const MADE_DAYS_MAX = 20_000;

/** The programmes of one local day of the zone: [{ id, start, stop, title, description }]. */
function daySchedule(catalogue, stream, index, dayText, zone) {
  let made = madeDays.get(catalogue);
  if (!made) madeDays.set(catalogue, (made = new Map()));
  const key = `${zone}|${index}|${dayText}`;
  let day = made.get(key);
  if (!day) {
    if (made.size >= MADE_DAYS_MAX) made.clear();
    day = makeDay(catalogue, stream, index, dayText, zone);
    made.set(key, day);
  }
  return day;
}

function makeDay(catalogue, stream, index, dayText, zone) {
  const [y, m, d] = dayText.split("-").map(Number);
  const begin = zonedTime(y, m, d, 0, 0, zone);
  const end = zonedTime(y, m, d + 1, 0, 0, zone);
  const rng = createRng(hashParts(catalogue.seed, "guide", stream.stream_id, dayText));
  const odd = guideStyle(index).text === "mixed";
  const out = [];
  for (let t = begin, k = 0; t < end; k++) {
    const stop = Math.min(end, t + rng.pick(MINUTES) * 60);
    out.push({
      id: String(hashParts(stream.stream_id, dayText, k) % 100_000_000),
      start: t,
      stop,
      ...titleOf(catalogue, rng, odd),
    });
    t = stop;
  }
  return out;
}

/** The programmes overlapping [from, to), in order. */
export function schedule(catalogue, index, from, to, zone) {
  const stream = catalogue.liveStream(index);
  const out = [];
  const noon = (t) => {
    const p = zoneParts(t, zone);
    return zonedTime(p.year, p.month, p.day, 12, 0, zone);
  };
  for (let day = noon(from); ; day = noon(day + DAY)) {
    const dayText = localDay(day, zone);
    const programmes = daySchedule(catalogue, stream, index, dayText, zone);
    for (const p of programmes) if (p.stop > from && p.start < to) out.push(p);
    if (programmes.length === 0 || programmes[programmes.length - 1].stop >= to) break;
  }
  return out;
}

/** Days of catch-up the channel keeps; a duration "0" keeps the whole schedule. */
export function archiveDays(stream) {
  if (!(Number(stream.tv_archive) > 0)) return 0;
  const days = Number(stream.tv_archive_duration);
  return days > 0 ? Math.min(days, GUIDE_PAST_DAYS) : GUIDE_PAST_DAYS;
}

function entryOf(stream, index, p, now, zone, table, textRng) {
  const style = guideStyle(index);
  const encode = (text) => {
    if (text === "") return "";
    if (style.text === "plain") return text;
    if (style.text === "mixed" && textRng.chance(0.5)) return text;
    return b64(text);
  };
  const time = (t) => (style.timesAsText ? String(t) : t);
  const entry = {
    id: p.id,
    epg_id: String(stream.stream_id),
    title: encode(p.title),
    lang: "",
    start: localText(p.start, zone),
    end: localText(p.stop, zone),
    description: encode(p.description),
    channel_id: stream.epg_channel_id ?? "",
    start_timestamp: time(p.start),
  };
  if (style.endTimestamp) entry.end_timestamp = time(p.stop);
  else entry.stop_timestamp = time(p.stop);
  if (table) {
    const days = archiveDays(stream);
    const past = p.stop <= now && p.start >= now - days * DAY;
    entry.now_playing = p.start <= now && now < p.stop ? 1 : 0;
    entry.has_archive = days > 0 && past ? 1 : 0;
  }
  return entry;
}

/** A listing broken every way a panel breaks one: shuffled, junk, bad and huge times. */
function breakListing(listing, rng) {
  const out = listing.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = rng.int(0, i);
    [out[i], out[j]] = [out[j], out[i]];
  }
  const sample = out[0] ?? { title: "", start_timestamp: 0, stop_timestamp: 1 };
  out.splice(1, 0, "junk", null, 42, [sample]);
  out.push({
    ...sample,
    id: "reversed",
    stop_timestamp: Number(sample.start_timestamp) - 60,
    end_timestamp: undefined,
  });
  out.push({
    ...sample,
    id: "empty",
    stop_timestamp: sample.start_timestamp,
    end_timestamp: undefined,
  });
  out.push({ ...sample, id: "null-start", start_timestamp: null });
  out.push({ ...sample, id: "huge", start_timestamp: 1e13, stop_timestamp: 1e13 + 3600 });
  out.push({ ...sample, id: "nan", start_timestamp: "soon" });
  return out;
}

function answer(catalogue, index, stream, programmes, now, zone, table, guide) {
  if (guide.noListings) return { error: "no guide" };
  const textRng = createRng(hashParts(catalogue.seed, "guide-text", stream.stream_id));
  let listing = programmes.map((p) => entryOf(stream, index, p, now, zone, table, textRng));
  if (guide.broken)
    listing = breakListing(
      listing,
      createRng(hashParts(catalogue.seed, "broken", stream.stream_id)),
    );
  return { epg_listings: listing };
}

/** get_short_epg: the running programme and the next ones, `limit` in all. */
export function shortEpg(catalogue, streamId, limit, now, zone, guide = {}) {
  const index = catalogue.liveIndex(streamId);
  if (index < 0 || guideStyle(index).none) return guide.noListings ? {} : { epg_listings: [] };
  const stream = catalogue.liveStream(index);
  const count = Math.max(0, Math.min(50, Number.isFinite(limit) ? limit : 4));
  // A few hours usually hold `count` programmes; the whole two days only when they do not.
  let coming = schedule(catalogue, index, now, now + 6 * 3600, zone);
  if (coming.length < count)
    coming = schedule(catalogue, index, now, now + GUIDE_AHEAD_DAYS * DAY, zone);
  coming = coming.slice(0, count);
  return answer(catalogue, index, stream, coming, now, zone, false, guide);
}

/** get_simple_data_table: the catch-up window and the coming days. */
export function archiveTable(catalogue, streamId, now, zone, guide = {}) {
  const index = catalogue.liveIndex(streamId);
  if (index < 0 || guideStyle(index).none) return guide.noListings ? {} : { epg_listings: [] };
  const stream = catalogue.liveStream(index);
  const from = now - archiveDays(stream) * DAY;
  const programmes = schedule(catalogue, index, from, now + GUIDE_AHEAD_DAYS * DAY, zone);
  return answer(catalogue, index, stream, programmes, now, zone, true, guide);
}

/** Whether a catch-up request starting at `start` (seconds) is inside the channel's window. */
export function inArchiveWindow(stream, start, now) {
  const days = archiveDays(stream);
  return days > 0 && start <= now && start >= now - days * DAY;
}
