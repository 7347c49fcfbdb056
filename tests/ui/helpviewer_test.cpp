// helpviewer_test.cpp - help files found, read and saved in the documents
// and program folders, and the viewer played one step of input per frame
#include "ui/helpviewer.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/tempfolder.h"
#include "presentation/drawing.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "support/dialogfixture.h"
#include "ui/colorbrowser.h"

namespace {

namespace fs = std::filesystem;

// Tests help texts from the file up to the screen. help_folder picks a folder, load_help_text and
// save_help_text read and write there, and show_help puts a viewer and editor on top of them. A
// viewer test first queues its input as steps, one per frame, and only then calls show_help, which
// plays them until the viewer closes. After that the test looks at the recorded frames, the files
// on disk and the notices. Frame numbers are therefore exact: one step more or less shifts the
// ones after it.
constexpr int kEsc = 1, kEnter = 28, kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79;
constexpr int kF1 = 59, kE = 18, kS = 31, kCtrl = 100;  // left Ctrl
constexpr int kBackground = 7;

// The viewer ignores all but editing keys in frames 0-24; a step played as
// frame k is shown is read by frame k + 1.
constexpr int kQuietSteps = 24;
// Frames shown while a closed box slides off the screen. They count in shown() and use up steps,
// so a script that goes on after a box closes has to idle through them.
constexpr int kSlideDownFrames = 11;
// The text's rows: x 12, y 12 + 10 per line (a margin of 4 and a padding of 8).
constexpr int kTextX = 12, kTextY = 12;

class HelpViewer : public DialogTest {
protected:
    // The base has to be set up first. The plain background then lets a test tell a pixel of the
    // box from one that was never covered or was given back.
    void SetUp() override {
        DialogTest::SetUp();
        clearpage(vpage, kBackground);
    }
    std::string program_help() const { return program + "/tvnhelp"; }
    std::string docs_help() const { return docs + "/tvnhelp"; }
    // A help file with the bytes as given, its folder made.
    static void write_help(const std::string& folder, const std::string& key, const std::string& bytes) {
        fs::create_directories(folder);
        write_test_file(folder + "/" + key + ".txt", bytes);
    }
    // Lines 0..count-1, line i made of (i mod 30) + 1 letters, CR LF after each.
    static std::string numbered_lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::string(size_t(i % 30 + 1), 'W') + "\r\n";
        return text;
    }
    // Counts the characters of a row on screen, spaces included. Rows count from 0 at the top of
    // the box, not from the start of the text: row 3 is read at y 42.
    static int row_chars(const TestPresent& p, int row) {
        return text_chars_at(p, kTextX, kTextY + 10 * row, kTestTextColour);
    }
    static std::vector<std::string> files_in(const std::string& folder) {
        std::vector<std::string> names;
        // Iterating a missing folder would throw, so a missing folder and an empty one both give
        // an empty list.
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        return names;
    }
    // The text as a notice records it, with the prompt on a line of its own.
    static std::string notice(const std::string& text) { return text + "\nPress any key..."; }
};

// ---- Help folders and files -------------------------------------------------

TEST_F(HelpViewer, HelpFolderPrefersTheUsersCopy) {
    EXPECT_EQ(help_folder("x.txt"), program_help()) << "nothing anywhere: the program's";
    EXPECT_EQ(help_folder(""), program_help());
    write_help(program_help(), "a", "program's");
    write_help(docs_help(), "b", "user's");
    EXPECT_EQ(help_folder("a.txt"), program_help());
    EXPECT_EQ(help_folder("b.txt"), docs_help());
    EXPECT_EQ(help_folder("c.txt"), program_help()) << "in neither: the program's";
    // An empty name asks for a folder without looking for a file in it, so the user's folder wins
    // as soon as it exists.
    EXPECT_EQ(help_folder(""), docs_help()) << "the first that exists";
    write_help(docs_help(), "a", "user's");
    EXPECT_EQ(help_folder("a.txt"), docs_help());
    // b.txt is still on disk in the user's folder, but without a documents folder nothing is
    // looked up there.
    documents_dir.clear();
    EXPECT_EQ(help_folder("b.txt"), program_help()) << "no documents folder";
    EXPECT_EQ(help_folder(""), program_help());
}

