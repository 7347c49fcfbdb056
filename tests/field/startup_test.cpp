// startup_test.cpp - from the command line to the restart point of play:
// choosing the game, its working copy, the logs, the player's options, the
// clean-up of the temporary files and the exit
#include "field/startup.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/gamechoice.h"
#include "field/gameopen.h"
#include "field/mapview.h"
#include "field/playeroptions.h"
#include "field/playstate.h"
#include "field/programexit.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "field/tempcopies.h"
#include "field/tilesetcache.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/stacks.h"
#include "foundation/tempfolder.h"
#include "gamedata/commandline.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "gamedata/settingsfolder.h"
#include "presentation/fonts.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "presentation/graphicscore.h"
#include "presentation/spritecache.h"
#include "support/capture_screens.h"
#include "support/demogame.h"
#include "support/exitguard.h"
#include "support/gamecheckfiles.h"
#include "support/inputfixture.h"

namespace {

namespace fs = std::filesystem;

// What the browser hands back next. An empty string counts as a cancelled browser, on which
// choose_game leaves the program with code 0.
std::string browser_answer;
int browser_calls = 0;
// Counts its calls, so a test can tell that the browser opened even when the answer was empty.
std::string answer_browser() {
    ++browser_calls;
    return browser_answer;
}

// The one folder that writable_except_one reports as not writable. The comparison there is made on
// the normalised text alone, so "a/./b" equals "a/b", but a trailing slash still makes a
// difference.
std::string unwritable_folder;
int writable_except_one(const std::string& folder) {
    // 0 means not writable and -1 writable.
    return fs::path(folder).lexically_normal() == fs::path(unwritable_folder).lexically_normal() ? 0 : -1;
}

// The result ends in "/", so a file name can be appended to it directly.
std::string current_folder() { return absolute_path(""); }

bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The program's folders inside tmp: "run" (the current folder), "program"
// (exedir), "settings", "docs" and "temp" (TEMP, where the run's temporary
// folder is made), with the test backend's window open and the browser
// answering browser_answer.
// Answers a screen that waits for a key: each poll of the keys puts Enter
// down or lets it up, in turn.
void poll_and_answer() {
    // The state outlives the call, and so also the test. The first poll of a later test may
    // therefore be a release instead of a press, which costs a waiting screen no more than one
    // extra poll.
    static bool down = false;
    if (down)
        testgfx_release_key(kScEnter);
    else
        testgfx_press_key(kScEnter);
    down = !down;
}

// Runs the start-up code on its real process-wide state: the current folder, TEMP, the backend's
// slots and the program's globals. SetUp points these into tmp and TearDown puts them back or
// empties them, so a test that changes another global has to have it reset there too.
class Startup : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Kept because some tests put note_game_and_escape in this slot to drive the title screen.
        saved_keybits = gfx_backend_slots.io_keybits;
        saved_cwd = current_folder();
        const char* temp = std::getenv("TEMP");
        // The text is copied because the setenv below may invalidate the pointer from getenv. An
        // empty optional records that TEMP was not set at all, so TearDown can unset it instead of
        // setting it to "".
        saved_temp = temp ? std::optional<std::string>(temp) : std::nullopt;
        for (const char* f : {"run", "program", "settings", "docs", "temp", "games"}) fs::create_directory(tmp.file(f));
        ::setenv("TEMP", tmp.file("temp").c_str(), 1);
        // Relative arguments such as "demo.rpg" are looked up from here, which is why the tests
        // put such games in "run".
        ASSERT_EQ(::chdir(tmp.file("run").c_str()), 0);
        exedir = tmp.file("program");
        // One of the names for which choose_game does not look for a game beside the program, so a
        // test without arguments gets to the browser.
        exename = "torvanel-game";
        settings_dir = tmp.file("settings");
        documents_dir = tmp.file("docs");
        IntArray font;
        get_default_font(font);
        setfonts_from_legacy(font);
        init_sprite_types();
        clear_standin_calls();
        browser_answer.clear();
        browser_calls = 0;
        set_game_browser(answer_browser);
        // Has to be in place before command_line is used with options, since "-errlvl" and the
        // like are handled by player_setoption.
        field_hooks.game_setoption = player_setoption;
        command_line({});
        notices = std::make_unique<CaptureScreens>();
        // Must come after TEMP has been redirected, because the new folder is made under TEMP. It
        // also marks the folder as made by this run, which the clean-up needs before it deletes
        // anything in it.
        tmpdir = make_run_temp_dir();
    }
    void TearDown() override {
        notices.reset();
        // Leaves "run" before the rest is undone, so that the next test does not start inside this
        // test's folders.
        EXPECT_EQ(::chdir(saved_cwd.c_str()), 0);
        if (saved_temp) ::setenv("TEMP", saved_temp->c_str(), 1);
        else ::unsetenv("TEMP");
        set_game_browser(nullptr);
        set_folder_writable_check(nullptr);
        gfx_backend_slots.io_keybits = saved_keybits;
        clear_standin_calls();
        forget_game();
        release_font_slots();
        clear_gen();
        // The list holds pointers, so clear() empties the globals themselves and not copies of
        // them.
        for (std::string* s : {&gamefile, &workingdir, &lumpbase, &tmpdir, &prefsdir, &exename, &settings_dir,
                               &documents_dir, &exedir, &script_log_path})
            s->clear();
        tmpdir_made_by_run = game_preselected = played_in_place = game_from_browser = false;
        running_as_slave = autotesting = false;
        errlvl = 0;
        autosnap = 0;
        set_speed_control(true);
        // redim(0, 0) leaves one element, number 0, and that one is emptied separately.
        cmdline_args.redim(0, 0);
        cmdline_args[0].clear();
        InputTest::TearDown();
    }
    // The arguments after the program's name go through the command line's handlers.
    static void command_line(const std::vector<std::string>& args) {
        // Drops the arguments recorded by an earlier call, so a test can give a new command line
        // for each row of its table.
        cmdline_args.redim(0, 0);
        cmdline_args[0].clear();
        // The program's name takes place 0, as in argv, and the real arguments start at 1.
        std::vector<std::string> all = {"torvanel-game"};
        all.insert(all.end(), args.begin(), args.end());
        process_command_line(all);
    }
    // The exit the statements reach: its arguments, or none.
    template <typename F>
    static std::optional<ExitCalled> exit_of(F statements) {
        // Works only while leaving the program throws ExitCalled. Tests that want the real exit
        // install field_exit_program and run it under EXPECT_PROGRAM_EXIT instead. Statements that
        // return normally give an empty optional.
        try {
            statements();
        } catch (const ExitCalled& e) {
            return e;
        }
        return std::nullopt;
    }
    // The demo game packed as folder + "demo.rpg" (built in tmp/"build").
    std::string demo_rpg(const std::string& folder) {
        // The folder is joined to the name as it stands, so it must end in "/".
        std::string path = make_demo_rpg(folder + "demo.rpg", tmp.file("build/"));
        workingdir.clear();
        lumpbase.clear();
        return path;
    }
    // The demo game unpacked in folder.
    TestGame demo_folder(const std::string& folder) {
        TestGame game = make_demo_game(folder);
        // Making the demo leaves workingdir and lumpbase pointing at it. They are emptied so that
        // a test passes only if the start-up code finds the game and sets them itself.
        workingdir.clear();
        lumpbase.clear();
        return game;
    }
    // The demo game, changed by damage, as the only game in tmp/"games":
    // packed into "demo.rpg", else the folder "demo.rpgdir"; its path.
    std::string place_demo(bool packed, const std::function<void(const TestGame&)>& damage) {
        fs::remove_all(tmp.file("games"));
        fs::create_directory(tmp.file("games"));
        TestGame game = demo_folder(tmp.file("build/demo.rpgdir"));
        // The damage is done to the unpacked lumps before any packing, so both forms of the game
        // carry the same fault.
        damage(game);
        // Neither form of the path ends in "/", which lets callers compare it with gamefile and
        // with the text of error messages.
        std::string path = tmp.file(packed ? "games/demo.rpg" : "games/demo.rpgdir");
        if (packed)
            pack_test_game(game, path);
        else
            fs::rename(game.folder, path);
        fs::remove_all(tmp.file("build"));
        return path;
    }
    // What opening a game made that the next one would find.
    static void forget_game() {
        // Runs between the rows of a table as well as in TearDown, because open_chosen_game may be
        // called several times within one test and would otherwise meet the caches and the value
        // stack of the game before.
        delete_all_walkabout_slices();
        free_tileset_cache(tilesets);
        free_value_stack();
    }
    std::vector<std::string> notice_texts() const { return notices->messages; }

    std::string saved_cwd;
    std::optional<std::string> saved_temp;
    void (*saved_keybits)(int32_t*) = nullptr;
    // Held by pointer so that a test can drop the capture and start a new one after a fatal error.
    std::unique_ptr<CaptureScreens> notices;
};

