// What kind of update this page can install: the desktop program's installer kind, Android's
// package, or nothing (a plain browser).
import { invokeCommand } from "../foundation/native/invoke";
import { isAndroidShell, isInsideShell } from "../foundation/native/environment";

let kind: Promise<string | null> | null = null;

async function askKind(): Promise<string | null> {
  if (isAndroidShell || !isInsideShell()) return null;
  try {
    const answer = await invokeCommand("desktop_update_kind");
    return typeof answer === "string" && answer !== "" ? answer : null;
  } catch {
    return null;
  }
}

/** The installer kind ("linux-x64" in this program), asked once per page life. */
export function desktopUpdateKind(): Promise<string | null> {
  kind ??= askKind();
  return kind;
}

/** Updates are possible here: a desktop installer kind, or Android. */
export async function updatesPossible(): Promise<boolean> {
  return (await desktopUpdateKind()) !== null || isAndroidShell;
}

/** Test hook: ask again. */
export function forgetUpdateKind(): void {
  kind = null;
}
