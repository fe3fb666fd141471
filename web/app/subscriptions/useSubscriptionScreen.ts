// The state of the subscription screens: the open form, the one running test, its last
// result, the armed removal and the open household-link dialog. Lost when the screen closes.
import { useCallback, useEffect, useRef, useState } from "react";
import type { Subscription } from "../../catalog/types";
import { normalizeSubscriptionForm, type SubscriptionForm } from "../../catalog/subscriptionsForm";
import { randomUuid } from "../../foundation/native/uuid";
import { isTextInput } from "../../foundation/navigation/focusables";
import { focusIsLost, isInTopLayer } from "../../foundation/navigation/topLayer";
import { activateProfile, addProfile, removeProfile, setAccountInfo } from "../state/actions";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { fillText } from "../../i18n/fill";
import { sameAccount, testAccount } from "./accountTest";
import { emptyForm, expiryDate, failureMessage, formOf, isFormComplete } from "./subscriptionForm";
import { updateSubscription } from "./updateSubscription";

export const REMOVE_ARMED_MS = 5000;

type FormTarget = null | "new" | { id: string };
type LinkDialog = null | "receive" | "send";

interface TestResult {
  id: string;
  ok: boolean;
  message: string;
}

type Pick = (root: HTMLElement) => HTMLElement | null | undefined;

/**
 * Focuses on the next frame inside an open dialog; inline, only while focus was on the screen
 * or was lost with the button that went away, so that it never dies with it.
 */
function focusLater(root: HTMLElement | null, pick: Pick): void {
  const wasInside = !!root?.contains(document.activeElement);
  requestAnimationFrame(() => {
    const element = root ? pick(root) : null;
    if (!element || !isInTopLayer(element)) return;
    const inline = !element.closest("dialog[open]");
    if (inline && !wasInside && !focusIsLost() && !root?.contains(document.activeElement)) return;
    element.focus({ preventScroll: true });
  });
}

const first =
  (selector: string): Pick =>
  (root) =>
    root.querySelector<HTMLElement>(selector);

/** Ids may come from other devices: matched as values, never put into a selector. */
const editButton =
  (id: string): Pick =>
  (root) =>
    Array.from(root.querySelectorAll<HTMLElement>("[data-profile-edit]")).find(
      (element) => element.dataset.profileEdit === id,
    );

export function useSubscriptionScreen() {
  const rootRef = useRef<HTMLDivElement>(null);
  const [target, setTarget] = useState<FormTarget>(null);
  const [form, setForm] = useState<SubscriptionForm>(emptyForm);
  const [error, setError] = useState<string | null>(null);
  const [showPassword, setShowPassword] = useState(false);
  const [testingId, setTestingId] = useState<string | null>(null);
  const testing = useRef<string | null>(null);
  const [result, setResult] = useState<TestResult | null>(null);
  const [armedId, setArmedId] = useState<string | null>(null);
  const [link, setLink] = useState<LinkDialog>(null);

  useEffect(() => {
    if (armedId === null) return;
    const timer = setTimeout(() => setArmedId(null), REMOVE_ARMED_MS);
    return () => clearTimeout(timer);
  }, [armedId]);

  const openForm = useCallback((subscription?: Subscription) => {
    setForm(subscription ? formOf(subscription) : emptyForm);
    setTarget(subscription ? { id: subscription.id } : "new");
    setError(null);
    setShowPassword(false);
    setArmedId(null);
    focusLater(rootRef.current, (root) =>
      root.closest("dialog")
        ? first("[data-profile-form]")(root)
        : // Inline, a text field would raise a system keyboard: the first other control.
          Array.from(
            root.querySelectorAll<HTMLElement>(
              "[data-profile-form-box] button, [data-profile-form-box] input",
            ),
          ).find((element) => !isTextInput(element)),
    );
  }, []);

  const closeForm = useCallback(() => {
    const pick = target && target !== "new" ? editButton(target.id) : first("[data-profile-add]");
    setTarget(null);
    setForm(emptyForm);
    focusLater(rootRef.current, pick);
  }, [target]);

  const test = useCallback(async (subscription: Subscription) => {
    if (testing.current !== null) return;
    testing.current = subscription.id;
    setTestingId(subscription.id);
    setResult(null);
    const outcome = await testAccount(subscription);
    const state = appStore.getState();
    const texts = baseTexts(state.locale).profile;
    if (outcome.ok) {
      const date = expiryDate(outcome.info, state.locale);
      setResult({ id: subscription.id, ok: true, message: fillText(texts.connected, { date }) });
      const stored = state.profiles.find((p) => p.id === subscription.id);
      if (state.activeProfileId === subscription.id && sameAccount(stored, subscription))
        setAccountInfo(outcome.info);
    } else {
      setResult({
        id: subscription.id,
        ok: false,
        message: failureMessage(outcome.error, texts.test),
      });
    }
    testing.current = null;
    setTestingId(null);
  }, []);

  const submit = useCallback(() => {
    if (target === null || !isFormComplete(form) || testing.current !== null) return;
    let fields: SubscriptionForm;
    try {
      fields = normalizeSubscriptionForm(form);
    } catch {
      setError(baseTexts(appStore.getState().locale).profile.invalidUrl);
      return;
    }
    let saved: Subscription | null;
    if (target === "new") {
      saved = { ...fields, id: randomUuid(), createdAt: Date.now() };
      addProfile(saved);
      activateProfile(saved.id);
    } else {
      saved = updateSubscription(target.id, fields);
    }
    closeForm();
    if (saved) void test(saved);
  }, [target, form, closeForm, test]);

  const remove = useCallback((id: string) => {
    removeProfile(id);
    setArmedId(null);
  }, []);

  const closeLink = useCallback(() => {
    setLink(null);
    focusLater(rootRef.current, first("[data-profile-link]"));
  }, []);

  return {
    rootRef,
    target,
    form,
    setForm,
    error,
    showPassword,
    setShowPassword,
    testingId,
    result,
    armedId,
    setArmedId,
    link,
    setLink,
    openForm,
    closeForm,
    submit,
    test,
    remove,
    closeLink,
  };
}

export type SubscriptionScreen = ReturnType<typeof useSubscriptionScreen>;
