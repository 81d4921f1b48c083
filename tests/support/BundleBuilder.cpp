/*
 * Builds images, sounds, glTF binaries and zip archives in memory, so tests need no binary files
 * on disk. Small writers append numbers to a growing byte vector: little-endian ones serve WAV,
 * glTF and zip, big-endian ones serve PNG. BundleBuilder collects archive entries and manifest
 * lines separately, and Build joins them through the engine's zip writer. ZipWithZeros lays out
 * its own records instead, which lets it deflate a huge entry piece by piece. FindZipRecords and
 * PutLe32 then work on a finished archive, locating a record and overwriting a field in place.
 */
#include "support/BundleBuilder.h"

#include <stb/stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/assets/ImageConversion.h"
#include "engine/graphics/Texture2D.h"
#include "support/AppNames.h"

namespace testsupport {

using engine::serialize::Json;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes PngBytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::Texture2D tex(w, h);
    auto& px = tex.pixels();
    // Pixels are four bytes in RGBA order, hence the step of 4; alpha is fixed at 255 so the image
    // is opaque.
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return engine::ImageConversion::EncodeToPNG(tex);
}

Bytes JpegBytes(int w, int h) {
    // Mid-grey in three channels. The cast comes first so that the whole product is computed in
    // size_t rather than int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 128);
    Bytes out;
    // stb hands over the encoded data in several pieces, so the callback appends to the vector
    // passed as ctx instead of assigning to it.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<Bytes*>(ctx);
            auto* p = static_cast<std::uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &out, w, h, 3, rgb.data(), 90);
    return out;
}

namespace {
void Le16(Bytes& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies exactly four characters, so `t` needs four readable bytes; the terminating zero of a
// three-letter literal counts as one.
void Tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(t[i]));
}
}  // namespace

Bytes WavBytes(int channels, int rate, int frames) {
    Bytes b;
    // Two bytes per sample. With 2 channels and 100 frames this is 400, the RIFF size below is
    // 436, and the whole file is 444 bytes, since the RIFF size leaves out its own first 8 bytes.
    std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    Tag(b, "RIFF");
    Le32(b, 36 + data);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Le32(b, 16);
    Le16(b, 1);
    Le16(b, static_cast<std::uint16_t>(channels));
    Le32(b, static_cast<std::uint32_t>(rate));
    // Bytes per second, followed by bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Le32(b, static_cast<std::uint32_t>(rate * channels * 2));
    Le16(b, static_cast<std::uint16_t>(channels * 2));
    Le16(b, 16);
    Tag(b, "data");
    Le32(b, data);
    // Signed 16-bit samples are silent at zero, so extending the vector with zeros writes the
    // sound data.
    b.resize(b.size() + data, 0);
    return b;
}

