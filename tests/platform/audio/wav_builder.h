#pragma once
// Builds small WAV files in memory for the audio tests.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace mftest {

inline void putU16(std::string& s, uint32_t v)
{
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
inline void putU32(std::string& s, uint32_t v)
{
    putU16(s, v & 0xffff);
    putU16(s, v >> 16);
}

inline std::string chunk(const char* id, const std::string& body, bool pad = true)
{
    std::string s(id, 4);
    putU32(s, uint32_t(body.size()));
    s += body;
    if (pad && (body.size() & 1)) s += '\0';
    return s;
}

struct WavFormat {
    uint16_t format = 1; // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    int blockAlign = -1; // -1: the right one
    uint16_t subFormat = 1;
};

inline std::string fmtChunk(const WavFormat& f)
{
    std::string b;
    uint16_t align = f.blockAlign >= 0 ? uint16_t(f.blockAlign) : uint16_t(f.channels * f.bits / 8);
    putU16(b, f.format);
    putU16(b, f.channels);
    putU32(b, f.rate);
    putU32(b, f.rate * align);
    putU16(b, align);
    putU16(b, f.bits);
    if (f.format == 0xFFFE) {
        putU16(b, 22);
        putU16(b, f.bits);
        putU32(b, f.channels == 2 ? 3 : 4);
        putU16(b, f.subFormat);
        b += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return chunk("fmt ", b);
}

inline std::string riff(const std::string& chunks)
{
    std::string s = "RIFF";
    putU32(s, uint32_t(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

/// A whole WAV file: format, then data.
inline std::string wavFile(const WavFormat& f, const std::string& data)
{
    return riff(fmtChunk(f) + chunk("data", data));
}

/// 16-bit samples as WAV data bytes.
inline std::string pcm16(const std::vector<int16_t>& samples)
{
    std::string s;
    for (int16_t v : samples) putU16(s, uint16_t(v));
    return s;
}

/// A mono 16-bit sine of `seconds` at `rate`, amplitude `amp` (0 to 1).
inline std::vector<int16_t> sine(double seconds, int rate, double hz = 440, double amp = 0.5)
{
    std::vector<int16_t> v(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(std::lround(32767.0 * amp * std::sin(2 * M_PI * hz * double(i) / rate)));
    return v;
}

/// A file in a fresh temporary folder, removed with the object.
struct TempFile {
    std::filesystem::path dir;
    std::string path;
    TempFile(const std::string& name, const std::string& bytes)
    {
        char tmpl[] = "/tmp/mf-audio-XXXXXX";
        dir = ::mkdtemp(tmpl);
        path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::filesystem::remove_all(dir); }
};

} // namespace mftest
