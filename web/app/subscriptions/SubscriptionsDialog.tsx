// The subscription screens, as a dialog over any view or inline in the settings page.
import { Modal } from "../../foundation/components/Modal";
import { isTextInput } from "../../foundation/navigation/focusables";
import { isBackKey, isIgnoredKey } from "../../foundation/navigation/keys";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { setView } from "../state/actions";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { SubscriptionsContent } from "./SubscriptionsContent";
import { useSubscriptionScreen } from "./useSubscriptionScreen";

interface SubscriptionsDialogProps {
  open: boolean;
  onClose: () => void;
  /** Shown as a section of the page instead of a dialog. */
  inline?: boolean;
}

export function SubscriptionsDialog(props: SubscriptionsDialogProps) {
  // Mounted only while open, so that the screen's state goes with it.
  return props.open ? <OpenSubscriptions {...props} /> : null;
}

function OpenSubscriptions({ onClose, inline = false }: SubscriptionsDialogProps) {
  const texts = baseTexts(appStore((s) => s.locale));
  const screen = useSubscriptionScreen();
  const received = () => {
    setView(appStore.getInitialState().view);
    onClose();
  };
  const content = <SubscriptionsContent screen={screen} onReceived={received} />;

  if (inline) {
    return (
      <section
        className="flex flex-col gap-4"
        data-subscriptions-inline=""
        onKeyDown={(event) => {
          // Back in the open form closes the form, as it does in the dialog.
          if (screen.target === null || !isBackKey(event) || isIgnoredKey(event)) return;
          if (event.key === "Backspace" && isTextInput(event.target)) return;
          event.preventDefault();
          event.stopPropagation();
          if (!isKeyRepeat(event)) screen.closeForm();
        }}
      >
        <p className="text-ink-soft">{texts.profile.description}</p>
        {content}
      </section>
    );
  }
  return (
    <Modal
      open
      title={texts.settings.profiles}
      description={texts.profile.description}
      initialFocus="[data-profile-add]"
      onClose={onClose}
      onBack={() => {
        if (screen.target === null) return false;
        screen.closeForm();
        return true;
      }}
      className="max-w-2xl"
    >
      {content}
    </Modal>
  );
}
