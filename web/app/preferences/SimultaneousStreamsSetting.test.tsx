// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "../state/store";
import * as a from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { AccountInfo, Subscription } from "../../catalog/types";
import { SimultaneousStreamsSetting } from "./SimultaneousStreamsSetting";

const home: Subscription = {
  id: "s1",
  name: "Home",
  baseUrl: "http://127.0.0.1:1",
  username: "u",
  password: "p",
  createdAt: 1,
};
const info = (max: unknown) => ({ max_connections: max }) as AccountInfo;

beforeEach(() => {
  resetAppStore();
  a.setLocale("en");
  a.addProfile(home);
});
afterEach(cleanup);

const pressed = () =>
  Array.from(document.querySelectorAll('[aria-pressed="true"]'), (b) => b.textContent);

describe("SimultaneousStreamsSetting", () => {
  it("is not shown without an active Xtream subscription", () => {
    render(<SimultaneousStreamsSetting />);
    expect(document.querySelector("[data-setting=simultaneous]")).toBeNull();
  });

  it("shows the count the account allows until the household chooses one", () => {
    a.setActiveProfile("s1");
    a.setAccountInfo(info("5"));
    render(<SimultaneousStreamsSetting />);
    const group = screen.getByRole("group", { name: "Playbacks at the same time" });
    expect(group.querySelectorAll("button")).toHaveLength(3);
    expect(pressed()).toEqual(["3"]);
    expect(document.body.textContent).toContain("“Home” subscription");
    fireEvent.click(screen.getByRole("button", { name: "2" }));
    expect(appStore.getState().profiles[0].simultaneous?.count).toBe(2);
    expect(pressed()).toEqual(["2"]);
  });

  it("shows 1 without account information", () => {
    a.setActiveProfile("s1");
    render(<SimultaneousStreamsSetting />);
    expect(pressed()).toEqual(["1"]);
  });
});
