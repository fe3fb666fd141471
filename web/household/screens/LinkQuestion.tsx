// The questions a link flow asks before it changes anything: joining the sender's household on
// the new device, answering an older device's code (open to the service) on the sending one.
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { appStore } from "../state/store";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { answerLinkQuestion } from "../link/deviceLink";
import { syncStore } from "../syncStore";

export function LinkQuestion() {
  const t = mainTexts(appStore((s) => s.locale));
  const link = syncStore((s) => s.link);
  if (link.step !== "confirm" && link.step !== "confirmOld") return null;
  const join = link.step === "confirm";
  const no = () => answerLinkQuestion(false);
  return (
    <Modal
      open
      title={join ? fillText(t.linkJoinAsk, { name: link.from || "ZibTV" }) : t.linkOldAsk}
      onClose={no}
      initialFocus={join ? "[data-link-yes]" : "[data-link-no]"}
    >
      <div className="flex justify-end gap-3" data-link-question={link.step}>
        <Button type="button" data-link-yes="" onClick={() => answerLinkQuestion(true)}>
          {join ? t.linkJoinYes : t.linkOldYes}
        </Button>
        <Button type="button" variant="outline" data-link-no="" onClick={no}>
          {join ? t.linkJoinNo : t.cancel}
        </Button>
      </div>
    </Modal>
  );
}
