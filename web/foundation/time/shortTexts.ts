// Short texts the time formatters and the library screens share.
import { moduleTexts } from "../../i18n/moduleTexts";

export const shortTexts = moduleTexts({
  fr: {
    versions: "{n} versions",
    hours: "{h} h {mm}",
    minutes: "{n} min",
    left: "reste {n} min",
    restartLive: "Revoir depuis le début",
    episode: "S{s} E{e}",
    episodeHint: "← → Parcourir · ↓ Épisodes · ↑ Saisons · OK Lire · Retour Fermer",
  },
  de: {
    versions: "{n} Versionen",
    hours: "{h} Std. {m} Min.",
    minutes: "{n} Min.",
    left: "noch {n} Min.",
    restartLive: "Von Anfang an",
    episode: "S{s} F{e}",
    episodeHint: "← → Blättern · ↓ Folgen · ↑ Staffeln · OK Abspielen · Zurück Schließen",
  },
  en: {
    versions: "{n} versions",
    hours: "{h} h {m} min",
    minutes: "{n} min",
    left: "{n} min left",
    restartLive: "Watch from the start",
    episode: "S{s} E{e}",
    episodeHint: "← → Browse · ↓ Episodes · ↑ Seasons · OK Play · Back Close",
  },
  it: {
    versions: "{n} versioni",
    hours: "{h} h {m} min",
    minutes: "{n} min",
    left: "ancora {n} min",
    restartLive: "Guarda dall’inizio",
    episode: "S{s} E{e}",
    episodeHint: "← → Scorri · ↓ Episodi · ↑ Stagioni · OK Riproduci · Indietro Chiudi",
  },
});
