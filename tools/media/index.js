// The media stand-in: ffmpeg-made fixtures and the routes that serve them.
export { hasFfmpeg, heavyFixture, longFilmFixture, mediaFixtures } from "./fixtures.js";
export { createMedia } from "./serve.js";
