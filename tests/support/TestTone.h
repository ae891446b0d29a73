/*
 * Writes small WAV files by hand, header first and then the samples, and converts seconds to a
 * sample count at the same rate.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace test_support {

// Writes a 16-bit mono 22.05 kHz WAV file of `samples` samples of a quiet sine tone.
inline void WriteTestTone(const std::filesystem::path& file, std::uint32_t samples, double amplitude = 3000,
                          double step = 0.05) {
    constexpr std::uint32_t kRate = 22050;
    std::ofstream out(file, std::ios::binary);
    // Writes the bytes as they lie in memory, which fits WAV's little-endian fields on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // Counts all that follows this field: 36 header bytes plus two per sample, so 100 samples give
    // 236.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Goes through the signed type first, because converting a negative double straight to
        // unsigned is undefined. The amplitude must stay within 32767.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(amplitude * std::sin(i * step))));
    }
}

inline std::uint32_t TestToneSamples(double seconds) {
    return static_cast<std::uint32_t>(seconds * 22050);
}

}  // namespace test_support
