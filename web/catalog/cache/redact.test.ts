import { describe, expect, it } from "vitest";
import { credentialPatterns, redactCopy, redactCredentials } from "./redact";

const owner = (username: string, password: string) => ({ username, password });

describe("credentialPatterns", () => {
  it.each([
    ["user", "secret", ["secret", "/user/", "username=user"]],
    ["user", "ab", ["/user/", "username=user"]],
    ["", "secret", ["secret"]],
    ["", "", []],
    [
      "jo hn",
      "p w+d",
      [
        "p w+d",
        "p%20w%2Bd",
        "p+w%2Bd",
        "/jo hn/",
        "username=jo hn",
        "/jo%20hn/",
        "username=jo%20hn",
        "username=jo+hn",
      ],
    ],
    ["u", "it's", ["it's", "it%27s", "/u/", "username=u"]],
  ])("user %j, password %j", (username, password, expected) => {
    expect([...credentialPatterns(owner(username, password))].sort()).toEqual([...expected].sort());
  });
});

describe("redactCredentials", () => {
  const sub = owner("john", "s3cret");

  it.each([
    [
      "a stream address drops from its item",
      { name: "TF1", url: "http://h/live/john/s3cret/1.ts" },
      { name: "TF1" },
    ],
    ["a list gets shorter", ["a", "http://h/?username=john&password=x", "b"], ["a", "b"]],
    [
      "numbers, booleans and null stay",
      { n: 1, b: false, z: null, s: "ok" },
      { n: 1, b: false, z: null, s: "ok" },
    ],
    [
      "nested records are rebuilt",
      { items: [{ icon: "http://h/i.png?username=john" }, { icon: "x" }] },
      { items: [{}, { icon: "x" }] },
    ],
    ["the encoded password goes", { a: "pw=s3cret" }, {}],
    ["a revealing text at the top gives nothing", "s3cret", undefined],
    ["a user name alone in a text stays", { title: "john" }, { title: "john" }],
  ])("%s", (_, value, expected) => {
    expect(redactCredentials(value, sub)).toEqual(expected);
  });

  it("looks for a password written with + for spaces", () => {
    const spaced = owner("me", "my pass");
    expect(
      redactCredentials(
        ["http://h/get.php?username=me&password=my+pass", "http://h/my%20pass/1"],
        spaced,
      ),
    ).toEqual([]);
  });

  it("leaves passwords of two characters alone, removes a three-character one wherever it stands", () => {
    expect(redactCredentials({ name: "ab channel" }, owner("", "ab"))).toEqual({
      name: "ab channel",
    });
    expect(redactCredentials([{ name: "Canal abc" }, { name: "Other" }], owner("", "abc"))).toEqual(
      [{}, { name: "Other" }],
    );
  });

  it("works on a copy and keeps a __proto__ key as data", () => {
    const value = JSON.parse('{"__proto__":{"a":1},"list":[1,2]}');
    const copy = redactCredentials(value, sub) as Record<string, unknown>;
    expect(copy).not.toBe(value);
    expect(copy.list).not.toBe(value.list);
    expect(Object.keys(copy)).toEqual(["__proto__", "list"]);
    expect(Object.getPrototypeOf(copy)).toBe(Object.prototype);
  });

  it("marks a copy that lost texts, even ones that were no credential", () => {
    // A user name like "live" also stands in channel titles: those titles go, and the mark
    // tells the loader that the copy is not the provider's data.
    const live = owner("live", "xyz1");
    expect(redactCopy({ items: [{ name: "Radio /live/ FM" }, { name: "News" }] }, live)).toEqual({
      value: { items: [{}, { name: "News" }] },
      removed: true,
    });
    expect(redactCopy({ items: [{ name: "News" }] }, live)).toEqual({
      value: { items: [{ name: "News" }] },
      removed: false,
    });
  });
});
