// The buttons under a failed stream: retry, back to live (time-shifted live), mpv.
import { Button } from "../../foundation/components/Button";
import type { MainTexts } from "../../i18n/main";

interface ErrorRowProps {
  texts: MainTexts;
  onRetry: () => void;
  onLive?: () => void;
  onExternal?: () => void;
}

export function ErrorRow({ texts, onRetry, onLive, onExternal }: ErrorRowProps) {
  return (
    <div
      data-player-error-row=""
      className="absolute inset-x-0 bottom-10 z-20 flex justify-center gap-3"
    >
      <Button data-player-retry="" onClick={onRetry}>
        {texts.retry}
      </Button>
      {onLive && (
        <Button variant="outline" onClick={onLive}>
          {texts.backToLive}
        </Button>
      )}
      {onExternal && (
        <Button variant="outline" data-player-external="" onClick={onExternal}>
          {texts.external}
        </Button>
      )}
    </div>
  );
}
