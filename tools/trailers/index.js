// Loopback stand-in of YouTube's two hosts for trailer tests: the oEmbed check and the
// embedded player with its message interface.
export { startTrailers, PLAYBACKS } from "./server.js";
