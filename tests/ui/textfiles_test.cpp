// textfiles_test.cpp - the output-file prompt, text export and import, and
// the text block editor, played through the test backend one step per frame
#include "ui/textfiles.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/textutil.h"
#include "support/dialogfixture.h"
#include "ui/filebrowser.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEsc = 1, kEnter = 28, kUp = 72, kDown = 80, kF3 = 61;
constexpr int kQuietSteps = 24;  // the block editor reads F1-F3 from frame 25

// Runs each test inside an empty work folder. The current folder, the browser's last folder and
// the temporary folder belong to the whole process, so they are saved in SetUp and put back in
// TearDown.
class TextFiles : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        use_field_line_editing();
        saved_cwd = fs::current_path().string();
        saved_last = browse_last_folder;
        saved_tmpdir = tmpdir;
        work = tmp.file("work");
        fs::create_directories(work);
        fs::current_path(work);
        tmpdir = tmp.path();
        browse_last_folder = work + "/";
    }
    void TearDown() override {
        // Switches the write failure off first, so that a test which armed it and stopped early
        // cannot make later writes fail.
        fail_nth_file_write(0);
        fs::current_path(saved_cwd);
        browse_last_folder = saved_last;
        tmpdir = saved_tmpdir;
        DialogTest::TearDown();
    }
    std::string in_work(const std::string& name) const { return work + "/" + name; }
    // The notice's own text, without the line the notice screen adds.
    std::string notice(size_t i) const {
        // at() throws when there is no notice i, so a missing message fails the test instead of
        // reading past the list.
        const std::string& m = notices->messages.at(i);
        return m.substr(0, m.find('\n'));
    }

    std::string work;
    std::string saved_cwd, saved_last, saved_tmpdir;
};

// ---- The output-file prompt -----------------------------------------------------

TEST_F(TextFiles, FileNamesKeepOnlySafeCharacters) {
    EXPECT_EQ(filename_safe_chars("my/notes?.txt"), "mynotes.txt");
    EXPECT_EQ(filename_safe_chars("a b_c~d-e.f"), "a b_c~d-e.f");
    // The length 11 is given because the text holds a zero byte after the x; without it the string
    // would end there and the other characters would go untested.
    EXPECT_EQ(filename_safe_chars(std::string("x\0y:\\*<>|\"\xE9", 11)), "xy");

    std::string folder = work;
    // Keys are queued before the call that uses them. The prompt then plays them one step per
    // frame, so the script must also hold the keys that close it.
    type(u"my/notes?.txt");
    press({kEnter});
    EXPECT_EQ(prompt_output_file("Name?", ".txt", folder, "", "", true), in_work("mynotes.txt"));
}

TEST_F(TextFiles, BlankNamesAreRefusedAndAnEmptyFolderIsTheCurrentOne) {
    std::string folder;
    type(u"   ");
    press({kEnter});
    press({kEsc});
    EXPECT_EQ(prompt_output_file("Name?", ".txt", folder, "", "", true), "");
    // The three steps are the typing, the Enter that is refused and the Esc. Had Enter closed the
    // prompt, the Esc would not have been played.
    EXPECT_EQ(steps_played(), 3) << "Enter on blanks did not close the prompt";
    // The folder is also an output: it went in empty and comes back as the current folder, which
    // SetUp made the work folder.
    EXPECT_EQ(folder, work);

    // Blanks at the ends are dropped and the one inside is kept.
    type(u"  spaced out  ");
    press({kEnter});
    EXPECT_EQ(prompt_output_file("Name?", ".txt", folder, "", "", true), in_work("spaced out"));
}

TEST_F(TextFiles, AnExistingFileIsTakenOnlyAfterAYes) {
    // The file is notes.txt but the name typed is "notes": the check for an existing file adds the
    // extension, while the path returned further down is still without it.
    write_test_file(in_work("notes.txt"), "old");
    std::string folder = work;
    type(u"notes");
    press({kEnter});
    press({kEnter});  // the question starts on No: back to the name
    press({kEsc});
    EXPECT_EQ(prompt_output_file("Name?", ".txt", folder, "", "", true), "");

    type(u"notes");
    press({kEnter});
    // Up moves from No, where the question starts, to Yes.
    press({kUp});
    press({kEnter});
    EXPECT_EQ(prompt_output_file("Name?", ".txt", folder, "", "", true), in_work("notes"));

    // Without the question the name is refused with a message.
    type(u"notes");
    press({kEnter});
    // After the refusal the prompt is still open, so Esc is needed to leave it.
    press({kEsc});
    EXPECT_EQ(prompt_output_file("Name?", ".txt", folder, "", "", false), "");
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notices->messages[0], "notes.txt already exists");
}

// ---- Export ----------------------------------------------------------------------

TEST_F(TextFiles, ExportWritesCrLfLinesAndSaysSo) {
    type(u"out");
    press({kEnter});
    export_string_to_file("first\nsecond\n");
    EXPECT_EQ(read_test_file(in_work("out.txt")), "first\r\nsecond\r\n");
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notice(0), "Successfully wrote the text to \"" + in_work("out.txt") + "\"");
}

