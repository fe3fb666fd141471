// Loopback stand-in of The Movie Database API version 3 for tests, benchmarks and trying the program.
export { startMovieDb, TEST_TOKEN, TEST_API_KEY } from "./server.js";
export { createWorld } from "./world.js";
