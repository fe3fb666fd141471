import { formatFigures, runSortFilterBench } from "./bench";

console.log(formatFigures(runSortFilterBench(Number(process.env.SORT_BENCH_COUNT ?? 150_000))));
