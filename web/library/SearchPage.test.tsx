// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { SearchPage } from "./SearchPage";

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
});
afterEach(cleanup);

describe("the search page", () => {
  it("shows the clock in its heading, as the other pages do", () => {
    render(<SearchPage />);
    const heading = screen.getByRole("heading", { level: 1 }).parentElement;
    expect(heading?.textContent).toMatch(/\d{1,2}:\d{2}/);
  });
});
