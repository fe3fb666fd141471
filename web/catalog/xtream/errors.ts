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

/** Longest server message shown to the user. */
const SERVER_MESSAGE_MAX = 200;

/**
 * The server's own words as one line of plain text: control characters and runs of white
 * space become one space, and the text is cut to SERVER_MESSAGE_MAX characters (an ellipsis
 * in the last place when cut). It is shown as text, never as markup; none when empty.
 */
export function serverMessage(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  // eslint-disable-next-line no-control-regex
  const line = value.replace(/[\s\u0000-\u001f\u007f-\u009f]+/g, " ").trim();
  if (line === "") return undefined;
  // Enough code units for one character more than the limit, however many each one takes.
  const chars = Array.from(line.slice(0, SERVER_MESSAGE_MAX * 2 + 2));
  if (chars.length <= SERVER_MESSAGE_MAX) return line;
  return `${chars
    .slice(0, SERVER_MESSAGE_MAX - 1)
    .join("")
    .trimEnd()}…`;
}

/**
 * The account check reached the server and the server refused the account (not
 * authenticated, or not active: disabled, expired, banned); `serverMessage` is what it said.
 */
export class AccountRefusedError extends Error {
  constructor(readonly serverMessage?: string) {
    super(ACCOUNT_REFUSED);
    this.name = "AccountRefusedError";
  }
}

export function isAccountRefused(error: unknown): error is AccountRefusedError {
  return error instanceof AccountRefusedError;
}

/** The error every cancelled request ends with. */
export function abortError(): Error {
  return new DOMException("Aborted", "AbortError");
}
