// The trailer button of the film and series pages: active once a candidate passed the
// availability check; it opens the trailer page.
import { useEffect, useState } from "react";
import { CirclePlay } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { appStore } from "../../household/state/store";
import { mainTexts } from "../../i18n/main";
import { firstAvailableTrailer } from "./availability";
import { TrailerPlayer } from "./TrailerPlayer";

interface TrailerButtonProps {
  candidates: readonly (string | null | undefined)[];
  /** Another candidate may still come (The Movie Database is being asked). */
  waiting: boolean;
}

export function TrailerButton({ candidates, waiting }: TrailerButtonProps) {
  const texts = mainTexts(appStore((s) => s.locale));
  const key = candidates.map((c) => c ?? "").join("|");
  const [answer, setAnswer] = useState<{ key: string; url: string | null }>();
  const [open, setOpen] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    void firstAvailableTrailer(key.split("|")).then((url) => {
      if (current) setAnswer({ key, url });
    });
    return () => {
      current = false;
    };
  }, [key]);
  const found = answer?.key === key ? answer.url : undefined;
  const none = found === null && !waiting;
  return (
    <>
      {/* Marked, not disabled: the remote would skip it until the check ends and the same
          keys would land elsewhere once it is offered. */}
      <Button
        variant="secondary"
        aria-disabled={!found}
        className="aria-disabled:opacity-40"
        data-trailer-button
        onClick={() => found && setOpen(found)}
      >
        <CirclePlay aria-hidden="true" className="h-5 w-5" />
        {none ? texts.trailerNone : texts.trailer}
      </Button>
      {open ? <TrailerPlayer url={open} onClose={() => setOpen(null)} /> : null}
    </>
  );
}
