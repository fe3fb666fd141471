// Runs the home bench in a page and leaves its figures on the window.
import { runBench } from "./bench";

const target = window as unknown as {
  __homeBench?: string;
  __homeError?: string;
};
setTimeout(() => {
  try {
    target.__homeBench = runBench();
  } catch (error) {
    target.__homeError = String(error);
  }
}, 100);
