import { describe, expect, it } from "vitest";
import { cn } from "./cn";
import { buttonVariants } from "./Button";
import { badgeVariants } from "./Badge";

describe("cn", () => {
  it.each<[unknown[], string]>([
    [["a", "b"], "a b"],
    [["a", null, undefined, false, "", 0, "b"], "a b"],
    [[["a", ["b"]], { c: true, d: false }], "a b c"],
    [["px-2 py-1", "px-4"], "py-1 px-4"], // the later utility wins
    [["bg-ink/[0.12] text-ink", "bg-surface-3"], "text-ink bg-surface-3"], // theme colours conflict too
    [["text-ink-soft text-base", "text-ink"], "text-base text-ink"], // size and colour are different groups
    [["h-11 w-full", "h-screen w-screen"], "h-screen w-screen"],
    [["g-fill g-choice", "g-danger"], "g-fill g-choice g-danger"], // our own classes are kept
    [["rounded-md", "rounded-lg"], "rounded-lg"],
  ])("%j -> %s", (input, expected) => {
    expect(cn(...(input as Parameters<typeof cn>))).toBe(expected);
  });
});

describe("variants", () => {
  it("a sized variant keeps the base list and replaces the default size", () => {
    const classes = buttonVariants({ variant: "destructive", size: "icon" }).split(" ");
    expect(classes).toEqual(
      expect.arrayContaining(["g-fill", "g-choice", "g-danger", "h-11", "w-11"]),
    );
    expect(classes).not.toContain("px-5");
  });

  it("the caller's classes win over the variant's", () => {
    expect(cn(buttonVariants(), "h-9 px-2")).not.toMatch(/\bh-11\b|\bpx-5\b/);
    expect(cn(badgeVariants({ variant: "secondary" }), "text-ink-soft")).not.toMatch(
      /\btext-ink\b(?!-)/,
    );
  });
});
