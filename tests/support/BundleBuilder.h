#pragma once
// Builds bundle archives and the asset files inside them for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ZipWriter.h"
#include "engine/serialize/Serialize.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text);
Bytes PngBytes(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
Bytes JpegBytes(int width, int height);
// 16-bit PCM with `frames` frames of silence.
Bytes WavBytes(int channels, int rate, int frames);
// One triangle (0,0,0) (1,0,0) (0,1,0) with 16-bit indices.
Bytes GlbTriangle();
// A glTF binary of `json` with `bin` as its binary chunk (both padded to four bytes).
Bytes GlbOf(const engine::serialize::Json& json, Bytes bin);
// A glTF binary of one mesh `name`: positions and normals (x, y, z each), texture coordinates
// (u, v each) and 32-bit triangle indices; `min` and `max` bound the positions.
Bytes GlbMesh(const std::string& name, const std::vector<float>& positions,
              const std::vector<float>& normals, const std::vector<float>& uv,
              const std::vector<std::uint32_t>& indices, const std::vector<float>& min,
              const std::vector<float>& max);
// A 1-bit grey PNG of width x height black pixels: tiny on disk, width * height * 4 bytes once
// decoded to RGBA8.
Bytes BlackPngBytes(std::uint32_t width, std::uint32_t height);

// An archive of the given stored entries plus `bombName`: `zeros` zero bytes, deflated. The zeros
// are compressed in pieces, so building a bomb of a gigabyte takes about a megabyte.
Bytes ZipWithZeros(const std::vector<std::pair<std::string, Bytes>>& stored,
                   const std::string& bombName, std::uint32_t zeros);

class BundleBuilder {
  public:
    // Adds an archive entry and a manifest line for it.
    BundleBuilder& Asset(const std::string& name, const std::string& type, const std::string& path,
                         Bytes bytes, bool compress = false);
    BundleBuilder& Json(const std::string& name, const std::string& type, const std::string& path,
                        const engine::serialize::Json& json);
    BundleBuilder& Primitive(const std::string& name, const std::string& primitive);
    // An entry no manifest line names.
    BundleBuilder& Entry(const std::string& path, Bytes bytes, bool compress = false);
    // Replaces the generated manifest.
    BundleBuilder& Manifest(const engine::serialize::Json& manifest);
    BundleBuilder& NoManifest();

    [[nodiscard]] engine::serialize::Json manifest() const;
    [[nodiscard]] Bytes Build() const;
    void WriteTo(const std::string& path) const;

  private:
    std::vector<engine::ZipWriterEntry> entries_;
    engine::serialize::Json assets_ = engine::serialize::Json::array();
    engine::serialize::Json manifest_;
    bool hasManifest_ = true;
};

// Offsets of the central directory record and local header of an archive entry, for tests
// that damage archives on purpose. Returns false when the entry is absent.
bool FindZipRecords(const Bytes& zip, const std::string& name, std::size_t& central,
                    std::size_t& local);
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v);

}  // namespace testsupport