TEST_F(HelpViewer, LoadReadsEveryLineEndAndNamesAMissingKey) {
    // One of each line end, and a last line with none. All come back as \n, and the last line gets
    // one too.
    write_help(program_help(), "game_ends", "one\r\ntwo\rthree\nfour");
    EXPECT_EQ(load_help_text("game_ends"), "one\ntwo\nthree\nfour\n");
    write_help(program_help(), "game_empty", "");
    // An empty file counts as found: it gives an empty text, not the message for a missing key.
    EXPECT_EQ(load_help_text("game_empty"), "");
    EXPECT_EQ(load_help_text("game_x"), "No help found for \"game_x\"");
    fs::create_directories(program_help() + "/game_folder.txt");
    EXPECT_EQ(load_help_text("game_folder"), "No help found for \"game_folder\"") << "a folder is no help file";
}

TEST_F(HelpViewer, AHugeHelpFileIsNotRead) {
    // Made empty first, because resize_file can only change a file that exists.
    write_help(program_help(), "game_huge", "");
    // Sparse, past 4 GB: a 32-bit length would wrap to 16 bytes.
    fs::resize_file(program_help() + "/game_huge.txt", (uint64_t(1) << 32) + 16);
    EXPECT_EQ(load_help_text("game_huge"), "No help found for \"game_huge\"");
    EXPECT_NE(read_log().find("help file " + program_help() + "/game_huge.txt is too large to show"),
              std::string::npos);
}

TEST_F(HelpViewer, SaveDropsTrailingBlankLinesAndEndsWithOneCrLf) {
    struct Case {
        std::string text, bytes;
    };
    // Blanks at the end of the text go together with the empty lines: the second text loses its
    // line of one space and the two spaces after b. Spaces at the start stay, and an empty text is
    // still written as one line end.
    const Case cases[] = {
        {"abc\n\n\n\n", "abc\r\n"},
        {"a\nb  \n \r\n", "a\r\nb\r\n"},
        {"  x", "  x\r\n"},
        {"", "\r\n"},
    };
    fs::create_directories(program_help());
    for (const Case& c : cases) {
        EXPECT_TRUE(save_help_text("game_x", c.text));
        EXPECT_EQ(read_test_file(program_help() + "/game_x.txt"), c.bytes) << c.text;
    }
    EXPECT_TRUE(notices->messages.empty());
}

TEST_F(HelpViewer, SaveGoesToTheUsersFolderWhenThereIsOneElseMakesTheProgramsFolder) {
    // Neither folder exists yet, so the save makes the program's.
    EXPECT_TRUE(save_help_text("game_x", "made"));
    EXPECT_EQ(read_test_file(program_help() + "/game_x.txt"), "made\r\n");
    // The user's folder alone is enough to draw the save there, even though the file exists only
    // in the program's folder.
    fs::create_directories(docs_help());
    EXPECT_TRUE(save_help_text("game_x", "mine"));
    EXPECT_EQ(read_test_file(docs_help() + "/game_x.txt"), "mine\r\n");
    EXPECT_EQ(read_test_file(program_help() + "/game_x.txt"), "made\r\n");
}

TEST_F(HelpViewer, SaveIntoAFolderThatCannotBeMadeIsToldAndWritesNothing) {
    expect_logged_errors();  // the failed mkdir
    write_test_file(tmp.file("blocker"), "a file where the program folder should be");
    // A path below a plain file cannot be made into a folder, so creating the help folder has to
    // fail.
    exedir = tmp.file("blocker");
    EXPECT_FALSE(save_help_text("game_x", "text"));
    EXPECT_EQ(notices->messages, std::vector<std::string>{notice(
                                     "\"" + exedir + "/tvnhelp\" does not exist and could not be created.")});
}

TEST_F(HelpViewer, AFailedWriteIsToldAndKeepsTheOldFile) {
    expect_logged_errors();  // the failed writes
    write_help(program_help(), "game_x", "old\r\n");
    const std::string path = program_help() + "/game_x.txt";
    fail_nth_file_write(1);  // as when the disk is full
    EXPECT_FALSE(save_help_text("game_x", "new"));
    // Ends the forced failure, so that the second save is refused by the file's mode alone.
    fail_nth_file_write(0);
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(save_help_text("game_x", "new"));
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(read_test_file(path), "old\r\n");
    const std::string told = notice("help file \"" + path + "\" is not writeable.");
    // The parentheses keep the macro from taking the comma inside the braces as the end of an
    // argument.
    EXPECT_EQ(notices->messages, (std::vector<std::string>{told, told}));
}

