// supporttools_test.cpp - finding, fetching and running the outside tools,
// played by tiny programs of the tests' own
#include "gamedata/supporttools.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/processes.h"
#include "foundation/sha256.h"
#include "presentation/frametiming.h"
#include "support/dialogfixture.h"
#include "support/testbackend.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEsc = 1, kEnter = 28;
constexpr int kWaitMs = 10000;  // upper bound only: every wait ends on the tool's end
const std::string child = TEST_CHILD_PROGRAM;
const std::string standin = TOOL_STANDIN_PROGRAM;

// Each pass waits for the tool to end instead of for the clock.
void wait_for_tool(ProcessHandle tool) {
    // Blocks until the tool ends or kWaitMs has passed, so the result does not depend on how fast
    // the machine is.
    wait_for_process(tool, kWaitMs);
    dowait();
}

// Records the running tool and the fake time of each pass.
int seen_pid = -1;
// Both records outlive the call of run_tool_with_progress(), so a test can look at them
// afterwards; SetUp resets them.
std::vector<double> pass_times;
void record_pass(ProcessHandle tool) {
    // The number is taken while the tool is running, because the test needs it after the tool is
    // gone.
    seen_pid = tool->pid;
    dowait();
    // The time is read after dowait(), so the difference between two entries is the length of one
    // whole pass.
    pass_times.push_back(fake_clock_now());
}

// The full text of a notice as notices->messages records it, with the key prompt on a line of its
// own.
std::string notice(const std::string& text) { return text + "\nPress any key..."; }

// Gives each test a program folder, a support folder, a PATH and a download site of its own, all
// under the temporary folder. The tool search keeps its results between calls, so they are dropped
// both before and after each test.
class SupportTools : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        reset_support_tools();
        saved_tmpdir = tmpdir;
        // The trailing slash is needed: the name of the temporary WAV is appended directly to
        // tmpdir.
        tmpdir = tmp.file("run/");
        fs::create_directories(tmpdir);
        // Only the path is set. The folder itself appears when a test installs or fetches
        // something into it, and until then support_folder() has nothing to find.
        support = program + "/support";
        site = tmp.file("site/");
        fs::create_directories(site);
        // Only the tests' own tools are found on PATH.
        const char* path = std::getenv("PATH");
        // The value is copied before setenv replaces it; a null pointer from getenv cannot go into
        // a string.
        saved_path = path ? path : "";
        path_dir = tmp.file("bin");
        fs::create_directories(path_dir);
        setenv("PATH", path_dir.c_str(), 1);
        // An empty location means that no download is offered. Tests that want one fill in the
        // location and the checksums themselves.
        settings = {"", "the test site", ""};
        // The address is handed over, not a copy: tests change settings after this call and the
        // code under test sees the new values. TearDown therefore has to withdraw the pointer
        // before the fixture is destroyed.
        set_support_download_settings(&settings);
        // The default hook for every test of this fixture; a test that needs to see the single
        // passes sets its own.
        set_tool_pass_wait(wait_for_tool);
        seen_pid = -1;
        pass_times.clear();
    }
    void TearDown() override {
        set_tool_pass_wait(nullptr);
        set_support_download_settings(nullptr);
        reset_support_tools();
        setenv("PATH", saved_path.c_str(), 1);
        tmpdir = saved_tmpdir;
        DialogTest::TearDown();
    }
    // The stand-in under the tool's name in folder; its path.
    static std::string install(const std::string& name, const std::string& folder) {
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        // One program plays every tool and the name it is installed under decides its part.
        // copy_file carries the permissions over, so the copy can be run like the original.
        fs::copy_file(standin, path, fs::copy_options::overwrite_existing);
        return path;
    }
    // An archive of the stand-in's own form, offered by the test site with
    // its digest (or a wrong one) listed.
    void offer_archive(const std::string& file, const std::string& member, bool right_digest) {
        // The first line names the file inside the archive and the rest is its content. With
        // member "madplay", unpacking gives a file madplay that holds "program bytes".
        const std::string bytes = member + "\nprogram bytes";
        write_test_file(site + file, bytes);
        settings.location = site;
        // The list holds name=digest pairs separated by blanks. The entry for other.zip comes
        // first, so the right one must be found by name and not by position. A wrong digest is
        // still well formed, being that of other bytes.
        settings.checksums = "other.zip=00 " + file + "=" +
                             (right_digest ? sha256_hex(bytes) : sha256_hex("something else"));
    }
    static std::vector<std::string> temp_wavs() {
        std::vector<std::string> found;
        // Lists whatever lies in tmpdir, not just WAV files, so an empty result means that nothing
        // at all was left behind.
        for (const auto& e : fs::directory_iterator(tmpdir)) found.push_back(e.path().filename().string());
        return found;
    }

    SupportDownloadSettings settings;
    std::string support, site, path_dir, saved_path, saved_tmpdir;
};

