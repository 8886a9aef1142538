/*
 * Tests the registry store against files in a fresh TempFolder. Values written through the setters
 * survive a RegistryLoad and match keys and names in any case. Setting an unchanged value rewrites
 * the file only after a failed write. Defaults are merged under the user's values and saved.
 * Damaged files fall back to the defaults, and the text format keeps numbers and escapes through a
 * parse and format round trip.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/files.h"
#include "platform/registry_file.h"
#include "temp_folder.h"

namespace {

constexpr char16_t kVideoKey[] = u"software\\Morvelant\\plugins\\video";

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::u16string ReadString(std::u16string_view key, std::u16string_view name) {
  std::u16string value;
  // A missing value reads as "<missing>", so a failed EXPECT_EQ shows plainly that the value was
  // absent.
  return RegistryGetString(RegistryRoot::LocalMachine, key, name, &value) ? value : u"<missing>";
}

// Every save renames a new file into place, so a changed inode means the file was rewritten.
ino_t FileIdentity(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

TEST(Registry, ValuesSurviveAReloadAndIgnoreCase) {
  TempFolder home;
  // none.reg is never written, so the store starts without defaults.
  RegistryLoad(home.path, home / "none.reg");
  ASSERT_TRUE(RegistrySetString(RegistryRoot::LocalMachine, kVideoKey, u"DivX", u"Codec \"A\".so"));
  ASSERT_TRUE(
      RegistrySetNumber(RegistryRoot::CurrentUser, u"ControlPanel\\Backlight", u"ACTimeout", 60));
  RegistryLoad(home.path, home / "none.reg");
  EXPECT_EQ(ReadString(u"SOFTWARE\\morvelant\\PLUGINS\\VIDEO", u"divx"), u"Codec \"A\".so");
  uint32_t timeout = 0;
  EXPECT_TRUE(RegistryGetNumber(RegistryRoot::CurrentUser, u"controlpanel\\backlight", u"actimeout",
                                &timeout));
  EXPECT_EQ(timeout, 60u);
  // The same key path under the other root is not found, because the two roots are kept apart.
  EXPECT_FALSE(RegistryKeyExists(RegistryRoot::LocalMachine, u"ControlPanel\\Backlight"));
  EXPECT_TRUE(RegistryDeleteValue(RegistryRoot::LocalMachine, kVideoKey, u"DIVX"));
  EXPECT_EQ(ReadString(kVideoKey, u"divx"), u"<missing>");
  // Deleting a key's last value leaves the key itself in place.
  EXPECT_TRUE(RegistryKeyExists(RegistryRoot::LocalMachine, kVideoKey));
}

TEST(Registry, ASetThatChangesNothingLeavesTheFileUnlessItsLastWriteFailed) {
  TempFolder home;
  RegistryLoad(home.path, home / "none.reg");
  // CurrentUser values are saved to user.reg.
  const std::string file = home / "user.reg";
  const auto set = [](uint32_t seconds) {
    return RegistrySetNumber(RegistryRoot::CurrentUser, u"ControlPanel\\Backlight", u"ACTimeout",
                             seconds);
  };
  ASSERT_TRUE(set(60));
  const ino_t written = FileIdentity(file);
  ASSERT_TRUE(set(60));
  EXPECT_EQ(FileIdentity(file), written);
  // 61439 differs from 60, so this set must write a new file.
  ASSERT_TRUE(set(61439));
  EXPECT_NE(FileIdentity(file), written);

  // A limit of 0 makes the next write fail at once, and -1 lifts the limit again.
  SetWriteFailureAfterBytes(0);
  EXPECT_FALSE(set(60));
  SetWriteFailureAfterBytes(-1);
  // The file still says 61439: the same value again must reach it.
  ASSERT_TRUE(set(60));
  // Reloading from disk proves that 60 really reached the file.
  RegistryLoad(home.path, home / "none.reg");
  uint32_t timeout = 0;
  ASSERT_TRUE(RegistryGetNumber(RegistryRoot::CurrentUser, u"ControlPanel\\Backlight", u"ACTimeout",
                                &timeout));
  EXPECT_EQ(timeout, 60u);
}

TEST(Registry, DefaultsMergeWithoutOverwritingTheUsersValues) {
  TempFolder home;
  WriteText(home / "system.reg",
            "REGEDIT4\n[HKEY_LOCAL_MACHINE\\software\\Morvelant\\plugins\\video]\n\"xvid\"=\"Mine."
            "so\"\n");
  WriteText(home / "defaults.reg",
            "REGEDIT4\n"
            "[HKEY_LOCAL_MACHINE\\software\\Morvelant\\plugins\\video]\n"
            "\"xvid\"=\"Shipped.so\"\n\"div3\"=\"Shipped.so\"\n"
            "[HKEY_LOCAL_MACHINE\\software\\Morvelant\\plugins\\audio]\n\"85\"=\"Mp3.so\"\n");
  RegistryLoad(home.path, home / "defaults.reg");
  // The user's xvid wins over the shipped one, while div3 and the audio key come only from the
  // defaults.
  EXPECT_EQ(ReadString(kVideoKey, u"xvid"), u"Mine.so");
  EXPECT_EQ(ReadString(kVideoKey, u"div3"), u"Shipped.so");
  EXPECT_EQ(ReadString(u"software\\Morvelant\\plugins\\audio", u"85"), u"Mp3.so");
  // The merge was saved: the file alone now holds both.
  RegistryLoad(home.path, home / "none.reg");
  EXPECT_EQ(ReadString(kVideoKey, u"div3"), u"Shipped.so");
}

TEST(Registry, CorruptOrTruncatedFilesReadAsDefaults) {
  // The three cases are text that is not registry text at all, a file cut short inside a string,
  // and a section with no closing bracket whose dwords are non-hex or nine digits long.
  const std::string damaged[] = {
      std::string("\0\x01\x02garbage\xff", 11),
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\software\\Morvelant\\plugins\\video]\n\"xvid\"=\"Tru",
      "[unterminated\n\"a\"=dword:zz\n\"b\"=dword:123456789\n",
  };
  for (const std::string& text : damaged) {
    TempFolder home;
    WriteText(home / "system.reg", text);
    WriteText(home / "defaults.reg",
              "REGEDIT4\n[HKEY_LOCAL_MACHINE\\software\\Morvelant\\plugins\\video]\n\"xvid\"="
              "\"Shipped.so\"\n");
    RegistryLoad(home.path, home / "defaults.reg");
    EXPECT_EQ(ReadString(kVideoKey, u"xvid"), u"Shipped.so");
  }
}

TEST(RegistryFile, NumbersAndEscapesRoundTrip) {
  RegistryTree tree;
  ASSERT_TRUE(
      ParseRegistryText("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Shell\\AutoHide]\r\n"
                        "\"Default\"=dword:0000003c\r\n\"Path\"=\"C:\\\\x \\\"y\\\"\"\r\n",
                        &tree));
  RegistryTree again;
  ASSERT_TRUE(ParseRegistryText(FormatRegistryText(tree), &again));
  const RegistryKey& key =
      again.at(RegistryKeyId(u"HKEY_CURRENT_USER", u"software\\microsoft\\shell\\autohide"));
  EXPECT_EQ(key.values.at(u"default").number, 60u);
  EXPECT_TRUE(key.values.at(u"default").isNumber);
  EXPECT_EQ(key.values.at(u"path").text, u"C:\\x \"y\"");
}
