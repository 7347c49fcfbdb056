// filebrowser.cpp - until the browser is in, every browse is cancelled
#include "ui/filebrowser.h"

std::string browse_files(int, std::string&, const std::string&, const std::string&, bool&, const std::string&) {
    return "";
}
