// test_child.cpp - a child program for the process tests. Modes:
//   exit N       ends at once with code N
//   line-exit N  reads one line from standard input, then ends with code N
//   echo         copies standard input to standard output until it closes
//   args         writes each further argument on a line of its own
//   write F T    writes the text T to the file F, byte for byte
//   progress     writes a line rewritten in place, a line and an unfinished line
//   pause        waits for a signal
//   stubborn     ignores SIGTERM, says "ready", then waits for a signal
//   polite N     ends with code N on SIGTERM, says "ready", then waits
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
int polite_code = 0;
void exit_politely(int) { _exit(polite_code); }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    const char* mode = argv[1];
    int code = argc > 2 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(mode, "exit") == 0) return code;
    if (std::strcmp(mode, "line-exit") == 0) {
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {}
        return code;
    }
    if (std::strcmp(mode, "echo") == 0) {
        int c;
        while ((c = std::getchar()) != EOF) {
            std::putchar(c);
            if (c == '\n') std::fflush(stdout);
        }
        return 0;
    }
    if (std::strcmp(mode, "args") == 0) {
        for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
        return 0;
    }
    if (std::strcmp(mode, "write") == 0 && argc == 4) {
        std::FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 102;
        std::fputs(argv[3], f);
        return std::fclose(f) == 0 ? 0 : 103;
    }
    if (std::strcmp(mode, "progress") == 0) {
        std::fputs("10%\r20%\r30%\r\ndone\n", stdout);
        std::fflush(stdout);
        std::fputs("unfinished", stderr);
        return 0;
    }
    if (std::strcmp(mode, "stubborn") == 0) {
        std::signal(SIGTERM, SIG_IGN);
        std::printf("ready\n");
        std::fflush(stdout);
    }
    if (std::strcmp(mode, "polite") == 0) {
        polite_code = code;
        std::signal(SIGTERM, exit_politely);
        std::printf("ready\n");
        std::fflush(stdout);
    }
    if (std::strcmp(mode, "pause") == 0 || std::strcmp(mode, "stubborn") == 0 || std::strcmp(mode, "polite") == 0) {
        for (;;) pause();
    }
    return 101;
}
