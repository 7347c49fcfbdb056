// processes.cpp
#include "foundation/processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "foundation/channels.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/osservices.h"
#include "foundation/paths.h"

// Starts child programs with posix_spawnp, then polls, waits for, logs and ends them through a
// heap-allocated ProcessInfo handle. The open functions differ in how they prepare arguments,
// streams and environment, and meet in spawn, which builds the handle. Later calls learn of the
// child's end through reap, which collects the status once and caches it in the handle, so
// repeated queries are harmless. A handle given up while its child still runs leaves the pid in
// orphans, a list shared by all handles without a lock and swept by later spawn and
// process_running calls.
extern char** environ;

namespace {

constexpr int kTerminateWaitMs = 500;  // grace after SIGTERM before SIGKILL
constexpr int kKilledExitCode = 1;

// Children whose handles were freed while they still ran.
std::vector<int> orphans;

void reap_orphans() {
    for (size_t i = 0; i < orphans.size();) {
        int status;
        // Zero means still running. Any other result drops the entry: either the child was
        // collected just now or the wait failed, and keeping it would repeat the failure on each
        // sweep.
        if (::waitpid(orphans[i], &status, WNOHANG) != 0) {
            // The last entry fills the gap, so i stays put and the moved pid is checked next.
            orphans[i] = orphans.back();
            orphans.pop_back();
        } else {
            ++i;
        }
    }
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // For example, a child ended by signal 11 gives 139, as shells report it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

enum ReapResult { kRunning, kEnded, kWaitFailed };

// Collects the child's result when it has ended. A failed wait is logged.
ReapResult reap(ProcessHandle p) {
    // A child can be waited for once only; after that the kernel may give its pid to another
    // process, so the cached result must answer from here on.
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
    note_file_change();  // whatever the child wrote is there now
    p->exit_code = exit_code_of(status);
    // A terminated child ends with 1, also when it handles the request and
    // exits by itself with a code of its own.
    if (p->terminated) p->exit_code = kKilledExitCode;
    if (p->pidfd >= 0) ::close(p->pidfd);
    // Marks the descriptor as closed, so cleanup_process does not close the same number again.
    p->pidfd = -1;
    return kEnded;
}

std::string command_text(const std::string& program, const std::string& arguments) {
    return program + ", " + arguments;
}

// Environment of a windowed child: ours, with its window placed at 5,5.
std::vector<char*> visible_environment(std::string& storage) {
    // The entries point into environ and into storage, so both must stay unchanged until the child
    // has been started.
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
    // A failed call also gives -1, which sends wait_for_process to its timed checks. The child has
    // not been reaped yet, so pid still refers to it.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Where a child's standard streams come from and go to.
struct ChildStreams {
    int io = -1;            // >= 0: the child's standard input and output
    bool null_input = false;
    int output = -1;        // >= 0: the child's standard output and error
};

// Starts program with words as its arguments.
ProcessHandle spawn(const std::string& program, std::vector<std::string> words, const ChildStreams& streams,
                    bool visible) {
    reap_orphans();
    std::vector<char*> argv;
    std::string argv0 = program;
    argv.push_back(argv0.data());
    // The words are borrowed, not copied: the vector must not be resized or edited between here
    // and the spawn call.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::string env_storage;
    std::vector<char*> env;
    if (visible) env = visible_environment(env_storage);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child, in the order added. The duplicates made by dup2 survive the
    // exec, while the close-on-exec originals vanish there.
    if (streams.io >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.io, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, streams.io, STDOUT_FILENO);
    }
    if (streams.null_input) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (streams.output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, streams.output, STDERR_FILENO);
    }
    pid_t pid;
    // The result is the error number itself, which is why err and not errno is reported below. A
    // program name without a slash is looked up in PATH.
    int err = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), visible ? env.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        std::string arguments;
        // Skips the program name at the front and the null pointer at the end.
        for (size_t i = 1; i + 1 < argv.size(); ++i) {
            if (i > 1) arguments += ' ';
            arguments += argv[i];
        }
        debug("CreateProcess(" + command_text(program, arguments) + ") failed: " + win_error_text(err));
        return nullptr;
    }
    ProcessInfo* p = new ProcessInfo;
    p->pid = pid;
    p->pidfd = process_descriptor(pid);
    return p;
}

constexpr size_t kMaxOutputLine = 1024;  // a longer line is logged in pieces

void log_output_line(ProcessHandle p) {
    debug_info(p->output_name + ": " + p->output_line);
    p->output_line.clear();
}

int elapsed_ms(std::chrono::steady_clock::time_point since) {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - since).count());
}

}  // namespace

// Quotes may open or close inside a word, and in_word lets an empty quoted word count: a "b c" ""
// gives three words, a, b c and an empty one. Runs of spaces yield no words, and an unclosed quote
// extends to the end of the text.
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
    return spawn(program, split_arguments(arguments), {}, false);
}

ProcessHandle open_visible_process(const std::string& program, const std::string& arguments) {
    return spawn(program, split_arguments(arguments), {}, true);
}

