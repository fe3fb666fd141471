// Catch-up bookkeeping: kept replays and where replays were left off.
export * from "./keptReplays";
export { parseKeptReplay, parseKeptReplays } from "./parseKeptReplays";
export * from "./replayResume";
export * from "./keptReplayRows";
