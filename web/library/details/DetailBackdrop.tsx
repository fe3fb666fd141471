// The picture behind a detail page: the backdrop once it is ready, the poster until then, over
// a plain placeholder that shows in the page's first frame.
import { useEffect, useState } from "react";
import { cn } from "../../foundation/components/cn";
import { fitBackdropUrl, usePreloadedImage, webPicture } from "./images";

interface DetailBackdropProps {
  src?: string;
  poster?: string;
  className?: string;
}

export function DetailBackdrop({ src, poster, className }: DetailBackdropProps) {
  const wanted = webPicture(src);
  const ready = usePreloadedImage(wanted ? fitBackdropUrl(wanted) : undefined);
  // The last ready backdrop stays while a newer one loads.
  const [shown, setShown] = useState<string>();
  useEffect(() => {
    if (ready) setShown(ready);
  }, [ready]);
  const stand = webPicture(poster);
  const [failedPoster, setFailedPoster] = useState<string>();
  const showPoster = !shown && stand !== undefined && failedPoster !== stand;
  const cover = cn("absolute inset-0 h-full w-full object-cover", className);
  if (shown) return <img key={shown} src={shown} alt="" data-detail-backdrop className={cover} />;
  return (
    <>
      <div
        data-detail-backdrop-placeholder
        className={cn("absolute inset-0 bg-gradient-to-br from-surface-2 to-deep", className)}
      />
      {showPoster ? (
        <img
          key={stand}
          src={stand}
          alt=""
          data-detail-poster
          className={cn(cover, "blur-sm")}
          onError={() => setFailedPoster(stand)}
        />
      ) : null}
    </>
  );
}
