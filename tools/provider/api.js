// player_api.php answers.
import { itemCategory } from "./catalogue.js";
import { buffered, jsonArrayPieces, jsonBuffers } from "./body.js";
import { seriesInfo, vodInfo } from "./details.js";
import { archiveTable, shortEpg } from "./guide.js";
import { localText } from "./zone.js";

// Lists up to this size are built once and kept; bigger ones stream.
const CACHE_LIMIT = 200_000;

export function accountAnswer(provider, now) {
  const o = provider.options;
  return {
    user_info: {
      username: o.username,
      password: o.password,
      message: "Bienvenue sur le fournisseur local",
      auth: 1,
      status: o.status,
      exp_date: o.expDate === null ? null : String(o.expDate ?? Math.floor(now) + 365 * 86400),
      is_trial: "0",
      active_cons: 0,
      created_at: "1600000000",
      max_connections: String(o.maxConnections),
      allowed_output_formats: ["m3u8", "ts"],
    },
    server_info: {
      url: "127.0.0.1",
      port: String(provider.port),
      https_port: "",
      server_protocol: "http",
      rtmp_port: "",
      timezone: o.timezone,
      timestamp_now: Math.floor(now),
      time_now: localText(Math.floor(now), o.timezone),
    },
  };
}

/** What a server that refuses the account answers: auth 0, or auth 1 with another status. */
export function refusedAnswer(provider, refuse) {
  const o = provider.options;
  if (refuse === true) return { user_info: { auth: 0, message: "Invalid credentials" } };
  return {
    user_info: {
      username: o.username,
      password: o.password,
      message: `Account ${refuse.toLowerCase()}: please contact your reseller`,
      auth: 1,
      status: refuse,
      exp_date: "1600000000",
    },
  };
}

function listBody(provider, key, count, itemAt, category) {
  const keep = category ? (item) => itemCategory(item) === category : undefined;
  const make = () => buffered(jsonArrayPieces(count, itemAt, keep));
  if (count > CACHE_LIMIT) return make();
  let cached = provider.listCache.get(key);
  if (!cached) {
    cached = Array.from(make());
    provider.listCache.set(key, cached);
  }
  return cached;
}

/** The body of an action (a list of buffers or a lazy iterable), or null when unknown. `guide`
 * holds the guide faults of the request. */
export function actionBody(provider, action, params, now, guide = {}) {
  const c = provider.catalogue;
  const category = params.get("category_id") ?? "";
  const key = `${action}|${category}`;
  const zone = provider.options.timezone;
  switch (action) {
    case "":
      return jsonBuffers(accountAnswer(provider, now));
    case "get_live_categories":
      return jsonBuffers(c.liveCategories);
    case "get_vod_categories":
      return jsonBuffers(c.movieCategories);
    case "get_series_categories":
      return jsonBuffers(c.seriesCategories);
    case "get_live_streams":
      return listBody(provider, key, c.sizes.live, c.liveStream, category);
    case "get_vod_streams":
      return listBody(provider, key, c.sizes.movies, c.movie, category);
    case "get_series":
      return listBody(provider, key, c.sizes.series, c.series, category);
    case "get_vod_info":
      return jsonBuffers(vodInfo(c, params.get("vod_id")));
    case "get_series_info":
      return jsonBuffers(seriesInfo(c, params.get("series_id")));
    case "get_short_epg":
      return jsonBuffers(
        shortEpg(c, params.get("stream_id"), Number(params.get("limit") ?? 4), now, zone, guide),
      );
    case "get_simple_data_table":
      return jsonBuffers(archiveTable(c, params.get("stream_id"), now, zone, guide));
    default:
      return null;
  }
}
