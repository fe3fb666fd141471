// German base catalogue: same groups and keys, same order as the French table.
import type { BaseTexts } from "./fr";

export const BASE_TEXTS_DE: BaseTexts = {
  nav: {
    home: "Startseite",
    search: "Suchen",
    live: "Live",
    replay: "Replay",
    movies: "Filme",
    series: "Serien",
    settings: "Einstellungen",
  },
  live: {
    noChannels: "Keine Sender anzuzeigen.",
    allCategories: "Alle",
    favorites: "Favoriten",
    history: "Verlauf",
    retry: "Erneut versuchen",
    reload: "Neu laden",
  },
  movies: {
    noSynopsis: "Keine Inhaltsangabe verfügbar.",
    watch: "Ansehen",
    favorite: "Favorit",
    noMovies: "Keine Filme anzuzeigen.",
  },
  settings: {
    title: "Einstellungen",
    profiles: "Abonnements",
    importM3u: "M3U-Import",
    importM3uHint:
      "Laden Sie eine M3U/M3U8-Senderliste. Sie ersetzt die Sender des aktiven Kontos; aktivieren Sie das Konto unter Abonnements erneut, um seine Filme und Serien zurückzubekommen.",
    chooseFile: "Datei wählen",
    clearData: "Lokale Daten",
    clearDataHint:
      "Löscht Abonnements, Profile, importierte Listen, Favoriten und Verlauf von diesem Gerät.",
    erase: "Alles löschen",
    about: "Über ZibTV",
    version: "Version 0.1.0 (MVP)",
    storageError:
      "Der lokale Speicher ist nicht verfügbar. Ihre Änderungen werden möglicherweise nicht gespeichert.",
    confirmErase:
      "Abonnements, Profile, importierte Listen, Favoriten und Verlauf auf diesem Gerät löschen?",
    mpvNote: "Externe Wiedergabe über mpv mit VA-API-Hardwaredekodierung.",
    nativeNote: "Integrierte Wiedergabe (Media3) mit Hardwaredekodierung.",
    tagline: "Mediaplayer für Ihre M3U- und Xtream-Listen (IPTV); keine Inhalte enthalten",
  },
  profile: {
    add: "Hinzufügen",
    noProfiles: "Kein Abonnement eingerichtet.",
    setupHint:
      "Fügen Sie Ihr IPTV-Abonnement unter Abonnements hinzu oder empfangen Sie es von einem anderen Gerät.",
    active: "Aktiv",
    activate: "Aktivieren",
    test: "Testen",
    namePlaceholder: "Name des Abonnements",
    urlPlaceholder: "Server-URL (http://…)",
    usernamePlaceholder: "Benutzername",
    passwordPlaceholder: "Passwort",
    cancel: "Abbrechen",
    description:
      "Ihre Xtream-Codes-Konten. Das aktive Abonnement liefert Sender, Filme und Serien.",
    connected: "Verbunden — läuft ab am {date}",
    testing: "Test…",
    newProfile: "Neues Abonnement",
    remove: "Abonnement {name} löschen",
    confirmRemove: "Löschen bestätigen",
    invalidUrl: "Ungültige Serveradresse (Beispiel: http://example.com:8080).",
    edit: "Bearbeiten",
    editLabel: "Abonnement {name} bearbeiten",
    save: "Speichern",
    showPassword: "Passwort anzeigen",
    hidePassword: "Passwort verbergen",
  },
  player: {
    fullscreen: "Vollbild",
    unavailable: "Die Wiedergabe erfordert die Desktop-App und mpv.",
    launchError:
      "Der Stream kann nicht abgespielt werden. Prüfen Sie mpv und die Verbindung zum Server.",
  },
  epg: {
    title: "TV-Programm",
    selectChannel: "Wählen Sie einen Sender, um sein Programm zu sehen.",
    noProgram: "Kein Programm verfügbar.",
  },
  catalog: {
    connecting: "Verbindung zum Server…",
    downloading: "Katalog wird heruntergeladen…",
    processing: "Daten werden verarbeitet…",
    received: "empfangen",
    megabytes: "MB",
    reading: "Gespeicherte Liste wird geöffnet…",
    updating: {
      live: "Sender werden aktualisiert…",
      movies: "Filme werden aktualisiert…",
      series: "Serien werden aktualisiert…",
    },
    loadingTitle: {
      live: "Ihre Sender werden geladen",
      movies: "Ihre Filme werden geladen",
      series: "Ihre Serien werden geladen",
    },
    firstTime:
      "Beim ersten Mal kann es eine Minute dauern. Danach öffnet sich die Liste sofort und wird einmal am Tag aktualisiert.",
    updatedToday: "Aktuell · {time}",
    updatedOn: "Aktuell · {date}",
  },
};