TEST_F(Startup, TheDemoIsPlayedFromTheCommandLineToTheRestartPoint) {
    demo_rpg(tmp.file("run/"));
    command_line({"demo.rpg"});
    // The steps follow the order of a real start: choose the game, make its settings folder, move
    // the log, then load. The later ones depend on gamefile, workingdir and prefsdir set by the
    // earlier ones.
    reset_for_game_choice();
    choose_game();
    // The argument was relative, but gamefile has to be absolute.
    const std::string game = current_folder() + "demo.rpg";
    EXPECT_EQ(gamefile, game);
    EXPECT_TRUE(game_preselected);
    EXPECT_FALSE(played_in_place);
    // A packed game is played from an unpacked copy in the run's temporary folder; only a game
    // folder can be played in place.
    EXPECT_EQ(workingdir, tmpdir + "playing.tmp");
    // rfind with position 0 looks at the start only, so a result of 0 means "begins with". The
    // rest of the folder's name differs from run to run.
    EXPECT_EQ(tmpdir.rfind(tmp.file("temp/torvanel"), 0), 0u) << tmpdir;

    make_prefs_folder();
    EXPECT_EQ(prefsdir, tmp.file("settings/demo"));
    EXPECT_TRUE(folder_exists(prefsdir));
    EXPECT_NE(read_log().find("prefsdir=" + prefsdir + "\r\n"), std::string::npos) << read_log();

    move_log_beside_game();
    // The line about prefsdir was in the log just above; its absence now shows that a new log was
    // begun.
    EXPECT_EQ(read_log().find("prefsdir="), std::string::npos) << "the log before the move was not finished";
    EXPECT_EQ(current_folder(), tmp.file("run/"));
    EXPECT_EQ(script_log_path, tmp.file("script_log.txt"));  // beside the log

    load_chosen_game();
    const std::string log = read_log();
    EXPECT_NE(log.find("Playing game " + game + " (" + kDemoLongName + ") "), std::string::npos) << log;
    EXPECT_NE(log.find("Runtime info: "), std::string::npos);
    // The last part, "demo", is the common stem of the lumps, so adding ".gen" or ".fnt" gives a
    // lump's path.
    EXPECT_EQ(lumpbase, tmpdir + "playing.tmp/demo");
    EXPECT_TRUE(file_exists(lumpbase + ".gen"));
    EXPECT_EQ(windowtitle(), kDemoLongName);
    // The game stores its level plus one, and the result is held within 0 to 5. A stored 3 gives
    // 2, while a stored 9 gives 8 and is cut to 5.
    EXPECT_EQ(errlvl, std::clamp(gen[genErrLvl] - 1, 0, 5));
    for (const char* call : {"init_save_paths", "reset_script_state"}) EXPECT_TRUE(has(standin_calls, call)) << call;
    EXPECT_TRUE(fadein_pending);
    EXPECT_EQ(fadein_delay, 0);
    EXPECT_EQ(curmap.id, gen[genStartMap]);  // the heroes' walkabouts and the start map are set up
    EXPECT_EQ(curmap.lastmap, -1);
}

