// The household's settings sections as the settings page hosts them; the sync section shows
// where the household stands and drives linking, renaming, removing, unlinking and erasing.
import { useEffect, useState } from "react";
import { LoaderCircle, RefreshCw, Smartphone } from "lucide-react";
import { Button } from "../foundation/components/Button";
import { Input } from "../foundation/components/Input";
import { Modal } from "../foundation/components/Modal";
import { useIsPhone } from "../foundation/display/deviceClasses";
import { isAndroidShell } from "../foundation/native/environment";
import { SettingsSection } from "../foundation/components/SettingsSection";
import { appStore } from "./state/store";
import { fillText } from "../i18n/fill";
import { mainTexts, type MainTexts } from "../i18n/main";
import {
  eraseHousehold,
  removeDevice,
  renameDevice,
  unlinkThisDevice,
} from "./engine/householdOperations";
import { requestSync } from "./engine/syncPass";
import { DEVICE_NAME_MAX, type SyncConfig } from "./engine/syncConfig";
import { cancelLink, linkErrorText, showLinkCode } from "./link/deviceLink";
import type { LinkState } from "./link/linkState";
import { LinkCodeDisplay } from "./screens/LinkCodeDisplay";
import { LinkCodeForm } from "./screens/LinkCodeForm";
import { LinkQuestion } from "./screens/LinkQuestion";
import { useFocusWhen } from "./screens/useFocusWhen";
import { useLinkScan } from "./screens/useLinkScan";
import { relativeTime, useNow } from "./screens/relativeTime";
import { syncStore } from "./syncStore";

export { ParentalSettingsSection } from "./ParentalSettingsSection";
export { ViewerTracksSection } from "./ViewerTracks";

interface ConfirmProps {
  title: string;
  text: string;
  action: string;
  onConfirm: () => void;
  onClose: () => void;
}

function ConfirmDialog({ title, text, action, onConfirm, onClose }: ConfirmProps) {
  const t = mainTexts(appStore((s) => s.locale));
  return (
    <Modal open title={title} onClose={onClose} initialFocus="[data-confirm-cancel]">
      <p className="mb-6 text-ink-soft">{text}</p>
      <div className="flex justify-end gap-3">
        <Button type="button" variant="outline" data-confirm-cancel="" onClick={onClose}>
          {t.cancel}
        </Button>
        <Button
          type="button"
          variant="destructive"
          data-confirm=""
          onClick={() => {
            onClose();
            onConfirm();
          }}
        >
          {action}
        </Button>
      </div>
    </Modal>
  );
}

/** The line under the link controls: where the link flow stands. */
function linkStatusText(t: MainTexts, link: LinkState): string {
  switch (link.step) {
    case "joined": {
      const joined = fillText(t.syncJoined, { name: link.from || "ZibTV" });
      return link.profiles > 0 ? `${joined} ${t.syncProfileAdded}` : joined;
    }
    case "sent":
      return t.syncSent;
    case "sending":
      return t.syncSending;
    case "awaiting":
      return t.syncAwaiting;
    case "error":
      return linkErrorText(t, link);
    default:
      return "";
  }
}

function SyncStatus({ t, locale, now }: { t: MainTexts; locale: string; now: number }) {
  const { busy, error, lastSync } = syncStore();
  let detail = "";
  if (busy) detail = t.syncBusy;
  else if (error) detail = t.syncOffline;
  else if (lastSync !== null)
    detail = fillText(t.syncLast, { when: relativeTime(lastSync, now, locale) });
  return (
    <p className="flex items-center gap-2" data-sync-status="">
      <span aria-hidden="true" className="inline-block h-2.5 w-2.5 rounded-full bg-brand" />
      <span>
        {t.syncActive}
        {detail ? ` · ${detail}` : ""}
      </span>
    </p>
  );
}

