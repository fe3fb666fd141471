// Runs the actor and series bench in a page and leaves its figures on the window.
import { runBench } from "./bench";

const target = window as unknown as {
  __actorBench?: string;
  __actorError?: string;
};
setTimeout(() => {
  runBench().then(
    (text) => (target.__actorBench = text),
    (error) => (target.__actorError = String(error)),
  );
}, 100);
