// @vitest-environment jsdom
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { useEffect } from "react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { LiveStream } from "../../catalog/types";

const lists = vi.hoisted(() => ({ mounts: 0, unmounts: 0 }));
vi.mock("../list/LiveChannelList", () => ({
  LiveChannelList: () => {
    useEffect(() => {
      lists.mounts++;
      return () => void lists.unmounts++;
    }, []);
    return null;
  },
}));

const { CatalogueContent } = await import("./CatalogueContent");
type Props = Parameters<typeof CatalogueContent>[0];

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en", source: "xtream" });
  lists.mounts = 0;
  lists.unmounts = 0;
});
afterEach(cleanup);

const props = (memoryKey: string, channels: LiveStream[]): Props => ({
  rule: "channels",
  kind: "live",
  replay: false,
  selection: memoryKey,
  memoryKey,
  label: memoryKey,
  loading: false,
  channels,
  posters: [],
  unfiltered: channels.length,
  poster: () => ({ title: "", image: undefined }) as never,
  onOpenItem: () => {},
  onUnlock: () => {},
  onProfiles: () => {},
});

it("another category gives the channel list new rows, not a new life that stops the preview", () => {
  const view = render(<CatalogueContent {...props("live:news", [{ stream_id: 1, name: "A" }])} />);
  view.rerender(<CatalogueContent {...props("live:sport", [{ stream_id: 2, name: "B" }])} />);
  expect(lists).toEqual({ mounts: 1, unmounts: 0 });
});
