// Advanced category, first section: a channel list from a file or an address, and the
// question asked when the address is a subscription link.
import { useEffect, useRef, useState, type ChangeEvent, type FormEvent } from "react";
import { Link, Upload } from "lucide-react";
import { parseSubscriptionLink, type SubscriptionLink } from "../../catalog/subscriptions";
import { handleFieldArrowKeys } from "../../household/fieldArrowKeys";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { Button } from "../../foundation/components/Button";
import { Input } from "../../foundation/components/Input";
import { appStore } from "../state/store";
import { SubscriptionLinkDialog } from "../subscriptions/SubscriptionLinkDialog";
import {
  addSubscriptionLink,
  importPlaylistAddress,
  importPlaylistFile,
  type ImportReport,
} from "./m3u/playlistImport";
import { isGetPhpLink, playlistAddress } from "./m3u/playlistAddress";
import { SettingsSection } from "../../foundation/components/SettingsSection";

interface PendingLink {
  link: SubscriptionLink;
  address: string;
  playlist: boolean;
}

/** A report that goes quiet once the page has closed: the import itself carries on. */
function useReport(setMessage: (text: string) => void): ImportReport {
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return (text) => {
    if (mounted.current) setMessage(text);
  };
}

export function M3uImportSection() {
  const locale = appStore((s) => s.locale);
  const base = baseTexts(locale).settings;
  const t = mainTexts(locale);
  const [address, setAddress] = useState("");
  const [message, setMessage] = useState<string | null>(null);
  const [pending, setPending] = useState<PendingLink | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const report = useReport(setMessage);

  const onFile = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    // Emptied at once, so choosing the same file again imports it again.
    input.value = "";
    if (file) void importPlaylistFile(file, report);
  };

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    const url = playlistAddress(address);
    if (!url) {
      setMessage(t.m3uBadUrl);
      return;
    }
    const link = parseSubscriptionLink(url);
    if (link) {
      setMessage(null);
      setPending({ link, address: url, playlist: isGetPhpLink(url) });
      return;
    }
    void importPlaylistAddress(url, false, report);
  };

  const onYes = () => {
    if (!pending) return;
    setPending(null);
    void addSubscriptionLink(pending, report).then((added) => {
      if (added) setAddress("");
    });
  };

  const onNo = () => {
    if (!pending) return;
    setPending(null);
    void importPlaylistAddress(pending.address, false, report);
  };

  return (
    <SettingsSection name="m3u" title={base.importM3u} help={base.importM3uHint}>
      {() => (
        <>
          <input
            ref={fileInput}
            type="file"
            accept=".m3u,.m3u8,text/plain"
            className="hidden"
            tabIndex={-1}
            data-m3u-file=""
            onChange={onFile}
          />
          <div>
            <Button type="button" variant="outline" onClick={() => fileInput.current?.click()}>
              <Upload aria-hidden="true" className="h-5 w-5" />
              {base.chooseFile}
            </Button>
          </div>
          <form className="flex flex-wrap gap-3" onSubmit={onSubmit} data-m3u-form="">
            <Input
              type="text"
              inputMode="url"
              placeholder="https://…/playlist.m3u"
              aria-label={t.m3uUrl}
              className="min-w-0 flex-1"
              value={address}
              onChange={(event) => setAddress(event.currentTarget.value)}
              onKeyDown={(event) => {
                handleFieldArrowKeys(event);
                const field = event.currentTarget;
                // Right past the end of the address goes on to "Load".
                const atEnd =
                  field.selectionStart === field.value.length &&
                  field.selectionEnd === field.value.length;
                if (event.key !== "ArrowRight" || !atEnd) return;
                const load = field.form?.querySelector<HTMLElement>('button[type="submit"]');
                if (!load) return;
                event.preventDefault();
                event.stopPropagation();
                load.focus();
              }}
            />
            <Button type="submit">
              <Link aria-hidden="true" className="h-5 w-5" />
              {t.m3uLoad}
            </Button>
          </form>
          {message ? (
            <p className="text-ink-soft" role="status" data-m3u-message="">
              {message}
            </p>
          ) : null}
          {pending ? (
            <SubscriptionLinkDialog
              onYes={onYes}
              onNo={pending.playlist ? onNo : undefined}
              onClose={() => setPending(null)}
            />
          ) : null}
        </>
      )}
    </SettingsSection>
  );
}