ProcessHandle open_process_args(const std::string& program, const std::vector<std::string>& arguments,
                                ChildOutput output) {
    ChildStreams streams;
    streams.null_input = true;
    int ends[2] = {-1, -1};
    if (output == ChildOutput::kDebugLog) {
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            debug("open_process_args: no pipe for the output of " + program + ": " + win_error_text(errno));
            return nullptr;
        }
        streams.output = ends[1];
    }
    ProcessHandle p = spawn(program, arguments, streams, false);
    // The parent must give up its copy of the write end; while it stayed open, reading would never
    // report the end of the output.
    if (ends[1] >= 0) ::close(ends[1]);
    if (!p) {
        if (ends[0] >= 0) ::close(ends[0]);
        return nullptr;
    }
    // Non-blocking mode is what keeps log_process_output from waiting on a quiet child. It is set
    // on the read end alone, so the child's own writes still block normally.
    if (ends[0] >= 0) {
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        p->output_fd = ends[0];
        p->output_name = path_file_part(program);
    }
    return p;
}

void log_process_output(ProcessHandle process) {
    if (!process || process->output_fd < 0) return;
    ProcessHandle p = process;
    char chunk[4096];
    bool at_end = false;
    for (;;) {
        ssize_t n = ::read(p->output_fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Zero means every write end is closed; a negative result usually means nothing is waiting
        // yet, and the pipe stays open for the next call.
        if (n <= 0) {
            at_end = n == 0;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            // The flag lives in the handle, so a CR and its LF may arrive in separate reads.
            // "10%", CR, "20%", LF logs only "20%", while "done", CR, LF logs "done".
            if (p->output_cr && c != '\n') p->output_line.clear();  // the line is being rewritten
            p->output_cr = c == '\r';
            if (c == '\r') continue;
            if (c == '\n') {
                log_output_line(p);
                continue;
            }
            p->output_line += c;
            // A line of 2500 bytes comes out as pieces of 1024, 1024 and 452.
            if (p->output_line.size() >= kMaxOutputLine) log_output_line(p);
        }
    }
    // A grandchild can keep the pipe open after the child has gone: the
    // child's end is the end of its output.
    if (at_end || reap(p) != kRunning) {
        if (!p->output_line.empty()) log_output_line(p);
        p->output_cr = false;
    }
    if (at_end) {
        ::close(p->output_fd);
        p->output_fd = -1;
    }
}

ProcessHandle open_piped_process(const std::string& program, const std::string& arguments, IPCChannel** channel) {
    // The caller's pointer must be null or a valid channel, since a non-null value is closed here
    // before anything else is tried.
    if (*channel) {
        debug("Error: open_piped_process found open IPCChannel argument");
        channel_close(channel);
    }
    // Writing to a socket whose other end has gone raises SIGPIPE, which by default would end this
    // program.
    ignore_sigpipe();
    // A socket pair has no name, so no other program can reach either end.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        debug("open_piped_process failed.");
        return nullptr;
    }
    ChildStreams streams;
    streams.io = ends[1];
    ProcessHandle p = spawn(program, split_arguments(arguments), streams, false);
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
    // After a failed wait the caller's variable is left untouched, though the return value is the
    // same 0 as for an ended child.
    if (r == kEnded && exit_code) *exit_code = process->exit_code;
    return 0;
}

// False covers both a timeout and a failed wait. With ms at 0 the child is checked once and the
// call returns.
bool wait_for_process(ProcessHandle process, int ms) {
    if (!process) return true;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        ReapResult r = reap(process);
        if (r != kRunning) return r == kEnded;
        // Recomputed on each pass, so a poll cut short by a signal neither ends the wait early nor
        // restarts the full time.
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
    // Reaping first ensures the signal goes to a child that still holds its pid, not to a stranger
    // that has since received the number.
    if (!process || reap(process) != kRunning) return;
    // Must be set before the signal is sent, because reap reads it when it settles the exit code.
    process->terminated = true;
    if (::kill(process->pid, SIGTERM) != 0) {
        debug("TerminateProcess failed: " + win_error_text(errno));
        return;
    }
    if (wait_for_process(process, kTerminateWaitMs)) return;
    ::kill(process->pid, SIGKILL);
    // SIGKILL takes effect asynchronously, so the child still has to be collected; the two waits
    // together can hold the caller for about one second.
    if (!wait_for_process(process, kTerminateWaitMs)) debug("couldn't wait for process to quit: timed out ");
}

void cleanup_process(ProcessHandle* process) {
    if (!process || !*process) return;
    ProcessHandle p = *process;
    // Without this entry the child would stay a zombie after ending, since its pid is lost with
    // the handle. If it has already ended, reap has closed pidfd and the test below skips it.
    if (reap(p) == kRunning) orphans.push_back(p->pid);
    if (p->pidfd >= 0) ::close(p->pidfd);
    if (p->output_fd >= 0) ::close(p->output_fd);
    delete p;
    *process = nullptr;
}
