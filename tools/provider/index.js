// Loopback Xtream Codes provider for tests, benchmarks and trying the program.
export { startProvider } from "./server.js";
export { createCatalogue, baseTitle, MOVIE_ID_BASE, EPISODE_ID_BASE } from "./catalogue.js";
export { parseFaults, effectiveFaults } from "./faults.js";
export { send } from "./send.js";
export { PEOPLE } from "./names.js";
export { itemRng } from "./rng.js";
export { m3uPieces } from "./m3u.js";
export { seriesInfo, vodInfo } from "./details.js";
export { archiveDays, guideStyle, schedule, GUIDE_AHEAD_DAYS, GUIDE_PAST_DAYS } from "./guide.js";
export { localText, zonedTime } from "./zone.js";