function DeviceList({
  config,
  t,
  locale,
  now,
}: {
  config: SyncConfig;
  t: MainTexts;
  locale: string;
  now: number;
}) {
  const [removing, setRemoving] = useState<{ id: string; name: string } | null>(null);
  const [failed, setFailed] = useState("");
  const devices = { ...config.devices };
  if (!Object.hasOwn(devices, config.deviceId)) {
    devices[config.deviceId] = { name: config.deviceName, seen: now };
  }
  const listed = Object.entries(devices).sort(([, a], [, b]) => b.seen - a.seen);
  const remove = async (id: string, name: string) => {
    setFailed("");
    const ok = await removeDevice(id);
    if (!ok) setFailed(fillText(t.syncRemoveFailed, { name }));
  };
  return (
    <div className="flex flex-col gap-2" data-sync-devices="">
      <h4 className="font-semibold">{t.syncDevices}</h4>
      <ul className="flex flex-col gap-2">
        {listed.map(([id, device]) => {
          const own = id === config.deviceId;
          return (
            <li key={id} className="flex items-center gap-3" data-sync-device={own ? "own" : id}>
              <Smartphone aria-hidden="true" className="h-5 w-5 text-ink-soft" />
              <span className="font-medium">{own ? config.deviceName : device.name}</span>
              <span className="text-ink-soft">
                {own ? t.syncThisDevice : relativeTime(device.seen, now, locale)}
              </span>
              {own ? null : (
                <Button
                  type="button"
                  size="sm"
                  variant="ghost"
                  aria-label={`${t.syncRemove} · ${device.name}`}
                  onClick={() => setRemoving({ id, name: device.name })}
                >
                  {t.syncRemove}
                </Button>
              )}
            </li>
          );
        })}
      </ul>
      {failed ? (
        <p role="alert" className="text-danger-text" data-sync-remove-failed="">
          {failed}
        </p>
      ) : null}
      {removing ? (
        <ConfirmDialog
          title={fillText(t.syncRemoveTitle, { name: removing.name })}
          text={t.syncRemoveConfirm}
          action={t.syncRemove}
          onConfirm={() => void remove(removing.id, removing.name)}
          onClose={() => setRemoving(null)}
        />
      ) : null}
    </div>
  );
}

function DeviceName({ config, t }: { config: SyncConfig; t: MainTexts }) {
  const [name, setName] = useState(config.deviceName);
  useEffect(() => setName(config.deviceName), [config.deviceName]);
  return (
    <form
      className="flex flex-wrap items-end gap-3"
      onSubmit={(event) => {
        event.preventDefault();
        renameDevice(name);
      }}
    >
      <label className="flex flex-col gap-1">
        <span className="text-ink-soft">{t.syncDeviceName}</span>
        <Input
          value={name}
          maxLength={DEVICE_NAME_MAX}
          onChange={(event) => setName(event.target.value)}
          className="max-w-xs"
          data-sync-device-name=""
        />
      </label>
      <Button type="submit" variant="outline">
        {t.syncRename}
      </Button>
    </form>
  );
}

