// Texts of the home screen, and the remaining time written with them.
import { fillText } from "../../i18n/fill";
import { moduleTexts } from "../../i18n/moduleTexts";

export const homeTexts = moduleTexts({
  fr: {
    rows: {
      history: "Historique",
      favourites: "En direct sur vos favoris",
      recentChannels: "Dernières chaînes",
      newEpisodes: "Nouveaux épisodes",
      latestFilms: "Dernières sorties · Films",
      latestSeries: "Dernières sorties · Séries",
    },
    hero: "À la une",
    resume: "Reprendre",
    play: "Lecture",
    moreInfo: "Plus d’infos",
    left: "reste {time}",
    minutes: "{m} min",
    hours: "{h} h {m}",
    hoursOnly: "{h} h",
    seasonEpisode: "Saison {s}, épisode {e}",
    replay: "Replay",
    watched: "Vu",
    season: "Saison {n}",
    versions: "{n} versions",
    seeAll: "Voir tout",
    empty: "Ce que vous regardez apparaîtra ici : films, séries, chaînes et replays.",
    noSource: "Ajoutez un abonnement pour commencer.",
    addSource: "Ajouter un abonnement",
  },
  de: {
    rows: {
      history: "Verlauf",
      favourites: "Jetzt live auf Ihren Favoriten",
      recentChannels: "Zuletzt gesehene Sender",
      newEpisodes: "Neue Folgen",
      latestFilms: "Neuerscheinungen · Filme",
      latestSeries: "Neuerscheinungen · Serien",
    },
    hero: "Im Fokus",
    resume: "Fortsetzen",
    play: "Abspielen",
    moreInfo: "Mehr Infos",
    left: "noch {time}",
    minutes: "{m} Min.",
    hours: "{h} Std. {m} Min.",
    hoursOnly: "{h} Std.",
    seasonEpisode: "Staffel {s}, Folge {e}",
    replay: "Replay",
    watched: "Gesehen",
    season: "Staffel {n}",
    versions: "{n} Versionen",
    seeAll: "Alle ansehen",
    empty: "Was Sie schauen, erscheint hier: Filme, Serien, Sender und Replays.",
    noSource: "Fügen Sie ein Abo hinzu, um zu beginnen.",
    addSource: "Abo hinzufügen",
  },
  en: {
    rows: {
      history: "History",
      favourites: "Live on your favorites",
      recentChannels: "Recent channels",
      newEpisodes: "New episodes",
      latestFilms: "Latest releases · Movies",
      latestSeries: "Latest releases · Series",
    },
    hero: "Featured",
    resume: "Resume",
    play: "Play",
    moreInfo: "More info",
    left: "{time} left",
    minutes: "{m} min",
    hours: "{h} h {m} min",
    hoursOnly: "{h} h",
    seasonEpisode: "Season {s}, episode {e}",
    replay: "Replay",
    watched: "Watched",
    season: "Season {n}",
    versions: "{n} versions",
    seeAll: "See all",
    empty: "What you watch will show here: movies, series, channels and replays.",
    noSource: "Add a subscription to get started.",
    addSource: "Add a subscription",
  },
  it: {
    rows: {
      history: "Cronologia",
      favourites: "In diretta sui tuoi preferiti",
      recentChannels: "Ultimi canali",
      newEpisodes: "Nuovi episodi",
      latestFilms: "Ultime uscite · Film",
      latestSeries: "Ultime uscite · Serie",
    },
    hero: "In evidenza",
    resume: "Riprendi",
    play: "Riproduci",
    moreInfo: "Altre info",
    left: "mancano {time}",
    minutes: "{m} min",
    hours: "{h} h {m} min",
    hoursOnly: "{h} h",
    seasonEpisode: "Stagione {s}, episodio {e}",
    replay: "Replay",
    watched: "Visto",
    season: "Stagione {n}",
    versions: "{n} versioni",
    seeAll: "Vedi tutto",
    empty: "Ciò che guardi apparirà qui: film, serie, canali e replay.",
    noSource: "Aggiungi un abbonamento per iniziare.",
    addSource: "Aggiungi un abbonamento",
  },
});

export type HomeTexts = ReturnType<typeof homeTexts>;

/** A duration in whole minutes, rounded up (at least one), as minutes or hours and minutes. */
export function formatLeft(texts: HomeTexts, seconds: number): string {
  const minutes = Math.max(1, Math.ceil(seconds / 60));
  if (minutes < 60) return fillText(texts.minutes, { m: minutes });
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  if (rest === 0) return fillText(texts.hoursOnly, { h: hours });
  return fillText(texts.hours, { h: hours, m: String(rest).padStart(2, "0") });
}
