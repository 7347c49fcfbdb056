// opencount.h - counting the files opened through the file layer, for tests
// that a routine reads its files once and then works from memory
#pragma once
#include <string>

#include "foundation/filelayer.h"

// Counts every open from its making until its end, which removes the open hook.
class OpenCounter {
public:
    OpenCounter() {
        opens() = 0;
        set_open_hook(count);
    }
    ~OpenCounter() { set_open_hook(nullptr); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    int count() const { return opens(); }
    void reset() { opens() = 0; }

private:
    static int& opens() {
        static int n = 0;
        return n;
    }
    static int count(const std::string&, FileAccess, OpenRoutine*) {
        ++opens();
        return 0;
    }
};
