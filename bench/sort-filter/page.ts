import { formatFigures, runSortFilterBench } from "./bench";

const count = Number(new URLSearchParams(location.search).get("count") ?? 150_000);
// Let the page settle before timing.
setTimeout(() => {
  (window as unknown as { __sortBench: string }).__sortBench = formatFigures(
    runSortFilterBench(count),
  );
}, 100);
