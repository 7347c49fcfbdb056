// benchfiles.h - the folder a benchmark keeps its game files in, and the
// files written into it
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A new folder under the system's temporary folder, without a trailing
// "/"; empty when none could be made.
inline std::string make_bench_folder() {
    std::string folder = (std::filesystem::temp_directory_path() / "torvanel-bench-XXXXXX").string();
    return mkdtemp(folder.data()) ? folder : std::string();
}

inline void write_bench_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The 16-colour palette lump of count palettes, palette p's colour v being
// master colour first + 16p + v.
inline std::string palette_lump_bytes(int count, int first) {
    std::string pal = {char(0x5C), char(0x11), char((count - 1) & 0xFF), char((count - 1) >> 8)};
    pal += std::string(12, '\0');
    for (int p = 0; p < count; ++p)
        for (int v = 0; v < 16; ++v) pal += static_cast<char>(first + 16 * p + v);
    return pal;
}

// Border set 0 of the box borders (16 pieces of 16 x 16, every pixel 7)
// and its default palette 0.
inline void write_border_set_files(const std::string& lumpbase, const std::string& workingdir) {
    write_bench_file(lumpbase + ".pt7", std::string(16 * 128, '\x57'));
    write_bench_file(workingdir + "defpal7.bin", std::string("\0\0", 2));
}
