// Test helpers of the search engine: a filter context that hides nothing, and one to adjust.
import type { ContentFilterContext } from "./filterContext";

export function openContext(patch: Partial<ContentFilterContext> = {}): ContentFilterContext {
  const none = () => ({
    live: new Set<string>(),
    movies: new Set<string>(),
    series: new Set<string>(),
  });
  return {
    out: none(),
    own: none(),
    kids: false,
    languageRank: { live: new Map(), movies: new Map(), series: new Map() },
    audio: "fr",
    ...patch,
  };
}
