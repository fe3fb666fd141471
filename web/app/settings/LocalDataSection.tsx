// Advanced category, second section: erasing this device's data, after a confirmation.
import { useState } from "react";
import { Trash2 } from "lucide-react";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { clearData } from "../state/actions";
import { appStore } from "../state/store";
import { SettingsSection } from "../../foundation/components/SettingsSection";

export function LocalDataSection() {
  const locale = appStore((s) => s.locale);
  const base = baseTexts(locale).settings;
  const t = mainTexts(locale);
  const [confirming, setConfirming] = useState(false);
  return (
    <SettingsSection name="local-data" title={base.clearData} help={base.clearDataHint}>
      {() => (
        <>
          <div>
            <Button
              type="button"
              variant="destructive"
              data-tv-not-first=""
              data-erase=""
              onClick={() => setConfirming(true)}
            >
              <Trash2 aria-hidden="true" className="h-5 w-5" />
              {base.erase}
            </Button>
          </div>
          {confirming ? (
            <Modal
              open
              title={t.confirmErase}
              onClose={() => setConfirming(false)}
              initialFocus="[data-erase-cancel]"
            >
              <p className="mb-6">{base.confirmErase}</p>
              <div className="flex flex-wrap justify-end gap-3">
                <Button
                  type="button"
                  variant="outline"
                  data-erase-cancel=""
                  onClick={() => setConfirming(false)}
                >
                  {t.cancel}
                </Button>
                <Button
                  type="button"
                  variant="destructive"
                  data-erase-confirm=""
                  onClick={() => {
                    clearData();
                    setConfirming(false);
                  }}
                >
                  {base.erase}
                </Button>
              </div>
            </Modal>
          ) : null}
        </>
      )}
    </SettingsSection>
  );
}
