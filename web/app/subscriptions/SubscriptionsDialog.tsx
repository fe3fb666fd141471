// The subscriptions dialog.
// Stand-in: lists the subscriptions and activates one; adding and editing come with its screens.
import { Modal } from "../components/Modal";
import { activateProfile } from "../state/actions";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";

export interface SubscriptionsDialogProps {
  open: boolean;
  onClose: () => void;
}

export function SubscriptionsDialog({ open, onClose }: SubscriptionsDialogProps) {
  const profiles = appStore((s) => s.profiles);
  const activeId = appStore((s) => s.activeProfileId);
  const texts = baseTexts(appStore((s) => s.locale));
  return (
    <Modal open={open} onClose={onClose} title={texts.settings.profiles}>
      {profiles.length === 0 ? <p>{texts.profile.noProfiles}</p> : null}
      <ul>
        {profiles.map((profile) => (
          <li key={profile.id}>
            <button
              type="button"
              aria-pressed={profile.id === activeId}
              onClick={() => activateProfile(profile.id)}
            >
              {profile.name}
            </button>
          </li>
        ))}
      </ul>
      <button type="button" onClick={onClose}>
        {texts.profile.cancel}
      </button>
    </Modal>
  );
}
