// The shared layout of the film, series and episodes pages and the pieces that feed it.
export { MediaDetailLayout, type MediaDetailLayoutProps } from "./MediaDetailLayout";
export { DetailBackdrop, type DetailBackdropProps } from "./DetailBackdrop";
export { ShrinkingPlot, type ShrinkingPlotProps } from "./ShrinkingPlot";
export { fitBackdropUrl, usePreloadedImage, webPicture } from "./images";
export {
  castFromText,
  ratingFacts,
  type DetailPerson,
  type DetailScore,
  type RatingFacts,
  type RatingSources,
} from "./facts";