// ---- The viewer -------------------------------------------------------------

TEST_F(HelpViewer, EndScrollsToTheLastFullPage) {
    // The viewer shows the empty line after the last line end too: a file
    // of 29 lines is a text of 30, which scrolls to line 12 at most.
    struct Case {
        int file_lines, last_first_line;
    };
    // 18 rows fit in the box. A text of 30 lines scrolls to 30 - 18 = 12 and one of 31 to 13; one
    // of 11 fits whole and stays at 0.
    for (const Case& c : {Case{29, 12}, Case{30, 13}, Case{10, 0}}) {
        // Frames of the round before are dropped, so that the indexes below start at 0 for each
        // case.
        backend().presents.clear();
        write_help(program_help(), "game_long", numbered_lines(c.file_lines));
        idle(kQuietSteps);
        press({kEnd});
        press({kEsc});
        show_help("game_long");
        // End is read by frame 25 and Esc by what would be frame 26. That leaves frames 0 to 25,
        // which is 24 + 2, and then the slide.
        ASSERT_EQ(int(shown().size()), kQuietSteps + 2 + kSlideDownFrames) << c.file_lines;
        const TestPresent& p = shown()[kQuietSteps + 1];
        EXPECT_EQ(row_chars(p, 0), c.last_first_line + 1) << c.file_lines;
        if (c.file_lines >= 18) {
            EXPECT_EQ(row_chars(p, 16), (c.last_first_line + 16) % 30 + 1) << c.file_lines;
            EXPECT_EQ(row_chars(p, 17), 0) << "the empty last line";
        }
    }
}

TEST_F(HelpViewer, ScrollKeys) {
    write_help(program_help(), "game_long", numbered_lines(29));
    struct Step {
        int key, first_line;
    };
    const Step keys[] = {{kDown, 1}, {kDown, 2}, {kPgDn, 12}, {kUp, 11}, {kPgUp, 0}, {kEnd, 12}, {kHome, 0}};
    idle(kQuietSteps);
    for (const Step& s : keys) press({s.key});
    press({kEsc});
    show_help("game_long");
    // The key at index i is read by frame 25 + i, so that frame is the first to show its effect.
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(row_chars(shown()[kQuietSteps + 1 + i], 0), keys[i].first_line + 1) << "step " << i;
}

TEST_F(HelpViewer, EscOnAnUnchangedTextClosesAtOnce) {
    write_help(program_help(), "game_x", "Some help.\r\n");
    idle(kQuietSteps);
    press({kEsc});
    show_help("game_x");
    // A question would have added frames of its own, and Esc alone would not have ended the
    // script.
    EXPECT_EQ(int(shown().size()), kQuietSteps + 1 + kSlideDownFrames) << "no question was asked";
    // The last frame before Esc is read, with the box fully open.
    const TestPresent& p = shown()[kQuietSteps];
    EXPECT_EQ(row_chars(p, 0), 10);
    EXPECT_EQ(pixel(p, 4, 100), 121) << "box style 1's edge";
    EXPECT_EQ(pixel(p, 160, 150), 120) << "and fill";
    EXPECT_EQ(pixel(p, 3, 100), kBackground);
    EXPECT_EQ(pixel(shown().back(), 160, 100), kBackground) << "slid away";
    EXPECT_EQ(readpixel(160, 100, vpage), kBackground) << "the screen below is given back";
}

