// The application version, asked once of the program; none outside it or when it fails.
import { useEffect, useState } from "react";
import { appVersion } from "../../foundation/native/appInfo";
import { isInsideShell } from "../../foundation/native/environment";

export function useAppVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!isInsideShell()) return;
    let live = true;
    appVersion().then(
      (text) => {
        if (live && text) setVersion(text);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return version;
}
