// The sections of each settings category, in their order.
import { BehaviorSettings } from "../preferences/BehaviorSettings";
import { CategoryLanguagesSection } from "../preferences/CategoryLanguagesSection";
import { SimultaneousStreamsSetting } from "../preferences/SimultaneousStreamsSetting";
import { SubscriptionsDialog } from "../subscriptions/SubscriptionsDialog";
import {
  ParentalSettingsSection,
  SyncSettingsSection,
  ViewerTracksSection,
} from "../../household/SettingsSections";
import { AboutSection } from "./AboutSection";
import type { SettingsCategory } from "./categories";
import { InterfaceLanguageSection, TextSizeSection } from "./InterfaceSections";
import { LocalDataSection } from "./LocalDataSection";
import { M3uImportSection } from "./M3uImportSection";
import { BufferSection, PlayerSection } from "./PlaybackSections";

const ignoreClose = () => undefined;

interface CategorySectionsProps {
  category: SettingsCategory;
  version: string | null;
}

export function CategorySections({ category, version }: CategorySectionsProps) {
  switch (category) {
    case "playback":
      return (
        <>
          <BufferSection />
          <PlayerSection />
          <BehaviorSettings />
        </>
      );
    case "languages":
      return (
        <>
          <InterfaceLanguageSection />
          <ViewerTracksSection />
          <CategoryLanguagesSection />
        </>
      );
    case "display":
      return <TextSizeSection />;
    case "household":
      return (
        <>
          <SyncSettingsSection />
          <SimultaneousStreamsSetting />
          <ParentalSettingsSection />
        </>
      );
    case "advanced":
      return (
        <>
          <M3uImportSection />
          <LocalDataSection />
        </>
      );
    case "about":
      return <AboutSection version={version} />;
    case "subscriptions":
      return <SubscriptionsDialog open inline onClose={ignoreClose} />;
  }
}
