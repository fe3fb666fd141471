// The form of a new or edited subscription, with the source notice on top.
import { useId, type ReactNode } from "react";
import { Eye, EyeOff } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Input } from "../../foundation/components/Input";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { SourceNotice } from "./SourceNotice";
import { isFormComplete, withAddress } from "./subscriptionForm";
import type { SubscriptionScreen } from "./useSubscriptionScreen";

const NO_CORRECTION = {
  autoCapitalize: "none",
  autoCorrect: "off",
  spellCheck: false,
} as const;

function Field(props: { label: string; editing: boolean; children: (id: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1.5">
      {props.editing ? (
        <label htmlFor={id} className="text-sm font-semibold text-ink-soft">
          {props.label}
        </label>
      ) : null}
      {props.children(id)}
    </div>
  );
}

export function SubscriptionFormView({ screen }: { screen: SubscriptionScreen }) {
  const texts = baseTexts(appStore((s) => s.locale)).profile;
  const { form, setForm, target, showPassword, error } = screen;
  const editing = target !== null && target !== "new";
  const label = (text: string) => (editing ? undefined : text);
  const disabled = !isFormComplete(form) || screen.testingId !== null;

  return (
    <form
      className="flex flex-col gap-4 rounded-lg border border-line-strong p-5"
      data-profile-form-box=""
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        screen.submit();
      }}
    >
      <SourceNotice />
      <Field label={texts.namePlaceholder} editing={editing}>
        {(id) => (
          <Input
            id={id}
            data-profile-form=""
            placeholder={texts.namePlaceholder}
            aria-label={label(texts.namePlaceholder)}
            value={form.name}
            onChange={(e) => setForm({ ...form, name: e.target.value })}
          />
        )}
      </Field>
      <Field label={texts.urlPlaceholder} editing={editing}>
        {(id) => (
          <Input
            id={id}
            inputMode="url"
            autoComplete="url"
            {...NO_CORRECTION}
            data-profile-url=""
            placeholder={texts.urlPlaceholder}
            aria-label={label(texts.urlPlaceholder)}
            value={form.baseUrl}
            onChange={(e) => setForm(withAddress(form, e.target.value, form.baseUrl))}
            onBlur={() => setForm(withAddress(form, form.baseUrl))}
          />
        )}
      </Field>
      <Field label={texts.usernamePlaceholder} editing={editing}>
        {(id) => (
          <Input
            id={id}
            autoComplete="username"
            {...NO_CORRECTION}
            data-profile-username=""
            placeholder={texts.usernamePlaceholder}
            aria-label={label(texts.usernamePlaceholder)}
            value={form.username}
            onChange={(e) => setForm({ ...form, username: e.target.value })}
          />
        )}
      </Field>
      <Field label={texts.passwordPlaceholder} editing={editing}>
        {(id) => (
          <div className="flex items-center gap-2">
            <Input
              id={id}
              type={showPassword ? "text" : "password"}
              autoComplete={editing ? "current-password" : "new-password"}
              {...NO_CORRECTION}
              data-profile-password=""
              placeholder={texts.passwordPlaceholder}
              aria-label={label(texts.passwordPlaceholder)}
              value={form.password}
              onChange={(e) => setForm({ ...form, password: e.target.value })}
            />
            <Button
              type="button"
              variant="ghost"
              size="icon"
              aria-pressed={showPassword}
              aria-label={showPassword ? texts.hidePassword : texts.showPassword}
              title={showPassword ? texts.hidePassword : texts.showPassword}
              data-profile-show-password=""
              onClick={() => screen.setShowPassword(!showPassword)}
            >
              {showPassword ? (
                <EyeOff aria-hidden="true" className="h-5 w-5" />
              ) : (
                <Eye aria-hidden="true" className="h-5 w-5" />
              )}
            </Button>
          </div>
        )}
      </Field>
      {error ? (
        <p role="alert" className="text-danger-text" data-profile-error="">
          {error}
        </p>
      ) : null}
      <div className="flex flex-wrap justify-end gap-3">
        <Button type="button" variant="outline" onClick={screen.closeForm}>
          {texts.cancel}
        </Button>
        <Button type="submit" disabled={disabled} data-profile-submit="">
          {editing ? texts.save : texts.add}
        </Button>
      </div>
    </form>
  );
}
