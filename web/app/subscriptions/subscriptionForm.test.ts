import { describe, expect, it } from "vitest";
import type { SubscriptionForm } from "../../catalog/subscriptionsForm";
import {
  emptyForm,
  expiryDate,
  failureMessage,
  isFormComplete,
  withAddress,
} from "./subscriptionForm";
import { ACCOUNT_REFUSED, AccountRefusedError } from "../../catalog/xtream/errors";

const filled: SubscriptionForm = {
  name: "Home",
  baseUrl: "http://tv.example:8080",
  username: "anna",
  password: "pw",
};
const LINK = "http://tv.example:8080/get.php?username=anna&password=s%26cret&type=m3u";

describe("a complete form", () => {
  it.each<[string, Partial<SubscriptionForm>, boolean]>([
    ["all four filled", {}, true],
    ["empty password", { password: "" }, false],
    ["password of spaces only", { password: "  " }, true],
    ["blank name", { name: "  " }, false],
    ["blank address", { baseUrl: " " }, false],
    ["blank user name", { username: "\t" }, false],
  ])("%s", (_, patch, complete) => {
    expect(isFormComplete({ ...filled, ...patch })).toBe(complete);
  });
});

describe("the server address field", () => {
  it("a pasted link fills address, user, password and the host as name", () => {
    expect(withAddress(emptyForm, LINK, "")).toEqual({
      name: "tv.example",
      baseUrl: "http://tv.example:8080",
      username: "anna",
      password: "s&cret",
    });
  });

  it("a pasted link keeps a name already typed", () => {
    const form = { ...emptyForm, name: "Living room" };
    expect(withAddress(form, LINK, "").name).toBe("Living room");
  });

  it("typing the link one character at a time reads it only when the field is left", () => {
    const typed = withAddress(emptyForm, LINK, LINK.slice(0, -1));
    expect(typed).toEqual({ ...emptyForm, baseUrl: LINK });
    expect(withAddress(typed, typed.baseUrl)).toMatchObject({
      username: "anna",
      password: "s&cret",
    });
  });

  it("a plain address is taken as it is, and leaving it changes nothing", () => {
    const form = withAddress(emptyForm, "tv.example:8080", "");
    expect(form).toEqual({ ...emptyForm, baseUrl: "tv.example:8080" });
    expect(withAddress(form, form.baseUrl)).toBe(form);
  });
});

describe("the expiry in the success message", () => {
  const seconds = Date.UTC(2031, 4, 20, 12) / 1000;
  it.each<[string, unknown, string]>([
    ["seconds as a number", seconds, new Date(seconds * 1000).toLocaleDateString("en")],
    ["seconds as text", String(seconds), new Date(seconds * 1000).toLocaleDateString("en")],
    ["no expiry", null, "?"],
    ["empty text", "", "?"],
    ["zero", 0, "?"],
    ["not a number", "never", "?"],
    ["beyond the date range", 1e20, "?"],
  ])("%s", (_, exp, text) => {
    expect(expiryDate({ exp_date: exp }, "en")).toBe(text);
  });

  it("follows the interface language", () => {
    expect(expiryDate({ exp_date: seconds }, "de")).toBe("20.5.2031");
  });
});

describe("the failure message", () => {
  it.each<[string, unknown, string]>([
    [
      "the error's own sentence",
      new Error("Compte refusé, expiré ou inactif."),
      "Compte refusé, expiré ou inactif.",
    ],
    ["a refusal without a server message", new AccountRefusedError(), ACCOUNT_REFUSED],
    [
      "a refusal with the server's message after the sentence",
      new AccountRefusedError("Subscription expired"),
      `${ACCOUNT_REFUSED} Subscription expired`,
    ],
    ["an error without text", new Error(""), "Test"],
    ["a thrown text", "boom", "Test"],
  ])("%s", (_, error, message) => {
    expect(failureMessage(error, "Test")).toBe(message);
  });
});
