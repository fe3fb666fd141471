// The still-watching question, and the check behind it for as long as the page lives.
import { useEffect, useState } from "react";
import { Modal } from "../foundation/components/Modal";
import { Button } from "../foundation/components/Button";
import { behaviorTexts } from "./behaviorTexts";
import { appStore } from "../household/state/store";
import { fillText } from "../i18n/fill";
import {
  continueWatching,
  startStillWatching,
  STILL_WATCHING_ANSWER_MS,
  stillWatchingStore,
  stopWatching,
} from "./stillWatching";

function Question({ deadline }: { deadline: number }) {
  const t = behaviorTexts(appStore((s) => s.locale));
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  const left = Math.max(0, Math.ceil((deadline - now) / 1000));
  const filled = Math.min(100, (left * 1000 * 100) / STILL_WATCHING_ANSWER_MS);
  return (
    <Modal
      open
      bare
      player
      label={t.stillTitle}
      onClose={continueWatching}
      initialFocus="[data-still-continue]"
      className="max-w-md"
    >
      <div data-still-watching="">
        <h2 className="text-2xl font-semibold">{t.stillTitle}</h2>
        <p role="status" className="mt-2 text-ink-soft">
          {fillText(t.stillCountdown, { n: left })}
        </p>
        <div className="mt-4 h-1.5 w-full overflow-hidden rounded bg-ink/15">
          <div className="h-full bg-ink" style={{ width: `${filled}%` }} />
        </div>
        <div className="mt-6 flex gap-3">
          <Button data-still-continue="" onClick={continueWatching}>
            {t.stillContinue}
          </Button>
          <Button variant="outline" data-still-stop="" onClick={stopWatching}>
            {t.stillStop}
          </Button>
        </div>
      </div>
    </Modal>
  );
}

export function StillWatchingDialog() {
  const deadline = stillWatchingStore((s) => s.asking);
  const sessionId = appStore((s) => s.player.sessionId);
  useEffect(() => startStillWatching(), []);
  if (deadline === null) return null;
  return <Question key={sessionId ?? ""} deadline={deadline} />;
}
