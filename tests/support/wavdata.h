// wavdata.h - tiny WAV files for the sound tests
#pragma once
#include <cstdint>
#include <string>

// A 16-bit mono WAV of ms milliseconds of a square wave at 22050 Hz.
inline std::string wav_bytes(int ms) {
    const uint32_t rate = 22050, samples = rate * ms / 1000, data = samples * 2;
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    out += "RIFF";
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);          // PCM
    u16(1);          // mono
    u32(rate);
    u32(rate * 2);   // bytes per second
    u16(2);          // bytes per frame
    u16(16);         // bits per sample
    out += "data";
    u32(data);
    for (uint32_t i = 0; i < samples; ++i) u16((i / 25) % 2 ? 0x2000 : 0xE000);
    return out;
}
