// About category: product line, version, updates, The Movie Database attribution, help.
// Seven quick taps on the version line (or Up on the first button) open the key tester.
import { useRef, useState, type KeyboardEvent } from "react";
import { FileText } from "lucide-react";
import { TMDB_ATTRIBUTION, TMDB_LOGO_URL, tmdbAvailable } from "../../catalog/tmdb";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { checkForUpdate, installAvailableUpdate } from "../../update/updateActions";
import { UpdateProgress } from "../../update/UpdateProgress";
import { updateStore } from "../../update/updateStore";
import { Button } from "../../foundation/components/Button";
import { HelpSection } from "../help/HelpSection";
import { LastExitSection } from "../help/LastExitSection";
import { KeyTestDialog } from "../keyTest/KeyTestDialog";
import { isAndroidShell } from "../../foundation/native/environment";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { appStore } from "../state/store";
import { recordVersionTap } from "./versionTaps";

function UpdateControls() {
  const t = mainTexts(appStore((s) => s.locale));
  const { supported, checking, available, progress, upToDate } = updateStore();
  if (!supported) return null;
  return (
    <div className="flex flex-col gap-3" data-update-controls="">
      <div className="flex flex-wrap gap-3">
        <Button
          type="button"
          variant="outline"
          disabled={checking}
          onClick={() => void checkForUpdate(true)}
        >
          {t.updateCheck}
        </Button>
        {available ? (
          <Button
            type="button"
            disabled={progress !== null}
            onClick={() => void installAvailableUpdate()}
          >
            {`${t.updateInstall} ${available.version}`}
          </Button>
        ) : null}
      </div>
      {upToDate ? <p className="text-ink-soft">{t.updateUpToDate}</p> : null}
      <UpdateProgress />
    </div>
  );
}

export function AboutSection({ version }: { version: string | null }) {
  const base = baseTexts(appStore((s) => s.locale)).settings;
  const [testing, setTesting] = useState(false);
  const taps = useRef<number[]>([]);
  const wrapper = useRef<HTMLDivElement>(null);

  const tap = () => {
    const next = recordVersionTap(taps.current, Date.now());
    taps.current = next.times;
    if (next.open) setTesting(true);
  };

  // A remote cannot click a line of text: Up on the first button counts as a tap.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "ArrowUp" || isKeyRepeat(event.nativeEvent)) return;
    const first = wrapper.current?.querySelector("button");
    if (first && event.target === first) tap();
  };

  return (
    <div ref={wrapper} className="contents" onKeyDown={onKeyDown} data-about="">
      <section className="flex flex-col gap-3" data-settings-section="about">
        <h3 className="text-lg font-semibold text-ink">{base.about}</h3>
        <p>
          <strong>ZibTV</strong> — {base.tagline}
        </p>
        <p data-version-line="" className="select-none text-ink-soft" onClick={tap}>
          {version ? `Version ${version}` : base.version}
        </p>
        <p className="flex items-center gap-2 text-ink-soft">
          <FileText aria-hidden="true" className="h-5 w-5 shrink-0" />
          {isAndroidShell ? base.nativeNote : base.mpvNote}
        </p>
        {tmdbAvailable() ? (
          <p className="flex items-center gap-3 text-ink-soft" data-tmdb="">
            <img src={TMDB_LOGO_URL} alt="TMDB" className="h-5 w-auto" />
            {TMDB_ATTRIBUTION}
          </p>
        ) : null}
        <UpdateControls />
      </section>
      <HelpSection />
      <LastExitSection />
      {testing ? <KeyTestDialog onClose={() => setTesting(false)} /> : null}
    </div>
  );
}
