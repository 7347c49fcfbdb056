// processes.h - starting and watching child programs (the support tools)
//
// A program is started directly, never through a shell: the argument text is
// split on spaces, double quotes grouping words (and not passed on); the list
// form passes each element on as one argument, byte for byte.
#pragma once
#include <string>
#include <vector>

struct IPCChannel;

struct ProcessInfo {
    int pid = -1;
    int pidfd = -1;         // for waiting on the child's end without a timer; -1 when unsupported
    bool ended = false;     // reaped: exit_code holds its result
    int exit_code = 0;      // the program's exit code, 128 + signal when a signal ended it
    bool terminated = false;  // ended by kill_process
    int output_fd = -1;       // read end of the child's output, for log_process_output
    std::string output_name;  // the program's file name, before each logged line
    std::string output_line;  // output read past the last complete line
    bool output_cr = false;   // the last byte read was a carriage return
};
using ProcessHandle = ProcessInfo*;

// The words of an argument text.
std::vector<std::string> split_arguments(const std::string& arguments);

// A handle, or null when the program could not be started (logged).
ProcessHandle open_process(const std::string& program, const std::string& arguments);
// The child's standard input and output are one end of a private socket pair;
// *channel receives the other end.
ProcessHandle open_piped_process(const std::string& program, const std::string& arguments, IPCChannel** channel);
// For a program that opens a window: it is asked to place it at 5,5.
ProcessHandle open_visible_process(const std::string& program, const std::string& arguments);

// Where the list form sends the child's standard output and error.
enum class ChildOutput {
    kInherit,   // ours
    kDebugLog,  // collected by log_process_output
};
// The program with each element of arguments as one argument; its standard
// input is the null device. A handle, or null when it could not be started
// (logged).
ProcessHandle open_process_args(const std::string& program, const std::vector<std::string>& arguments,
                                ChildOutput output);
// Appends what a child started with ChildOutput::kDebugLog has written so far
// to the debug log, a line at a time as "name: line". Never waits. A line
// rewritten in place (a carriage return without a line feed) is logged as it
// last stood; once the process has ended the unfinished line is logged too.
void log_process_output(ProcessHandle process);

// -1 while the process runs; 0 once it has ended (its exit code stored when
// exit_code is given), on error, or for a null process.
int process_running(ProcessHandle process, int* exit_code);
// Waits at most ms milliseconds for the process to end: true when it has.
bool wait_for_process(ProcessHandle process, int ms);
// Asks the process to stop (SIGTERM), forces it (SIGKILL) when it has not
// ended after 500 ms; its exit code is then 1.
void kill_process(ProcessHandle process);
// Frees the handle and sets the variable to null (null is fine). A child
// still running is left to run; a later process call reaps it once it ends.
void cleanup_process(ProcessHandle* process);