Bytes GlbTriangle() {
    Bytes bin;
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Nine floats take 36 bytes, and the three 16-bit indices follow at offset 36, which is the
    // byteOffset of the second buffer view. The memcpy relies on a little-endian host, as glTF
    // stores floats that way.
    bin.resize(36);
    std::memcpy(bin.data(), pos, 36);
    Le16(bin, 0);
    Le16(bin, 1);
    Le16(bin, 2);
    // Pads 42 bytes to 44, as glTF chunks must end on a four-byte boundary. The buffer's
    // byteLength stays 42, because the format lets the chunk be up to 3 bytes longer than the
    // buffer it holds.
    while (bin.size() % 4)
        bin.push_back(0);
    Json j = {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", 42}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 1, 0}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        {"meshes",
         {{{"name", "Tri"},
           {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
    };
    std::string text = j.dump();
    // The JSON chunk is padded with spaces because they are harmless whitespace to a parser, which
    // zero bytes would not be.
    while (text.size() % 4)
        text.push_back(' ');
    Bytes b;
    Tag(b, "glTF");
    Le32(b, 2);
    // The total counts the 12-byte file header and the two 8-byte chunk headers as well as both
    // padded payloads, so it must be computed after the padding.
    Le32(b, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    Le32(b, static_cast<std::uint32_t>(text.size()));
    Tag(b, "JSON");
    for (char c : text)
        b.push_back(static_cast<std::uint8_t>(c));
    Le32(b, static_cast<std::uint32_t>(bin.size()));
    b.push_back('B');
    b.push_back('I');
    b.push_back('N');
    b.push_back(0);
    for (std::uint8_t c : bin)
        b.push_back(c);
    return b;
}

// `bin` is taken by value, so padding it leaves the caller's data alone. `json` is written as
// given: its buffer byteLength has to match the unpadded data already.
Bytes GlbOf(const Json& json, Bytes bin) {
    while (bin.size() % 4)
        bin.push_back(0);
    std::string text = json.dump();
    while (text.size() % 4)
        text.push_back(' ');
    Bytes b;
    Tag(b, "glTF");
    Le32(b, 2);
    Le32(b, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    Le32(b, static_cast<std::uint32_t>(text.size()));
    Tag(b, "JSON");
    b.insert(b.end(), text.begin(), text.end());
    Le32(b, static_cast<std::uint32_t>(bin.size()));
    // The literal's terminating zero supplies the fourth byte of the chunk type.
    Tag(b, "BIN");
    b.insert(b.end(), bin.begin(), bin.end());
    return b;
}

namespace {

template <class T>
void Append(Bytes& bin, const std::vector<T>& values) {
    // Appends the values as they lie in memory, so floats and integers come out little-endian only
    // on a little-endian host. An empty vector adds nothing.
    const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
    bin.insert(bin.end(), p, p + values.size() * sizeof(T));
}

}  // namespace

Bytes GlbMesh(const std::string& name, const std::vector<float>& positions,
              const std::vector<float>& normals, const std::vector<float>& uv,
              const std::vector<std::uint32_t>& indices, const std::vector<float>& min,
              const std::vector<float>& max) {
    Bytes bin;
    Append(bin, positions);
    Append(bin, normals);
    Append(bin, uv);
    Append(bin, indices);
    // The four arrays lie back to back, and these sizes give their offsets. Three vertices take 36
    // bytes of positions, 36 of normals and 24 of texture coordinates, so normals start at 36,
    // coordinates at 72 and indices at 96.
    const std::size_t posBytes = positions.size() * 4, nrmBytes = normals.size() * 4,
                      uvBytes = uv.size() * 4, idxBytes = indices.size() * 4;
    // This count is used for the normals and texture coordinates too, so both arrays must describe
    // as many vertices as `positions` does.
    const std::size_t vertices = positions.size() / 3;
    const Json gltf = {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", bin.size()}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", posBytes}},
          {{"buffer", 0}, {"byteOffset", posBytes}, {"byteLength", nrmBytes}},
          {{"buffer", 0}, {"byteOffset", posBytes + nrmBytes}, {"byteLength", uvBytes}},
          {{"buffer", 0},
           {"byteOffset", posBytes + nrmBytes + uvBytes},
           {"byteLength", idxBytes}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", vertices},
           {"type", "VEC3"},
           {"min", min},
           {"max", max}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", vertices}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5126}, {"count", vertices}, {"type", "VEC2"}},
          {{"bufferView", 3},
           {"componentType", 5125},
           {"count", indices.size()},
           {"type", "SCALAR"}}}},
        {"meshes",
         {{{"name", name},
           {"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
              {"indices", 3}}}}}}},
    };
    // `bin` may be moved away here because the JSON above has already taken its size.
    return GlbOf(gltf, std::move(bin));
}