// What the game was played as, when its title screen showed.
struct PlayedAs {
    std::string gamefile, workingdir;
    bool preselected, in_place, from_browser;
};
// Filled by note_game_and_escape and not emptied by the fixture, so a test that reads it has to
// clear it first.
std::vector<PlayedAs> played;

// Escape on the title screen: each reading of the keys puts Esc down or
// lets it up, in turn; the first reading of each game notes how it is played.
void note_game_and_escape(int32_t* keys) {
    static bool down = false;
    // A new entry is made only when gamefile differs from the last one noted, since the keys are
    // read many times during one game. The same game played twice in a row would be noted once.
    if (played.empty() || played.back().gamefile != gamefile) {
        played.push_back({gamefile, workingdir, game_preselected, played_in_place, game_from_browser});
        browser_answer.clear();  // cancelled next time
    }
    if (down)
        testgfx_release_key(kScEsc);
    else
        testgfx_press_key(kScEsc);
    down = !down;
    // Read after the change above, so the new state of Esc shows in this same reading.
    testgfx_keybits(keys);
}

TEST_F(Startup, TheDemoRunEndsWithNothingLeft) {
    demo_rpg(tmp.file("run/"));
    // Copied first, so the check below keeps the name of the folder whatever happens to tmpdir.
    const std::string run_temp = tmpdir;
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = field_exit_program;
            gfx_backend_slots.io_keybits = note_game_and_escape;  // Esc on the title leaves the game
            command_line({"demo.rpg"});
            play_games();
        },
        0, "");
    EXPECT_FALSE(fs::exists(run_temp));
    EXPECT_TRUE(fs::is_empty(tmp.file("temp")));
    // The log goes as well, because the run ended with code 0 and without an error.
    EXPECT_FALSE(fs::exists(tmp.file("g_debug.txt")));
    EXPECT_TRUE(fs::exists(tmp.file("run/demo.rpg")));
}

