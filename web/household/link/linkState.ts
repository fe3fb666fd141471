// Where a link flow stands, as the link dialogs show it.
export type LinkErrorReason =
  | "unsupported"
  | "expired"
  | "network"
  | "code"
  /** The reply did not open or did not hold: a wrong code, or someone in between. */
  | "failed"
  /** The service refused: too many tries from here. */
  | "busy"
  /** The other device proved the code right and its user said no. */
  | "declined"
  /** Too many wrong codes typed here: the next try waits (`until`). */
  | "wait";

export type LinkState =
  | { step: "idle" }
  | { step: "showing"; code: string; expires: number }
  | { step: "sending" }
  /** The sending side has answered; the other device asks its user whether to join. */
  | { step: "awaiting" }
  | { step: "sent" }
  /** The receiving side asks the user before it joins the sender's household. */
  | { step: "confirm"; from: string }
  /** The sending side asks before answering an older device, whose link the service can read. */
  | { step: "confirmOld" }
  | { step: "joined"; from: string; profiles: number }
  | { step: "error"; reason: Exclude<LinkErrorReason, "wait"> }
  | { step: "error"; reason: "wait"; until: number };
