// Subscriptions: links, the form, the tested add and edits across identities.
export { parseSubscriptionLink, hostName, type SubscriptionLink } from "./subscriptionsLink";
export {
  normalizeSubscriptionForm,
  subscriptionFromForm,
  type SubscriptionForm,
} from "./subscriptionsForm";
export {
  testSubscription,
  planTestedSubscription,
  addTestedSubscription,
  isRefusal,
  type AccountRefusal,
  type SubscriptionActions,
  type TestedAccount,
  type TestedChange,
} from "./subscriptionsAdd";
export {
  planSubscriptionUpdate,
  type HouseholdAccountRef,
  type SubscriptionUpdate,
  type SubscriptionUpdateState,
} from "./subscriptionsUpdate";
export { accountKey } from "./accountKey";