// Covers how choose_game picks a game: from the arguments, then from a game beside the program
// with its name, and last from the browser.
TEST_F(Startup, TheCommandLineAndTheProgramsNameChooseTheGame) {
    struct Case {
        std::vector<std::string> args;
        std::string program_name;
        // The files hold only "x", so the choice can rest on names and places but not on a valid
        // game inside.
        std::vector<std::string> files;  // made in tmp: a name ending "/" is a folder
        std::string chosen;              // the game, relative to tmp; "" the browser
        bool in_place;
        std::vector<std::string> notices;
    };
    const std::string unrecognised = "Unrecognised commandline argument missing.rpg ignored\nPress any key...";
    // An argument matches without regard to case, and the path reported is spelt as on the disk:
    // "DEMO.RPG" finds run/demo.rpg. Of two games the first wins. A folder counts as a game only
    // with archinym.lmp in it, so an empty program/demo.rpgdir leads to the browser.
    const Case cases[] = {
        // A folder without a game stops the scan: what follows is not read.
        {{"empty", "demo.rpg"}, "torvanel-game", {"run/empty/", "run/demo.rpg"}, "", false, {}},
        {{"DEMO.RPG"}, "torvanel-game", {"run/demo.rpg"}, "run/demo.rpg", false, {}},
        {{"DEMO.RPG"}, "torvanel-game", {"run/DEMO.RPG"}, "run/DEMO.RPG", false, {}},
        {{"missing.rpg", "demo.rpg"}, "torvanel-game", {"run/demo.rpg"}, "run/demo.rpg", false, {unrecognised}},
        // "-errlvl" followed by no number takes only itself.
        {{"-errlvl", "demo.rpg"}, "torvanel-game", {"run/demo.rpg"}, "run/demo.rpg", false, {}},
        {{"demo.rpgdir/"}, "torvanel-game", {"run/demo.rpgdir/archinym.lmp"}, "run/demo.rpgdir", true, {}},
        {{"first", "second"}, "torvanel-game", {"run/first/archinym.lmp", "run/second/archinym.lmp"}, "run/first",
         true, {}},
        // A game named like the program, beside it.
        {{}, "demo", {"program/demo.rpg"}, "program/demo.rpg", false, {}},
        {{}, "demo", {"program/demo.rpgdir/archinym.lmp"}, "program/demo.rpgdir", true, {}},
        {{}, "demo", {"program/demo.rpgdir/"}, "", false, {}},
        // These names never look beside themselves.
        {{}, "GAME", {"program/GAME.rpg"}, "", false, {}},
        {{}, "Game", {"program/Game.rpgdir/archinym.lmp"}, "", false, {}},
        {{}, "torvanel-game", {"program/torvanel-game.rpg"}, "", false, {}},
    };
    for (const Case& c : cases) {
        const std::string label = (c.args.empty() ? "" : c.args[0]) + " as " + c.program_name;
        for (const char* f : {"run", "program"})  // emptied, not removed: "run" is the current folder
            for (const auto& entry : fs::directory_iterator(tmp.file(f))) fs::remove_all(entry.path());
        for (const std::string& f : c.files) {
            // For "run/empty/" the parent path is "run/empty", so this line makes the folder
            // itself. For "run/demo.rpgdir/archinym.lmp" it makes demo.rpgdir, and the next line
            // writes the file.
            fs::create_directories(fs::path(tmp.file(f)).parent_path());
            if (f.back() != '/') write_test_file(tmp.file(f), "x");
        }
        exename = c.program_name;
        notices->messages.clear();
        browser_calls = 0;
        command_line(c.args);
        std::optional<ExitCalled> exit = exit_of([] { choose_game(); });
        // Checks above all "-errlvl demo.rpg", where the game's name must not be taken as a level.
        EXPECT_EQ(errlvl, 0) << label;
        EXPECT_EQ(notice_texts(), c.notices) << label;
        if (c.chosen.empty()) {
            EXPECT_EQ(browser_calls, 1) << label;
            ASSERT_TRUE(exit.has_value()) << label << ": a cancelled browser ends the program";
            EXPECT_FALSE(exit->fade);
            EXPECT_EQ(exit->code, 0);
            // Nothing was chosen, so the checks on gamefile and workingdir below do not apply.
            continue;
        }
        EXPECT_FALSE(exit.has_value()) << label;
        EXPECT_EQ(browser_calls, 0) << label;
        EXPECT_EQ(gamefile, tmp.file(c.chosen)) << label;
        EXPECT_TRUE(game_preselected) << label;
        EXPECT_EQ(played_in_place, c.in_place) << label;
        // In place, the working folder is the game's own folder; otherwise it is the copy under
        // tmpdir, which already ends in "/".
        EXPECT_EQ(workingdir, c.in_place ? gamefile : tmpdir + "playing.tmp") << label;
    }
}

