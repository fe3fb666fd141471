// Runs the home bench in a page and leaves its figures on the window.
import { runBench } from "./bench";

const target = window as unknown as {
  __homeBench?: string;
  __homeError?: string;
};
setTimeout(() => {
  runBench().then(
    (text) => (target.__homeBench = text),
    (error) => (target.__homeError = String(error)),
  );
}, 100);
