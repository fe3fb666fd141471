// The program's secrets commands for tests: a reversible stand-in that never returns the
// clear text inside the protected form, with switches for failures.
import type { FakeShell } from "../../native/testing/fakeShell";
import { PROTECTED_PREFIX } from "../protectedTexts";

export interface FakeSecrets {
  /** Makes the next protect call fail. */
  failNextProtect(): void;
  /** Values sealed before this call no longer open (another user or machine). */
  forgetKey(): void;
}

export function installFakeSecrets(shell: FakeShell): FakeSecrets {
  let generation = 1;
  let failProtect = false;
  const seal = (text: string) =>
    `${PROTECTED_PREFIX}${generation}.${Buffer.from(text, "utf8").toString("base64").split("").reverse().join("")}`;
  const open = (text: unknown) => {
    if (typeof text !== "string" || !text.startsWith(PROTECTED_PREFIX)) return null;
    const [gen, body] = text.slice(PROTECTED_PREFIX.length).split(".");
    if (Number(gen) !== generation || body === undefined) return null;
    return Buffer.from(body.split("").reverse().join(""), "base64").toString("utf8");
  };
  shell.handle("protect_secrets", ({ texts }: { texts: string[] }) => {
    if (failProtect) {
      failProtect = false;
      throw "storage";
    }
    return texts.map(seal);
  });
  shell.handle("unprotect_secrets", ({ texts }: { texts: unknown[] }) => texts.map(open));
  return {
    failNextProtect: () => void (failProtect = true),
    forgetKey: () => void generation++,
  };
}
