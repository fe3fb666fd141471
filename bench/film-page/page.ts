// Runs the film page bench in a page and leaves its figures on the window.
// The screens read the central store, which the program assembles at its start.
import "../../web/app/state/store";
import { runFilmBench } from "../../web/library/film/testing/filmBench";

const target = window as unknown as {
  __filmBench?: string;
  __filmError?: string;
};
setTimeout(() => {
  runFilmBench().then(
    (text) => (target.__filmBench = text),
    (error) => (target.__filmError = String(error?.stack ?? error)),
  );
}, 100);
