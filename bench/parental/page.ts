// Runs the parental bench in a page and leaves its figures on the window.
import { formatParental, runParentalBench } from "./bench";

const target = window as unknown as {
  __parentalBench?: string;
  __parentalError?: string;
};
// Let the page settle before timing.
setTimeout(() => {
  try {
    target.__parentalBench = formatParental(runParentalBench());
  } catch (error) {
    target.__parentalError = String(error);
  }
}, 100);