namespace {

// PNG stores its integers with the most significant byte first, unlike the other formats here.
void Be32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    Be32(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the chunk type and the data but not the length, so those two are joined
    // here first. Empty data, as in IEND, still yields a valid chunk of 12 bytes.
    Bytes body;
    Tag(body, type);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Be32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Deflates `count` zero bytes (raw when `raw`, zlib-wrapped otherwise) from a small buffer.
Bytes DeflateZeros(std::uint64_t count, bool raw) {
    z_stream z{};
    // Negative window bits make zlib emit a bare deflate stream, as a zip entry needs; positive
    // ones add the zlib header and checksum that PNG's IDAT expects.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -15 : 15, 9, Z_RLE) != Z_OK)
        throw std::runtime_error("deflateInit2");
    const Bytes zeros(1u << 20, 0);
    Bytes out, piece(1u << 16);
    std::uint64_t left = count;
    int flush = Z_NO_FLUSH;
    do {
        // Feeds the same 1 MiB buffer again and again: 2.5 MiB goes in as 1, 1 and 0.5 MiB. The
        // last piece carries Z_FINISH, and a count of zero still makes one round, so the stream is
        // ended properly.
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(take);
        // A completely filled output piece means that more output may be waiting, so deflate is
        // called again until it leaves room. By then it has also consumed the input, and next_in
        // can be reset.
        do {
            z.next_out = piece.data();
            z.avail_out = static_cast<uInt>(piece.size());
            deflate(&z, flush);
            out.insert(out.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

}  // namespace

Bytes BlackPngBytes(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    // IHDR is 13 bytes: two 32-bit sizes, then bit depth, colour type, compression, filter and
    // interlace.
    Be32(header, width);
    Be32(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0});  // 1-bit grey, no interlace
    PngChunk(png, "IHDR", header);
    // Each row: filter byte 0, then (width + 7) / 8 bytes of zero bits.
    const std::uint64_t raw = (1 + (static_cast<std::uint64_t>(width) + 7) / 8) * height;
    PngChunk(png, "IDAT", DeflateZeros(raw, false));
    PngChunk(png, "IEND", {});
    return png;
}

Bytes ZipWithZeros(const std::vector<std::pair<std::string, Bytes>>& stored,
                   const std::string& bombName, std::uint32_t zeros) {
    // `data` holds the bytes as they go into the archive, while `crc` and `size` describe the
    // uncompressed content. They differ in length for the deflated entry (method 8) but not for
    // stored ones (method 0).
    struct Record {
        std::string name;
        Bytes data;
        std::uint16_t method;
        std::uint32_t crc, size;
    };
    std::vector<Record> records;
    for (const auto& [name, bytes] : stored)
        records.push_back(
            {name, bytes, 0,
             static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))),
             static_cast<std::uint32_t>(bytes.size())});
    uLong crc = crc32(0, nullptr, 0);
    const Bytes piece(1u << 20, 0);
    // Zip wants the checksum of the uncompressed zeros, which a bare deflate stream does not
    // carry, so it is run over them separately, also in 1 MiB pieces.
    for (std::uint64_t left = zeros; left > 0;) {
        auto take = static_cast<uInt>(std::min<std::uint64_t>(left, piece.size()));
        crc = crc32(crc, piece.data(), take);
        left -= take;
    }
    records.push_back(
        {bombName, DeflateZeros(zeros, true), 8, static_cast<std::uint32_t>(crc), zeros});
    Bytes zip, central;
    for (const Record& r : records) {
        // Taken before the local header is written, because the central record must point at that
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(zip.size());
        // The 26 bytes that local and central headers share, in the same order. With the signature
        // they make a 30-byte local header; the central one adds 2 bytes before them and 14 after,
        // for 46.
        auto common = [&](Bytes& b) {
            Le16(b, 20);  // version needed
            Le16(b, 0);   // flags
            Le16(b, r.method);
            Le16(b, 0);     // time
            Le16(b, 0x21);  // date: 1980-01-01
            Le32(b, r.crc);
            Le32(b, static_cast<std::uint32_t>(r.data.size()));
            Le32(b, r.size);
            Le16(b, static_cast<std::uint16_t>(r.name.size()));
            Le16(b, 0);  // extra
        };
        Le32(zip, 0x04034b50);
        common(zip);
        zip.insert(zip.end(), r.name.begin(), r.name.end());
        zip.insert(zip.end(), r.data.begin(), r.data.end());
        Le32(central, 0x02014b50);
        Le16(central, 20);  // made by
        common(central);
        Le16(central, 0);  // comment
        Le16(central, 0);  // disk
        Le16(central, 0);  // internal attributes
        Le32(central, 0);  // external attributes
        Le32(central, offset);
        central.insert(central.end(), r.name.begin(), r.name.end());
    }
    // The directory follows the last entry's data, and the closing record stores its size and this
    // offset so that a reader can start from the end of the archive.
    const auto centralAt = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    Le32(zip, 0x06054b50);
    Le16(zip, 0);
    Le16(zip, 0);
    // The count appears twice: entries on this disk and entries in total, equal as the archive is
    // a single piece.
    Le16(zip, static_cast<std::uint16_t>(records.size()));
    Le16(zip, static_cast<std::uint16_t>(records.size()));
    Le32(zip, static_cast<std::uint32_t>(central.size()));
    Le32(zip, centralAt);
    Le16(zip, 0);
    return zip;
}

BundleBuilder& BundleBuilder::Asset(const std::string& name, const std::string& type,
                                    const std::string& path, Bytes bytes, bool compress) {
    assets_.push_back({{"name", name}, {"type", type}, {"path", path}});
    return Entry(path, std::move(bytes), compress);
}

BundleBuilder& BundleBuilder::Json(const std::string& name, const std::string& type,
                                   const std::string& path, const engine::serialize::Json& json) {
    return Asset(name, type, path, ToBytes(json.dump()), true);
}

// Adds a manifest line with no path and no archive entry, since the mesh is named by its primitive
// rather than stored.
BundleBuilder& BundleBuilder::Primitive(const std::string& name, const std::string& primitive) {
    assets_.push_back({{"name", name}, {"type", "Mesh"}, {"primitive", primitive}});
    return *this;
}

BundleBuilder& BundleBuilder::Entry(const std::string& path, Bytes bytes, bool compress) {
    entries_.push_back({path, std::move(bytes), compress});
    return *this;
}

BundleBuilder& BundleBuilder::Manifest(const engine::serialize::Json& m) {
    // Lines gathered by Asset and Primitive are then left out of the output, but archive entries
    // stay. A null value brings the generated manifest back.
    manifest_ = m;
    return *this;
}

BundleBuilder& BundleBuilder::NoManifest() {
    // Wins over Manifest in either call order, because Build checks this flag first.
    hasManifest_ = false;
    return *this;
}

engine::serialize::Json BundleBuilder::manifest() const {
    if (!manifest_.is_null()) return manifest_;
    return {{"format", kBundleFormat}, {"version", 1}, {"assets", assets_}};
}

Bytes BundleBuilder::Build() const {
    std::vector<engine::ZipWriterEntry> all;
    // The manifest becomes the first entry. Everything is gathered in a local list, so Build can
    // be called repeatedly, with more entries added in between.
    if (hasManifest_) all.push_back({"manifest.json", ToBytes(manifest().dump(2)), true});
    all.insert(all.end(), entries_.begin(), entries_.end());
    auto zip = engine::WriteZipMemory(all);
    if (!zip) throw std::runtime_error(zip.error());
    return std::move(*zip);
}

void BundleBuilder::WriteTo(const std::string& path) const {
    Bytes b = Build();
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

bool FindZipRecords(const Bytes& zip, const std::string& name, std::size_t& central,
                    std::size_t& local) {
    // Scans for the central record signature rather than reading the closing record. 46 is the
    // fixed part of a central record, and testing i + 46 keeps archives shorter than that from
    // being read at all.
    for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
        if (zip[i] != 0x50 || zip[i + 1] != 0x4b || zip[i + 2] != 0x01 || zip[i + 3] != 0x02)
            continue;
        std::size_t nameLen = zip[i + 28] | (zip[i + 29] << 8);
        // The signature bytes may also turn up inside entry data, so a match whose name would run
        // past the end, or differs from `name`, is passed over. The first full match wins, and
        // without one both outputs stay untouched.
        if (i + 46 + nameLen > zip.size()) continue;
        if (std::string(reinterpret_cast<const char*>(&zip[i + 46]), nameLen) != name) continue;
        central = i;
        // Little-endian offset of the local header. The top byte is widened before its shift so
        // that a value of 0x80 or more does not land in an int's sign bit.
        local = zip[i + 42] | (zip[i + 43] << 8) | (zip[i + 44] << 16) |
                (static_cast<std::size_t>(zip[i + 45]) << 24);
        return true;
    }
    return false;
}

// Overwrites four bytes without changing the length, so other offsets in the archive stay valid.
// The caller must ensure that at + 4 is within `b`.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace testsupport
