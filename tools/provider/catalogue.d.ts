// Types of the catalogue module for pages that bundle it without the server.
export { createCatalogue, baseTitle, MOVIE_ID_BASE, EPISODE_ID_BASE } from "./index.js";
