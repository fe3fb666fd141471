// Runs the versions bench in a page and leaves its figures on the window.
import { formatVersions, runVersionsBench } from "./bench";

const target = window as unknown as {
  __versionsBench?: string;
  __versionsError?: string;
};
setTimeout(() => {
  runVersionsBench().then(
    (figures) => (target.__versionsBench = formatVersions(figures)),
    (error) => (target.__versionsError = String(error)),
  );
}, 100);
