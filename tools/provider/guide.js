// Guide answers: regular slots per channel, titles and descriptions in Base64.
import { hashParts } from "./rng.js";

const SHOWS = ["Journal", "Météo", "Le Grand Débat", "Sport Direct", "Cinéma : Soirée", "Dokumentation", "Kids Club", "Новости", "الأخبار"];
const SLOT_MINUTES = [30, 45, 60, 90];

function b64(text) {
  return Buffer.from(text, "utf8").toString("base64");
}

function dateTime(seconds) {
  return new Date(seconds * 1000).toISOString().slice(0, 19).replace("T", " ");
}

function slotLength(catalogue, streamId) {
  return SLOT_MINUTES[hashParts(catalogue.seed, "slot", streamId) % SLOT_MINUTES.length] * 60;
}

function listing(catalogue, stream, slot, length, now, archive) {
  const start = slot * length;
  const stop = start + length;
  const show = SHOWS[hashParts(catalogue.seed, stream.stream_id, slot) % SHOWS.length];
  const entry = {
    id: String(hashParts(stream.stream_id, slot) % 10_000_000),
    epg_id: String(stream.stream_id),
    title: b64(show),
    lang: "",
    start: dateTime(start),
    end: archive ? dateTime(stop) : String(stop),
    description: b64(`${show} — ${stream.name}`),
    channel_id: stream.epg_channel_id ?? "",
    start_timestamp: String(start),
    stop_timestamp: String(stop),
  };
  if (archive) {
    entry.now_playing = start <= now && now < stop ? 1 : 0;
    entry.has_archive = stream.tv_archive && stop <= now ? 1 : 0;
  } else {
    entry.stop = dateTime(stop);
  }
  return entry;
}

/** get_short_epg: the current programme and the next ones. */
export function shortEpg(catalogue, streamId, limit, now) {
  const index = catalogue.liveIndex(streamId);
  if (index < 0) return { epg_listings: [] };
  const stream = catalogue.liveStream(index);
  const length = slotLength(catalogue, stream.stream_id);
  const first = Math.floor(now / length);
  const count = Math.max(0, Math.min(50, Number.isFinite(limit) ? limit : 4));
  const out = [];
  for (let k = 0; k < count; k++) out.push(listing(catalogue, stream, first + k, length, now, false));
  return { epg_listings: out };
}

/** get_simple_data_table: the catch-up window and the coming day. */
export function archiveTable(catalogue, streamId, now) {
  const index = catalogue.liveIndex(streamId);
  if (index < 0) return { epg_listings: [] };
  const stream = catalogue.liveStream(index);
  const length = slotLength(catalogue, stream.stream_id);
  const days = Math.max(1, Number(stream.tv_archive_duration) || 1);
  const first = Math.floor((now - days * 86400) / length);
  const last = Math.floor((now + 86400) / length);
  const out = [];
  for (let slot = first; slot <= last; slot++) out.push(listing(catalogue, stream, slot, length, now, true));
  return { epg_listings: out };
}
