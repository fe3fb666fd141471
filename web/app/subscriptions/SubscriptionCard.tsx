// One subscription in the list: name, address, user name (never the password), and its
// activate, remove, test and edit buttons with the last test result.
import { Check, CircleAlert, Pencil, Trash2 } from "lucide-react";
import type { Subscription } from "../../catalog/types";
import { Badge } from "../../foundation/components/Badge";
import { Button } from "../../foundation/components/Button";
import { cn } from "../../foundation/components/cn";
import { activateProfile } from "../state/actions";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { fillText } from "../../i18n/fill";
import type { SubscriptionScreen } from "./useSubscriptionScreen";

const PASSWORD_MASK = "••••••••";

export function SubscriptionCard({
  subscription,
  screen,
}: {
  subscription: Subscription;
  screen: SubscriptionScreen;
}) {
  const texts = baseTexts(appStore((s) => s.locale)).profile;
  const active = appStore((s) => s.activeProfileId === subscription.id);
  const { id, name } = subscription;
  const underTest = screen.testingId === id;
  const result = screen.result?.id === id ? screen.result : null;

  return (
    <article
      className={cn(
        "flex flex-col gap-3 rounded-lg border p-5",
        active ? "border-brand bg-brand-soft/10" : "border-line-strong",
      )}
      data-profile-card={id}
      data-active={active ? "" : undefined}
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <h3 className="truncate text-xl font-semibold">{name}</h3>
          <p className="truncate text-ink-soft">{subscription.baseUrl}</p>
          <p className="truncate text-ink-soft">
            {subscription.username} / {PASSWORD_MASK}
          </p>
        </div>
        <div className="flex shrink-0 items-center gap-2">
          {active ? (
            <Badge data-profile-active="">{texts.active}</Badge>
          ) : (
            <Button
              type="button"
              size="sm"
              variant="secondary"
              data-tv-not-first=""
              data-profile-activate={id}
              onClick={() => activateProfile(id)}
            >
              {texts.activate}
            </Button>
          )}
          {screen.armedId === id ? (
            <Button
              type="button"
              size="sm"
              variant="destructive"
              data-tv-not-first=""
              data-profile-confirm-remove={id}
              onClick={() => screen.remove(id)}
            >
              {texts.confirmRemove}
            </Button>
          ) : (
            <Button
              type="button"
              size="icon"
              variant="ghost"
              aria-label={fillText(texts.remove, { name })}
              title={fillText(texts.remove, { name })}
              data-tv-not-first=""
              data-profile-remove={id}
              onClick={() => screen.setArmedId(id)}
            >
              <Trash2 aria-hidden="true" className="h-5 w-5" />
            </Button>
          )}
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <Button
          type="button"
          size="sm"
          variant="outline"
          disabled={screen.testingId !== null}
          data-profile-test={id}
          onClick={() => void screen.test(subscription)}
        >
          {underTest ? (
            <span className="animate-pulse">{texts.testing}</span>
          ) : (
            <>
              <Check aria-hidden="true" className="h-4 w-4" />
              {texts.test}
            </>
          )}
        </Button>
        <Button
          type="button"
          size="sm"
          variant="outline"
          disabled={underTest}
          aria-label={fillText(texts.editLabel, { name })}
          data-profile-edit={id}
          onClick={() => screen.openForm(subscription)}
        >
          <Pencil aria-hidden="true" className="h-4 w-4" />
          {texts.edit}
        </Button>
      </div>
      {result ? (
        <p
          className={cn("flex items-center gap-2", result.ok ? "text-ink" : "text-danger-text")}
          data-profile-result={result.ok ? "ok" : "failed"}
        >
          {result.ok ? (
            <Check aria-hidden="true" className="h-4 w-4 shrink-0" />
          ) : (
            <CircleAlert aria-hidden="true" className="h-4 w-4 shrink-0" />
          )}
          <span>{result.message}</span>
        </p>
      ) : null}
    </article>
  );
}
