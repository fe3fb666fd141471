// The player's texts about versions: the options panel's choice and the lower-version offer.
import type { Locale } from "../../i18n/locale";

const FR = {
  title: "Version",
  quality: "Qualité",
  looking: "Recherche…",
  noOther: "Pas d’autre version de cet épisode.",
  cutting: "Ça coupe souvent",
  offer: "Passer en {v} ?",
  switchTo: "Passer en {v}",
  noThanks: "Non merci",
  switched: "Version : {v}",
};

type PlayerVersionTexts = Readonly<Record<keyof typeof FR, string>>;

export const playerVersionTexts: Readonly<Record<Locale, PlayerVersionTexts>> = {
  fr: FR,
  de: {
    title: "Version",
    quality: "Qualität",
    looking: "Suche…",
    noOther: "Keine andere Version dieser Folge.",
    cutting: "Es bricht oft ab",
    offer: "Zu {v} wechseln?",
    switchTo: "Zu {v} wechseln",
    noThanks: "Nein danke",
    switched: "Version: {v}",
  },
  en: {
    title: "Version",
    quality: "Quality",
    looking: "Looking…",
    noOther: "No other version of this episode.",
    cutting: "It keeps cutting out",
    offer: "Switch to {v}?",
    switchTo: "Switch to {v}",
    noThanks: "No thanks",
    switched: "Version: {v}",
  },
  it: {
    title: "Versione",
    quality: "Qualità",
    looking: "Ricerca…",
    noOther: "Nessun’altra versione di questo episodio.",
    cutting: "Si interrompe spesso",
    offer: "Passare a {v}?",
    switchTo: "Passa a {v}",
    noThanks: "No grazie",
    switched: "Versione: {v}",
  },
};
