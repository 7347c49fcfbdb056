// settingsfolder_test.cpp
#include "gamedata/settingsfolder.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/commandline.h"
#include "gamedata/start.h"
#include "support/tempdir.h"

namespace {

// Sets or clears the environment variables of the settings folder for one
// test, and puts them back afterwards.
class SettingsFolder : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Each value is copied into a string before unsetenv runs, since the pointer from getenv
        // belongs to the environment. nullopt keeps "was not set" apart from "was set but empty",
        // so that TearDown can restore either state exactly.
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        saved_exedir = exedir;
        // The bin folder is only named here, not made; the fallback folder of the last table row
        // is built from it.
        exedir = tmp.path() + "bin";
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
        exedir = saved_exedir;
        // start_gamedata() fills this global, so it is emptied before the next test.
        settings_dir.clear();
        TempDirTest::TearDown();
    }
    // The order matters: the table test pairs kNames[i] with the i-th column of its row.
    static constexpr const char* kNames[] = {"APPDATA", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    std::string saved_exedir;
};

TEST_F(SettingsFolder, TheFirstVariableThatIsSet) {
    const std::string t = tmp.path();
    struct Case { const char* appdata; const char* xdg; const char* home; std::string folder; };
    const Case cases[] = {
        {"/a", "/x", "/h", "/a/TORVANEL"},
        {"", "/x", "/h", "/x/TORVANEL"},  // empty counts as unset
        {nullptr, nullptr, "/h", "/h/.config/TORVANEL"},
        {nullptr, "config", "/h", "/h/.config/TORVANEL"},  // a relative XDG_CONFIG_HOME is ignored
        {nullptr, nullptr, nullptr, t + "bin/TORVANEL-settings"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.appdata, c.xdg, c.home};
        // All three variables are set or unset for each row, so nothing is left over from the row
        // before. nullptr unsets a variable, while "" sets it to an empty value.
        for (int i = 0; i < 3; ++i) {
            if (values[i]) ::setenv(kNames[i], values[i], 1);
            else ::unsetenv(kNames[i]);
        }
        EXPECT_EQ(find_settings_dir(), c.folder);
    }
}

TEST_F(SettingsFolder, MadeWithItsParentsOnFirstStart) {
    ::setenv("APPDATA", (tmp.path() + "roaming/deeper").c_str(), 1);
    // Four old elements go in; the start must leave exactly one, and that one empty.
    cmdline_args.redim(0, 3);
    cmdline_args[0] = "left over";
    start_gamedata();
    EXPECT_EQ(settings_dir, tmp.path() + "roaming/deeper/TORVANEL");
    EXPECT_TRUE(folder_exists(settings_dir));
    EXPECT_EQ(cmdline_args.lbound(), 0);
    EXPECT_EQ(cmdline_args.ubound(), 0);
    EXPECT_EQ(cmdline_args[0], "");
    start_gamedata();  // a second start finds it
    EXPECT_TRUE(folder_exists(settings_dir));
    EXPECT_EQ(read_log(), "");
}

TEST_F(SettingsFolder, WithoutAnyVariableItLiesBesideTheProgram) {
    start_gamedata();
    EXPECT_EQ(settings_dir, tmp.path() + "bin/TORVANEL-settings");
    EXPECT_TRUE(folder_exists(settings_dir));
}

TEST_F(SettingsFolder, AFolderThatCannotBeMadeIsLogged) {
    // A plain file stands where a parent folder is needed, so the folder cannot be made whatever
    // rights the user has.
    write_test_file(tmp.file("file"), "");
    ::setenv("APPDATA", (tmp.path() + "file/sub").c_str(), 1);
    start_gamedata();
    // settings_dir keeps the wanted path even after the failure, and the log message names it.
    EXPECT_FALSE(folder_exists(settings_dir));
    EXPECT_NE(read_log().find("Could not create the settings folder " + settings_dir), std::string::npos);
}

}  // namespace