// play_games loops between choice and game. The first answer is the demo, and note_game_and_escape
// then empties browser_answer and leaves the title screen, so the second opening counts as
// cancelled and ends the loop.
TEST_F(Startup, TheBrowsersChoiceIsPlayedAndTheProgramGoesBackToTheChoice) {
    demo_folder(tmp.file("games/demo.rpgdir"));
    browser_answer = tmp.file("games/demo.rpgdir");
    played.clear();
    std::optional<ExitCalled> exit;
    gfx_backend_slots.io_keybits = note_game_and_escape;
    exit = exit_of([] { play_games(); });
    EXPECT_EQ(browser_calls, 2) << "after the game the browser opens again";
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->code, 0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].gamefile, tmp.file("games/demo.rpgdir"));
    EXPECT_EQ(played[0].workingdir, tmp.file("games/demo.rpgdir"));
    EXPECT_FALSE(played[0].preselected);
    EXPECT_TRUE(played[0].in_place);
    EXPECT_TRUE(played[0].from_browser);
    // Going back to the choice has emptied the game's path, so nothing of the finished game is
    // left to be chosen again.
    EXPECT_EQ(gamefile, "");
}

TEST_F(Startup, AnUnwritableOrNewerGameFolderIsPlayedFromACopy) {
    struct Case {
        bool unwritable;
        // 18 is the highest version here that is played in place; 19 counts as newer and is
        // copied, even though its folder is writable.
        int version;
        std::string logged;
    };
    const Case cases[] = {
        {false, 18, ""},
        {true, 18, tmp.file("games/demo.rpgdir") + " not writeable"},
        {false, 19, "genVersion = 19"},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp.file("games/demo.rpgdir"));
        TestGame game = demo_folder(tmp.file("games/demo.rpgdir"));
        // make_demo_game leaves the demo's general data in gen, so one word can be changed and the
        // whole saved back over the lump.
        gen[genVersion] = c.version;
        save_gen(game.lump(".gen"));
        unwritable_folder = c.unwritable ? tmp.file("games/demo.rpgdir") : "";
        set_folder_writable_check(writable_except_one);
        command_line({tmp.file("games/demo.rpgdir")});
        choose_game();
        // The key-answering poll is in place only while the game is opened, and the former one
        // returns before the checks.
        const auto poll = gfx_backend_slots.io_pollkeyevents;
        gfx_backend_slots.io_pollkeyevents = poll_and_answer;  // the newer game's warning waits for a key
        open_chosen_game();
        gfx_backend_slots.io_pollkeyevents = poll;
        const bool copied = c.unwritable || c.version > 18;
        EXPECT_EQ(played_in_place, !copied) << c.logged;
        // Looked at only after open_chosen_game, since the version is in the game's data and so
        // the move to a copy can come later than the choice.
        EXPECT_EQ(workingdir, copied ? tmpdir + "playing.tmp" : tmp.file("games/demo.rpgdir")) << c.logged;
        EXPECT_TRUE(file_exists(workingdir + "/demo.fnt")) << c.logged;
        // gamefile still names the original folder, even when the lumps are read from the copy.
        EXPECT_EQ(gamefile, tmp.file("games/demo.rpgdir"));
        const std::string log = read_log();
        if (!c.logged.empty()) {
            EXPECT_NE(log.find(c.logged + "\r\n"), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("Unsupported RPG file!") != std::string::npos, c.version > 18) << log;
        EXPECT_NE(log.find("Playing game " + gamefile + " (" + kDemoLongName + ")"), std::string::npos) << log;
        forget_game();
    }
}

TEST_F(Startup, TheErrorLevelComesFromTheOptionElseFromTheGame) {
    struct Case {
        std::vector<std::string> option;
        int game_default;  // gen word 86: the default level + 1
        int expected;
    };
    // A level of 0 on the command line is the same as none: with a stored 3, both "-errlvl 0" and
    // no option give 2. A level of 3 wins over a stored 9, which alone would give 5.
    const Case cases[] = {
        {{"-errlvl", "3"}, 9, 3}, {{"-errlvl", "0"}, 3, 2}, {{}, 3, 2}, {{}, 9, 5}, {{}, 1, 0},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp.file("games/demo.rpgdir"));
        TestGame game = demo_folder(tmp.file("games/demo.rpgdir"));
        gen[genErrLvl] = c.game_default;
        save_gen(game.lump(".gen"));
        // Emptied by hand, since a level left from the previous row would look like one given by
        // the option.
        errlvl = 0;
        std::vector<std::string> args = c.option;
        args.push_back(tmp.file("games/demo.rpgdir"));
        command_line(args);
        choose_game();
        open_chosen_game();
        EXPECT_EQ(errlvl, c.expected) << c.game_default;
        forget_game();
    }
}

