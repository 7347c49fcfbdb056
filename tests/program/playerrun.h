// playerrun.h - the player program run as a child process by the tests of
// whole runs, on SDL's dummy drivers, in a folder of the test's own
#pragma once
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

// Runs the player with the arguments in folder (its current folder), its
// output going to folder + "output.txt", its temporary folder made in temp
// (when given); the exit code, or -1 when it did not exit by itself. A
// player that keeps running (a recording that ends before the game does
// leaves it waiting for keys) is ended after a minute of processor time,
// and never outlives the test program.
inline int run_player(const std::string& folder, const std::vector<std::string>& args, const std::string& temp = "") {
    std::vector<std::string> words = {TORVANEL_GAME_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string output = folder + "output.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit cpu = {60, 60};
        ::setrlimit(RLIMIT_CPU, &cpu);
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || none < 0 || ::chdir(folder.c_str()) != 0) ::_exit(120);
        ::dup2(none, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::setenv("APPDATA", folder.c_str(), 1);  // the settings folder is made here
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // no window that would wait for a key
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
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
