import { runCatalogIntelBench } from "./bench";

const target = window as unknown as {
  __catalogIntelBench?: unknown;
  __catalogIntelError?: string;
};

// A zero-delay timer, as the catalogue page itself pauses between slices.
const yieldTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

// Let the page settle before timing.
setTimeout(() => {
  runCatalogIntelBench(yieldTurn).then(
    (result) => (target.__catalogIntelBench = result),
    (error: unknown) => (target.__catalogIntelError = String(error)),
  );
}, 100);
