// The dimmed layer over the picture while the engine waits, fails or is blocked: one text,
// and the diagnostic line beneath an error.
import { LoaderCircle } from "lucide-react";
import { fillText } from "../../i18n/fill";
import type { MainTexts } from "../../i18n/main";
import type { StatusText } from "./rules";

interface StatusLayerProps {
  status: StatusText | null;
  diagnostic: string;
  spinner: boolean;
  texts: MainTexts;
}

function statusLine(status: StatusText, t: MainTexts): string {
  switch (status.key) {
    case "error":
      return status.text;
    case "reconnecting":
      return fillText(t.reconnecting, { n: status.n, max: status.max });
    default:
      return t[status.key];
  }
}

export function StatusLayer({ status, diagnostic, spinner, texts }: StatusLayerProps) {
  if (!status) return null;
  const error = status.key === "error" || status.key === "delayedNotYet";
  return (
    <div
      data-player-status={status.key}
      className="pointer-events-none absolute inset-0 z-10 flex flex-col items-center justify-center gap-3 bg-black/60 px-8 text-center"
    >
      {spinner && <LoaderCircle className="h-10 w-10 animate-spin text-ink" aria-hidden />}
      <p role={error ? "alert" : "status"} className="max-w-2xl text-lg text-ink">
        {statusLine(status, texts)}
      </p>
      {status.key === "error" && diagnostic && (
        <p
          data-player-diagnostic=""
          className="max-w-2xl break-all font-mono text-xs text-ink-faint"
        >
          {diagnostic}
        </p>
      )}
    </div>
  );
}