TEST_F(TextFiles, ExportOverAFileAsksTwiceEachTimeDefaultingToNo) {
    write_test_file(in_work("notes.txt"), "old");
    type(u"notes");
    press({kEnter});
    press({kUp});
    press({kEnter});  // Yes to the prompt's question
    // Saying Yes in the prompt is not enough: the export asks again before writing, and Enter on
    // No leaves the old text with no notice shown.
    press({kEnter});  // the second question, on No
    export_string_to_file("new");
    EXPECT_EQ(read_test_file(in_work("notes.txt")), "old");
    EXPECT_TRUE(notices->messages.empty());

    type(u"notes");
    press({kEnter});
    press({kUp});
    press({kEnter});
    press({kUp});
    press({kEnter});
    export_string_to_file("new");
    EXPECT_EQ(read_test_file(in_work("notes.txt")), "new");
}

TEST_F(TextFiles, AFailedWriteIsNotReportedAsSuccess) {
    write_test_file(in_work("kept.txt"), "old");
    type(u"kept");
    press({kEnter});
    press({kUp});
    press({kEnter});
    press({kUp});
    // The failure is armed at this point of the script, after the prompt and just before the last
    // Yes, so the first write counted is the one that saves the text.
    then([] { fail_nth_file_write(1); });
    press({kEnter});
    export_string_to_file("new");
    EXPECT_EQ(read_test_file(in_work("kept.txt")), "old") << "the old file stays whole";
    // The temporary file next to the target must be gone too, so a failed write leaves the folder
    // as it was.
    EXPECT_FALSE(test_file_exists(in_work("kept.txt.tmp")));
    ASSERT_EQ(notices->messages.size(), 1u);
    EXPECT_EQ(notice(0), "File \"" + in_work("kept.txt") + "\"  is not writeable");
    EXPECT_NE(read_log().find("could not write"), std::string::npos);
}

// ---- Import ----------------------------------------------------------------------

TEST_F(TextFiles, ImportIntoAnEmptyTextAsksNothing) {
    // The 12 characters include a zero byte and a carriage return. The import drops them together
    // with the blanks at the end of the line, so "one" comes out bare.
    write_test_file(in_work("a.txt"), std::string("one  \0\r\ntwo\n", 12));
    std::string text;
    press({kEnter});  // the browser, on the only file
    import_string_from_file(text);
    EXPECT_EQ(text, "one\ntwo\n");
    EXPECT_EQ(steps_played(), 1);
}

TEST_F(TextFiles, ImportAppendsOrReplaces) {
    write_test_file(in_work("a.txt"), "one\ntwo");
    struct Case { std::vector<int> keys; const char* result; };
    const Case cases[] = {
        {{kEnter, kEnter}, "abc\none\ntwo\n"},   // Append, the default; the file
        {{kDown, kEnter, kEnter}, "one\ntwo\n"}, // Replace
        {{kEsc}, "abc"},                          // the question cancelled
        {{kEnter, kEsc}, "abc"},                  // the browser cancelled
    };
    for (const Case& c : cases) {
        std::string text = "abc";
        for (int key : c.keys) press({key});
        const int before = steps_played();
        import_string_from_file(text);
        EXPECT_EQ(text, c.result);
        // The count of steps shows that the question and the browser both took their keys: a
        // screen skipped would leave a key unplayed, even where the text came out right.
        EXPECT_EQ(steps_played() - before, int(c.keys.size())) << c.result;
    }
}

// ---- The block editor ------------------------------------------------------------

TEST_F(TextFiles, BlockEditorAsksOnlyAboutChanges) {
    press({kEsc});
    EXPECT_EQ(edit_text_block("same", ""), "same");
    // The frames shown for an edit that closes without a question are the measure for the next
    // edit, which must show more because of its question.
    const int closing_frames = int(shown().size());

    type(u"x");
    press({kEsc});
    // This question starts on Yes, unlike the one about overwriting a file, so Down is needed to
    // reach No.
    press({kDown});
    press({kEnter});  // No: the text as it was given
    EXPECT_EQ(edit_text_block("kept", ""), "kept");
    EXPECT_GT(int(shown().size()), 2 * closing_frames) << "the question was shown";

    type(u"x");
    press({kEsc});
    press({kEnter});  // Yes
    // The cursor starts at the front of the text, so the typed x comes before "kept".
    EXPECT_EQ(edit_text_block("kept", ""), "xkept");
}

TEST_F(TextFiles, BlockEditorImportsWithF3) {
    write_test_file(in_work("a.txt"), "from file");
    // Lets 24 frames pass so that F3 arrives in frame 25, the first in which the editor reads it.
    idle(kQuietSteps);
    press({kF3});
    press({kDown});
    press({kEnter});  // Replace
    press({kEnter});  // the file
    // The import counts as a change, so Esc brings up the question and the Enter after it answers
    // Yes.
    press({kEsc});
    press({kEnter});  // keep the changes
    EXPECT_EQ(edit_text_block("old text", ""), "from file\n");
}

}  // namespace
