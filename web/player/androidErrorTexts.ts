// Error texts of the Android player, by kind: one table for live channels (and for
// the decode and engine errors of every item), one for films, episodes and replays.
import { moduleTexts } from "../i18n/moduleTexts";

export const LIVE_ERROR_TEXTS = {
  fr: {
    network:
      "Le flux n’a pas pu être chargé : connexion interrompue ou chaîne hors ligne. Réessayez plus tard.",
    decode: "Le flux est reçu, mais cet appareil ne sait pas le décoder.",
    format:
      "Cette source n’est pas un flux vidéo lisible (lien de page web, format inconnu ou chaîne supprimée).",
    timeout: "Le flux n’a pas démarré dans le délai prévu. La chaîne est peut-être hors ligne.",
    engine: "Ce flux ne peut pas être lu sur cet appareil.",
  },
  de: {
    network:
      "Der Stream konnte nicht geladen werden: Verbindung unterbrochen oder Sender offline. Später erneut versuchen.",
    decode: "Der Stream wird empfangen, aber dieses Gerät kann ihn nicht dekodieren.",
    format:
      "Diese Quelle ist kein abspielbarer Videostream (Webseiten-Link, unbekanntes Format oder entfernter Sender).",
    timeout: "Der Stream wurde nicht rechtzeitig gestartet. Der Sender ist vielleicht offline.",
    engine: "Dieser Stream kann auf diesem Gerät nicht abgespielt werden.",
  },
  en: {
    network:
      "The stream could not load: connection interrupted or channel offline. Try again later.",
    decode: "The stream is received, but this device cannot decode it.",
    format:
      "This source is not a playable video stream (web page link, unknown format or removed channel).",
    timeout: "The stream did not start in time. The channel may be offline.",
    engine: "This stream cannot play on this device.",
  },
  it: {
    network:
      "Il flusso non è stato caricato: connessione interrotta o canale offline. Riprova più tardi.",
    decode: "Il flusso viene ricevuto, ma questo dispositivo non riesce a decodificarlo.",
    format:
      "Questa sorgente non è un flusso video riproducibile (link a una pagina web, formato sconosciuto o canale rimosso).",
    timeout: "Il flusso non è partito entro il tempo previsto. Il canale potrebbe essere offline.",
    engine: "Questo flusso non può essere riprodotto su questo dispositivo.",
  },
} as const;

/** No decode or engine texts: those come from the live table. */
export const VIDEO_ERROR_TEXTS = {
  fr: {
    network:
      "La vidéo n’a pas pu être chargée : connexion interrompue ou serveur du fournisseur indisponible. Réessayez plus tard.",
    format:
      "Cette source n’est pas une vidéo lisible (lien de page web, format inconnu ou vidéo retirée).",
    timeout:
      "La vidéo n’a pas démarré dans le délai prévu : le serveur du fournisseur répond lentement. Réessayez.",
  },
  de: {
    network:
      "Das Video konnte nicht geladen werden: Verbindung unterbrochen oder Server des Anbieters nicht erreichbar. Später erneut versuchen.",
    format:
      "Diese Quelle ist kein abspielbares Video (Webseiten-Link, unbekanntes Format oder entferntes Video).",
    timeout:
      "Das Video wurde nicht rechtzeitig gestartet: Der Server des Anbieters antwortet langsam. Erneut versuchen.",
  },
  en: {
    network:
      "The video could not load: connection interrupted or the provider’s server unavailable. Try again later.",
    format: "This source is not a playable video (web page link, unknown format or removed video).",
    timeout:
      "The video did not start in time: the provider’s server is answering slowly. Try again.",
  },
  it: {
    network:
      "Il video non è stato caricato: connessione interrotta o server del fornitore non disponibile. Riprova più tardi.",
    format:
      "Questa sorgente non è un video riproducibile (link a una pagina web, formato sconosciuto o video rimosso).",
    timeout:
      "Il video non è partito entro il tempo previsto: il server del fornitore risponde lentamente. Riprova.",
  },
} as const;

export const liveErrorTexts = moduleTexts(LIVE_ERROR_TEXTS);
export const videoErrorTexts = moduleTexts(VIDEO_ERROR_TEXTS);