TEST_F(Startup, AGameWithoutGeneralDataOrFontIsAFatalError) {
    struct Case {
        std::string lump;   // replaced or removed
        const char* bytes;  // null: removed
        bool packed;
        std::string error;  // after the game's path
        std::string prefix;
    };
    // Each loss is tried on a folder and, except for the bad header, on a packed game, because the
    // message has to name the game the player chose and not the temporary copy.
    const Case cases[] = {
        {"demo.gen", nullptr, false, "", "general game data missing from "},
        {"demo.gen", nullptr, true, "", "general game data missing from "},
        {"demo.gen", "\0\x99\x99", false, " (bad header)", "general game data missing from "},
        {"demo.fnt", nullptr, false, "", "font missing from "},
        {"demo.fnt", nullptr, true, "", "font missing from "},
    };
    for (const Case& c : cases) {
        const std::string path = place_demo(c.packed, [&](const TestGame& game) {
            // The length of 3 is passed because the bytes begin with a zero, which would otherwise
            // end the string at once.
            if (c.bytes)
                write_test_file(game.folder + c.lump, std::string(c.bytes, 3));
            else
                fs::remove(game.folder + c.lump);
        });
        command_line({path});
        choose_game();
        std::optional<ExitCalled> exit = exit_of([] { open_chosen_game(); });
        ASSERT_TRUE(exit.has_value()) << c.prefix;
        EXPECT_EQ(exit->code, 1);
        // Exactly one error is expected per row, which holds because the capture is made anew at
        // the end of each round.
        ASSERT_EQ(notices->errors.size(), 1u);
        EXPECT_EQ(notices->errors[0].message.find(c.prefix + path + c.error + "\n"), 0u) << notices->errors[0].message;
        EXPECT_TRUE(notices->errors[0].fatal);
        EXPECT_NE(read_log().find("error: " + c.prefix + path + c.error), std::string::npos);
        notices.reset();  // a fresh capture, with no screen showing
        notices = std::make_unique<CaptureScreens>();
        forget_game();
    }
}

TEST_F(Startup, AnArchinymThatIsNoLumpNameGivesWayToTheGamesName) {
    // The three names climb out of the folder, are empty, or contain a slash. In all three cases
    // lumpbase is built from the name of the game's file or folder, here "demo".
    for (const std::string archinym : {"../x", "", "a/b"}) {
        for (const bool packed : {false, true}) {
            const std::string path = place_demo(packed, [&](const TestGame& game) {
                write_test_file(game.folder + "archinym.lmp", archinym + "\r\n");
            });
            command_line({path});
            choose_game();
            open_chosen_game();
            EXPECT_EQ(lumpbase, workingdir + "/demo") << archinym;
            EXPECT_NE(read_log().find("read_archinym: "), std::string::npos) << archinym;
            EXPECT_FALSE(fs::exists(tmp.file("x.gen")));
            EXPECT_FALSE(fs::exists(tmpdir + "../x.gen"));
            forget_game();
        }
    }
}

TEST_F(Startup, TheScriptPackageIsUnpackedIntoTheTemporaryFolder) {
    TestGame game = demo_folder(tmp.file("games/demo.rpgdir"));
    // The package is added to the game on disk before it is chosen, so the unpacking is left to
    // choose_game and open_chosen_game.
    write_test_vlp(game.lump(".vlp"), vl_header_new("3.5.0", 1, "abc", 2, 500), {{"7.vlz", "compiled"}});
    command_line({tmp.file("games/demo.rpgdir")});
    choose_game();
    open_chosen_game();
    EXPECT_EQ(read_test_file(tmpdir + "7.vlz"), "compiled");
}

TEST_F(Startup, AMissingTemporaryFolderIsMadeAnewUnderAnotherName) {
    const std::string first = tmpdir;
    // fs::remove takes away an empty folder only, so this relies on nothing having been put in it
    // since SetUp.
    fs::remove(first);
    tmpdir_made_by_run = false;
    // A stamp no earlier name can have, so the new name differs whatever
    // number is drawn with it.
    set_temp_dir_clock([] { return std::time_t(4102444800); });
    demo_rpg(tmp.file("run/"));
    command_line({"demo.rpg"});
    choose_game();
    EXPECT_TRUE(folder_exists(tmpdir));
    EXPECT_TRUE(tmpdir_made_by_run);
    EXPECT_TRUE(folder_exists(tmpdir + "playing.tmp"));
    EXPECT_FALSE(fs::exists(first));
    // The clock is global and is not restored by the fixture.
    set_temp_dir_clock(nullptr);
}

TEST_F(Startup, TheTemporaryFolderIsAbsolute) {
    fs::create_directory(tmp.file("run/reltemp"));
    ::setenv("TEMP", "reltemp", 1);
    const std::string dir = make_run_temp_dir();
    // A relative TEMP is resolved from the current folder at the time of the call, so a later
    // change of folder cannot make tmpdir point elsewhere.
    EXPECT_EQ(dir.rfind(tmp.file("run/reltemp/torvanel"), 0), 0u) << dir;
    EXPECT_EQ(dir.back(), '/');
    // tmpdir still names the folder from SetUp, so this second one is removed here.
    fs::remove(dir);
}

