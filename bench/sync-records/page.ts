// Runs the household records bench in a page and leaves its figures on the window.
import { formatSyncRecords, runSyncRecordsBench } from "./bench";

const target = window as unknown as { __syncRecordsBench?: string; __syncRecordsError?: string };
// Let the page settle before timing.
setTimeout(() => {
  runSyncRecordsBench().then(
    (figures) => (target.__syncRecordsBench = formatSyncRecords(figures)),
    (error) => (target.__syncRecordsError = String(error)),
  );
}, 100);
