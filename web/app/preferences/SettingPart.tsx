// One titled setting: heading, help text, then its controls.
import { useId, type ReactNode } from "react";

interface SettingPartProps {
  title: ReactNode;
  help?: ReactNode;
  icon?: ReactNode;
  /** Receives the heading's id, so a button group can be labelled by it. */
  children: (headingId: string) => ReactNode;
  [data: `data-${string}`]: string | undefined;
}

export function SettingPart({ title, help, icon, children, ...data }: SettingPartProps) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} className="flex flex-col gap-3" {...data}>
      <h3 id={headingId} className="flex items-center gap-2 text-lg font-semibold text-ink">
        {icon}
        {title}
      </h3>
      {help ? <p className="max-w-3xl text-ink-soft">{help}</p> : null}
      {children(headingId)}
    </section>
  );
}
