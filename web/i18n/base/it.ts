// Italian base catalogue: same groups and keys, same order as the French table.
import type { BaseTexts } from "./fr";

export const BASE_TEXTS_IT: BaseTexts = {
  nav: {
    home: "Home",
    search: "Cerca",
    live: "Diretta",
    replay: "Replay",
    movies: "Film",
    series: "Serie",
    settings: "Impostazioni",
  },
  live: {
    noChannels: "Nessun canale da mostrare.",
    allCategories: "Tutte",
    favorites: "Preferiti",
    history: "Cronologia",
    retry: "Riprova",
    reload: "Ricarica",
  },
  movies: {
    noSynopsis: "Nessuna trama disponibile.",
    watch: "Guarda",
    favorite: "Preferito",
    noMovies: "Nessun film da mostrare.",
  },
  settings: {
    title: "Impostazioni",
    profiles: "Abbonamenti",
    importM3u: "Importazione M3U",
    importM3uHint:
      "Carica una lista di canali M3U/M3U8. Sostituisce i canali dell’account attivo; riattiva l’account in Abbonamenti per ritrovare i suoi film e le sue serie.",
    chooseFile: "Scegli un file",
    clearData: "Dati locali",
    clearDataHint:
      "Cancella da questo dispositivo abbonamenti, profili, liste importate, preferiti e cronologia.",
    erase: "Cancella tutto",
    about: "Informazioni",
    version: "Versione 0.1.0 (MVP)",
    storageError:
      "Il salvataggio locale non è disponibile. Le tue modifiche potrebbero non essere conservate.",
    confirmErase:
      "Cancellare abbonamenti, profili, liste importate, preferiti e cronologia di questo dispositivo?",
    mpvNote: "Riproduzione esterna tramite mpv con decodifica hardware VA-API.",
    nativeNote: "Riproduzione integrata (Media3) con decodifica hardware.",
    tagline: "Lettore multimediale per le tue liste M3U e Xtream (IPTV); nessun contenuto fornito",
  },
  profile: {
    add: "Aggiungi",
    noProfiles: "Nessun abbonamento configurato.",
    setupHint:
      "Aggiungi il tuo abbonamento IPTV in Abbonamenti, o ricevilo da un altro dispositivo.",
    active: "Attivo",
    activate: "Attiva",
    test: "Verifica",
    namePlaceholder: "Nome dell’abbonamento",
    urlPlaceholder: "URL del server (http://…)",
    usernamePlaceholder: "Nome utente",
    passwordPlaceholder: "Password",
    cancel: "Annulla",
    description: "I tuoi account Xtream Codes. L’abbonamento attivo fornisce canali, film e serie.",
    connected: "Connesso — scade il {date}",
    testing: "Verifica…",
    newProfile: "Nuovo abbonamento",
    remove: "Elimina l’abbonamento {name}",
    confirmRemove: "Conferma l’eliminazione",
    invalidUrl: "Indirizzo del server non valido (esempio: http://example.com:8080).",
    edit: "Modifica",
    editLabel: "Modifica l’abbonamento {name}",
    save: "Salva",
    showPassword: "Mostra la password",
    hidePassword: "Nascondi la password",
  },
  player: {
    fullscreen: "Schermo intero",
    unavailable: "La riproduzione richiede l’app desktop e mpv.",
    launchError: "Impossibile riprodurre il flusso. Controlla mpv e la connessione al server.",
  },
  epg: {
    title: "Guida TV",
    selectChannel: "Seleziona un canale per vederne il programma.",
    noProgram: "Nessun programma disponibile.",
  },
  catalog: {
    connecting: "Connessione al server…",
    downloading: "Download del catalogo…",
    processing: "Elaborazione dei dati…",
    received: "ricevuti",
    megabytes: "MB",
    reading: "Apertura della lista salvata…",
    updating: {
      live: "Aggiornamento dei canali…",
      movies: "Aggiornamento dei film…",
      series: "Aggiornamento delle serie…",
    },
    loadingTitle: {
      live: "Caricamento dei tuoi canali",
      movies: "Caricamento dei tuoi film",
      series: "Caricamento delle tue serie",
    },
    firstTime:
      "La prima volta può richiedere un minuto. Poi la lista si apre subito e si aggiorna una volta al giorno.",
    updatedToday: "Aggiornato · {time}",
    updatedOn: "Aggiornato · {date}",
  },
};
