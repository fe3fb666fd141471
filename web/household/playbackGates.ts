// Playback gates: features outside the player (household sync, stream sharing) that
// decide whether a start may go ahead and follow the admitted playback's life.
// Answers are taken by identity: a newer check or a changed address makes an
// older answer stale. A gate that throws never stops the others from being told.
import { create } from "zustand";
import { isAndroidShell } from "../foundation/native/environment";
import { appStore, type AppState } from "./state/store";
import type { PlaybackError } from "./playbackError";

export interface PlaybackGate {
  /** "" allows; any other text is the refusal shown to the user. */
  ask(): string | Promise<string>;
  started?(): void;
  /** The admitted playback ended, or a start was refused or abandoned. */
  stopped?(): void;
  /** The player's error appeared (true) or went away (false) while admitted. */
  paused?(isPaused: boolean): void;
  /** True when the gate takes the failure over; error is null for a failed mpv. */
  failed?(error: PlaybackError | null, playbackId: string): boolean;
}

/** In registration order, which is the order their modules load; never removed. */
export const playbackGates: PlaybackGate[] = [];

/** True while an asynchronous question to the gates is in flight. */
export const gateWaitStore = create<{ waiting: boolean }>()(() => ({ waiting: false }));

let gatesAdmitted = false;
let gatesPaused = false;
let pendingGateAsk: Promise<string> | null = null;
let gateAskCount = 0;

export function registerPlaybackGate(gate: PlaybackGate): void {
  playbackGates.push(gate);
}

function tellGates(tell: (gate: PlaybackGate) => void): void {
  for (const gate of playbackGates) {
    try {
      tell(gate);
    } catch {
      // one gate's fault must not leave the others untold
    }
  }
}

const asText = (value: unknown): string => (typeof value === "string" ? value : "");

/** One question to a gate; a throw, a rejection or a non-text counts as allowing. */
function askGate(gate: PlaybackGate): string | Promise<string> {
  try {
    const answer = gate.ask();
    return isThenable(answer) ? Promise.resolve(answer).then(asText, () => "") : asText(answer);
  } catch {
    return "";
  }
}

function isThenable(value: unknown): value is PromiseLike<unknown> {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as { then?: unknown }).then === "function"
  );
}

async function settledRefusal(answers: (string | Promise<string>)[]): Promise<string> {
  // Settle ranks: a refusal that came before an earlier gate had answered may be
  // out of date by the time that gate is done, so such a gate is asked once more.
  let settledSoFar = 0;
  const ranks: number[] = [];
  const settled = answers.map((answer, i) =>
    Promise.resolve(answer).then((text) => {
      ranks[i] = ++settledSoFar;
      return text;
    }),
  );
  for (let i = 0; i < settled.length; i++) {
    let answer = await settled[i];
    if (answer && ranks.slice(0, i).some((rank) => rank > ranks[i])) {
      answer = await askGate(playbackGates[i]);
    }
    if (answer) return answer;
  }
  return "";
}

/** The first refusal in registration order, or "". */
function askGates(): string | Promise<string> {
  const answers = playbackGates.map(askGate);
  if (answers.every((answer) => typeof answer === "string")) {
    return (answers as string[]).find((answer) => answer !== "") ?? "";
  }
  return settledRefusal(answers);
}

function notifyGatesStopped(): void {
  tellGates((gate) => gate.stopped?.());
}

function admitPlayback(): true {
  gatesAdmitted = true;
  gatesPaused = false;
  tellGates((gate) => gate.started?.());
  return true;
}

/** Shows the refusal as the player's error; the item is cleared but its title stays. */
function refusePlayback(text: string): false {
  notifyGatesStopped();
  const { title } = appStore.getState().player;
  appStore.getState().stopPlayback();
  appStore.getState().setPlayer({ title, error: text });
  return false;
}

/** True at once when admitted (or allowed synchronously), else the answer to come. */
export function checkPlaybackGates(): true | Promise<boolean> {
  if (gatesAdmitted) return true;
  const count = ++gateAskCount;
  const url = appStore.getState().player.url;
  if (!pendingGateAsk) {
    const answer = askGates();
    if (typeof answer === "string") {
      return answer ? Promise.resolve(refusePlayback(answer)) : admitPlayback();
    }
    const pending = answer.catch(() => "");
    pendingGateAsk = pending;
    gateWaitStore.setState({ waiting: true });
    void pending.then(() => {
      if (pendingGateAsk !== pending) return;
      pendingGateAsk = null;
      gateWaitStore.setState({ waiting: false });
    });
  }
  return pendingGateAsk.then((answer) => {
    if (count !== gateAskCount) return false;
    if (appStore.getState().player.url !== url) {
      notifyGatesStopped();
      return false;
    }
    return answer ? refusePlayback(answer) : admitPlayback();
  });
}

export function releasePlaybackGates(): void {
  if (!gatesAdmitted) return;
  gatesAdmitted = false;
  gatesPaused = false;
  notifyGatesStopped();
}

/** True when a gate took the admitted playback's failure over. */
export function offerFailureToGates(error: PlaybackError | null, playbackId: string): boolean {
  if (!gatesAdmitted) return false;
  for (const gate of playbackGates) {
    try {
      if (gate.failed?.(error, playbackId) === true) return true;
    } catch {
      // a broken gate takes nothing over; the next one is asked
    }
  }
  return false;
}

function watchPlayer(state: AppState, previous: AppState): void {
  if (previous.player.url && !state.player.url) {
    releasePlaybackGates();
    return;
  }
  const shown = Boolean(state.player.url) && Boolean(state.player.error);
  if (gatesAdmitted && shown !== gatesPaused && shown !== Boolean(previous.player.error)) {
    gatesPaused = shown;
    tellGates((gate) => gate.paused?.(shown));
  }
}

appStore.subscribe(watchPlayer);

// The Android shell suspends a hidden page, so a question left open there would
// hold a start no one sees; the start is dropped instead.
if (isAndroidShell && typeof document !== "undefined") {
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && pendingGateAsk) {
      appStore.getState().stopPlayback();
    }
  });
}
