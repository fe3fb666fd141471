export const hls = 1;
