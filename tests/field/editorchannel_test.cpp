// editorchannel_test.cpp - the link to the editor, against a stand-in
// editor of our own on a socket of the test's folder
#include "field/editorchannel.h"

#include <unistd.h>

#include <SDL/SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/fieldhooks.h"
#include "field/gamechoice.h"
#include "field/playeroptions.h"
#include "field/programexit.h"
#include "field/runstate.h"
#include "foundation/channels.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/openfileregistry.h"
#include "foundation/services.h"
#include "foundation/typedvectors.h"
#include "foundation/writeguard.h"
#include "presentation/audio.h"
#include "presentation/music_sdl.h"
#include "support/dialogfixture.h"
#include "support/exitguard.h"
#include "support/inputfixture.h"
#include "support/standineditor.h"
#include "support/wavdata.h"

namespace {

constexpr int kEsc = 1, kEnter = 28, kUp = 72;
// The fields are a fixed name, a number that must be 4, the revision and the version text. The
// last two are joined as "TORVANEL wip 20121212 r5493" in editor_version.
const std::string kOurVersionLine = "V TORVANEL,4,5493,TORVANEL wip 20121212";

// Menu and save calls land here in the order they happen, so one comparison checks both their
// arguments and their sequence.
std::vector<std::string> saved_slots;
int32_t pick_slot_two(int32_t mode) {
    saved_slots.push_back("menu " + std::to_string(mode));
    return 2;
}
void record_save(int32_t slot) { saved_slots.push_back("save " + std::to_string(slot)); }

// Copies the engine's own vector into a standard one, so that tests can compare the whole queue,
// order included.
std::vector<std::string> queued_lumps() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < array_length(changed_lumps); ++i) out.push_back(changed_lumps[i]);
    return out;
}

class EditorChannel : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // TearDown restores these by index, so the order here and there must agree.
        saved = {gamefile, workingdir, lumpbase};
        folder = tmp.file("edit");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        editor = std::make_unique<StandInEditor>(tmp.file("editor.sock"));
        field_hooks.fatal_editor_version_mismatch = field_fatal_editor_version_mismatch;
        field_hooks.game_file_write_filter = working_folder_write_filter;
        // Lines already sent are waiting; only a missing one would be waited for.
        set_handshake_wait_ms(0);
        saved_slots.clear();
    }
    // Back to a run not spawned, with a new editor listening.
    void drop_link() {
        channel_close(&master_channel);
        remove_open_hook();
        running_as_slave = false;
        // A quit leaves the pump marked busy, and a busy pump reads nothing, so the next link
        // would seem dead without this.
        master_pump_busy = false;
        array_free(&changed_lumps);
        // Destroyed before its successor is made. With a plain assignment the new editor would be
        // built on the same path while the old one still held it, and the old one's destructor
        // would then take the socket file away.
        editor.reset();  // its socket file goes with it
        editor = std::make_unique<StandInEditor>(tmp.file("editor.sock"));
    }
    void TearDown() override {
        // drop_link leaves a fresh editor listening, which is why the editor is reset once more
        // further down.
        drop_link();
        editor_version.clear();
        current_song = -1;
        // The peer uid and the handshake wait are settings outside the fixture, so a value faked
        // by one test would otherwise carry over to the next.
        set_channel_peer_uid(-1);
        set_handshake_wait_ms(5000);
        close_audio();
        reset_field_hooks();
        editor.reset();
        gamefile = saved[0];
        workingdir = saved[1];
        lumpbase = saved[2];
        DialogTest::TearDown();
    }
    // What the "-slave" option does, then the editor takes the connection.
    void spawn() {
        ASSERT_EQ(player_setoption("slave", editor->path), 2);
        ASSERT_TRUE(running_as_slave);
        ASSERT_TRUE(editor->take_player());
        EXPECT_NE(read_log().find("Reading commands from master channel '" + editor->path + "'"), std::string::npos);
    }
    // The default lines are the order the handshake insists on: version, game file, working
    // folder.
    void handshake(const std::string& version_line = kOurVersionLine) {
        spawn();
        editor->send_line(version_line);
        editor->send_line("G " + tmp.file("demo.rpg"));
        editor->send_line("W " + folder);
        handshake_with_master();
    }
    // A fatal error of the handshake, in a child process.
    void expect_fatal_handshake(const std::vector<std::string>& lines, const std::string& regex) {
        spawn();
        for (const std::string& line : lines) editor->send_line(line);
        // The fixture's exit hook throws ExitCalled instead of ending the program. It is taken out
        // inside the child only, so there the fatal error really ends the process with code 1
        // while the parent keeps its hook.
        EXPECT_PROGRAM_EXIT(
            {
                field_hooks.exit_program = nullptr;
                handshake_with_master();
            },
            1, regex);
        expect_logged_errors();
    }
    std::string folder;
    std::unique_ptr<StandInEditor> editor;
    std::vector<std::string> saved;
};

