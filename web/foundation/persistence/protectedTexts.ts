// The program's protected form of a secret, made with a per-user key on the native side; the
// saved state and the household's files keep their secrets in it.
import { invokeCommand } from "../native/invoke";

/** What tells a protected value from a clear one (older files hold clear passwords). */
export const PROTECTED_PREFIX = "zibtv-protected:1:";

export const isProtected = (value: unknown): value is string =>
  typeof value === "string" && value.startsWith(PROTECTED_PREFIX);

/** Protected forms, one per text; fails as a whole rather than answer anything else. */
export async function protectTexts(texts: string[]): Promise<string[]> {
  if (texts.length === 0) return [];
  const answer = await invokeCommand("protect_secrets", { texts });
  if (!Array.isArray(answer) || answer.length !== texts.length || !answer.every(isProtected)) {
    throw new Error("Invalid protection answer");
  }
  return answer;
}

/** Clear texts, one per protected value; null where a value cannot be turned back. */
export async function unprotectTexts(texts: string[]): Promise<(string | null)[]> {
  if (texts.length === 0) return [];
  try {
    const answer = await invokeCommand("unprotect_secrets", { texts });
    if (Array.isArray(answer) && answer.length === texts.length) {
      return answer.map((value) => (typeof value === "string" ? value : null));
    }
  } catch {
    // Same as values that cannot be turned back.
  }
  return texts.map(() => null);
}
