// The question of a new viewer's audio and subtitle languages.
import { moduleTexts } from "../i18n/moduleTexts";

export const viewerLanguageTexts = moduleTexts({
  fr: {
    hello: "Bonjour {name}",
    question: "Votre langue audio et vos sous-titres ?",
    audio: "Audio",
    subtitles: "Sous-titres",
    audioTitle: "Langue audio",
    subtitlesTitle: "Sous-titres",
    none: "Aucun",
    next: "Continuer",
    later: "Modifiable à tout moment dans Réglages → Langues.",
  },
  de: {
    hello: "Hallo {name}",
    question: "Ihre Audiosprache und Ihre Untertitel?",
    audio: "Audio",
    subtitles: "Untertitel",
    audioTitle: "Audiosprache",
    subtitlesTitle: "Untertitel",
    none: "Keine",
    next: "Weiter",
    later: "Jederzeit änderbar unter Einstellungen → Sprachen.",
  },
  en: {
    hello: "Hello {name}",
    question: "Your audio language and subtitles?",
    audio: "Audio",
    subtitles: "Subtitles",
    audioTitle: "Audio language",
    subtitlesTitle: "Subtitles",
    none: "None",
    next: "Continue",
    later: "You can change them any time in Settings → Languages.",
  },
  it: {
    hello: "Ciao {name}",
    question: "La tua lingua audio e i sottotitoli?",
    audio: "Audio",
    subtitles: "Sottotitoli",
    audioTitle: "Lingua audio",
    subtitlesTitle: "Sottotitoli",
    none: "Nessuno",
    next: "Continua",
    later: "Puoi cambiarli in qualsiasi momento in Impostazioni → Lingue.",
  },
});