export function SyncSettingsSection() {
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const config = syncStore((s) => s.config);
  const busy = syncStore((s) => s.busy);
  const erased = syncStore((s) => s.erased);
  const removed = syncStore((s) => s.removed);
  const link = syncStore((s) => s.link);
  const phone = useIsPhone();
  const now = useNow();
  const [formOpen, setFormOpen] = useState(false);
  const [formClosed, setFormClosed] = useState(false);
  const [erasing, setErasing] = useState(false);
  const scan = useLinkScan(isAndroidShell && phone);

  // Leaving the section leaves the link flow.
  useEffect(() => cancelLink, []);
  useEffect(() => {
    if (link.step === "sent") setFormOpen(false);
  }, [link.step]);

  // The button that opened the form goes away with it: focus follows to the field and back.
  useFocusWhen(formOpen, "[data-link-code]");
  useFocusWhen(formClosed && !formOpen, "[data-sync-form-opener]");
  const openForm = () => {
    cancelLink();
    setFormClosed(false);
    setFormOpen(true);
  };
  const closeForm = () => {
    setFormOpen(false);
    setFormClosed(true);
    cancelLink();
  };
  const erase = async () => {
    try {
      await eraseHousehold();
    } catch {
      syncStore.setState({ link: { step: "error", reason: "network" } });
    }
  };
  const form = (
    <LinkCodeForm fieldRef={scan.fieldRef} scanned={scan.code}>
      {scan.offered ? (
        <Button type="button" variant="outline" onClick={scan.start}>
          {t.syncScan}
        </Button>
      ) : null}
      <Button type="button" variant="outline" onClick={closeForm}>
        {t.cancel}
      </Button>
    </LinkCodeForm>
  );
  const status = linkStatusText(t, link);

  return (
    <SettingsSection
      name="sync"
      title={
        <>
          <RefreshCw aria-hidden="true" className="h-5 w-5" />
          {t.syncTitle}
        </>
      }
      help={t.syncIntro}
    >
      {() => (
        <>
          {!config && (erased || removed) ? (
            <p className="text-ink-soft" data-sync-gone="">
              {removed ? t.syncRemoved : t.syncErased}
            </p>
          ) : null}
          {config ? (
            <>
              <SyncStatus t={t} locale={locale} now={now} />
              <DeviceList config={config} t={t} locale={locale} now={now} />
              <DeviceName config={config} t={t} />
              {formOpen ? (
                form
              ) : (
                <div className="flex flex-wrap gap-3">
                  <Button type="button" onClick={openForm} data-sync-form-opener="">
                    {t.syncLinkAnother}
                  </Button>
                  <Button
                    type="button"
                    variant="outline"
                    disabled={busy}
                    onClick={() => void requestSync()}
                    data-sync-now=""
                  >
                    <RefreshCw
                      aria-hidden="true"
                      className={busy ? "h-4 w-4 animate-spin" : "h-4 w-4"}
                    />
                    {t.syncNow}
                  </Button>
                  <Button type="button" variant="outline" onClick={() => void unlinkThisDevice()}>
                    {t.syncUnlink}
                  </Button>
                  <Button type="button" variant="destructive" onClick={() => setErasing(true)}>
                    {t.syncErase}
                  </Button>
                </div>
              )}
            </>
          ) : link.step === "showing" ? (
            <div className="flex flex-col gap-3">
              <LinkCodeDisplay code={link.code} qr={!phone} />
              <p className="text-ink-soft">{phone ? t.syncCodeHelp : t.syncCodeHelpQr}</p>
              <p role="status" className="flex items-center gap-2 text-ink-soft">
                <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />
                {t.syncWaiting}
              </p>
              <div>
                <Button type="button" variant="outline" onClick={cancelLink}>
                  {t.cancel}
                </Button>
              </div>
            </div>
          ) : (
            <>
              <p className="text-ink-soft">{`${t.syncHowTo} ${t.syncSameAccount}`}</p>
              {formOpen ? (
                form
              ) : (
                <div className="flex flex-wrap gap-3">
                  <Button type="button" onClick={() => void showLinkCode()}>
                    {t.syncShowCode}
                  </Button>
                  <Button
                    type="button"
                    variant="outline"
                    onClick={openForm}
                    data-sync-form-opener=""
                  >
                    {t.syncEnterCode}
                  </Button>
                </div>
              )}
            </>
          )}
          {status || scan.error ? (
            <p
              role="status"
              className={link.step === "error" || scan.error ? "text-danger-text" : "text-ink-soft"}
              data-link-status=""
            >
              {status || scan.error}
            </p>
          ) : null}
          {scan.screen}
          <LinkQuestion />
          {erasing ? (
            <ConfirmDialog
              title={t.syncErase}
              text={t.syncEraseConfirm}
              action={t.syncErase}
              onConfirm={() => void erase()}
              onClose={() => setErasing(false)}
            />
          ) : null}
        </>
      )}
    </SettingsSection>
  );
}
