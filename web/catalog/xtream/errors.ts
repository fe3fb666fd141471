// The client's fixed failure texts. They are shown to the user unchanged, in
// every interface language.

export const INVALID_BASE_URL = "URL HTTP(S) invalide.";
export const INVALID_STREAM = "Flux invalide.";
export const REQUEST_FAILED =
  "Impossible de charger les données. Vérifiez le serveur, les identifiants et la connexion.";
export const LIST_TOO_LARGE = "Liste refusée : plus de 1 Gio.";
export const UNEXPECTED_ANSWER = "Réponse inattendue du serveur.";
export const ACCOUNT_REFUSED = "Compte refusé, expiré ou inactif.";
export const INVALID_SERIES_DETAILS = "Invalid series details";

/** The error every cancelled request ends with. */
export function abortError(): Error {
  return new DOMException("Aborted", "AbortError");
}

export function isAbortError(error: unknown): boolean {
  return error instanceof Error && error.name === "AbortError";
}
