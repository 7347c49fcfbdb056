// upgradefixture.h - a fixture for the upgrade's tests: the test backend with
// its window open (the console's presents are recorded), the fake clock, the
// default font, and the game built under tmp/"game/"; the upgrade's options
// off again afterwards. The program's folder is tmp/"program/", holding our
// "torvanel.new", the run's temporary folder tmp/"run/", and the current
// folder tmp itself, so that no "torvanel.new" of the build is found.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/commandline.h"
#include "gamedata/generaldata.h"
#include "gamedata/supportdata.h"
#include "presentation/fonts.h"
#include "presentation/spritecache.h"
#include "support/inputfixture.h"
#include "support/presetgames.h"

class UpgradeTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        IntArray font;
        get_default_font(font);
        setfonts_from_legacy(font);
        init_sprite_types();
        gamefile = "quest.rpg";
        char here[4096];
        saved_cwd = ::getcwd(here, sizeof here) ? here : "";
        ASSERT_EQ(::chdir(tmp.path().c_str()), 0);
        saved_exedir = exedir;
        saved_tmpdir = tmpdir;
        ASSERT_EQ(::mkdir(program_folder().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((tmp.path() + "run").c_str(), 0755), 0);
        exedir = program_folder();
        tmpdir = tmp.path() + "run/";
        ASSERT_TRUE(write_support_data_file(support_data_path()));
    }
    void TearDown() override {
        release_font_slots();
        time_upgrade = false;
        full_upgrade = false;
        clear_gen();
        workingdir.clear();
        lumpbase.clear();
        gamefile.clear();
        exedir = saved_exedir;
        tmpdir = saved_tmpdir;
        if (!saved_cwd.empty()) {
            EXPECT_EQ(::chdir(saved_cwd.c_str()), 0);
        }
        InputTest::TearDown();
    }
    std::string program_folder() const { return tmp.path() + "program"; }
    std::string support_data_path() const { return program_folder() + "/" + kSupportDataFile; }
    // The program ended (through the fixture's exit routine) with code 1,
    // after logging the error text.
    bool ended_with_error(const std::string& text) const {
        return exits().size() >= 2 && exits().substr(exits().size() - 2) == ",1" &&
               read_log().find("error: " + text) != std::string::npos;
    }
    std::string folder() const { return tmp.path() + "game/"; }
    std::string saved_cwd, saved_exedir, saved_tmpdir;
    static int presents() { return int(backend().presents.size()); }
    // The log's lines that begin with prefix, in order, without it.
    std::vector<std::string> log_lines(const std::string& prefix = "rpgfix:") const {
        std::vector<std::string> lines;
        const std::string log = read_log();
        size_t at = 0;
        while (at < log.size()) {
            size_t end = log.find('\n', at);
            if (end == std::string::npos) end = log.size();
            std::string line = log.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
            at = end + 1;
        }
        return lines;
    }
};