TEST_F(EditorChannel, HandshakeTakesVersionGameAndFolderAndGuardsTheFolder) {
    handshake();
    EXPECT_EQ(editor_version, "TORVANEL wip 20121212 r5493");
    EXPECT_EQ(gamefile, tmp.file("demo.rpg"));
    EXPECT_EQ(workingdir, folder);
    EXPECT_NE(read_log().find("Received message from Vantor: W " + folder), std::string::npos);

    check_editor_version();
    EXPECT_TRUE(shown().empty()) << "the same version shows no warning";

    // The working folder is watched: reads are tracked, writes are fatal.
    write_test_file(folder + "/x.gen", "lump");
    // The "/./" spells the same folder differently, and the file must still be recognised as one
    // of the watched ones.
    File* f = open_file(folder + "/./x.gen", ACCESS_READ);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(openfiles.size(), 1u);
    close_file(f);
    // Not every write in the folder is fatal: x.tmp may be created, while the same call on x.gen
    // below ends the program.
    File* scratch = open_file(folder + "/x.tmp", ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(scratch, nullptr);
    close_file(scratch);
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = nullptr;
            open_file(folder + "/x.gen", ACCESS_WRITE, FILE_CREATE);
        },
        1, "Engine bug: Illegally tried to write to .*/edit/x.gen");
    EXPECT_TRUE(editor->replies().empty()) << "the handshake answers nothing";
}

TEST_F(EditorChannel, ASpawnedStartUpPlaysTheEditorsFolderInPlace) {
    spawn();
    editor->send_line(kOurVersionLine);
    editor->send_line("G " + tmp.file("demo.rpg"));
    editor->send_line("W " + folder);
    const std::string saved_tmpdir = tmpdir;
    // Pointed at the test's folder so that a working copy, if one were made, would appear as
    // playing.tmp where the last check looks for it.
    tmpdir = tmp.path();
    // choose_game runs the handshake itself, so the three lines must already be waiting.
    choose_game();
    tmpdir = saved_tmpdir;
    EXPECT_EQ(gamefile, tmp.file("demo.rpg"));
    EXPECT_EQ(workingdir, folder);
    EXPECT_TRUE(game_preselected);
    EXPECT_TRUE(played_in_place);
    EXPECT_FALSE(test_file_exists(tmp.file("playing.tmp"))) << "no working copy of our own";
}

TEST_F(EditorChannel, AVersionLineWithoutRevisionWarnsOfAnUnknownEditor) {
    handshake("V TORVANEL,4");
    EXPECT_EQ(editor_version, "<unknown>");
    // The warning runs inside check_editor_version, so its keys have to be scripted before the
    // call. Spacing the presses by a tick each gives the dialog a fresh Esc whenever it begins to
    // listen.
    for (int i = 0; i < 30; ++i) {
        press({kEsc});
        idle(1);
    }
    check_editor_version();
    EXPECT_FALSE(shown().empty()) << "the warning was shown";
}

TEST_F(EditorChannel, HandshakeFaultsAreFatal) {
    struct Case {
        std::vector<std::string> lines;
        std::string regex;
    };
    // In order: a number other than 4 or none at all, a wrong letter or name, lines that never
    // come, lines out of order or repeated, and a folder that is not there. A line with the number
    // but no revision, as in the test above, is not fatal. The dots around "Test Game" in the
    // first pattern match whatever quote character is printed.
    const Case cases[] = {
        {{"V TORVANEL,5,9,Other 2"}, "cannot be used for the .Test Game. option.*Vantor is version Other 2 r9"},
        {{"V TORVANEL"}, "Vantor is version <unknown>"},
        {{"X TORVANEL,4,5493,x"}, "Could not communicate with Vantor"},
        {{"V OTHER,4,5493,x"}, "Could not communicate with Vantor"},
        {{}, "Could not communicate with Vantor"},
        {{kOurVersionLine}, "Could not communicate with Vantor"},
        {{kOurVersionLine, "W /x"}, "Unexpected command from Vantor"},
        {{kOurVersionLine, "G x.rpg", "G x.rpg"}, "Unexpected command from Vantor"},
        {{kOurVersionLine, "G x.rpg", "W /no/such/folder"}, "Communication error with Vantor:.*/no/such/folder.*does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regex);
        expect_fatal_handshake(c.lines, c.regex);
        // The handshake ran in a child, so the parent's ends of the link are still open and must
        // be closed before the next case spawns again.
        channel_close(&master_channel);
        editor->hang_up();
    }
}

TEST_F(EditorChannel, APeerGoneMidHandshakeCannotCommunicate) {
    spawn();
    editor->send_line(kOurVersionLine);
    // The version line already sent can still be read after the hang-up, so the handshake gets
    // past it and fails on the missing game line.
    editor->hang_up();
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = nullptr;
            handshake_with_master();
        },
        1, "Could not communicate with Vantor");
    expect_logged_errors();
}

