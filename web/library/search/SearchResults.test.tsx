// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel } from "../../catalog/testing/records";
import type { SearchResult } from "./runSearch";
import { SearchResults } from "./SearchResults";

const NOW = 1_800_000_000;
const news = channel(4, "1", { name: "Info 24" });

const result = {
  query: "info",
  live: { count: 1, items: [news] },
  movies: { count: 0, items: [] },
  series: { count: 0, items: [] },
  state: { indexes: {}, matches: {} },
} as unknown as SearchResult;

const noop = () => {};

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en", liveStreams: [news] });
});
afterEach(cleanup);

describe("channel results", () => {
  it("show the programme on air as soon as the channel's guide arrives", () => {
    render(
      <SearchResults
        locale="en"
        result={result}
        searched="info"
        filter="all"
        replays={[]}
        busy={{ live: false, movies: false, series: false }}
        recent={[]}
        history={null}
        now={NOW}
        onChannel={noop}
        onMovie={noop}
        onSeries={noop}
        onReplay={noop}
        onRecent={noop}
        onClearRecent={noop}
      />,
    );
    expect(screen.queryByText("The Morning Show")).toBeNull();
    const programme = {
      id: "1",
      title: "The Morning Show",
      description: "",
      start_timestamp: NOW - 600,
      stop_timestamp: NOW + 1200,
    };
    act(() => appStore.getState().setEpgData("4", { channel_id: "4", events: [programme] }));
    expect(screen.getByText("The Morning Show")).toBeTruthy();
  });
});
