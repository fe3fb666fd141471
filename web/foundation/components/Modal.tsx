// The interface's only kind of dialog: the platform's modal dialog element, driven by the
// remote. It keeps the keys to itself, steps back on Back, and always hands focus back.
import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  type FocusEvent,
  type MouseEvent,
  type ReactNode,
} from "react";
import { X } from "lucide-react";
import { noteOpening, returnFocus } from "../navigation/openings";
import { focusIsLost } from "../navigation/topLayer";
import { appStore } from "../state/store";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { Button } from "./Button";
import { cn } from "./cn";
import { handleDialogKeyDown } from "./dialogKeys";
import { isTopDialog, pushDialog, removeDialog, watchDialogs } from "./openDialogs";

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  /** Answers truthy when it handled the step back itself (a sub-page of the dialog closed). */
  onBack?: () => unknown;
  title?: string;
  label?: string;
  description?: string;
  /** Keys for media controls: every arrow moves spatially, Left never closes. */
  mediaNavigation?: boolean;
  /** With mediaNavigation: Left and Right stay within the row. */
  rows?: boolean;
  /** Selector of the element focused once the dialog shows. */
  initialFocus?: string;
  /** No close button and no heading. */
  bare?: boolean;
  /** A dialog over the player: stays visible while a native video plays behind the page. */
  player?: boolean;
  /** A dialog of the QR scanner: stays visible while the camera shows behind the page. */
  scan?: boolean;
  /** A full-screen page: it shows at once and turns modal once that frame is drawn. */
  page?: boolean;
  className?: string;
  children?: ReactNode;
}

const BASE_CLASSES =
  "max-h-[90vh] w-full max-w-lg overflow-y-auto rounded-lg border border-line-strong bg-surface-2 p-7 text-ink backdrop:bg-[rgb(6_6_9/82%)]";

// System keyboards that open on phones and televisions shrink the view after focus lands.
const FIELD_CENTRE_DELAYS_MS = [150, 450];

function showDialog(dialog: HTMLDialogElement): void {
  if (dialog.open) return;
  if (typeof dialog.showModal === "function") dialog.showModal();
  else dialog.setAttribute("open", "");
}

// Turning modal makes the rest of the page inert, which restyles all of it: over a long
// catalogue a task of a tenth of a second. A page that covers the screen shows without it first.
function showPageFirst(dialog: HTMLDialogElement, focusInitial: () => void): () => void {
  if (dialog.open || typeof dialog.show !== "function" || typeof dialog.showModal !== "function") {
    showDialog(dialog);
    return () => {};
  }
  dialog.show();
  let timer = 0;
  let unwatch = () => {};
  const turnModal = () => {
    if (!dialog.open) return;
    // Turning modal lifts a dialog above every other: with one opened over the page since
    // (a quick Watch), the page waits until it is the top one again.
    if (!isTopDialog(dialog)) {
      unwatch = watchDialogs(() => {
        if (!isTopDialog(dialog)) return;
        unwatch();
        turnModal();
      });
      return;
    }
    const focused = document.activeElement;
    dialog.close();
    dialog.showModal();
    if (focused instanceof HTMLElement && dialog.contains(focused))
      focused.focus({ preventScroll: true });
    else focusInitial();
  };
  const frame = requestAnimationFrame(() => {
    timer = window.setTimeout(turnModal, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    unwatch();
  };
}

function closeDialog(dialog: HTMLDialogElement): void {
  if (!dialog.open) return;
  if (typeof dialog.close === "function") dialog.close();
  else dialog.removeAttribute("open");
}

export function Modal(props: ModalProps) {
  const { open, title, label, description, bare = false, className, children } = props;
  const ref = useRef<HTMLDialogElement>(null);
  const latest = useRef(props);
  const timers = useRef<number[]>([]);
  const headingId = useId();
  const descriptionId = useId();
  const close = seriesControlsTexts(appStore((s) => s.locale)).controls.close;

  useLayoutEffect(() => {
    latest.current = props;
  });

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog || !open) return;
    const opening = noteOpening(dialog);
    const selector = latest.current.initialFocus;
    const focusInitial = () => {
      if (!selector || !dialog.open || !isTopDialog(dialog)) return false;
      const target = dialog.querySelector<HTMLElement>(selector);
      target?.focus({ preventScroll: true });
      return !!target && document.activeElement === target;
    };
    const stopShowing = latest.current.page ? showPageFirst(dialog, focusInitial) : undefined;
    if (!stopShowing) showDialog(dialog);
    pushDialog(dialog);
    // In the frame the dialog first shows in; a frame later when its element comes later.
    const frame = selector && !focusInitial() ? requestAnimationFrame(focusInitial) : 0;
    return () => {
      cancelAnimationFrame(frame);
      stopShowing?.();
      removeDialog(dialog);
      closeDialog(dialog);
      returnFocus(opening);
      // A re-render of the opener may take the element away in the same frame.
      requestAnimationFrame(() => {
        if (focusIsLost()) returnFocus(opening);
      });
    };
  }, [open]);

  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach((id) => clearTimeout(id));
  }, []);

  const stepBack = () => {
    const { onBack, onClose } = latest.current;
    if (!onBack?.()) onClose();
  };

  const onFocus = (event: FocusEvent<HTMLDialogElement>) => {
    const field = event.target;
    if (!(field instanceof HTMLInputElement) || field.type === "range") return;
    for (const delay of FIELD_CENTRE_DELAYS_MS) {
      const id = window.setTimeout(() => {
        if (document.activeElement === field) field.scrollIntoView({ block: "center" });
      }, delay);
      timers.current.push(id);
    }
  };

  const onClick = (event: MouseEvent<HTMLDialogElement>) => {
    const dialog = ref.current;
    if (!dialog || event.target !== dialog) return;
    const r = dialog.getBoundingClientRect();
    const outside =
      event.clientX < r.left ||
      event.clientX > r.right ||
      event.clientY < r.top ||
      event.clientY > r.bottom;
    if (outside) latest.current.onClose();
  };

  const headed = !!title && !bare;
  return (
    <dialog
      ref={ref}
      aria-labelledby={headed ? headingId : undefined}
      aria-label={headed ? undefined : (label ?? title)}
      aria-describedby={description ? descriptionId : undefined}
      data-player={props.player ? "" : undefined}
      data-scan={props.scan ? "" : undefined}
      className={cn(BASE_CLASSES, props.page && "fixed inset-0 z-50", className)}
      onCancel={(event) => {
        if (event.target !== event.currentTarget) return;
        event.preventDefault();
        stepBack();
      }}
      onKeyDown={(event) => {
        const dialog = ref.current;
        if (!dialog) return;
        const { mediaNavigation = false, rows = false } = latest.current;
        handleDialogKeyDown(event, dialog, { mediaNavigation, rows, stepBack });
      }}
      onFocus={onFocus}
      onClick={onClick}
    >
      {bare ? null : (
        <Button
          variant="ghost"
          size="icon"
          aria-label={close}
          title={close}
          data-tv-not-first=""
          className="absolute right-3 top-3"
          onClick={() => latest.current.onClose()}
        >
          <X aria-hidden="true" className="h-5 w-5" />
        </Button>
      )}
      {headed ? (
        <h2 id={headingId} className="mb-4 pr-12 text-2xl font-semibold">
          {title}
        </h2>
      ) : null}
      {description ? (
        <p id={descriptionId} className="mb-4 text-ink-soft">
          {description}
        </p>
      ) : null}
      {children}
    </dialog>
  );
}
