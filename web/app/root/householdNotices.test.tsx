// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { emptyViewerData } from "../../catalog/records/viewerData";
import { HouseholdViewerNotice } from "./householdNotices";
import { viewer } from "../../household/testing/viewer";

const four = ["a", "b", "c", "d"].map((id, i) => viewer(id, { name: `Viewer ${id}`, at: 10 + i }));

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
});
afterEach(cleanup);

describe("HouseholdViewerNotice", () => {
  it.each([
    ["with data here", { ...emptyViewerData(), favorites: [3] }, true],
    ["without data here", emptyViewerData(), false],
  ])("a viewer pushed out by the limit %s: told %s", (_name, data, told) => {
    appStore.setState({ viewers: [viewer("main"), ...four], viewerData: { a: data } });
    render(<HouseholdViewerNotice />);
    act(() =>
      appStore.setState({ viewers: [viewer("main"), ...four.slice(1), viewer("y", { at: 99 })] }),
    );
    const notice = screen.queryByText(/“Viewer a” was removed from this device/);
    expect(!!notice).toBe(told);
  });

  it("says nothing when erasing the data empties the list", () => {
    appStore.setState({
      viewers: [viewer("main"), ...four],
      viewerData: { a: { ...emptyViewerData(), favorites: [3] } },
    });
    render(<HouseholdViewerNotice />);
    act(() => appStore.getState().clearData());
    expect(document.querySelector("[data-viewer-left-notice]")).toBeNull();
  });
});
