// The list view of the subscription screens: the empty box or the cards, the form, the
// add and household-link buttons, and the link dialogs.
import { MonitorSmartphone, Plus, Send } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { LinkReceiveDialog, LinkSendDialog } from "../../household/LinkDialogs";
import { hasOtherDevices, syncStore } from "../../household/syncStore";
import { SubscriptionCard } from "./SubscriptionCard";
import { SubscriptionFormView } from "./SubscriptionFormView";
import type { SubscriptionScreen } from "./useSubscriptionScreen";

const icon = "h-5 w-5";

export function SubscriptionsContent({
  screen,
  onReceived,
}: {
  screen: SubscriptionScreen;
  /** A subscription arrived over the household link. */
  onReceived: () => void;
}) {
  const locale = appStore((s) => s.locale);
  const profiles = appStore((s) => s.profiles);
  const otherDevices = syncStore((s) => hasOtherDevices(s.config));
  const texts = baseTexts(locale).profile;
  const main = mainTexts(locale);
  const { target } = screen;
  const editingId = target !== null && target !== "new" ? target.id : null;

  const receiveButton = (
    <Button
      type="button"
      variant="outline"
      data-profile-link=""
      onClick={() => screen.setLink("receive")}
    >
      <MonitorSmartphone aria-hidden="true" className={icon} />
      {main.linkReceive}
    </Button>
  );

  return (
    <div ref={screen.rootRef} className="flex flex-col gap-4" data-subscriptions="">
      {profiles.length === 0 && target === null ? (
        <div className="flex flex-col items-start gap-4 rounded-lg border border-dashed border-line-strong p-6">
          <p>{texts.noProfiles}</p>
          <div className="flex flex-wrap gap-3">
            <Button type="button" data-profile-add="" onClick={() => screen.openForm()}>
              <Plus aria-hidden="true" className={icon} />
              {texts.add}
            </Button>
            {receiveButton}
          </div>
        </div>
      ) : null}
      {otherDevices && profiles.length > 1 ? (
        <p className="text-sm text-ink-soft" data-profile-sync-hint="">
          {main.syncActivateHint}
        </p>
      ) : null}
      {profiles.map((subscription) =>
        subscription.id === editingId ? (
          <SubscriptionFormView key={subscription.id} screen={screen} />
        ) : (
          <SubscriptionCard key={subscription.id} subscription={subscription} screen={screen} />
        ),
      )}
      {target === "new" ? <SubscriptionFormView screen={screen} /> : null}
      {target === null && profiles.length > 0 ? (
        <>
          <Button
            type="button"
            className="w-full"
            data-profile-add=""
            onClick={() => screen.openForm()}
          >
            <Plus aria-hidden="true" className={icon} />
            {texts.newProfile}
          </Button>
          <div className="flex flex-wrap gap-3">
            {receiveButton}
            <Button type="button" variant="outline" onClick={() => screen.setLink("send")}>
              <Send aria-hidden="true" className={icon} />
              {main.linkSend}
            </Button>
          </div>
        </>
      ) : null}
      {screen.link === "receive" ? (
        <LinkReceiveDialog
          onClose={screen.closeLink}
          onDone={() => {
            screen.closeLink();
            onReceived();
          }}
        />
      ) : null}
      {screen.link === "send" ? <LinkSendDialog onClose={screen.closeLink} /> : null}
    </div>
  );
}
