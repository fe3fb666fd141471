// Trailers: the availability check, the button of the detail pages and the player page.
export { firstAvailableTrailer, isTrailerAvailable } from "./availability";
export { openTrailerOutside } from "./openTrailerOutside";
export { TrailerButton, type TrailerButtonProps } from "./TrailerButton";
export { TrailerPlayer, type TrailerPlayerProps } from "./TrailerPlayer";
export { YOUTUBE_WATCH_PATTERN, isTrailerAddress, youtubeVideoId } from "./trailerAddress";
