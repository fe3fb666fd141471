// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { viewer } from "./testing/viewer";
import type { Viewer } from "./types";
import { ViewerAvatar, type ViewerAvatarSize } from "./ViewerAvatar";
import { appStore } from "./state/store";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

beforeEach(() => {
  resetAppStore();
  a.setLocale("en");
});
afterEach(cleanup);

function badge(v: Viewer, size: ViewerAvatarSize = "md", badge = true) {
  const { container } = render(<ViewerAvatar viewer={v} size={size} badge={badge} />);
  const root = container.firstElementChild as HTMLElement;
  return {
    src: root.querySelector("img")?.getAttribute("src") ?? null,
    text: root.textContent,
    hidden: root.getAttribute("aria-hidden"),
  };
}

describe("ViewerAvatar", () => {
  it.each([
    ["an automatic picture", viewer("main", { name: "" }), "/avatars/aviatrice.svg", ""],
    ["its own picture", viewer("n-a", { avatar: "robot" }), "/avatars/robot.svg", ""],
    [
      "the letter, the name's initial",
      viewer("n-a", { name: "émile", avatar: "letter" }),
      null,
      "É",
    ],
    [
      "the letter of main without a name",
      viewer("main", { name: "", avatar: "letter" }),
      null,
      "M",
    ],
    [
      "never a record's own text as an address",
      viewer("n-a", { avatar: "javascript:alert(1)" }),
      expect.stringMatching(/^\/avatars\/[a-z]+\.svg$/),
      "",
    ],
  ])("shows %s", (_, v, src, text) => {
    const shown = badge(v);
    expect(shown.src).toEqual(src);
    expect(shown.text).toBe(text);
    expect(shown.hidden).toBe("true");
  });

  it.each([
    ["md", true, "Kids"],
    ["tile", true, "Kids"],
    ["sm", true, ""],
    ["lg", false, ""],
  ] as const)("a kids viewer at %s with badge %s is tagged %j", (size, tagged, text) => {
    expect(badge(viewer("n-k", { kids: true }), size, tagged).text).toBe(text);
  });
});
