// tool_standin.cpp - plays the outside tools for the support-tool tests; it
// acts as the tool it is named after (the tests copy it under that name).
// Each run first prints its arguments, one "[argument]" line each. A file
// named after the program with ".fail" added makes it fail at once.
//   madplay -owave:OUT IN        OUT = "WAV:" + IN
//   oggenc|oggenc2 -q Q -o OUT IN  OUT = "OGG q=Q:" + IN
//     both fail after writing part of OUT when IN holds "fail-" + their kind
//     ("fail-mp3", "fail-ogg"), and write nothing when it holds "silent"
//   wget -O OUT URL | wget -N -P FOLDER URL, curl --fail -o OUT URL
//     copy the file at the path URL; exit 8 (wget) or 22 (curl) without it
//   unzip -qoCLj ARCHIVE -d FOLDER
//     the archive's first line names its one member, the rest is its
//     bytes; "unzip-ran" is left in FOLDER
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

bool read_file(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[4096];
    size_t n;
    out.clear();
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    std::fclose(f);
    return true;
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    return std::fclose(f) == 0;
}

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A converter: OUT gets prefix + IN, unless IN says otherwise.
int convert(const std::string& out, const std::string& in, const std::string& prefix, const char* failure) {
    std::string bytes;
    if (!read_file(in, bytes)) return 1;
    if (bytes.find(failure) != std::string::npos) {
        write_file(out, "part");
        return 2;
    }
    if (bytes.find("silent") != std::string::npos) return 0;
    return write_file(out, prefix + bytes) ? 0 : 3;
}

int fetch(const std::string& url, const std::string& out, int missing_code) {
    std::string bytes;
    if (!read_file(url, bytes)) return missing_code;
    return write_file(out, bytes) ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    std::fflush(stdout);
    const std::string self = argv[0];
    struct stat st;
    if (::stat((self + ".fail").c_str(), &st) == 0) return 4;
    const std::string name = base_name(self);
    auto arg = [&](int i) { return i < argc ? std::string(argv[i]) : std::string(); };

    if (name == "madplay" && argc == 3 && arg(1).rfind("-owave:", 0) == 0)
        return convert(arg(1).substr(7), arg(2), "WAV:", "fail-mp3");
    if ((name == "oggenc" || name == "oggenc2") && argc == 6 && arg(1) == "-q" && arg(3) == "-o")
        return convert(arg(4), arg(5), "OGG q=" + arg(2) + ":", "fail-ogg");
    if (name == "wget" && argc == 4 && arg(1) == "-O") return fetch(arg(3), arg(2), 8);
    if (name == "wget" && argc == 5 && arg(1) == "-N" && arg(2) == "-P")
        return fetch(arg(4), arg(3) + "/" + base_name(arg(4)), 8);
    if (name == "curl" && argc == 5 && arg(1) == "--fail" && arg(2) == "-o") return fetch(arg(4), arg(3), 22);
    if (name == "unzip" && argc == 5 && arg(1) == "-qoCLj" && arg(3) == "-d") {
        write_file(arg(4) + "/unzip-ran", "");
        std::string bytes;
        if (!read_file(arg(2), bytes)) return 9;
        size_t eol = bytes.find('\n');
        if (eol == std::string::npos) return 9;
        return write_file(arg(4) + "/" + bytes.substr(0, eol), bytes.substr(eol + 1)) ? 0 : 3;
    }
    std::fprintf(stderr, "%s: unexpected arguments\n", name.c_str());
    return 100;
}
