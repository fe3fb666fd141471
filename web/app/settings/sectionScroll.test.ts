import { describe, expect, it } from "vitest";
import { sectionScrollDelta, type Box } from "./sectionScroll";

const box = (top: number, height: number): Box => ({ top, height, bottom: top + height });
const pane = box(100, 600);

describe("sectionScrollDelta", () => {
  it.each([
    ["a fitting section already in view stays", box(200, 300), box(250, 40), 0],
    ["a fitting section above comes down to the margin", box(50, 300), box(60, 40), -74],
    ["a fitting section below comes up to the margin", box(500, 300), box(700, 40), 124],
    [
      "a tall section whose start holds the element shows its top",
      box(400, 1000),
      box(450, 40),
      276,
    ],
    ["a tall section's far element goes a third down", box(-900, 2000), box(800, 40), 500],
    ["a tall section's visible far element stays", box(-900, 2000), box(400, 40), 0],
  ])("%s", (_name, section, element, expected) => {
    expect(sectionScrollDelta(pane, section, element)).toBe(expected);
  });
});
