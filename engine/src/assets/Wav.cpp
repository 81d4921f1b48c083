// WAV files: the RIFF chunks are walked with every size checked against the file.
#include "engine/assets/Wav.h"

#include <cstring>

namespace engine {
namespace {

// The top byte is cast to unsigned before its shift: p[3] would otherwise promote to int, and 128
// or more shifted by 24 does not fit there. The bytes 44 AC 00 00 read as 0xAC44, which is 44100.
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

Result<std::shared_ptr<AudioClip>> AudioClipFromWav(std::span<const std::uint8_t> b,
                                                    MemoryBudget* budget) {
    // The length test comes first so that both compares stay inside the buffer. The RIFF size in
    // bytes 4 to 7 is not consulted; the chunks are bounded by the buffer itself.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return Fail("not a WAV file");
    }
    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* samples = nullptr;
    std::size_t dataBytes = 0;
    std::size_t pos = 12;
    // A tail shorter than one 8-byte chunk header ends the walk without an error.
    while (pos + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + pos;
        std::uint32_t size = Le32(chunk + 4);
        std::size_t body = pos + 8;
        // Written as a subtraction because the loop condition keeps body within b.size(), while
        // body + size could wrap where size_t has 32 bits.
        if (size > b.size() - body) {
            return Fail("WAV chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                        "\" runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail("WAV format chunk is too short");
            const std::uint8_t* f = b.data() + body;
            format = Le16(f);
            channels = Le16(f + 2);
            rate = Le32(f + 4);
            blockAlign = Le16(f + 12);
            bits = Le16(f + 14);
            // The extensible form keeps the real encoding in the first two bytes of its sub-format
            // field, at offset 24, so 26 bytes are the least that hold it. A shorter chunk gives
            // 0, which the encoding check below refuses.
            if (format == kExtensible) format = size >= 26 ? Le16(f + 24) : 0;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // An empty data chunk still sets the pointer, so it passes as a clip of zero frames.
            // If there are several data chunks, the last one counts.
            samples = b.data() + body;
            dataBytes = size;
        }
        // Chunk bodies are padded to an even length: a size of 5 moves on by 6.
        pos = body + size + (size & 1u);
    }
    if (!haveFormat || !samples) {
        return Fail(haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk");
    }
    bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == kFloat && bits == 32;
    if (!pcm && !flt) {
        return Fail("WAV encoding " + std::to_string(format) + " with " + std::to_string(bits) +
                    " bits is not supported (PCM 8/16/24/32 or float 32)");
    }
    // bits is at least 8 by now, so a matching blockAlign is at least 1 and the division below
    // never sees zero. Stereo at 16 bits must give 2 * 2 = 4.
    if (channels < 1 || channels > 16 || rate < 1 || rate > 768000 ||
        blockAlign != channels * (bits / 8)) {
        return Fail("WAV format is inconsistent (channels " + std::to_string(channels) + ", rate " +
                    std::to_string(rate) + ", block " + std::to_string(blockAlign) + ")");
    }
    // Rounds down, dropping a partial last frame: 10 bytes in blocks of 4 give 2 frames.
    const std::size_t frames = dataBytes / blockAlign;
    const std::size_t count = frames * channels;
    // 8-bit samples take four times their file size once decoded.
    if (budget) {
        // Charged before the vector is allocated; a null budget means no limit here.
        if (auto charged = budget->Charge(count, sizeof(float), "decoded sound"); !charged)
            return charged.failure();
    }
    std::vector<float> data(count);
    const int width = bits / 8;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = samples + i * width;
        float v = 0;
        if (flt) {
            // Float samples keep their bit pattern, with no clamping to the -1 to 1 range.
            std::uint32_t u = Le32(s);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes about
            // 0.992.
            v = (static_cast<int>(s[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(Le16(s)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of a 32-bit word so that their sign lands in bit 31.
            // The low byte is zero, so dividing by 256 is exact: 00 00 80 becomes -8388608, then
            // -1.0.
            std::int32_t x = static_cast<std::int32_t>((s[0] << 8) | (s[1] << 16) |
                                                       (static_cast<std::uint32_t>(s[2]) << 24));
            v = static_cast<float>(x / 256) / 8388608.0f;
        } else {
            // Divided as a double, so the value is rounded only once, on the way to float.
            v = static_cast<float>(static_cast<std::int32_t>(Le32(s)) / 2147483648.0);
        }
        data[i] = v;
    }
    return std::make_shared<AudioClip>(channels, static_cast<int>(rate), std::move(data));
}

}  // namespace engine
