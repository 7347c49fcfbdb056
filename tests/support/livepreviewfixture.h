// livepreviewfixture.h - a game of two small maps played while a stand-in
// editor of our own holds the channel, for tests of the live preview: map 0
// (20 x 12, 2 layers, three NPCs of walkabout set 0, both state modes 1) is
// entered as a new game enters it, so that its backups are in the temporary
// folder; map 1 is 16 x 10 with one layer. The editor's changes are made by
// rewriting the lumps and sending "M " lines.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "support/dialogfixture.h"
#include "support/standineditor.h"
#include "support/testgame.h"

class LivePreviewTest : public DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The "-slave" option with the stand-in editor taking the connection.
    void spawn();
    // The new game's entry into map 0.
    void enter_start_map();
    // Each name as an "M " line, then the field tick's reloads.
    void editor_changed(const std::vector<std::string>& names);

    // The tile lump of map 0 as written, with one tile of layer 0 changed.
    std::string tiles0_with(int index, char tile) const;
    void write_tiles0(const std::string& tiles);
    // Map 0's ".map" record with one word changed (the lump rewritten).
    void set_map0_word(int word, int value);

    std::string lump(const std::string& name) const { return game.folder + name; }
    std::string run_file(const std::string& name) const { return run_tmp + name; }
    std::vector<std::string> temp_files() const;  // the temporary folder's names, sorted
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }

    TestGame game;
    std::string run_tmp;  // tmpdir
    std::string tiles0;   // map 0's tile bytes as first written
    std::vector<int> map0_words;
    std::unique_ptr<StandInEditor> editor;
};
