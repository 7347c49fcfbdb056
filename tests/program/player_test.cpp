// player_test.cpp - runs of the player program itself: what it leaves behind
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/demogame.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Runs the player with the arguments in folder (its current folder), its
// output going to folder + "output.txt", its temporary folder made in temp
// (when given); the exit code, or -1.
int run_player(const std::string& folder, const std::vector<std::string>& args, const std::string& temp = "") {
    std::vector<std::string> words = {TORVANEL_GAME_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string output = folder + "output.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || none < 0 || ::chdir(folder.c_str()) != 0) ::_exit(120);
        ::dup2(none, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::setenv("APPDATA", folder.c_str(), 1);  // the settings folder is made here
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // no window that would wait for a key
        if (!temp.empty()) ::setenv("TEMP", temp.c_str(), 1);
        // Under the sanitizers: SDL's own blocks left after its window closed are not ours.
        ::setenv("LSAN_OPTIONS", "suppressions=" TORVANEL_SDL_LEAK_SUPPRESSIONS, 1);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// An input recording that presses Esc on every second tick, from the first
// on, for ticks ticks: it leaves the title screen whenever that shows.
void write_escape_recording(const std::string& path, int ticks) {
    std::string bytes = "TORVANELkeys";
    auto int32 = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i) bytes += char((uint32_t(v) >> (8 * i)) & 0xFF);
    };
    int32(4);
    const double seed = 1234.0;
    bytes.append(reinterpret_cast<const char*>(&seed), sizeof seed);
    constexpr char kEsc = 1;
    for (int t = 1; t <= ticks; ++t) {
        int32(t);
        bytes += char(55);  // tick length in ms
        bytes += char(1);   // one key changed
        bytes += kEsc;
        bytes += char(t % 2 ? 3 : 0);  // down and newly pressed, then up
        bytes += char(0);  // nothing typed
    }
    write_test_file(path, bytes);
}

class Player : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directory(tmp.file("run"));
        fs::create_directory(tmp.file("logs"));
        fs::create_directory(tmp.file("games"));
        fs::create_directory(tmp.file("temp"));
        demo = make_demo_rpg(tmp.file("games/demo.rpg"), tmp.file("build/"));
        escape = tmp.file("escape.rec");
        write_escape_recording(escape, 200);
    }
    std::string run_folder() const { return tmp.file("run/"); }
    std::string demo;
    std::string escape;  // the input that leaves the demo's title screen
    bool log_in(const std::string& folder) const { return fs::exists(folder + "g_debug.txt"); }
};

TEST_F(Player, AnOrderlyRunLeavesNoLog) {
    EXPECT_EQ(run_player(run_folder(), {"-replayinput", escape, demo}), 0);
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_EQ(run_player(run_folder(), {"-v"}), 0);
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("TORVANEL "), std::string::npos);
}

TEST_F(Player, ALogFolderTakesTheLogAndNothingIsLeftWithoutAnError) {
    EXPECT_EQ(run_player(run_folder(), {"-log", tmp.file("logs"), "-replayinput", escape, demo}), 0);
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_FALSE(log_in(tmp.file("logs/")));
}

TEST_F(Player, AnErrorKeepsTheLogInTheLogFolder) {
    // A replay file that does not exist: an error logged after -log was read.
    EXPECT_EQ(run_player(run_folder(), {"-log", tmp.file("logs"), "-replayinput", tmp.file("absent.rec")}), 1);
    EXPECT_FALSE(log_in(run_folder()));
    ASSERT_TRUE(log_in(tmp.file("logs/")));
    const std::string log = read_test_file(tmp.file("logs/g_debug.txt"));
    EXPECT_EQ(log.find("TORVANEL "), 0u) << "the lines before -log came along: " << log;
    EXPECT_NE(log.find("input cannot be replayed from"), std::string::npos) << log;
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("input cannot be replayed from"), std::string::npos);
}

TEST_F(Player, ABadCommandLineIsAFailure) {
    EXPECT_EQ(run_player(run_folder(), {"-gfx", "nonesuch"}), 1);
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("\"nonesuch is not a valid graphics backend"),
              std::string::npos);
}

TEST_F(Player, TheDemoIsPlayedAndNothingIsLeft) {
    // The log starts in the current folder and moves beside the game.
    EXPECT_EQ(run_player(run_folder(), {"-errlvl", "-replayinput", escape, "../games/demo.rpg"}, tmp.file("temp")),
              0)
        << read_test_file(run_folder() + "output.txt");
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_FALSE(log_in(tmp.file("games/")));
    EXPECT_TRUE(fs::is_empty(tmp.file("temp"))) << "the temporary folder is left";
    EXPECT_TRUE(fs::is_directory(run_folder() + "TORVANEL/demo")) << "the preferences folder";
    EXPECT_TRUE(fs::exists(demo));
}

TEST_F(Player, AnEditorChannelThatCannotBeOpenedEndsTheProgram) {
    EXPECT_EQ(run_player(run_folder(), {"-slave", tmp.file("no-channel"), demo}, tmp.file("temp")), 1);
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("Failed to open channel"), std::string::npos);
    EXPECT_TRUE(log_in(run_folder()));
    EXPECT_TRUE(fs::is_empty(tmp.file("temp")));
}

}  // namespace
