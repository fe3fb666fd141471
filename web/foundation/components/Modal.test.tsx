// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { installFakeLayout } from "../navigation/testing/fakeLayout";
import { Modal, type ModalProps } from "./Modal";
import { openDialogs } from "./openDialogs";

let restoreLayout: () => void;
beforeEach(() => {
  restoreLayout = installFakeLayout();
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "setTimeout"] });
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
});

const frame = () => act(() => vi.advanceTimersToNextFrame());
const dialog = () => document.querySelector("dialog")!;
const key = (target: Element, name: string, init: KeyboardEventInit = {}) => {
  const event = new KeyboardEvent("keydown", {
    key: name,
    bubbles: true,
    cancelable: true,
    ...init,
  });
  act(() => void target.dispatchEvent(event));
  return event;
};

function Plain(props: Partial<ModalProps>) {
  return (
    <Modal open onClose={() => {}} label="Dialog" bare {...props}>
      <button data-rect="0,0,40,40">left</button>
      <button data-rect="60,0,40,40">right</button>
      <input aria-label="field" data-rect="0,60,100,40" />
    </Modal>
  );
}

describe("stepping back", () => {
  it("Escape asks onBack first and closes only once it answers false", () => {
    const onClose = vi.fn();
    let inner = true;
    render(<Plain onClose={onClose} onBack={() => inner && !(inner = false)} />);
    const button = screen.getByText("left");
    key(button, "Escape");
    expect(onClose).not.toHaveBeenCalled();
    key(button, "Escape");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("a held Back key does nothing", () => {
    const onClose = vi.fn();
    render(<Plain onClose={onClose} />);
    key(screen.getByText("left"), "Escape", { repeat: true });
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<ModalProps>, string, boolean]>([
    ["a plain dialog, leftmost control", {}, "left", true],
    ["a plain dialog, second control", {}, "right", false],
    ["media navigation in rows", { mediaNavigation: true, rows: true }, "left", false],
    ["media navigation", { mediaNavigation: true }, "left", false],
  ])("Left in %s closes: %s", (_, props, from, closes) => {
    const onClose = vi.fn();
    render(<Plain onClose={onClose} {...props} />);
    const start = screen.getByText(from);
    start.focus();
    const event = key(start, "ArrowLeft");
    expect(event.defaultPrevented).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(closes ? 1 : 0);
  });

  it("Left keeps a dialog open while it holds typed text, or while the dialog itself has focus", () => {
    const onClose = vi.fn();
    render(<Plain onClose={onClose} />);
    const field = screen.getByLabelText<HTMLInputElement>("field");
    fireEvent.change(field, { target: { value: "Ann" } });
    const left = screen.getByText("left");
    left.focus();
    key(left, "ArrowLeft");
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.change(field, { target: { value: "" } });
    dialog().tabIndex = -1;
    dialog().focus();
    key(dialog(), "ArrowLeft");
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(left);
    key(left, "Escape");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("Backspace in a field deletes; Escape in the same field closes", () => {
    const onClose = vi.fn();
    render(<Plain onClose={onClose} />);
    const field = screen.getByLabelText("field");
    expect(key(field, "Backspace").defaultPrevented).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
    key(field, "Escape");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("the platform's cancel steps back without closing the element itself", () => {
    const onClose = vi.fn();
    render(<Plain onClose={onClose} onBack={() => true} />);
    const cancel = new Event("cancel", { cancelable: true });
    act(() => void dialog().dispatchEvent(cancel));
    expect(cancel.defaultPrevented).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe("keys", () => {
  it("keep to the dialog, except F11", () => {
    const seen: string[] = [];
    const listener = (event: KeyboardEvent) => seen.push(event.key);
    document.addEventListener("keydown", listener);
    render(<Plain />);
    const button = screen.getByText("right");
    for (const name of ["ArrowUp", "Enter", "a", "F11", "MediaPlayPause"]) key(button, name);
    document.removeEventListener("keydown", listener);
    expect(seen).toEqual(["F11"]);
  });

  it("OK clicks the button it is on, once", () => {
    const clicked = vi.fn();
    render(
      <Modal open bare label="x" onClose={() => {}}>
        <button onClick={clicked}>
          <span>go</span>
        </button>
      </Modal>,
    );
    key(screen.getByText("go"), "OK");
    key(screen.getByText("go"), "OK", { repeat: true });
    expect(clicked).toHaveBeenCalledTimes(1);
  });
});

describe("form controls", () => {
  it("OK and Enter toggle a checkbox without submitting its form; arrows move away", () => {
    const submitted = vi.fn((event: Event) => event.preventDefault());
    render(
      <Modal open bare label="x" onClose={() => {}}>
        <form onSubmit={(event) => submitted(event.nativeEvent)}>
          <input aria-label="name" data-rect="0,0,100,40" />
          <input type="checkbox" aria-label="kids" data-rect="0,60,20,20" />
          <button type="submit" data-rect="0,100,100,40">
            save
          </button>
        </form>
      </Modal>,
    );
    const box = screen.getByLabelText<HTMLInputElement>("kids");
    box.focus();
    expect(key(box, "Enter").defaultPrevented).toBe(true);
    expect(box.checked).toBe(true);
    key(box, "OK");
    key(box, "OK", { repeat: true });
    expect(box.checked).toBe(false);
    expect(submitted).not.toHaveBeenCalled();
    key(box, "ArrowDown");
    expect(document.activeElement).toBe(screen.getByText("save"));
    key(screen.getByText("save"), "ArrowUp");
    key(box, "ArrowUp");
    expect(document.activeElement).toBe(screen.getByLabelText("name"));
  });
});

describe("focus", () => {
  function Opener({ removeOpener = false }: { removeOpener?: boolean }) {
    const [first, setFirst] = useState(false);
    const [second, setSecond] = useState(false);
    return (
      <div data-tv-region="content">
        <button data-testid="content-first">content</button>
        {removeOpener && first ? null : <button onClick={() => setFirst(true)}>open</button>}
        <Modal open={first} onClose={() => setFirst(false)} title="First">
          <button onClick={() => setSecond(true)}>nested</button>
        </Modal>
        <Modal
          open={second}
          onClose={() => setSecond(false)}
          title="Second"
          initialFocus="[data-start]"
        >
          <button>other</button>
          <button data-start="">start</button>
        </Modal>
      </div>
    );
  }

  it("a nested dialog takes its initial focus and hands focus back to the first", () => {
    render(<Opener />);
    const open = screen.getByText("open");
    open.focus();
    fireEvent.click(open);
    const nested = screen.getByText("nested");
    nested.focus();
    fireEvent.click(nested);
    frame();
    expect(document.activeElement).toBe(screen.getByText("start"));
    expect(openDialogs).toHaveLength(2);
    key(screen.getByText("start"), "Escape");
    expect(document.activeElement).toBe(nested);
    key(nested, "Escape");
    expect(document.activeElement).toBe(open);
    expect(openDialogs).toHaveLength(0);
  });

  it("takes its initial focus in the frame it first shows in", () => {
    render(<Opener />);
    const open = screen.getByText("open");
    open.focus();
    fireEvent.click(open);
    fireEvent.click(screen.getByText("nested"));
    expect(document.activeElement).toBe(screen.getByText("start"));
  });

  it("gives focus to the content region when the opener went away", () => {
    render(<Opener removeOpener />);
    const open = screen.getByText("open");
    open.focus();
    fireEvent.click(open);
    key(screen.getByText("nested"), "Escape");
    frame();
    expect(document.activeElement).toBe(screen.getByTestId("content-first"));
  });

  it("when the opener inside the dialog below went away, focus goes into that dialog", () => {
    function Stacked() {
      const [second, setSecond] = useState(false);
      const [added, setAdded] = useState(false);
      const add = () => {
        setAdded(true);
        setSecond(true);
      };
      return (
        <div data-tv-region="content">
          <button data-testid="behind">behind</button>
          <Modal open title="Guide" onClose={() => {}}>
            {added ? <p>added</p> : <button onClick={add}>add</button>}
            <button>next</button>
          </Modal>
          <Modal open={second} onClose={() => setSecond(false)} title="Accounts">
            <button>account</button>
          </Modal>
        </div>
      );
    }
    render(<Stacked />);
    const add = screen.getByText("add");
    add.focus();
    fireEvent.click(add);
    screen.getByText("account").focus();
    key(screen.getByText("account"), "Escape");
    frame();
    expect(document.activeElement).toBe(screen.getByText("next"));
  });

  it("names itself by its heading, or by its label when bare", () => {
    render(
      <>
        <Modal open title="Heading" description="More" onClose={() => {}} />
        <Modal open bare title="Unused" label="Label" onClose={() => {}} />
      </>,
    );
    const [headed, bare] = Array.from(document.querySelectorAll("dialog"));
    expect(document.getElementById(headed.getAttribute("aria-labelledby")!)?.textContent).toBe(
      "Heading",
    );
    expect(document.getElementById(headed.getAttribute("aria-describedby")!)?.textContent).toBe(
      "More",
    );
    expect(bare.getAttribute("aria-label")).toBe("Label");
    expect(bare.querySelector("button")).toBeNull();
  });
});

describe("a full-screen page", () => {
  // The platform's dialog methods; closing drops the focus inside, as WebKit's does.
  const proto = HTMLDialogElement.prototype as Partial<HTMLDialogElement>;
  let modal: Set<HTMLDialogElement>;
  let modalCalls: number;
  beforeEach(() => {
    modal = new Set();
    modalCalls = 0;
    proto.show = function (this: HTMLDialogElement) {
      this.setAttribute("open", "");
    };
    proto.showModal = function (this: HTMLDialogElement) {
      modalCalls++;
      this.setAttribute("open", "");
      modal.add(this);
    };
    proto.close = function (this: HTMLDialogElement) {
      if (this.contains(document.activeElement)) (document.activeElement as HTMLElement).blur();
      this.removeAttribute("open");
      modal.delete(this);
    };
  });
  afterEach(() => {
    delete proto.show;
    delete proto.showModal;
    delete proto.close;
  });

  const drawn = () => {
    frame();
    act(() => void vi.advanceTimersByTime(1));
  };

  function Page() {
    return (
      <Modal open page bare label="Page" onClose={() => {}} initialFocus="[data-first]">
        <button data-first="">watch</button>
        <button>favourite</button>
      </Modal>
    );
  }

  it("shows with its first control focused before it turns modal, then keeps the focus", () => {
    render(<Page />);
    expect(dialog().open).toBe(true);
    expect(modal.has(dialog())).toBe(false);
    expect(document.activeElement).toBe(screen.getByText("watch"));
    // A key before the frame was drawn moved on: that focus stays.
    screen.getByText("favourite").focus();
    drawn();
    expect(modal.has(dialog())).toBe(true);
    expect(document.activeElement).toBe(screen.getByText("favourite"));
  });

  it("never turns modal when it closes before its first frame is drawn", () => {
    const { unmount } = render(<Page />);
    unmount();
    drawn();
    expect(modalCalls).toBe(0);
  });

  it("turns modal only once no dialog opened over it before its frame was drawn", () => {
    function PageAndPlayer({ playing }: { playing: boolean }) {
      return (
        <>
          <Page />
          <Modal open={playing} label="Player" onClose={() => {}}>
            <button>pause</button>
          </Modal>
        </>
      );
    }
    const { rerender } = render(<PageAndPlayer playing={false} />);
    rerender(<PageAndPlayer playing />);
    const [page, player] = document.querySelectorAll("dialog");
    drawn();
    // Made modal now, the page would cover the player that opened over it.
    expect(modal.has(page)).toBe(false);
    expect(modal.has(player)).toBe(true);
    rerender(<PageAndPlayer playing={false} />);
    expect(modal.has(page)).toBe(true);
  });

  it("other dialogs turn modal at once", () => {
    render(<Plain />);
    expect(modal.has(dialog())).toBe(true);
  });
});
