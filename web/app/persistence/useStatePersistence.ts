// Mounted once at the root: the splash shows until the saved state has been read back.
import { useEffect, useState } from "react";
import { isInsideShell } from "../../foundation/native/environment";
import { hydrate, startPersistence } from "./savedState";

interface PersistenceStatus {
  hydrated: boolean;
  storageError: boolean;
}

export function useStatePersistence(): PersistenceStatus {
  const [status, setStatus] = useState<PersistenceStatus>({ hydrated: false, storageError: false });

  useEffect(() => {
    // Outside the program nothing is read or written; the run uses the defaults.
    if (!isInsideShell()) {
      setStatus({ hydrated: true, storageError: false });
      return;
    }
    let mounted = true;
    let stop: (() => void) | undefined;
    hydrate(() => mounted).then(
      (hydration) => {
        if (!hydration || !mounted) return;
        // Saving goes on even after a failed read: the banner stays until a write succeeds.
        stop = startPersistence(hydration, (failed) => {
          if (mounted)
            setStatus((s) => (s.storageError === failed ? s : { ...s, storageError: failed }));
        });
        setStatus({ hydrated: true, storageError: hydration.storageError });
      },
      () => {
        if (mounted) setStatus({ hydrated: true, storageError: true });
      },
    );
    return () => {
      mounted = false;
      stop?.();
    };
  }, []);

  return status;
}
