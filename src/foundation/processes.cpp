// processes.cpp
#include "foundation/processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "foundation/channels.h"
#include "foundation/debuglog.h"
#include "foundation/osservices.h"

extern char** environ;

namespace {

constexpr int kTerminateWaitMs = 500;  // grace after SIGTERM before SIGKILL
constexpr int kKilledExitCode = 1;

// Children whose handles were freed while they still ran.
std::vector<int> orphans;

void reap_orphans() {
    for (size_t i = 0; i < orphans.size();) {
        int status;
        if (::waitpid(orphans[i], &status, WNOHANG) != 0) {
            orphans[i] = orphans.back();
            orphans.pop_back();
        } else {
            ++i;
        }
    }
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

enum ReapResult { kRunning, kEnded, kWaitFailed };

// Collects the child's result when it has ended. A failed wait is logged.
ReapResult reap(ProcessHandle p) {
    if (p->ended) return kEnded;
    int status;
    pid_t r;
    do r = ::waitpid(p->pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0) return kRunning;
    if (r < 0) {
        debug("process_running failed: " + win_error_text(errno));
        return kWaitFailed;
    }
    p->ended = true;
    p->exit_code = exit_code_of(status);
    // A terminated child ends with 1, also when it handles the request and
    // exits by itself with a code of its own.
    if (p->terminated) p->exit_code = kKilledExitCode;
    if (p->pidfd >= 0) ::close(p->pidfd);
    p->pidfd = -1;
    return kEnded;
}

std::string command_text(const std::string& program, const std::string& arguments) {
    return program + ", " + arguments;
}

// Environment of a windowed child: ours, with its window placed at 5,5.
std::vector<char*> visible_environment(std::string& storage) {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEO_WINDOW_POS=", 21) != 0) env.push_back(*e);
    storage = "SDL_VIDEO_WINDOW_POS=5,5";
    env.push_back(storage.data());
    env.push_back(nullptr);
    return env;
}

// A descriptor that becomes readable when the child ends; -1 on kernels
// without one.
int process_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Starts program; child_io >= 0 becomes the child's standard input and output.
ProcessHandle spawn(const std::string& program, const std::string& arguments, int child_io, bool visible) {
    reap_orphans();
    std::vector<std::string> words = split_arguments(arguments);
    std::vector<char*> argv;
    std::string argv0 = program;
    argv.push_back(argv0.data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::string env_storage;
    std::vector<char*> env;
    if (visible) env = visible_environment(env_storage);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (child_io >= 0) {
        posix_spawn_file_actions_adddup2(&actions, child_io, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, child_io, STDOUT_FILENO);
    }
    pid_t pid;
    int err = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), visible ? env.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        debug("CreateProcess(" + command_text(program, arguments) + ") failed: " + win_error_text(err));
        return nullptr;
    }
    ProcessInfo* p = new ProcessInfo;
    p->pid = pid;
    p->pidfd = process_descriptor(pid);
    return p;
}

int elapsed_ms(std::chrono::steady_clock::time_point since) {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - since).count());
}

}  // namespace

std::vector<std::string> split_arguments(const std::string& arguments) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : arguments) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

ProcessHandle open_process(const std::string& program, const std::string& arguments) {
    return spawn(program, arguments, -1, false);
}

ProcessHandle open_visible_process(const std::string& program, const std::string& arguments) {
    return spawn(program, arguments, -1, true);
}

ProcessHandle open_piped_process(const std::string& program, const std::string& arguments, IPCChannel** channel) {
    if (*channel) {
        debug("Error: open_piped_process found open IPCChannel argument");
        channel_close(channel);
    }
    ignore_sigpipe();
    // A socket pair has no name, so no other program can reach either end.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        debug("open_piped_process failed.");
        return nullptr;
    }
    ProcessHandle p = spawn(program, arguments, ends[1], false);
    ::close(ends[1]);
    if (!p) {
        ::close(ends[0]);
        return nullptr;
    }
    IPCChannel* ch = new IPCChannel;
    ch->fd = ends[0];
    ch->connected = true;
    *channel = ch;
    return p;
}

int process_running(ProcessHandle process, int* exit_code) {
    if (!process) return 0;
    reap_orphans();
    ReapResult r = reap(process);
    if (r == kRunning) return -1;
    if (r == kEnded && exit_code) *exit_code = process->exit_code;
    return 0;
}

bool wait_for_process(ProcessHandle process, int ms) {
    if (!process) return true;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        ReapResult r = reap(process);
        if (r != kRunning) return r == kEnded;
        int left = ms - elapsed_ms(start);
        if (left <= 0) return false;
        if (process->pidfd >= 0) {
            pollfd p{process->pidfd, POLLIN, 0};
            ::poll(&p, 1, left);
        } else {
            // No process descriptor on this kernel: look again shortly.
            struct timespec pause = {0, 2000000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

void kill_process(ProcessHandle process) {
    if (!process || reap(process) != kRunning) return;
    process->terminated = true;
    if (::kill(process->pid, SIGTERM) != 0) {
        debug("TerminateProcess failed: " + win_error_text(errno));
        return;
    }
    if (wait_for_process(process, kTerminateWaitMs)) return;
    ::kill(process->pid, SIGKILL);
    if (!wait_for_process(process, kTerminateWaitMs)) debug("couldn't wait for process to quit: timed out ");
}

void cleanup_process(ProcessHandle* process) {
    if (!process || !*process) return;
    ProcessHandle p = *process;
    if (reap(p) == kRunning) orphans.push_back(p->pid);
    if (p->pidfd >= 0) ::close(p->pidfd);
    delete p;
    *process = nullptr;
}
