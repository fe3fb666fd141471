#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "src/player/support_files.h"
#include "src/player/tests/test_support.h"

namespace zib::player {
namespace {

// The files as their line tables give them: (leading spaces, text), each line ended by "\n".
std::string from_table(const std::vector<std::pair<int, std::string>>& lines) {
  std::string out;
  for (const auto& [spaces, text] : lines) out += std::string(static_cast<std::size_t>(spaces), ' ') + text + "\n";
  return out;
}

TEST(MpvSupportFiles, KeyBindingsByteForByte) {
  const std::string expected = from_table({
      {0, "ESC quit"},
      {0, "BS quit"},
      {0, "ENTER cycle pause"},
      {0, "KP_ENTER cycle pause"},
      {0, "LEFT seek -10"},
      {0, "RIGHT seek 10"},
      {0, "UP seek 60"},
      {0, "DOWN seek -60"},
      {0, "a cycle audio"},
      {0, "A cycle audio"},
      {0, "s cycle sub"},
      {0, "S cycle sub"},
  });
  EXPECT_EQ(expected.size(), 161u);
  EXPECT_EQ(std::string(kInputConf), expected);
  EXPECT_EQ(kInputConfName, "mpv-input.conf");
}

TEST(MpvSupportFiles, SubtitleScriptByteForByte) {
  const std::string expected = from_table({
      {0, "local function asked(lang)"},
      {2, "for _, l in ipairs(mp.get_property_native(\"slang\") or {}) do"},
      {4, "if lang and l:lower() == lang:lower() then return true end"},
      {2, "end"},
      {2, "return false"},
      {0, "end"},
      {0, "mp.register_event(\"file-loaded\", function()"},
      {2, "local sub = mp.get_property_native(\"current-tracks/sub\")"},
      {2, "if not sub then return end"},
      {2, "local audio = mp.get_property_native(\"current-tracks/audio\")"},
      {2, "local own = sub.forced and sub.lang and audio and audio.lang == sub.lang"},
      {2, "if not asked(sub.lang) and not own then"},
      {4, "mp.set_property(\"sid\", \"no\")"},
      {4, "return"},
      {2, "end"},
      {2, "if not sub.forced or not mp.get_property_bool(\"subs-with-matching-audio\") then return end"},
      {2, "for _, track in ipairs(mp.get_property_native(\"track-list\") or {}) do"},
      {4, "if track.type == \"sub\" and not track.forced and track.lang == sub.lang then"},
      {6, "mp.set_property_number(\"sid\", track.id)"},
      {6, "return"},
      {4, "end"},
      {2, "end"},
      {0, "end)"},
  });
  EXPECT_EQ(expected.size(), 862u);
  EXPECT_EQ(std::string(kSubtitleScript), expected);
  EXPECT_EQ(kSubtitleScriptName, "zibtv-subtitles.lua");
}

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(MpvSupportFiles, WrittenIntoTheLocalFolderReplacingOldContents) {
  testing::TempDir dir;
  testing::ScopedEnv data("XDG_DATA_HOME", (dir.path() / "data").string());
  auto first = write_player_file("app.test", kInputConfName, "a much longer older content\n");
  ASSERT_TRUE(first);
  auto path = write_player_file("app.test", kInputConfName, kInputConf);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir.path() / "data" / "app.test" / "mpv-input.conf");
  EXPECT_EQ(read(*path), std::string(kInputConf));
}

TEST(MpvSupportFiles, UnwritableFolderGivesNoPath) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  // The data folder is a regular file, so nothing can be created inside it.
  testing::ScopedEnv data("XDG_DATA_HOME", (dir.path() / "file").string());
  EXPECT_FALSE(write_player_file("app.test", kInputConfName, kInputConf));
}

}  // namespace
}  // namespace zib::player
