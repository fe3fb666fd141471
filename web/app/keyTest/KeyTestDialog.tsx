// Hidden diagnostic dialog for remote controls: every key that reaches the page is listed
// with what the interface would do with it, and does nothing else while the dialog is open.
import { useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { Modal } from "../../foundation/components/Modal";
import { isBackKey } from "../../foundation/navigation/keys";
import { recentNativeKeys, type NativeKeyRecord } from "../../foundation/navigation/hostKeys";
import { appStore } from "../state/store";
import { keyTestAction, keyTestActionText } from "./keyTestAction";
import {
  createBackTiming,
  HOST_BACK_ROW,
  HOST_KEYS_READ_MS,
  hostRowLine,
  pageRowLine,
  shownHostRows,
  withRow,
  type PageKeyRow,
} from "./keyTestLog";
import { keyTestTexts } from "./keyTestTexts";

function hostPresent(): boolean {
  return globalThis.ZibKeys != null;
}

function onDialogButton(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest("dialog[open] button") !== null;
}

export function KeyTestDialog(props: { onClose: () => void }) {
  const locale = appStore((s) => s.locale);
  const texts = keyTestTexts(locale);
  const [rows, setRows] = useState<PageKeyRow[]>([]);
  const [hostRows, setHostRows] = useState<NativeKeyRecord[]>([]);
  const [timing] = useState(createBackTiming);
  const onClose = useRef(props.onClose);
  const pageId = useId();
  const hostId = useId();
  const withHost = hostPresent();

  useLayoutEffect(() => {
    onClose.current = props.onClose;
  });

  useEffect(() => {
    const swallow = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      swallow(event);
      if (event.repeat) return;
      if (keyTestAction(event) === "ok" && onDialogButton(event.target)) {
        onClose.current();
        return;
      }
      const at = Date.now();
      const row = { key: event.key ?? "", code: event.code ?? "", keyCode: event.keyCode ?? 0, at };
      setRows((current) => withRow(current, row));
      if (isBackKey(event) && timing.keyPress(at)) onClose.current();
    };
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("keyup", swallow, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("keyup", swallow, true);
    };
  }, [timing]);

  useEffect(() => {
    if (!hostPresent()) return;
    const read = () => setHostRows(shownHostRows(recentNativeKeys()));
    read();
    const timer = window.setInterval(() => {
      if (hostPresent()) read();
    }, HOST_KEYS_READ_MS);
    return () => window.clearInterval(timer);
  }, []);

  // The host's Back arrives as the dialog's cancel request; one alone never closes.
  const onBack = () => {
    const at = Date.now();
    const { list, close } = timing.hostBack(at);
    if (list) setRows((current) => withRow(current, { ...HOST_BACK_ROW, at }));
    if (close) onClose.current();
    return true;
  };

  return (
    <Modal
      open
      title={texts.title}
      onClose={() => onClose.current()}
      onBack={onBack}
      className="max-w-[60rem]"
    >
      <p className="mb-6 text-ink-soft">{texts.help}</p>
      <div className="grid gap-6 sm:grid-cols-2" data-key-test="">
        <section aria-labelledby={pageId} data-key-test-page="">
          <h3 id={pageId} className="mb-2 text-lg font-semibold">
            {texts.page}
          </h3>
          {rows.length > 0 ? (
            <ol className="list-decimal pl-8 font-mono text-sm">
              {rows.map((row, index) => (
                // Plain text lines: the position is a fine key.
                <li key={index}>{pageRowLine(row, keyTestActionText(row, texts), locale)}</li>
              ))}
            </ol>
          ) : (
            <p className="text-ink-soft">{texts.none}</p>
          )}
        </section>
        <section aria-labelledby={hostId} data-key-test-host="">
          <h3 id={hostId} className="mb-2 text-lg font-semibold">
            {texts.android}
          </h3>
          {!withHost ? (
            <p className="text-ink-soft">{texts.androidOnly}</p>
          ) : hostRows.length === 0 ? (
            <p className="text-ink-soft">{texts.none}</p>
          ) : (
            <ol className="list-decimal pl-8 font-mono text-sm">
              {hostRows.map((row, index) => (
                <li key={index}>{hostRowLine(row, locale)}</li>
              ))}
            </ol>
          )}
        </section>
      </div>
    </Modal>
  );
}
