// The short labels shown under the player's controls on phones.
import type { Locale } from "../../i18n/locale";

const FR = {
  play: "Lire",
  pause: "Pause",
  resume: "Reprendre",
  back: "−10 s",
  forward: "+10 s",
  catalogue: "Fiche",
  down: "Chaîne −",
  up: "Chaîne +",
  previous: "Précédent",
  next: "Suivant",
  live: "Direct",
  channels: "Chaînes",
  fromStart: "Du début",
  tracks: "Langues",
  format: "Format",
  version: "Version",
  quality: "Qualité",
  favorite: "Favori",
  restart: "Relancer",
  external: "Externe",
  close: "Fermer",
};

type PlayerControlKey = keyof typeof FR;

export const playerControlTexts: Readonly<
  Record<Locale, Readonly<Record<PlayerControlKey, string>>>
> = {
  fr: FR,
  de: {
    play: "Start",
    pause: "Pause",
    resume: "Weiter",
    back: "−10 s",
    forward: "+10 s",
    catalogue: "Details",
    down: "Sender −",
    up: "Sender +",
    previous: "Vorherige",
    next: "Nächste",
    live: "Live",
    channels: "Sender",
    fromStart: "Von Anfang",
    tracks: "Sprachen",
    format: "Format",
    version: "Version",
    quality: "Qualität",
    favorite: "Favorit",
    restart: "Neu laden",
    external: "Extern",
    close: "Schließen",
  },
  en: {
    play: "Play",
    pause: "Pause",
    resume: "Resume",
    back: "−10 s",
    forward: "+10 s",
    catalogue: "Details",
    down: "Channel −",
    up: "Channel +",
    previous: "Previous",
    next: "Next",
    live: "Live",
    channels: "Channels",
    fromStart: "From start",
    tracks: "Languages",
    format: "Format",
    version: "Version",
    quality: "Quality",
    favorite: "Favourite",
    restart: "Reload",
    external: "External",
    close: "Close",
  },
  it: {
    play: "Avvia",
    pause: "Pausa",
    resume: "Riprendi",
    back: "−10 s",
    forward: "+10 s",
    catalogue: "Scheda",
    down: "Canale −",
    up: "Canale +",
    previous: "Precedente",
    next: "Successivo",
    live: "Diretta",
    channels: "Canali",
    fromStart: "Dall’inizio",
    tracks: "Lingue",
    format: "Formato",
    version: "Versione",
    quality: "Qualità",
    favorite: "Preferito",
    restart: "Riavvia",
    external: "Esterno",
    close: "Chiudi",
  },
};

const ALIASES: Readonly<Record<string, PlayerControlKey>> = {
  previousProgramme: "previous",
  nextProgramme: "next",
};

/** The phone label of a control: its own short label, else the table's by id, else its label. */
export function shortControlLabel(
  locale: Locale,
  control: { id: string; label: string; short?: string },
): string {
  if (control.short) return control.short;
  const table = playerControlTexts[locale];
  const key = ALIASES[control.id] ?? control.id;
  return Object.hasOwn(table, key) ? table[key as PlayerControlKey] : control.label;
}