TEST_F(EditorChannel, APeerOfAnotherUserIsNotTheEditor) {
    // One more than our own user id is certain to belong to someone else, without the test needing
    // a second user.
    set_channel_peer_uid(int(::geteuid()) + 1);
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = field_exit_program;
            player_setoption("slave", editor->path);
        },
        1, "Failed to open channel '.*editor.sock'");
    EXPECT_FALSE(running_as_slave);
}

TEST_F(EditorChannel, ChangedLumpsAreQueuedOnceAndOnlyPlainNames) {
    handshake();
    // Two of these names are fit for the queue: demo.t00, which is sent twice but queued once, and
    // demo.gen. Names that are empty, are "..", or hold a slash or backslash are refused, so a
    // line cannot point outside the folder.
    for (const char* line : {"M demo.t00", "M demo.t00", "M ../../x.t00", "M a/b.t00", "M a\\b.t00", "M ",
                             "M ..", "M demo.gen", "P anything at all"})
        editor->send_line(line);
    // A control character in the name is refused as well, so this line adds nothing to the queue.
    editor->send("M bad\x01name\n");
    process_master_messages();
    EXPECT_EQ(queued_lumps(), (std::vector<std::string>{"demo.t00", "demo.gen"}));
    const std::string log = read_log();
    // Log lines end in \r\n, and the \r pins the end of the short entries. Without it "M .." would
    // also be found in the refusal of "M ../../x.t00" and prove nothing.
    for (const char* refused : {"M ../../x.t00", "M a/b.t00", "M a\\b.t00", "M \r", "M ..\r"})
        EXPECT_NE(log.find(std::string("Did not understand message from Vantor: ") + refused), std::string::npos)
            << refused;
    EXPECT_NE(log.find("msg from Vantor: P anything at all"), std::string::npos);
    EXPECT_EQ(log.find("Did not understand message from Vantor: P "), std::string::npos);
    // Refused lines cost the editor nothing but a log entry: the channel stays open and the pump
    // is free again.
    EXPECT_NE(master_channel, nullptr);
    EXPECT_FALSE(master_pump_busy);
}

TEST_F(EditorChannel, UnknownLinesAreLoggedAndSkipped) {
    handshake();
    // The letter must be followed by a space and is case-sensitive, so neither "Px" nor "m
    // lower.t00" is a known message, and the good line after them is still read.
    editor->send_line("Px");
    editor->send_line("m lower.t00");
    editor->send_line("M after.t00");
    process_master_messages();
    const std::string log = read_log();
    EXPECT_NE(log.find("Did not understand message from Vantor: Px\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Did not understand message from Vantor: m lower.t00"), std::string::npos);
    EXPECT_EQ(queued_lumps(), std::vector<std::string>{"after.t00"});
}

TEST_F(EditorChannel, SongLinesStopOnlyTheSongPlayingAndAreEchoed) {
    write_test_file(tmp.file("song.wav"), wav_bytes(2000));
    init_audio();
    ASSERT_EQ(music_state(), 1);
    handshake();
    struct Case {
        std::string line;
        int32_t playing;
        bool stops;
    };
    // Music stops only if the number sent equals current_song: "CM 3" during song 7 lets it play
    // on, "CM 7" stops it.
    const Case cases[] = {
        {"CM 3", 7, false},
        {"CM 7", 7, true},
        {"CM letters", 0, true},  // no number is song 0
        {"CM letters", 3, false},
    };
    // replies() returns everything received on this link so far, so the count must grow by exactly
    // one per line.
    size_t echoed = 0;
    for (const Case& c : cases) {
        // Started anew for each case, because the case before may have stopped it.
        music_play(tmp.file("song.wav"), FORMAT_WAV);
        ASSERT_EQ(Mix_PlayingMusic(), 1);
        current_song = c.playing;
        editor->send_line(c.line);
        process_master_messages();
        EXPECT_EQ(Mix_PlayingMusic() == 0, c.stops) << c.line << " while " << c.playing;
        EXPECT_EQ(current_song, c.playing) << "the song stays current";
        const std::vector<std::string> replies = editor->replies();
        ASSERT_EQ(replies.size(), ++echoed);
        EXPECT_EQ(replies.back(), c.line);
    }
}

