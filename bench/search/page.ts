// Runs the search bench in a page and leaves its figures on the window.
import { runBothSizes } from "./bench";

const target = window as unknown as {
  __searchBench?: string;
  __searchError?: string;
};
setTimeout(() => {
  runBothSizes().then(
    (text) => (target.__searchBench = text),
    (error) => (target.__searchError = String(error)),
  );
}, 100);
