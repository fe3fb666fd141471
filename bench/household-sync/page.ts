// Runs the household sync bench in a page against the service named in the address.
import { formatHouseholdSync, runHouseholdSyncBench } from "./bench";

const target = window as unknown as {
  __householdSyncBench?: string;
  __householdSyncError?: string;
};
const base = new URLSearchParams(location.search).get("service") ?? "";
setTimeout(() => {
  runHouseholdSyncBench(base).then(
    (figures) => (target.__householdSyncBench = formatHouseholdSync(figures)),
    (error) => (target.__householdSyncError = String(error)),
  );
}, 100);
