// @vitest-environment jsdom
import { afterEach, beforeEach, expect, it } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { resetAppStore } from "../state/testing/resetStore";
import { TV_SCALE_CHANGE_EVENT, useDisplayScale } from "./useDisplayScale";
import { appStore } from "../state/store";

function Root() {
  useDisplayScale();
  return null;
}

function resize(width: number, height: number) {
  Object.assign(window, { innerWidth: width, innerHeight: height });
  window.dispatchEvent(new Event("resize"));
}

let events = 0;
const count = () => events++;
beforeEach(() => {
  resetAppStore();
  events = 0;
  Object.assign(window, { innerWidth: 1920, innerHeight: 1080 });
  window.addEventListener(TV_SCALE_CHANGE_EVENT, count);
});
afterEach(() => {
  cleanup();
  window.removeEventListener(TV_SCALE_CHANGE_EVENT, count);
  document.documentElement.style.fontSize = "";
});

const rootSize = () => document.documentElement.style.fontSize;

it("sizes the root from the window and the density, announcing each change", () => {
  render(<Root />);
  expect(rootSize()).toBe("24px");
  act(() => appStore.setState({ displayDensity: "xlarge" }));
  expect(parseFloat(rootSize())).toBeCloseTo(31.2, 6);
  act(() => resize(1280, 720));
  expect(parseFloat(rootSize())).toBeCloseTo(20.8, 6);
  expect(events).toBe(3);
});

it("stops following the window once unmounted", () => {
  const { unmount } = render(<Root />);
  unmount();
  resize(3840, 2160);
  expect(rootSize()).toBe("24px");
});
