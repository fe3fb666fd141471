// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";

interface Device {
  coarse: boolean;
  width: number;
  height: number;
}

// Evaluates the small media query grammar the device classes use, against a device.
function evaluate(query: string, device: Device): boolean {
  return query.split(",").some((alternative) =>
    alternative
      .trim()
      .split(/\s+and\s+/)
      .every((feature) => {
        const [name, value] = feature
          .replace(/[()]/g, "")
          .split(":")
          .map((part) => part.trim());
        if (name === "pointer") return (value === "coarse") === device.coarse;
        if (name === "max-width") return device.width <= parseFloat(value);
        if (name === "max-height") return device.height <= parseFloat(value);
        if (name === "orientation") return (value === "landscape") === device.width > device.height;
        throw new Error(`unknown feature ${name}`);
      }),
  );
}

function fakeScreen(initial: Device) {
  let device = initial;
  const lists: { query: string; list: MediaQueryList; listeners: Set<() => void> }[] = [];
  window.matchMedia = (query: string) => {
    const listeners = new Set<() => void>();
    const list = {
      get matches() {
        return evaluate(query, device);
      },
      media: query,
      addEventListener: (_: string, listener: () => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    } as unknown as MediaQueryList;
    lists.push({ query, list, listeners });
    return list;
  };
  return {
    change(next: Device) {
      device = next;
      for (const { listeners } of lists) for (const listener of [...listeners]) listener();
    },
  };
}

async function load(device: Device) {
  vi.resetModules();
  const screen = fakeScreen(device);
  const module = await import("./deviceClasses");
  return { screen, module };
}

const rootClasses = () =>
  ["phone", "touch", "phone-landscape"].filter((name) =>
    document.documentElement.classList.contains(name),
  );

afterEach(() => {
  cleanup();
  document.documentElement.className = "";
});

describe("device classes", () => {
  it.each<[string, Device, string[]]>([
    ["a desktop with a mouse", { coarse: false, width: 1400, height: 900 }, []],
    ["a tablet", { coarse: true, width: 1280, height: 800 }, ["touch"]],
    ["a phone held upright", { coarse: true, width: 400, height: 850 }, ["phone", "touch"]],
    [
      "a phone in landscape",
      { coarse: true, width: 850, height: 400 },
      ["phone", "touch", "phone-landscape"],
    ],
    ["a small window with a mouse", { coarse: false, width: 600, height: 400 }, []],
    ["a touch screen 900 px wide", { coarse: true, width: 900, height: 600 }, ["touch"]],
  ])("%s: %j", async (_, device, expected) => {
    const { module } = await load(device);
    expect(rootClasses()).toEqual(expected);
    expect([module.isPhone(), module.isTouch(), module.isPhoneLandscape()]).toEqual([
      expected.includes("phone"),
      expected.includes("touch"),
      expected.includes("phone-landscape"),
    ]);
  });

  it("follows a change of the queries, until switched off for good", async () => {
    const { screen, module } = await load({ coarse: true, width: 400, height: 850 });
    screen.change({ coarse: true, width: 850, height: 400 });
    expect(rootClasses()).toEqual(["phone", "touch", "phone-landscape"]);
    module.disableDeviceClasses();
    expect(rootClasses()).toEqual([]);
    screen.change({ coarse: true, width: 400, height: 850 });
    expect(rootClasses()).toEqual([]);
    expect(module.isPhone()).toBe(false);
  });

  it("re-renders the hooks on a query change and when switched off", async () => {
    const { screen, module } = await load({ coarse: false, width: 1400, height: 900 });
    const seen: boolean[][] = [];
    function Probe() {
      seen.push([module.useIsPhone(), module.useIsTouch(), module.useIsPhoneLandscape()]);
      return null;
    }
    render(<Probe />);
    act(() => screen.change({ coarse: true, width: 850, height: 400 }));
    act(() => module.disableDeviceClasses());
    expect(seen[0]).toEqual([false, false, false]);
    expect(seen).toContainEqual([true, true, true]);
    expect(seen[seen.length - 1]).toEqual([false, false, false]);
  });

  it("without media queries no class applies", async () => {
    vi.resetModules();
    // @ts-expect-error: a platform without media queries
    delete window.matchMedia;
    const module = await import("./deviceClasses");
    expect(module.phoneQuery).toBeNull();
    expect([module.isPhone(), module.isTouch(), module.isPhoneLandscape()]).toEqual([
      false,
      false,
      false,
    ]);
    expect(rootClasses()).toEqual([]);
  });
});

describe("compact density", () => {
  it("is not offered on a phone", async () => {
    await load({ coarse: true, width: 400, height: 850 });
    const { compactDensityAllowed } = await import("./displayScale");
    expect(compactDensityAllowed()).toBe(false);
  });

  it("is offered on a desktop", async () => {
    await load({ coarse: false, width: 1400, height: 900 });
    const { compactDensityAllowed } = await import("./displayScale");
    expect(compactDensityAllowed()).toBe(true);
  });
});
