// Pictures of the detail pages: loaded and decoded before they are shown, the backdrop at the
// size the window needs.
import { useEffect, useState } from "react";
import { isHttpAddress } from "../../catalog/xtream/values";

const SMALL_WINDOW_PX = 1280;

/** Only web pictures are loaded: provider texts may name anything. */
export function webPicture(address: unknown): string | undefined {
  return typeof address === "string" && isHttpAddress(address.trim()) ? address.trim() : undefined;
}

/** The TMDB backdrop in the smaller size on windows up to 1280 px wide. */
export function fitBackdropUrl(address: string, width: number = window.innerWidth): string {
  return width <= SMALL_WINDOW_PX ? address.replace("/t/p/w1280/", "/t/p/w780/") : address;
}

/** The address once its picture has loaded (and decoded, where the platform can), else nothing. */
export function usePreloadedImage(address: string | undefined): string | undefined {
  const [ready, setReady] = useState<string>();
  const wanted = webPicture(address);
  useEffect(() => {
    if (!wanted) return;
    let live = true;
    const picture = new Image();
    const done = () => {
      if (live) setReady(wanted);
    };
    if (typeof picture.decode === "function") {
      picture.src = wanted;
      picture.decode().then(done, () => {});
    } else {
      picture.onload = done;
      picture.src = wanted;
    }
    return () => {
      live = false;
      picture.onload = null;
    };
  }, [wanted]);
  return wanted !== undefined && ready === wanted ? wanted : undefined;
}