TEST_F(Startup, CleaningUpTouchesOnlyWhatThisRunOwns) {
    struct Case {
        const char* label;
        bool own_tmpdir;
        bool in_place;
        bool slave;
        bool working_in_tmp;  // else the game's folder
        bool empty_paths;
        std::vector<std::string> left;  // of: game.gen, game.tmp, playing/a.lmp, temp.tmp, keep/x
    };
    // Own files go only from a folder made by this run, and keep/x shows that subfolders are not
    // entered. The game's *.tmp files go only when it is played in place by a run that is not a
    // slave. A working folder outside tmpdir is left alone when the game is not played in place.
    const Case cases[] = {
        {"unpacked game", true, false, false, true, false, {"game.gen", "game.tmp", "keep/x"}},
        {"in place", true, true, false, false, false, {"game.gen", "playing/a.lmp", "keep/x"}},
        {"spawned", true, true, true, false, false, {"game.gen", "game.tmp", "playing/a.lmp", "keep/x"}},
        {"another's folder", false, false, false, true, false,
         {"game.gen", "game.tmp", "playing/a.lmp", "temp.tmp", "keep/x"}},
        {"working folder outside", true, false, false, false, false, {"game.gen", "game.tmp", "playing/a.lmp", "keep/x"}},
        {"nothing chosen yet", true, false, false, true, true,
         {"game.gen", "game.tmp", "playing/a.lmp", "temp.tmp", "keep/x"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp.file("c"));
        const std::string temp = tmp.file("c/temp/"), game = tmp.file("c/game");
        fs::create_directories(temp + "playing.tmp");
        fs::create_directories(temp + "keep");
        fs::create_directories(game);
        write_test_file(game + "/game.gen", "g");
        write_test_file(game + "/game.tmp", "t");
        write_test_file(temp + "playing.tmp/a.lmp", "a");
        write_test_file(temp + "temp.tmp", "t");
        write_test_file(temp + "keep/x", "x");
        tmpdir = c.empty_paths ? "" : temp;
        tmpdir_made_by_run = c.own_tmpdir;
        workingdir = c.empty_paths ? "" : c.working_in_tmp ? temp + "playing.tmp" : game;
        played_in_place = c.in_place;
        running_as_slave = c.slave;
        // With both paths empty, a name such as "temp.tmp" would be looked up in the current
        // folder. Standing in temp makes such a deletion show up in the "nothing chosen yet" row.
        ASSERT_EQ(::chdir(temp.c_str()), 0);
        cleanup_temp_files();
        std::vector<std::string> left;
        const std::pair<std::string, std::string> files[] = {{"game.gen", game + "/game.gen"},
                                                             {"game.tmp", game + "/game.tmp"},
                                                             {"playing/a.lmp", temp + "playing.tmp/a.lmp"},
                                                             {"temp.tmp", temp + "temp.tmp"},
                                                             {"keep/x", temp + "keep/x"}};
        // The files are gone through in a fixed order, and the vectors are compared element by
        // element, so the "left" lists in the table must keep that order.
        for (const auto& [name, path] : files)
            if (fs::exists(path)) left.push_back(name);
        EXPECT_EQ(left, c.left) << c.label;
        // cleanup_temp_files empties the working copy but leaves its folder; taking away tmpdir as
        // a whole is seen only with field_exit_program.
        EXPECT_TRUE(fs::exists(temp + "playing.tmp")) << c.label;
    }
    running_as_slave = false;
}

TEST_F(Startup, TheExitKeepsTheLogForAnErrorLevelOrAnError) {
    fs::create_directory(tmpdir + "playing.tmp");
    write_test_file(tmpdir + "playing.tmp/demo.gen", "g");
    write_test_file(tmpdir + "dt1.tmp", "d");
    workingdir = tmpdir + "playing.tmp";
    // An information line does not count as an error: the second exit below still deletes the log.
    debug_info("a line");
    EXPECT_PROGRAM_EXIT(field_exit_program(false, 2), 2, "");
    EXPECT_TRUE(fs::exists(tmp.file("g_debug.txt"))) << "error level 2 keeps the log";
    EXPECT_FALSE(fs::exists(tmpdir));

    // The exit before has removed the folder, so it is made again for the next one to remove.
    fs::create_directory(tmpdir);
    EXPECT_PROGRAM_EXIT(field_exit_program(true, 0), 0, "");
    EXPECT_FALSE(fs::exists(tmp.file("g_debug.txt"))) << "a run without errors leaves no log";
    EXPECT_FALSE(fs::exists(tmpdir));

    fs::create_directory(tmpdir);
    EXPECT_PROGRAM_EXIT(
        {
            debug("an error");
            field_exit_program(false, 0);
        },
        0, "");
    EXPECT_NE(read_log().find("an error"), std::string::npos);
}

TEST_F(Startup, AFatalErrorBeforeTheTemporaryFolderExistsDeletesNothing) {
    write_test_file(tmp.file("run/keep.txt"), "k");
    write_test_file(tmp.file("run/keep.tmp"), "k");
    // Sets the state of a failure before the run has any folder: no tmpdir, no working folder and
    // no claim to either. The current folder is "run", where keep.tmp would fall to a pattern with
    // an empty path in front.
    fs::remove(tmpdir);
    tmpdir.clear();
    tmpdir_made_by_run = false;
    workingdir.clear();
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = field_exit_program;
            fatal_error("too early");
        },
        1, "too early");
    EXPECT_TRUE(fs::exists(tmp.file("run/keep.txt")));
    EXPECT_TRUE(fs::exists(tmp.file("run/keep.tmp")));

    // A folder this run did not make is not its to empty or remove.
    tmpdir = tmp.file("run/");
    // Now both paths are set and name a real folder, so only tmpdir_made_by_run, still false,
    // keeps its contents.
    workingdir = tmp.file("run/");
    EXPECT_PROGRAM_EXIT(field_exit_program(false, 1), 1, "");
    EXPECT_TRUE(fs::exists(tmp.file("run/keep.txt")));
    EXPECT_TRUE(fs::exists(tmp.file("run/keep.tmp")));
}

