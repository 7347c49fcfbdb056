// upgradefixture.h - a fixture for the upgrade's tests: the test backend with
// its window open (the console's presents are recorded), the fake clock, the
// default font, and the game built under tmp/"game/"; the upgrade's options
// off again afterwards
#pragma once
#include <string>
#include <vector>

#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/commandline.h"
#include "gamedata/generaldata.h"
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
    }
    void TearDown() override {
        release_font_slots();
        time_upgrade = false;
        full_upgrade = false;
        clear_gen();
        workingdir.clear();
        lumpbase.clear();
        gamefile.clear();
        InputTest::TearDown();
    }
    // The program ended (through the fixture's exit routine) with code 1,
    // after logging the error text.
    bool ended_with_error(const std::string& text) const {
        return exits().size() >= 2 && exits().substr(exits().size() - 2) == ",1" &&
               read_log().find("error: " + text) != std::string::npos;
    }
    std::string folder() const { return tmp.path() + "game/"; }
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
