/*
 * Finds a video's length in seconds from its container header, without decoding anything. Both
 * entry points wrap their source, a byte span or a file, in a ReadAt and hand it to LengthOf,
 * which picks the MP4 or the Matroska parser by the first four bytes. Malformed, truncated or
 * unrecognised input gives nullopt.
 */
#include "engine/media/VideoHeader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace engine {

namespace {

// Reads `n` bytes at `offset`; fewer at the end of the source.
using ReadAt = std::function<std::vector<unsigned char>(std::uint64_t offset, std::size_t n)>;

// Shifts in one byte at a time, so 0x01 0x02 gives 258; `n` may be at most 8, and the caller makes
// sure that many bytes exist.
std::uint64_t BigEndian(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// MP4 / QuickTime: boxes of (size, type); the movie header "mvhd" inside "moov" holds the time
// scale and the duration. Only box headers are read on the way, so a large file costs little.
std::optional<double> Mp4Length(const ReadAt& read, std::uint64_t begin, std::uint64_t end,
                                int depth) {
    std::uint64_t at = begin;
    while (at + 8 <= end) {
        // Sixteen bytes cover the long form of a box header; near the end of the source 8 are
        // enough for the short form.
        const auto head = read(at, 16);
        if (head.size() < 8) return std::nullopt;
        std::uint64_t size = BigEndian(head.data(), 4);
        std::uint64_t headerSize = 8;
        // Size 1 means that the real size follows the type as 64 bits, which makes the header 16
        // bytes long.
        if (size == 1) {
            if (head.size() < 16) return std::nullopt;
            size = BigEndian(head.data() + 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            // Size 0 means that the box runs to the end of what encloses it.
            size = end - at;
        }
        // Keeps the walk moving forward and within `end`: a size below the header's could leave
        // `at` in place, and one past the end would leave the parent box.
        if (size < headerSize || size > end - at) return std::nullopt;
        const std::string type(reinterpret_cast<const char*>(head.data()) + 4, 4);
        if (type == "moov" && depth == 0) {
            // The first "moov" decides; if it holds no usable "mvhd", the boxes after it are not
            // searched.
            return Mp4Length(read, at + headerSize, at + size, 1);
        }
        if (type == "mvhd" && depth == 1) {
            const auto body = read(at + headerSize, 32);
            if (body.empty()) return std::nullopt;
            const int version = body[0];
            std::uint64_t scale = 0;
            std::uint64_t duration = 0;
            // Version 1 stores its two leading dates as 64 bits and version 0 as 32, which moves
            // the scale from offset 12 to 20 and widens the duration to 8 bytes.
            if (version == 1 && body.size() >= 32) {
                scale = BigEndian(body.data() + 20, 4);
                duration = BigEndian(body.data() + 24, 8);
                // All bits set is the format's mark for an unknown duration, not a length.
                if (duration == ~0ull) return std::nullopt;
            } else if (version == 0 && body.size() >= 20) {
                scale = BigEndian(body.data() + 12, 4);
                duration = BigEndian(body.data() + 16, 4);
                if (duration == 0xFFFFFFFFull) return std::nullopt;
            } else {
                return std::nullopt;
            }
            if (scale == 0) return std::nullopt;
            // The duration counts ticks of 1/scale second: 5000 at scale 1000 is 5 seconds.
            return static_cast<double>(duration) / static_cast<double>(scale);
        }
        at += size;
    }
    return std::nullopt;
}

// EBML variable-length integer at `p` (at most `avail` bytes): its length, and its value with
// the length marker kept (`keepMarker`, for element ids) or removed (sizes).
int Vint(const unsigned char* p, std::size_t avail, bool keepMarker, std::uint64_t& value,
         bool& unknown) {
    if (avail == 0 || p[0] == 0) return 0;
    // The zero bits before the first one give the length: 0x1A is 00011010, with 27 leading zeros
    // in 32 bits, so 27 - 23 = 4 bytes.
    const int len = std::countl_zero(static_cast<unsigned>(p[0])) - 23;
    if (len < 1 || len > 8 || static_cast<std::size_t>(len) > avail) return 0;
    std::uint64_t v = keepMarker ? p[0] : (p[0] & (0xFFu >> len));
    // A size whose value bits are all ones means "unknown"; the single byte 0xFF is the shortest
    // such case.
    bool allOnes = (p[0] & (0xFFu >> len)) == (0xFFu >> len);
    for (int i = 1; i < len; ++i) {
        v = (v << 8) | p[i];
        allOnes = allOnes && p[i] == 0xFF;
    }
    value = v;
    unknown = !keepMarker && allOnes;
    return len;
}

// WebM / Matroska: the segment's Info element holds TimecodeScale (ns per tick, default 1 ms)
// and Duration (ticks, a float). Info comes early in every file the muxers write.
std::optional<double> MatroskaLength(const std::vector<unsigned char>& b) {
    constexpr std::uint64_t kEbml = 0x1A45DFA3, kSegment = 0x18538067, kInfo = 0x1549A966,
                            kScale = 0x2AD7B1, kDuration = 0x4489;
    std::size_t at = 0;
    // Reads an element's id and size and moves `pos` to its content; on failure `pos` stays where
    // it was.
    auto element = [&](std::size_t& pos, std::uint64_t& id, std::uint64_t& size, bool& unknown) {
        bool ignored = false;
        int n = Vint(b.data() + pos, b.size() - pos, true, id, ignored);
        if (!n) return false;
        int m = Vint(b.data() + pos + n, b.size() - pos - n, false, size, unknown);
        if (!m) return false;
        pos += n + m;
        return true;
    };
    std::uint64_t id = 0, size = 0;
    bool unknown = false;
    if (!element(at, id, size, unknown) || id != kEbml || unknown) return std::nullopt;
    at += size;
    // The segment may have an unknown size, as in a file written live, so `unknown` is not checked
    // here, unlike for the elements inside it.
    if (at >= b.size() || !element(at, id, size, unknown) || id != kSegment) return std::nullopt;
    // Inside the segment: look for Info among the first elements.
    while (at < b.size()) {
        if (!element(at, id, size, unknown) || unknown) return std::nullopt;
        if (id != kInfo) {
            // A skip beyond the buffer ends the loop, so an Info that lies past the bytes read
            // gives no length.
            at += size;
            continue;
        }
        const std::size_t end = std::min<std::size_t>(b.size(), at + size);
        double scale = 1e6;
        std::optional<double> ticks;
        while (at < end) {
            // A child must fit inside Info and the buffer, which also keeps the value reads below
            // within bounds.
            if (!element(at, id, size, unknown) || unknown || at + size > end) return std::nullopt;
            const unsigned char* p = b.data() + at;
            if (id == kScale && size >= 1 && size <= 8) {
                scale = static_cast<double>(BigEndian(p, static_cast<int>(size)));
            } else if (id == kDuration && size == 4) {
                const auto bits = static_cast<std::uint32_t>(BigEndian(p, 4));
                ticks = static_cast<double>(std::bit_cast<float>(bits));
            } else if (id == kDuration && size == 8) {
                ticks = std::bit_cast<double>(BigEndian(p, 8));
            }
            at += size;
        }
        // Written as !(x >= 0) so that a NaN duration is refused along with a negative one.
        if (!ticks || !(*ticks >= 0) || scale <= 0) return std::nullopt;
        // Ticks times nanoseconds per tick, then to seconds: 5000 ticks at the default 1e6 give 5.
        return *ticks * scale / 1e9;
    }
    return std::nullopt;
}

std::optional<double> LengthOf(const ReadAt& read, std::uint64_t total) {
    const auto head = read(0, 4096);
    if (head.size() >= 4 && BigEndian(head.data(), 4) == 0x1A45DFA3) {
        return MatroskaLength(
            read(0, static_cast<std::size_t>(std::min<std::uint64_t>(total, 1u << 20))));
    }
    if (head.size() >= 8) return Mp4Length(read, 0, total, 0);
    return std::nullopt;
}

}  // namespace

// The span's size is taken as the whole source, so in a cut-off MP4 each box up to and including
// "moov" must fit in it, or the walk gives up.
std::optional<double> VideoLengthFromHeader(std::span<const unsigned char> bytes) {
    ReadAt read = [bytes](std::uint64_t offset, std::size_t n) {
        if (offset >= bytes.size()) return std::vector<unsigned char>{};
        const std::size_t k = std::min<std::size_t>(n, bytes.size() - offset);
        return std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(offset + k));
    };
    return LengthOf(read, bytes.size());
}

std::optional<double> VideoLengthFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The file was opened at its end, so the position is its size.
    const auto total = static_cast<std::uint64_t>(in.tellg());
    ReadAt read = [&in, total](std::uint64_t offset, std::size_t n) {
        std::vector<unsigned char> out;
        if (offset >= total) return out;
        out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(n, total - offset)));
        // An earlier short read leaves the stream in a failed state, in which the seek would not
        // work.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        // Drops the bytes that were not delivered, so the parsers' size checks see the real count.
        out.resize(static_cast<std::size_t>(in.gcount()));
        return out;
    };
    return LengthOf(read, total);
}

}  // namespace engine
