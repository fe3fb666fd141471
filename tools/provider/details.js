// get_vod_info and get_series_info answers, derived from the list entries.
import { EPISODE_ID_BASE } from "./catalogue.js";
import { itemRng } from "./rng.js";

function duration(seconds) {
  const h = String(Math.floor(seconds / 3600)).padStart(2, "0");
  const m = String(Math.floor((seconds % 3600) / 60)).padStart(2, "0");
  return `${h}:${m}:00`;
}

export function vodInfo(catalogue, id) {
  const index = catalogue.movieIndex(id);
  if (index < 0) return { info: [], movie_data: [] };
  const movie = catalogue.movie(index);
  const seconds = movie.episode_run_time * 60;
  return {
    info: {
      tmdb_id: movie.tmdb ?? "",
      name: movie.name,
      o_name: movie.title,
      cover_big: movie.stream_icon,
      movie_image: movie.stream_icon,
      release_date: movie.release_date ?? "",
      releasedate: movie.release_date ?? "",
      episode_run_time: movie.episode_run_time,
      youtube_trailer: movie.youtube_trailer ?? "",
      director: movie.director ?? "",
      actors: movie.cast ?? "",
      cast: movie.cast ?? "",
      description: movie.plot ?? "",
      plot: movie.plot ?? "",
      age: "",
      country: "",
      genre: movie.genre,
      backdrop_path: [catalogue.image("backdrop", movie.stream_id)],
      duration_secs: seconds,
      duration: duration(seconds),
      bitrate: 4200,
      rating: movie.rating,
    },
    movie_data: {
      stream_id: Number(movie.stream_id),
      name: movie.name,
      title: movie.title,
      year: movie.year,
      added: movie.added,
      category_id: String(movie.category_id),
      category_ids: movie.category_ids,
      container_extension: movie.container_extension,
      custom_sid: "",
      direct_source: "",
    },
  };
}

export function episodeId(seriesIndex, seasonIndex, k) {
  return EPISODE_ID_BASE + seriesIndex * 100 + seasonIndex * 20 + k;
}

/** The series index and episode extension of an episode id, or null. */
export function findEpisode(catalogue, id) {
  const n = Number(id);
  if (!Number.isSafeInteger(n) || n < EPISODE_ID_BASE) return null;
  const rest = n - EPISODE_ID_BASE;
  const seriesIndex = Math.floor(rest / 100);
  if (seriesIndex >= catalogue.sizes.series) return null;
  const info = seriesInfo(catalogue, seriesIndex + 1);
  for (const list of Object.values(info.episodes)) {
    for (const episode of list) if (Number(episode.id) === n) return { seriesIndex, episode };
  }
  return null;
}

export function seriesInfo(catalogue, id) {
  const index = catalogue.seriesIndex(id);
  if (index < 0) {
    return {
      seasons: [],
      info: {
        name: null,
        cover: null,
        plot: null,
        cast: null,
        rating: "0",
        rating_5based: 0,
        category_id: "",
      },
    };
  }
  const series = catalogue.series(index);
  const rng = itemRng(catalogue.seed, "series-info", index);
  const seasonCount = rng.int(1, 5);
  const seasons = [];
  const episodes = {};
  const extension = rng.pick(["mkv", "mp4", ".mp4"]);
  const sameThumbnail = rng.chance(0.3);
  for (let s = 0; s < seasonCount; s++) {
    const number = s + 1;
    seasons.push({
      air_date: `${series.year ?? "2020"}-01-0${number}`,
      episode_count: 0,
      id: index * 10 + s,
      name: `Saison ${number}`,
      overview: "",
      season_number: number,
      vote_average: rng.int(0, 10),
      cover: catalogue.image("season", `${index}-${number}`),
      cover_big: catalogue.image("season", `${index}-${number}`),
    });
    const count = rng.int(3, 12);
    const list = [];
    for (let k = 0; k < count; k++) {
      const eid = episodeId(index, s, k);
      const seconds = rng.int(20, 60) * 60;
      list.push({
        id: String(eid),
        episode_num: String(k + 1),
        title: `${series.title} - S${String(number).padStart(2, "0")}E${String(k + 1).padStart(2, "0")}`,
        container_extension: extension,
        info: {
          tmdb_id: series.tmdb ?? "",
          release_date: series.release_date,
          plot: rng.chance(0.7) ? `Épisode ${k + 1} de la saison ${number}.` : series.plot,
          duration_secs: seconds,
          duration: duration(seconds),
          movie_image: sameThumbnail ? series.cover : catalogue.image("episode", eid),
          bitrate: 2500,
          rating: rng.int(5, 9),
          season: number,
        },
        subtitles: [],
        custom_sid: "",
        added: String(1_650_000_000 + eid),
        season: number,
        direct_source: "",
      });
    }
    seasons[s].episode_count = count;
    episodes[String(number)] = list;
  }
  const { num: _num, stream_type: _type, series_id: _id, ...info } = series;
  return { seasons, info, episodes };
}
