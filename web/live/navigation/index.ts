// Programme navigation while watching: before and after, a past moment, the end of a replay.
export * from "./programmes";
export * from "./playProgramme";
