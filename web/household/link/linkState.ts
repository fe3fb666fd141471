// Where a link flow stands, as the link dialogs show it.
export type LinkErrorReason = "unsupported" | "expired" | "network" | "code";

export type LinkState =
  | { step: "idle" }
  | { step: "showing"; code: string; expires: number }
  | { step: "sending" }
  | { step: "sent" }
  | { step: "joined"; from: string; profiles: number }
  | { step: "error"; reason: LinkErrorReason };
