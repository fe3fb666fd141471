// One section of the settings pane: heading, help text, then its controls.
import { useId, type ReactNode } from "react";

interface SettingsSectionProps {
  name: string;
  title: ReactNode;
  help?: ReactNode;
  children: (headingId: string) => ReactNode;
}

export function SettingsSection({ name, title, help, children }: SettingsSectionProps) {
  const headingId = useId();
  return (
    <section
      aria-labelledby={headingId}
      className="flex flex-col gap-3"
      data-settings-section={name}
    >
      <h3 id={headingId} className="flex items-center gap-2 text-lg font-semibold text-ink">
        {title}
      </h3>
      {help ? <p className="max-w-3xl text-ink-soft">{help}</p> : null}
      {children(headingId)}
    </section>
  );
}