TEST_F(Startup, ThePlayersOptions) {
    struct Case {
        std::string option, value;
        // How many arguments the option takes up: 2 with its value, 1 for the option alone, and 0
        // when it is not one of the player's options and is left to others.
        int used;
        std::string logged;
    };
    const Case cases[] = {
        {"errlvl", "3", 2, ""},
        {"errlvl", "demo.rpg", 1, ""},
        {"autotest", "", 1, "Autotesting mode enabled!"},
        {"runfast", "x", 1, "Running without speed control"},
        {"autosnap", "10", 2, "Autosnap mode enabled every 10 ticks"},
        {"autosnap", "often", 1, "WARNING: autosnap argument was ignored because it should be followed by an integer"},
        {"slave", "", 1, "-slave option ignored because channel not specified"},
        {"fullscreen", "", 0, ""},
    };
    for (const Case& c : cases) {
        errlvl = 0;
        set_speed_control(true);
        EXPECT_EQ(player_setoption(c.option, c.value), c.used) << c.option << " " << c.value;
        if (!c.logged.empty()) {
            EXPECT_NE(read_log().find(c.logged + "\r\n"), std::string::npos) << c.option;
        }
        if (c.option == "errlvl") {
            // The level changes only when the value was used: "3" gives 3, while "demo.rpg" leaves
            // the 0 set above.
            EXPECT_EQ(errlvl, c.used == 2 ? 3 : 0);
        }
        // Automatic testing also turns off the speed control, like "runfast".
        if (c.option == "autotest" || c.option == "runfast") {
            EXPECT_FALSE(speed_control()) << c.option;
        }
    }
    EXPECT_TRUE(autotesting);
    // The 10 from the earlier row survives the later "often", so a bad value leaves the setting as
    // it was.
    EXPECT_EQ(autosnap, 10);
    EXPECT_FALSE(running_as_slave);
}

TEST_F(Startup, AnEditorChannelThatCannotBeOpenedEndsTheProgram) {
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = field_exit_program;
            player_setoption("slave", tmp.file("no-such-channel"));
        },
        1, "Failed to open channel '" + tmp.file("no-such-channel") + "'");
}

TEST_F(Startup, TheWorkingCopiesOfLumpsGoToTheTemporaryFolder) {
    // Calls make_demo_game directly and not demo_folder, because the copying below needs the
    // lumpbase it leaves set.
    make_demo_game(tmp.file("games/demo"));
    write_test_file(lumpbase + ".dt1", "enemies");
    write_test_file(lumpbase + ".for", "formations");
    copy_battle_lumps_to_tmpdir();
    // The lump's extension becomes the name of the copy: ".dt1" goes to "dt1.tmp". The ending is
    // one that cleanup_temp_files removes.
    EXPECT_EQ(read_test_file(tmpdir + "dt1.tmp"), "enemies");
    EXPECT_EQ(read_test_file(tmpdir + "for.tmp"), "formations");

    write_test_file(maplumpname(0, "t"), "tiles");
    backup_map_lumps(0);
    EXPECT_EQ(read_test_file(tmpdir + "mapbackup.t"), "tiles");
    EXPECT_EQ(read_test_file(tmpdir + "mapbackup.p"), read_test_file(maplumpname(0, "p")));
    EXPECT_EQ(read_test_file(tmpdir + "mapbackup.l"), read_test_file(maplumpname(0, "l")));
    // This lump is taken from lumpbase and not through maplumpname, as it has no map number in its
    // name, yet it is kept with the lumps of map 0.
    EXPECT_EQ(read_test_file(tmpdir + "mapbackup.map"), read_test_file(lumpbase + ".map"));
}

}  // namespace
