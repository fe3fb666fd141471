// French base catalogue: the reference table whose shape types the other three.
import type { TextShape } from "../types";

export const BASE_TEXTS_FR = {
  nav: {
    home: "Accueil",
    search: "Rechercher",
    live: "Direct",
    replay: "Replay",
    movies: "Films",
    series: "Séries",
    settings: "Réglages",
  },
  live: {
    noChannels: "Aucune chaîne à afficher.",
    allCategories: "Toutes",
    favorites: "Favoris",
    history: "Historique",
    retry: "Réessayer",
    reload: "Recharger",
  },
  movies: {
    noSynopsis: "Aucun synopsis disponible.",
    watch: "Regarder",
    favorite: "Favori",
    noMovies: "Aucun film à afficher.",
  },
  settings: {
    title: "Réglages",
    profiles: "Abonnements",
    importM3u: "Import M3U",
    importM3uHint:
      "Chargez une liste de chaînes M3U/M3U8. Elle remplace les chaînes du compte actif ; réactivez le compte dans Abonnements pour retrouver ses films et séries.",
    chooseFile: "Choisir un fichier",
    clearData: "Données locales",
    clearDataHint:
      "Efface de cet appareil les abonnements, les profils, les listes importées, les favoris et l’historique.",
    erase: "Tout effacer",
    about: "À propos",
    version: "Version 0.1.0 (MVP)",
    storageError:
      "La sauvegarde locale est indisponible. Vos modifications risquent de ne pas être conservées.",
    confirmErase:
      "Effacer les abonnements, profils, listes importées, favoris et historique de cet appareil ?",
    mpvNote: "Lecture externe via mpv avec décodage matériel VA-API.",
    nativeNote: "Lecture intégrée (Media3) avec décodage matériel.",
    tagline: "Lecteur multimédia pour vos listes M3U et Xtream (IPTV) ; aucun contenu fourni",
  },
  profile: {
    add: "Ajouter",
    noProfiles: "Aucun abonnement configuré.",
    setupHint: "Ajoutez votre abonnement IPTV dans Abonnements, ou recevez-le d’un autre appareil.",
    active: "Actif",
    activate: "Activer",
    test: "Tester",
    namePlaceholder: "Nom de l’abonnement",
    urlPlaceholder: "URL serveur (http://…)",
    usernamePlaceholder: "Nom d’utilisateur",
    passwordPlaceholder: "Mot de passe",
    cancel: "Annuler",
    description:
      "Vos comptes Xtream Codes. L’abonnement actif fournit les chaînes, les films et les séries.",
    connected: "Connecté — expire le {date}",
    testing: "Test…",
    newProfile: "Nouvel abonnement",
    remove: "Supprimer l’abonnement {name}",
    confirmRemove: "Confirmer la suppression",
    invalidUrl: "Adresse du serveur invalide (exemple : http://example.com:8080).",
    edit: "Modifier",
    editLabel: "Modifier l’abonnement {name}",
    save: "Enregistrer",
    showPassword: "Afficher le mot de passe",
    hidePassword: "Masquer le mot de passe",
  },
  player: {
    fullscreen: "Plein écran",
    unavailable: "La lecture nécessite l’application desktop et mpv.",
    launchError: "Impossible de lire le flux. Vérifiez mpv et la connexion au serveur.",
  },
  epg: {
    title: "Guide TV",
    selectChannel: "Sélectionnez une chaîne pour voir son programme.",
    noProgram: "Aucun programme disponible.",
  },
  catalog: {
    connecting: "Connexion au serveur…",
    downloading: "Téléchargement du catalogue…",
    processing: "Traitement des données…",
    received: "reçus",
    megabytes: "Mo",
    reading: "Ouverture de la liste enregistrée…",
    updating: {
      live: "Mise à jour des chaînes…",
      movies: "Mise à jour des films…",
      series: "Mise à jour des séries…",
    },
    loadingTitle: {
      live: "Chargement de vos chaînes",
      movies: "Chargement de vos films",
      series: "Chargement de vos séries",
    },
    firstTime:
      "La première fois peut prendre une minute. Ensuite, la liste s’ouvre tout de suite et se met à jour une fois par jour.",
    updatedToday: "À jour · {time}",
    updatedOn: "À jour · {date}",
  },
};

export type BaseTexts = TextShape<typeof BASE_TEXTS_FR>;