TEST_F(HelpViewer, AMissingKeyIsNamedAndEditingItLeavesNoFile) {
    // The round without a folder has to come first, since the folder made for the second stays.
    for (bool folder_made : {false, true}) {
        if (folder_made) fs::create_directories(program_help());
        backend().presents.clear();
        idle(kQuietSteps);
        press({kE});
        press({kEsc});
        show_help("game_x");
        ASSERT_EQ(int(shown().size()), kQuietSteps + 2 + kSlideDownFrames);
        EXPECT_EQ(row_chars(shown()[kQuietSteps], 0), 26) << "No help found for \"game_x\"";
        EXPECT_EQ(pixel(shown()[kQuietSteps], 160, 150), 120);
        // E is read by frame 25, so the change of fill shows there and not in frame 24.
        EXPECT_EQ(pixel(shown()[kQuietSteps + 1], 160, 150), 100) << "editing: a fill of UI colour word 0";
        // In the first round the program folder stays empty: opening and editing a missing page
        // makes no help folder either.
        EXPECT_EQ(files_in(program), (folder_made ? std::vector<std::string>{"tvnhelp"} : std::vector<std::string>{}));
        EXPECT_EQ(files_in(program_help()), std::vector<std::string>{});
        EXPECT_EQ(files_in(docs), std::vector<std::string>{});
    }
}

TEST_F(HelpViewer, EditedTextIsSavedOnYes) {
    write_help(program_help(), "game_x", "Old line\r\n");
    idle(kQuietSteps);
    press({kE});
    // Editing starts with the cursor at the beginning of the text, so this goes in front of the
    // old line.
    type(u"New ");
    // Both keys go down in one frame, as Ctrl+End, and move the cursor to the end. The three
    // Enters then add blank lines, which the save drops again.
    press({kCtrl, kEnd});
    press({kEnter});
    press({kEnter});
    press({kEnter});
    press({kEsc});    // "Save changes to help for "game_x"?"
    press({kEnter});  // Yes, the default
    show_help("game_x");
    EXPECT_EQ(read_test_file(program_help() + "/game_x.txt"), "New Old line\r\n");
    EXPECT_TRUE(notices->messages.empty());
}

TEST_F(HelpViewer, NoThrowsTheEditsAwayAndEscGoesBackToThem) {
    write_help(program_help(), "game_x", "Old\r\n");
    idle(kQuietSteps);
    press({kE});
    type(u"a");
    press({kEsc});
    press({kEsc});  // the question cancelled: back in the editor
    type(u"b");
    press({kEsc});
    // Moves from Yes, the default, to No.
    press({kDown});
    press({kEnter});  // No
    show_help("game_x");
    EXPECT_EQ(read_test_file(program_help() + "/game_x.txt"), "Old\r\n");
    // E, a, Esc, Esc, b, Esc, Down and Enter make eight steps. A typed text counts as one step.
    EXPECT_EQ(steps_played(), kQuietSteps + 8) << "closed by No";
}

TEST_F(HelpViewer, AFailedSaveStaysInTheEditorWithTheEdits) {
    expect_logged_errors();  // the refused write
    write_help(program_help(), "game_x", "Old\r\n");
    const std::string path = program_help() + "/game_x.txt";
    idle(kQuietSteps);
    press({kE});
    type(u"more ");
    // The file turns read-only in the middle of the script, after E: on a file that is read-only
    // from the start, E would not open the editor.
    then([&] { ::chmod(path.c_str(), 0444); });
    press({kEsc});
    press({kEnter});  // Yes: the write is refused
    then([&] { ::chmod(path.c_str(), 0644); });
    // Typed after the refused save without moving the cursor. It lands behind "more ", which shows
    // that both the edits and the cursor were kept.
    type(u"and ");
    press({kEsc});
    press({kEnter});  // Yes again
    show_help("game_x");
    EXPECT_EQ(read_test_file(path), "more and Old\r\n");
    // A single notice: the second save went through once the mode was given back.
    EXPECT_EQ(notices->messages, std::vector<std::string>{notice("help file \"" + path + "\" is not writeable.")});
}

TEST_F(HelpViewer, EOnAReadOnlyHelpFileDoesNotEdit) {
    write_help(program_help(), "game_x", "Old\r\n");
    const std::string path = program_help() + "/game_x.txt";
    ::chmod(path.c_str(), 0444);
    idle(kQuietSteps);
    press({kE});         // tells that the folder is not writable, in a notification
    // The notification has quiet frames of its own, so an Enter pressed sooner would be ignored.
    idle(kQuietSteps);
    press({kEnter});     // which goes
    // The notification slides away before the viewer reads keys again.
    idle(kSlideDownFrames);
    type(u"typed");
    press({kEsc});       // nothing changed: no question
    show_help("game_x");
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(read_test_file(path), "Old\r\n");
    // Two quiet stretches, the steps for E, Enter, the typed text and Esc, and the notification's
    // slide.
    EXPECT_EQ(steps_played(), kQuietSteps * 2 + 4 + kSlideDownFrames);
    EXPECT_EQ(pixel(shown().back(), 160, 100), kBackground) << "closed, not waiting for an answer";
}

