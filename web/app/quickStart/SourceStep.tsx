// The second step: join a household that already uses the program, or start a new device.
import type { ReactNode } from "react";
import { MonitorSmartphone, Plus } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { appStore } from "../state/store";
import { SourceNotice } from "../subscriptions/SourceNotice";
import { mainTexts } from "../../i18n/main";

function Card(props: {
  icon: ReactNode;
  title: string;
  text: string;
  onClick: () => void;
  [data: `data-${string}`]: string | undefined;
}) {
  const { icon, title, text, onClick, ...data } = props;
  return (
    <Button
      type="button"
      variant="outline"
      className="group h-auto flex-col items-start gap-3 whitespace-normal p-6 text-left"
      onClick={onClick}
      {...data}
    >
      {icon}
      {/* The title keeps the ink colour over the outline, and the focus colour on the fill. */}
      <span
        data-card-title=""
        className="text-xl font-semibold text-ink group-focus-visible:text-on-focus"
      >
        {title}
      </span>
      <span className="text-base font-normal">{text}</span>
    </Button>
  );
}

export function SourceStep(props: { onJoin: () => void; onNew: () => void; onLater: () => void }) {
  const texts = mainTexts(appStore((s) => s.locale));
  return (
    <div className="flex flex-col gap-8">
      <h1 className="font-display text-4xl font-semibold">{texts.householdTitle}</h1>
      <div className="grid gap-4 sm:grid-cols-2">
        <Card
          icon={<MonitorSmartphone aria-hidden="true" className="h-8 w-8" />}
          title={texts.householdJoin}
          text={texts.householdJoinHelp}
          onClick={props.onJoin}
          data-quick-primary=""
          data-quick-join=""
        />
        <Card
          icon={<Plus aria-hidden="true" className="h-8 w-8" />}
          title={texts.householdNew}
          text={texts.householdNewHelp}
          onClick={props.onNew}
          data-quick-new=""
        />
      </div>
      <SourceNotice />
      <Button
        type="button"
        variant="ghost"
        className="self-start"
        onClick={props.onLater}
        data-quick-later=""
      >
        {texts.quickLater}
      </Button>
    </div>
  );
}
