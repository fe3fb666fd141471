// The link screens offer the scan only in the Android build, whose barcode
// scanner plugin this program has not; `scanner` is its binding, replaced in tests.
// Scanning a link code shown as a QR code.
import { invokeCommand } from "../../foundation/native/invoke";
import { pushBackHandler } from "../../foundation/navigation/backHandlers";
import { codeFromScannedText } from "./linkCode";

export const scanTimeout = 120_000;

type ScanOutcome = { code: string } | { error: "denied" | "cancelled" | "bad" };

interface BarcodeScanner {
  /** Whether the camera may be used, asking the user when it is not yet decided. */
  cameraAllowed(): Promise<boolean>;
  /** The text of the first QR code seen in windowed mode; rejects when cancelled. */
  scan(): Promise<string>;
  cancel(): Promise<void>;
}

const plugin = <T>(command: string, args?: object) =>
  invokeCommand<T>(`plugin:barcode-scanner|${command}`, args);

export const scanner: BarcodeScanner = {
  async cameraAllowed() {
    if ((await plugin<string>("check_permissions")) === "granted") return true;
    return (await plugin<string>("request_permissions")) === "granted";
  },
  async scan() {
    const result = await plugin<{ content?: unknown }>("scan", {
      windowed: true,
      formats: ["QR_CODE"],
    });
    return typeof result?.content === "string" ? result.content : "";
  },
  async cancel() {
    await plugin("cancel");
  },
};

let endWait: (() => void) | null = null;

export function cancelLinkScan(): void {
  scanner.cancel().catch(() => {});
  endWait?.();
}

export async function scanLinkQr(): Promise<ScanOutcome> {
  try {
    if (!(await scanner.cameraAllowed())) return { error: "denied" };
  } catch {
    return { error: "denied" };
  }
  const cancelled = new Promise<null>((resolve) => (endWait = () => resolve(null)));
  const removeBack = pushBackHandler(() => {
    cancelLinkScan();
    return true;
  });
  const timer = setTimeout(cancelLinkScan, scanTimeout);
  const root = globalThis.document?.documentElement;
  root?.classList.add("scanning");
  try {
    const content = await Promise.race([scanner.scan(), cancelled]);
    if (content === null) return { error: "cancelled" };
    const code = codeFromScannedText(content);
    return code ? { code } : { error: "bad" };
  } catch {
    return { error: "cancelled" };
  } finally {
    removeBack();
    clearTimeout(timer);
    root?.classList.remove("scanning");
    endWait = null;
  }
}
