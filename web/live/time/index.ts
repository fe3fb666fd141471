// Time formats and the clock of the live, library and search screens.
export { cachedDateFormat, dateFormatCache, formatDay, formatTime } from "./dateFormat";
export { shortTexts } from "./shortTexts";
export { formatDuration, parseDurationMinutes } from "./durations";
export { DAY_MS, dayOffset, dayStart } from "./days";
export { Clock } from "./Clock";