TEST_F(HelpViewer, SearchFindsTheNextMatchIgnoringCaseThenFromTheStart) {
    use_field_line_editing();
    struct Case {
        std::vector<int> move;  // keys before the search, one frame each
        std::u16string search;
        std::string saved;
    };
    // The saved file shows where the cursor ended, since X is typed there. In the first case the
    // cursor stands on the a that opens alpha, and the search begins behind it, so it finds the a
    // at the end of the word. BETA is searched from the end of the text and is found by starting
    // over from the top.
    const Case cases[] = {
        {{}, u"A", "alphXa\r\nbeta\r\ngamma\r\n"},                 // the one after the cursor's own
        {{kCtrl, kEnd}, u"BETA", "alpha\r\nXbeta\r\ngamma\r\n"},  // only before the cursor
        {{}, u"zeta", "Xalpha\r\nbeta\r\ngamma\r\n"},              // nowhere: the cursor stays
    };
    for (const Case& c : cases) {
        // Written anew for each case, because the case before saved its X into the file.
        write_help(program_help(), "game_x", "alpha\r\nbeta\r\ngamma\r\n");
        idle(kQuietSteps);
        press({kE});
        if (!c.move.empty()) press(c.move);
        press({kCtrl, kS});
        type(c.search);
        press({kEnter});
        type(u"X");
        press({kEsc});
        press({kEnter});
        show_help("game_x");
        EXPECT_EQ(read_test_file(program_help() + "/game_x.txt"), c.saved);
    }
}

TEST_F(HelpViewer, F1OpensTheHelpOfHelpButNotFromItself) {
    write_help(program_help(), "game_x", "The page.\r\n");
    write_help(program_help(), "share_helphelp", "How help works.\r\n");
    idle(kQuietSteps);
    press({kF1});
    idle(kQuietSteps);  // the help of help's quiet frames
    // If this opened another viewer, the Esc after it would fall into the new one's quiet frames
    // and the frame count below would differ.
    press({kF1});       // does nothing there
    press({kEsc});
    idle(kSlideDownFrames);
    press({kEsc});
    show_help("game_x");
    // The page's frames 0-24, the help of help's 0-25 and its slide, the
    // page's frame 25, then the page's slide.
    ASSERT_EQ(int(shown().size()), 25 + 26 + kSlideDownFrames + 1 + kSlideDownFrames);
    EXPECT_EQ(row_chars(shown()[24], 0), 9);
    // Frame 25 of the inner viewer, the one that has read the second F1: the text is unchanged.
    EXPECT_EQ(row_chars(shown()[25 + 25], 0), 15) << "How help works.";
    EXPECT_EQ(row_chars(shown()[25 + 26 + kSlideDownFrames], 0), 9) << "back on the page";
}

TEST_F(HelpViewer, F1InTheColourBrowserShowsItsHelp) {
    write_help(program_help(), "color_browser", "Pick a colour.\r\n");
    // No idling comes before this: the colour browser takes keys from its first frame on, and only
    // the viewer has quiet frames.
    press({kF1});
    idle(kQuietSteps);
    press({kEsc});
    idle(kSlideDownFrames);
    press({kEsc});
    // Leaving the browser with Esc gives back the colour it was called with.
    EXPECT_EQ(color_browser(5), 5);
    // One frame of the browser, 25 of the viewer, the viewer's slide, and one more of the browser
    // before it reads the last Esc.
    ASSERT_EQ(int(shown().size()), 1 + 25 + kSlideDownFrames + 1);
    EXPECT_EQ(row_chars(shown()[25], 0), 14) << "the viewer over the grid";
    EXPECT_EQ(pixel(shown()[25], 4, 100), 121);
}

}  // namespace