// ---- Running a tool ---------------------------------------------------------

TEST_F(SupportTools, ExitCodesGiveTheResult) {
    // An empty string means success. A nonzero exit code is reported under the tool's file name
    // without its folder, while a tool that cannot be started is reported with its full path and
    // also logged.
    EXPECT_EQ(run_tool_with_progress(child, {"exit", "0"}), "");
    EXPECT_EQ(run_tool_with_progress(child, {"exit", "3"}), "test_child reported failure.");
    EXPECT_EQ(run_tool_with_progress(tmp.file("no-such-tool"), {}), "Could not run " + tmp.file("no-such-tool"));
    EXPECT_NE(read_log().find("CreateProcess(" + tmp.file("no-such-tool")), std::string::npos);
}

TEST_F(SupportTools, EscStopsTheToolAndLeavesNoChild) {
    // The usual hook would wait for the tool to end, but here the tool has to be still running
    // when Esc arrives.
    set_tool_pass_wait(record_pass);
    // Two passes without a key and then Esc on the third, which is why three times and three
    // frames are expected below.
    idle(2);
    press({kEsc});
    EXPECT_EQ(run_tool_with_progress(child, {"pause"}), "User cancelled.");
    ASSERT_GT(seen_pid, 0);
    // Gone and reaped: no process and no zombie of that number is left.
    EXPECT_EQ(::kill(seen_pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    int status;
    // ECHILD means that this process has no such child any more, so the exit status was already
    // collected.
    EXPECT_EQ(::waitpid(seen_pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // One look every 400 ms, with the waiting box and one more dot each time.
    ASSERT_EQ(pass_times.size(), 3u);
    for (size_t i = 1; i < pass_times.size(); ++i) EXPECT_NEAR(pass_times[i] - pass_times[i - 1], 0.4, 1e-6);
    ASSERT_EQ(shown().size(), 3u);
    // The text has 31 characters, so the three frames must show 31, 32 and 33: no dot at first,
    // then one more in each pass. The second line keeps its 19 characters throughout.
    const int waiting = int(std::string("Please wait, running test_child").size());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(text_chars_at(shown()[size_t(frame)], 15, 90, kTestTextColour), waiting + frame) << frame;
        EXPECT_EQ(text_chars_at(shown()[size_t(frame)], 15, 100, kTestMenuTextColour), 19) << frame;
    }
}

// Without a window there is no waiting box, but the tool runs all the same.
class SupportToolsWithoutWindow : public TempDirTest {};

TEST_F(SupportToolsWithoutWindow, ToolRunsWithoutTheBox) {
    // This hook leaves out dowait() and only waits for the process, as the test has no window to
    // show passes in.
    set_tool_pass_wait([](ProcessHandle tool) { wait_for_process(tool, kWaitMs); });
    EXPECT_EQ(run_tool_with_progress(child, {"exit", "3"}), "test_child reported failure.");
    EXPECT_EQ(run_tool_with_progress(child, {"exit", "0"}), "");
    // The plain fixture does not reset the hook, so it is done here. The checks above are EXPECTs,
    // which do not leave the test early, so this line is reached even when one fails.
    set_tool_pass_wait(nullptr);
}

// No shell sees the arguments: quotes, ";", "$(...)", backticks and blanks
// are only bytes of a file name.
TEST_F(SupportTools, ArgumentsReachTheToolByteExact) {
    // A shell would make the files in the current folder.
    const std::string name = tmp.file("it's \"odd\"; touch made1 $(touch made2) `touch made3` end");
    // The same string is both the file's path and its content, so one file shows that two
    // arguments arrived unchanged.
    EXPECT_EQ(run_tool_with_progress(child, {"write", name, name}), "");
    EXPECT_EQ(read_test_file(name), name);
    EXPECT_EQ(run_tool_with_progress(child, {"args", name}), "");
    EXPECT_NE(read_log().find("test_child: [" + name + "]\r\n"), std::string::npos);
    // Both the temporary folder and the current folder are checked, since a touch run by a shell
    // would resolve the bare names against its own working folder.
    for (const char* made : {"made1", "made2", "made3"}) {
        EXPECT_FALSE(test_file_exists(tmp.file(made))) << made;
        EXPECT_FALSE(test_file_exists(made)) << made;
    }
}

// ---- Finding a tool ---------------------------------------------------------

TEST_F(SupportTools, BesideTheProgramThenSupportThenPath) {
    // All three copies exist at first and are then taken away one by one, so each search has to
    // fall through to the next place.
    const std::string beside = install("madplay", program);
    const std::string in_support = install("madplay", support);
    const std::string on_path = install("madplay", path_dir);
    EXPECT_EQ(support_folder(), support);
    EXPECT_EQ(find_support_program("madplay", false), beside);
    fs::remove(beside);
    EXPECT_EQ(find_support_program("madplay", false), in_support);
    fs::remove(in_support);
    EXPECT_EQ(find_support_program("madplay", false), on_path);
    // The file stays on PATH but loses all three execute bits. It must then be passed over, which
    // shows that the search asks for a program and not just for a file of that name.
    fs::permissions(on_path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);
    EXPECT_EQ(find_support_program("madplay", false), "");  // not a program there
    fs::remove_all(support);
    EXPECT_EQ(support_folder(), "");
    // The second argument of find_support_program() was false throughout, so no question about a
    // download may have appeared.
    EXPECT_TRUE(shown().empty());
}

TEST_F(SupportTools, EachToolIsLookedUpOncePerRun) {
    const std::string decoder = install("madplay", program);
    const std::string encoder = install("oggenc2", support);  // "oggenc" is not there
    EXPECT_EQ(find_mp3_decoder(), decoder);
    EXPECT_EQ(find_ogg_encoder(), encoder);
    // With the files gone, the same answers can only come from the results kept by the first
    // search.
    fs::remove(decoder);
    fs::remove(encoder);
    // A fresh search would find nothing now.
    EXPECT_EQ(find_mp3_decoder(), decoder);
    EXPECT_EQ(find_ogg_encoder(), encoder);
    // -1 stands for yes and 0 for no. Before the reset the kept paths still count, although the
    // files are already deleted.
    EXPECT_EQ(can_encode_ogg(), -1);
    EXPECT_EQ(can_convert_mp3_to_ogg(), -1);
    reset_support_tools();
    EXPECT_EQ(can_encode_ogg(), 0);
    EXPECT_EQ(can_convert_mp3_to_ogg(), 0);
}

TEST_F(SupportTools, NoDownloadIsOfferedWithoutALocation) {
    // SetUp leaves settings.location empty, so even a search that may download returns "" without
    // a question or a notice.
    EXPECT_EQ(find_mp3_decoder(), "");
    EXPECT_EQ(find_support_program("oggenc", true), "");
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(notices->messages.empty());
}

TEST_F(SupportTools, AMissingToolIsAskedForOnceAndCanBeDeclined) {
    settings.location = site;
    press({kEsc});
    EXPECT_EQ(find_mp3_decoder(), "");
    // The number of frames drawn for the question. If it has not grown after the second search,
    // the question was not asked again, so a failed search is kept just like a successful one.
    const int asked = int(shown().size());
    EXPECT_GT(asked, 0);
    EXPECT_EQ(find_mp3_decoder(), "");  // cached: not asked again
    EXPECT_EQ(int(shown().size()), asked);
    EXPECT_TRUE(notices->messages.empty());
}

// ---- Fetching a tool --------------------------------------------------------

TEST_F(SupportTools, WithNeitherDownloaderBothNoticesComeInOrder) {
    // The archive and its digest are fine; the fetch fails only because neither wget nor curl is
    // installed. The general notice comes first, then the one that names the file.
    offer_archive("madplay.zip", "madplay", true);
    press({kEnter});  // "Yes"
    EXPECT_EQ(find_support_program("madplay", true), "");
    EXPECT_EQ(notices->messages, (std::vector<std::string>{notice("Download failed (tried both wget and curl)"),
                                                           notice("Unable to download madplay.zip")}));
}

TEST_F(SupportTools, AFetchedArchiveIsCheckedUnpackedAndRun) {
    // Both helpers lie beside the program, so they are found by the same search as any other tool.
    install("wget", program);
    install("unzip", program);
    offer_archive("madplay.zip", "madplay", true);
    press({kEnter});
    EXPECT_EQ(find_support_program("madplay", true), support + "/madplay");
    // The content is the archive without its first line, so this file was really unpacked and is
    // not the archive under a new name.
    EXPECT_EQ(read_test_file(support + "/madplay"), "program bytes");
    EXPECT_EQ(is_executable_file(support + "/madplay"), -1);
    EXPECT_TRUE(notices->messages.empty());
    const std::string log = read_log();
    EXPECT_NE(log.find("wget: [-N]\r\nwget: [-P]\r\nwget: [" + support + "]\r\nwget: [" + site + "madplay.zip]\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("unzip: [-qoCLj]\r\nunzip: [" + support + "/madplay.zip]\r\nunzip: [-d]\r\nunzip: [" + support +
                       "]\r\n"),
              std::string::npos);
}

TEST_F(SupportTools, AFetchedFileWithTheWrongDigestIsDeletedAndNeverUnpacked) {
    install("wget", program);
    install("unzip", program);
    offer_archive("madplay.zip", "madplay", false);
    press({kEnter});
    EXPECT_EQ(find_support_program("madplay", true), "");
    // wget itself succeeded, so the notice about trying both downloaders must not appear, only the
    // one naming the file.
    EXPECT_EQ(notices->messages, std::vector<std::string>{notice("Unable to download madplay.zip")});
    // The archive is removed from the support folder, so a later search cannot pick up the
    // rejected bytes.
    EXPECT_FALSE(test_file_exists(support + "/madplay.zip"));
    EXPECT_FALSE(test_file_exists(support + "/unzip-ran"));
    EXPECT_FALSE(test_file_exists(support + "/madplay"));
    EXPECT_NE(read_log().find("ERROR: madplay.zip does not match its checksum"), std::string::npos);
}

TEST_F(SupportTools, AFileWithNoListedDigestIsNotUsed) {
    install("wget", program);
    write_test_file(site + "unzip", "unpacker bytes");
    settings.location = site;
    // The digest is right for these bytes but listed under another name. It must not count, since
    // digests are looked up by file name.
    settings.checksums = "madplay.zip=" + sha256_hex("unpacker bytes");
    press({kEnter});
    EXPECT_EQ(find_support_program("unzip", true), "");
    EXPECT_FALSE(test_file_exists(support + "/unzip"));
    EXPECT_NE(read_log().find("ERROR: no checksum is known for unzip"), std::string::npos);
}

// The unpacker comes as a program of its own, ready to run.
TEST_F(SupportTools, AFetchedUnpackerIsUsedAsItIs) {
    install("wget", program);
    write_test_file(site + "unzip", "unpacker bytes");
    settings.location = site;
    // The checksum is listed under the bare name: unzip is fetched as "unzip" and not as
    // "unzip.zip", as no unpacker would be there to open an archive.
    settings.checksums = "unzip=" + sha256_hex("unpacker bytes");
    press({kEnter});
    EXPECT_EQ(find_support_program("unzip", true), support + "/unzip");
    EXPECT_EQ(is_executable_file(support + "/unzip"), -1);
}

TEST_F(SupportTools, WithoutAnUnpackerTheArchiveIsNotUsed) {
    // Only wget is installed. The archive arrives with the right digest, yet without unzip the
    // search ends empty and the single notice names the missing unpacker.
    install("wget", program);
    offer_archive("oggenc.zip", "oggenc", true);
    press({kEnter});
    EXPECT_EQ(find_support_program("oggenc", true), "");
    EXPECT_EQ(notices->messages, std::vector<std::string>{notice("Can't find unzip tool")});
}

TEST_F(SupportTools, AnArchiveWithoutTheToolSaysSo) {
    install("wget", program);
    install("unzip", program);
    // The digest is right and unzip runs, but the archive holds a file of another name. Success is
    // therefore judged by whether oggenc is there afterwards.
    offer_archive("oggenc.zip", "something-else", true);
    press({kEnter});
    EXPECT_EQ(find_support_program("oggenc", true), "");
    EXPECT_EQ(notices->messages, std::vector<std::string>{notice("Unable to unzip oggenc from oggenc.zip")});
}

TEST_F(SupportTools, CurlTakesOverWhenWgetFails) {
    const std::string wget = install("wget", program);
    write_test_file(wget + ".fail", "");
    install("curl", path_dir);
    write_test_file(site + "data.bin", "fetched");
    // 0 is failure and -1 success. This is the one call in which curl fails too, so it accounts
    // for the curl error in the log and for the single notice checked at the end.
    EXPECT_EQ(download_file(site + "data.bin", tmp.file("in"), "saved.bin"), 0);  // no folder to save into
    fs::create_directories(tmp.file("in"));
    EXPECT_EQ(download_file(site + "data.bin", tmp.file("in"), "saved.bin"), -1);
    EXPECT_EQ(read_test_file(tmp.file("in/saved.bin")), "fetched");
    // With an empty name the file is saved under the last part of the address, data.bin.
    EXPECT_EQ(download_file(site + "data.bin", tmp.file("in"), ""), -1);
    EXPECT_EQ(read_test_file(tmp.file("in/data.bin")), "fetched");
    const std::string log = read_log();
    EXPECT_NE(log.find("ERROR: wget download failed: wget reported failure."), std::string::npos);
    EXPECT_NE(log.find("ERROR: curl download failed: curl reported failure."), std::string::npos);
    EXPECT_NE(log.find("curl: [--fail]\r\ncurl: [-o]\r\ncurl: [" + tmp.file("in/saved.bin") + "]\r\ncurl: [" + site +
                       "data.bin]\r\n"),
              std::string::npos);
    EXPECT_EQ(notices->messages, std::vector<std::string>{notice("Download failed (tried both wget and curl)")});
}

// ---- Converting music -------------------------------------------------------

TEST(MissingToolMessage, Table) {
    // The expected texts are put together from these parts. The hint about the alternative
    // download belongs to the two music tools; the script compiler's message has just the nightly
    // part and names a different folder.
    const std::string nightly =
        "\nYou are using a nightly build. Did you unzip the nightly on top of a full install of a stable release, as "
        "you are meant to?";
    const std::string alternative =
        " Alternatively, download oggenc+madplay.zip from the nightly \"alternative backends\" folder.";
    EXPECT_EQ(missing_tool_message(SupportTool::kMp3Decoder),
              "madplay is missing. Check that it is in the support folder." + nightly + alternative);
    EXPECT_EQ(missing_tool_message(SupportTool::kOggEncoder),
              "oggenc and oggenc2 are both missing (only one required). Check that it is in the support folder." +
                  nightly + alternative);
    EXPECT_EQ(missing_tool_message(SupportTool::kScriptCompiler),
              "vltalk is missing. Check that it is in the same folder as vantor." + nightly);
}

TEST_F(SupportTools, MissingInputsAndTools) {
    const std::string mp3 = tmp.file("song.mp3"), wav = tmp.file("song.wav");
    // No tool is installed here either, so the answer shows that the input file is checked before
    // any tool is looked for.
    EXPECT_EQ(mp3_to_wav(mp3, wav), "mp3 to wav conversion: " + mp3 + " does not exist");
    EXPECT_EQ(wav_to_ogg(wav, tmp.file("song.ogg"), 4), "wav to ogg conversion: " + wav + " does not exist");
    // With both inputs in place the same calls get as far as the tool, and the messages change to
    // the missing-tool texts.
    write_test_file(mp3, "music");
    write_test_file(wav, "music");
    EXPECT_EQ(mp3_to_wav(mp3, tmp.file("out.wav")),
              "Can not read MP3 files: " + missing_tool_message(SupportTool::kMp3Decoder));
    EXPECT_EQ(wav_to_ogg(wav, tmp.file("song.ogg"), 4),
              "Can not convert to OGG: " + missing_tool_message(SupportTool::kOggEncoder));
}

TEST_F(SupportTools, ConvertersPassTheirArgumentsAndDropFailedOutput) {
    // Both file names below contain a blank, so the log checks at the end also show that each path
    // stays one argument.
    const std::string decoder = install("madplay", support);
    const std::string encoder = install("oggenc", support);
    const std::string mp3 = tmp.file("a song.mp3"), wav = tmp.file("a song.wav"), ogg = tmp.file("a song.ogg");
    struct Case {
        const char* input;
        std::string wav_result, ogg_result;
        const char* wav_bytes;  // "" when the output file must not be there
        const char* ogg_bytes;
    };
    const Case cases[] = {
        {"music", "", "", "WAV:music", "OGG q=4:music"},
        {"fail-mp3", "madplay reported failure.", "", "", "OGG q=4:fail-mp3"},
        {"fail-ogg", "", "wav to ogg conversion failed.", "WAV:fail-ogg", ""},
        {"silent", "Could not find " + wav + ": " + decoder + " must have failed",
         "Could not find " + ogg + ": " + encoder + " must have failed", "", ""},
    };
    for (const Case& c : cases) {
        write_test_file(mp3, c.input);
        EXPECT_EQ(mp3_to_wav(mp3, wav), c.wav_result) << c.input;
        EXPECT_EQ(read_test_file(wav), c.wav_bytes) << c.input;
        // The content check alone cannot tell an empty output file from a missing one, so
        // existence is checked as well.
        EXPECT_EQ(test_file_exists(wav), *c.wav_bytes != 0) << c.input;
        write_test_file(wav, c.input);  // the encoder starts from the same bytes
        EXPECT_EQ(wav_to_ogg(wav, ogg, 4), c.ogg_result) << c.input;
        EXPECT_EQ(read_test_file(ogg), c.ogg_bytes) << c.input;
        EXPECT_EQ(test_file_exists(ogg), *c.ogg_bytes != 0) << c.input;
        // Both files go before the next row. In the "silent" row an output left from earlier would
        // pass for a fresh one.
        fs::remove(wav);
        fs::remove(ogg);
    }
    const std::string log = read_log();
    EXPECT_NE(log.find("madplay: [-owave:" + wav + "]\r\nmadplay: [" + mp3 + "]\r\n"), std::string::npos);
    EXPECT_NE(log.find("oggenc: [-q]\r\noggenc: [4]\r\noggenc: [-o]\r\noggenc: [" + ogg + "]\r\noggenc: [" + wav +
                       "]\r\n"),
              std::string::npos);
}

TEST_F(SupportTools, ConversionGoesThroughATemporaryWavThatIsRemoved) {
    install("madplay", support);
    install("oggenc", support);
    const std::string mp3 = tmp.file("song.mp3"), ogg = tmp.file("song.ogg");
    write_test_file(mp3, "music");
    EXPECT_EQ(convert_mp3_to_ogg(mp3, ogg, 6), "");
    // The nested marks show the path taken: the decoder put "WAV:" before the music, and the
    // encoder put its quality 6 before what the decoder wrote.
    EXPECT_EQ(read_test_file(ogg), "OGG q=6:WAV:music");
    EXPECT_TRUE(temp_wavs().empty());
    // The decoder succeeds on this input and only the encoder fails, so the temporary WAV exists
    // at the moment of failure and must still be removed.
    write_test_file(mp3, "fail-ogg");
    EXPECT_EQ(convert_mp3_to_ogg(mp3, ogg, 6), "wav to ogg conversion failed.");
    // The first conversion left a good file at this path, so after the failure not even that older
    // output remains.
    EXPECT_FALSE(test_file_exists(ogg));
    EXPECT_TRUE(temp_wavs().empty());
    EXPECT_NE(read_log().find("madplay: [-owave:" + tmpdir + "temp."), std::string::npos);
}

}  // namespace
