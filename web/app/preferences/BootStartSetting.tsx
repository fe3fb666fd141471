// Android television boxes: open the application when the box starts.
import { useCallback, useEffect, useRef, useState } from "react";
import { Button } from "../../foundation/components/Button";
import { isAndroidShell } from "../../foundation/native/environment";
import { appStore } from "../state/store";
import { nativePlayer, type BootStartState } from "../../foundation/native/nativePlayer";
import { behaviorTexts } from "../../player/behaviorTexts";
import { needsPermission, readBootStart, readOpened } from "./bootStartState";
import { Choices } from "../../foundation/components/Choices";
import { SettingPart } from "./SettingPart";

export function BootStartSetting() {
  return isAndroidShell ? <BootStartControls /> : null;
}

/** Not yet asked; "app" or another value; null when no page opened. */
type Opened = string | null | undefined;

function BootStartControls() {
  const locale = appStore((s) => s.locale);
  const t = behaviorTexts(locale);
  const [state, setState] = useState<BootStartState | null>(null);
  const [opened, setOpened] = useState<Opened>(undefined);
  const alive = useRef(true);

  const openPermission = useCallback(() => {
    nativePlayer.openOverlaySettings().then(
      (answer) => alive.current && setOpened(readOpened(answer)),
      () => alive.current && setOpened(null),
    );
  }, []);

  useEffect(() => {
    alive.current = true;
    const read = () => {
      nativePlayer.bootStart().then(
        (answer) => {
          const next = readBootStart(answer);
          if (alive.current && next) setState(next);
        },
        () => {},
      );
    };
    // The user may come back from the system's permission page.
    const onVisibility = () => {
      if (document.visibilityState === "visible") read();
    };
    read();
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      alive.current = false;
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, []);

  const choose = (on: boolean) => {
    nativePlayer.setBootStart(on).then(
      (answer) => {
        const next = readBootStart(answer);
        if (!alive.current || !next) return;
        setState(next);
        if (on && needsPermission(next)) openPermission();
      },
      () => {},
    );
  };

  if (!state?.television) return null;
  const granted = state.on && state.overlayNeeded && state.overlayGranted;
  return (
    <SettingPart title={t.bootTitle} help={t.bootHelp} data-setting="bootStart">
      {(id) => (
        <>
          <Choices
            labelledBy={id}
            current={state.on}
            onPick={choose}
            options={[
              { value: false, label: t.bootOff },
              { value: true, label: t.bootOn },
            ]}
          />
          {granted ? <p className="text-ink-soft">{t.bootAllowed}</p> : null}
          {needsPermission(state) ? (
            <div className="flex flex-col items-start gap-3">
              <p className="max-w-3xl text-ink-soft">{t.bootAllow}</p>
              <Button type="button" variant="secondary" onClick={openPermission}>
                {t.bootAllowButton}
              </Button>
              {opened === "app" ? <p className="text-ink-soft">{t.bootAppPage}</p> : null}
              {opened === null ? <p className="text-ink-soft">{t.bootNoPage}</p> : null}
            </div>
          ) : null}
        </>
      )}
    </SettingPart>
  );
}
