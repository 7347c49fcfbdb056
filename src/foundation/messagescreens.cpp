// messagescreens.cpp
#include "foundation/messagescreens.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/osservices.h"
#include "foundation/services.h"

MessageScreenHooks message_screen_hooks{};

namespace {

bool showing = false;  // an error screen is up
ConsoleKeyReader console_key_reader = nullptr;
TerminalCheck terminal_check = nullptr;

void print_to(FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    if (text.empty() || text.back() != '\n') std::fputc('\n', out);
    std::fflush(out);
}

// One key from the terminal, read unbuffered and without echo.
int terminal_read_key() {
    if (!::isatty(STDIN_FILENO)) return -1;
    termios saved;
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return -1;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char c = 0;
    ssize_t n;
    do n = ::read(STDIN_FILENO, &c, 1);
    while (n < 0 && errno == EINTR);
    int key = 0;
    if (n == 1 && c == 27) {
        // A function key sends Escape and more bytes at once; only a lone
        // Escape counts as Escape.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        key = ::poll(&p, 1, 0) > 0 ? 0 : kEscapeScancode;
    }
    ::tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a multi-byte key
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 ? key : -1;
}

int read_console_key() { return console_key_reader ? console_key_reader() : terminal_read_key(); }

bool started_from_terminal() {
    if (terminal_check) return terminal_check();
    return ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO);
}

// Both start-up screens end here: the terminal has the text already; a run
// without one gets the window, which waits for its key.
[[noreturn]] void end_startup_screen(const std::string& text, int code) {
    if (!started_from_terminal() && message_screen_hooks.startup_error_screen)
        message_screen_hooks.startup_error_screen(text);
    exit_program(false, code);
}

}  // namespace

void console_message(const std::string& text) { print_to(stdout, text); }

void console_message_wait(const std::string& text) {
    print_to(stdout, text);
    read_console_key();
}

int console_error_screen(const std::string& message, bool fatal) {
    if (fatal) {
        // As at start-up: the terminal has the error line already and the
        // program ends without waiting; a run without one gets the window.
        if (!started_from_terminal() && message_screen_hooks.startup_error_screen)
            message_screen_hooks.startup_error_screen(message);
        return 0;
    }
    print_to(stderr, message);
    int key = read_console_key();
    return key < 0 ? 0 : key;
}

void reset_message_screens() {
    message_screen_hooks = MessageScreenHooks{};
    showing = false;
}

void set_console_key_reader(ConsoleKeyReader reader) { console_key_reader = reader; }

void set_terminal_check(TerminalCheck check) { terminal_check = check; }

bool error_screen_showing() { return showing; }

void draw_centered_message(const std::string& text, int colour, int page) {
    if (message_screen_hooks.draw_centered_message)
        message_screen_hooks.draw_centered_message(text, colour, page);
    else
        console_message(text);
}

void show_message_wait(const std::string& text) {
    if (message_screen_hooks.show_message_wait)
        message_screen_hooks.show_message_wait(text);
    else
        console_message_wait(text);
}

void show_notice(const std::string& text) {
    debug_info(text);
    show_message_wait(text + "\nPress any key...");
}

std::string error_screen_message(const std::string& text, bool fatal) {
    return text + "\n\nAn error has occurred!" +
           (fatal ? " Press any key to quit."
                  : " Press ESC to cleanly quit, or any other key to ignore the error and try to continue.") +
           "\nIf this error is unexpected, please send an e-mail to " + crash_report_address();
}

void show_error_screen(const std::string& text, bool fatal) {
    if (showing) {
        // Raised from inside the screen. A fatal error must still end the
        // program, or its caller would go on as if nothing had happened.
        if (!fatal) return;
        debug("error: " + text);
        print_to(stderr, "error: " + text);
        end_process(1);
    }
    showing = true;
    debug("error: " + text);
    print_to(stderr, "error: " + text);
    const std::string message = error_screen_message(text, fatal);
    int key = message_screen_hooks.error_screen ? message_screen_hooks.error_screen(message, fatal)
                                              : kErrorScreenNotShown;
    if (key == kErrorScreenNotShown) key = console_error_screen(message, fatal);
    if (fatal || key == kEscapeScancode) exit_program(false, 1);
    if (message_screen_hooks.restore_game_look) message_screen_hooks.restore_game_look();
    showing = false;
}

void fatal_error(const std::string& text) { show_error_screen(text, true); }

void fatal_startup_error(const std::string& text) {
    debug(text);
    print_to(stderr, text);
    end_startup_screen(text, 1);
}

void show_startup_text(const std::string& text) {
    print_to(stdout, text);
    end_startup_screen(text, 0);
}
