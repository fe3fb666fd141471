// The raw-body side of the store's large texts: uploads to the program's one-time address,
// and telling a store that lacks these commands (an older program, a stand-in) from a failure.

/** Whether the bridge refused the command as unknown or not allowed. */
export function isMissingCommand(error: unknown): boolean {
  const text = typeof error === "string" ? error : error instanceof Error ? error.message : "";
  return /^Command \S+ (not found|not allowed by ACL)$/.test(text);
}

/**
 * A text kept elsewhere (by the worker that made it) that uploads itself; read out only for a
 * store that takes no uploads. Used once: uploaded, read or let go.
 */
export interface SelfUploadingText {
  upload(url: string): Promise<void>;
  text(): Promise<string>;
  /** Lets the text go unused; nothing once it was uploaded or read. */
  release(): void;
}

export type BulkText = string | Uint8Array | Blob | SelfUploadingText;

export function uploadsItself(text: unknown): text is SelfUploadingText {
  return typeof text === "object" && text !== null && "upload" in text && "release" in text;
}

/** Posts the text as UTF-8; resolves once the program has stored it. */
export async function uploadBody(url: string, text: BulkText): Promise<void> {
  if (uploadsItself(text)) return text.upload(url);
  // A blob body streams from the blob store; bytes or a text given directly are copied on
  // this thread, which takes seconds for a large catalogue. Best made off this thread.
  const body =
    text instanceof Blob
      ? text
      : new Blob([text as string | Uint8Array<ArrayBuffer>], { type: "text/plain; charset=utf-8" });
  const response = await fetch(url, {
    method: "POST",
    body,
    cache: "no-store",
  });
  if (!response.ok) {
    const reason = await response.text().catch(() => "");
    throw new Error(reason || `Upload failed (HTTP ${response.status})`);
  }
}