TEST_F(EditorChannel, HalfALineWaitsAndAnOverLongLineIsDropped) {
    handshake();
    // Sent without a line end, so the pump has to keep the piece and join it to ".t00" from the
    // next call.
    editor->send("M demo");
    process_master_messages();  // returns: the tick goes on
    EXPECT_TRUE(queued_lumps().empty());
    editor->send(".t00\n");
    process_master_messages();
    EXPECT_EQ(queued_lumps(), std::vector<std::string>{"demo.t00"});

    // Sixteen chunks of 65536 bytes make a line of 1,048,576 bytes after the "M ".
    const std::string chunk(65536, 'x');
    size_t most_held = 0;
    editor->send("M ");
    for (int i = 0; i < 16; ++i) {  // a line of 1 MB
        editor->send(chunk);
        // The pump runs after every chunk because the same thread holds both ends: nobody else
        // would empty the socket.
        process_master_messages();
        ASSERT_NE(master_channel, nullptr);
        // Capacity rather than size, as a buffer that grew to hold the line and was then cleared
        // would still show here.
        most_held = std::max(most_held, master_channel->pending.capacity());
    }
    // The line end closes the dropped line, and the message right behind it must be read as usual.
    editor->send("\nM after.t00\n");
    process_master_messages();
    EXPECT_EQ(queued_lumps(), (std::vector<std::string>{"demo.t00", "after.t00"}));
    EXPECT_LE(most_held, size_t(4 * kChannelMaxLine)) << "the long line was not kept";
    EXPECT_NE(read_log().find("dropped a line longer than"), std::string::npos);
}

TEST_F(EditorChannel, TheBusyPumpIsNotEnteredAgain) {
    handshake();
    editor->send_line("M demo.t00");
    // Set by hand to stand for a call made from within the pump. The waiting line is not lost: it
    // stays unread until the flag is cleared.
    master_pump_busy = true;
    process_master_messages();
    EXPECT_TRUE(queued_lumps().empty());
    master_pump_busy = false;
    process_master_messages();
    EXPECT_EQ(queued_lumps(), std::vector<std::string>{"demo.t00"});
}

TEST_F(EditorChannel, AQuitLineIsAnsweredAndEndsTheGame) {
    std::string expected_exits;
    // Anything after the Q is ignored, and both forms get the same "Q " reply.
    for (const char* quit : {"Q", "Quit now"}) {
        SCOPED_TRACE(quit);
        // exits() keeps the whole test's record, so the second round expects "1,0;1,0".
        expected_exits += expected_exits.empty() ? "1,0" : ";1,0";  // with fade, code 0
        handshake();
        field_menu_hooks.save_slot_menu = pick_slot_two;
        field_menu_hooks.save_game_to_slot = record_save;
        editor->send_line(quit);
        editor->send_line("M later.t00");  // not read after the quit
        press({kEnter});                   // "No"
        // The exit hook throws out of the middle of the pump, which is why the busy flag is still
        // set and the later line still unread below.
        EXPECT_THROW(process_master_messages(), ExitCalled);
        EXPECT_EQ(exits(), expected_exits);
        EXPECT_EQ(editor->replies(), std::vector<std::string>{"Q "});
        EXPECT_TRUE(editor->player_closed());
        EXPECT_EQ(master_channel, nullptr);
        EXPECT_TRUE(running_as_slave) << "still spawned";
        EXPECT_TRUE(master_pump_busy) << "the dialogs must not run the pump";
        EXPECT_TRUE(queued_lumps().empty());
        EXPECT_TRUE(saved_slots.empty());
        // Clears the spawned and busy flags and brings up a new editor, whose replies start from
        // none for the next round.
        drop_link();
    }
}

TEST_F(EditorChannel, ALostEditorOffersASaveFirst) {
    handshake();
    field_menu_hooks.save_slot_menu = pick_slot_two;
    field_menu_hooks.save_game_to_slot = record_save;
    editor->hang_up();
    // "No" is chosen at first, so one step up reaches "Yes". The save menu is then asked in mode
    // 0, and the slot it returns, 2, is the one saved before the exit.
    press({kUp});
    press({kEnter});  // "Yes"
    EXPECT_THROW(process_master_messages(), ExitCalled);
    EXPECT_EQ(saved_slots, (std::vector<std::string>{"menu 0", "save 2"}));
    EXPECT_EQ(exits(), "1,0");
}

}  // namespace
