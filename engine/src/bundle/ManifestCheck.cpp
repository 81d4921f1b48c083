/*
 * Turns a bundle's parsed manifest into a flat list of assets and stops at the first problem, so a
 * caller gets either a fully checked list or one message naming the spot. CheckManifest compares
 * the header with the process-wide format name, which must have been set beforehand, then walks
 * the assets in order, giving each a load phase from its type and passing file paths through
 * CheckAssetPath. The list keeps the manifest's order; the phase is recorded, not sorted by.
 */
#include "bundle/ManifestCheck.h"

#include <set>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TemplateReader.h"

namespace engine {

namespace {
// The local static is built on the first call, so a name can be set even from another source's
// static initialiser.
std::string& FormatName() {
    static std::string name;
    return name;
}
}  // namespace

// Until a non-empty name is set, CheckManifest turns down every manifest. A reference obtained
// from formatName shows later changes, since both work on the same string.
void AssetBundle::SetFormatName(std::string name) {
    FormatName() = std::move(name);
}

const std::string& AssetBundle::formatName() {
    return FormatName();
}

// Errors are sentence endings, because CheckManifest puts the path before them: assets[2].path:
// "../x" escapes the bundle.
Result<void> AssetBundle::CheckAssetPath(std::string_view path) {
    if (path.empty()) return Fail("is empty");
    if (path.size() > 1024) return Fail("is longer than 1024 characters");
    if (path.front() == '/') return Fail("is absolute");
    for (char c : path) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there
        // and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return Fail("holds a control character");
        if (c == '\\') return Fail("uses \"\\\"; separate folders with \"/\"");
    }
    std::size_t start = 0;
    // The <= allows one more pass when the path ends in a slash: for "a/" the second pass starts
    // at 2, the path's size, finds an empty segment and fails. For "a/b" start goes 0, 2, 4 and
    // the loop ends after "b".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty()) return Fail("has an empty folder name");
        if (seg == "..") return Fail("escapes the bundle");
        if (seg == ".") return Fail("has a \".\" folder");
        if (start == 0 && seg.find(':') != std::string_view::npos) return Fail("names a drive");
        start = end + 1;
    }
    return Ok();
}

}  // namespace engine

namespace engine::bundle {

Result<std::vector<ManifestAsset>> CheckManifest(const serialize::Json& m) {
    if (!m.is_object()) return Fail("expected an object");
    const std::string& expected = AssetBundle::formatName();
    if (expected.empty()) return Fail("format: no bundle format is named to read");
    auto format = m.find("format");
    if (format == m.end() || !format->is_string() || format->get<std::string>() != expected)
        return Fail("format: must be \"" + expected + "\"");
    auto version = m.find("version");
    if (version == m.end() || !version->is_number_integer())
        return Fail("version: must be an integer");
    if (version->get<std::int64_t>() != 1)
        return Fail("version: " + version->dump() +
                    " is not supported (this player reads version 1)");
    auto assets = m.find("assets");
    if (assets == m.end() || !assets->is_array()) return Fail("assets: must be an array");

    std::vector<ManifestAsset> out;
    std::set<std::string> names;
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const serialize::Json& a = (*assets)[i];
        const std::string at = "assets[" + std::to_string(i) + "]";
        if (!a.is_object()) return Fail(at + ": expected an object");
        ManifestAsset item;
        auto name = a.find("name");
        if (name == a.end() || !name->is_string() || name->get<std::string>().empty())
            return Fail(at + ".name: must be a non-empty string");
        item.name = name->get<std::string>();
        // insert reports false for a name already in the set, so a name must be unique across the
        // whole manifest, not just within its type.
        if (!names.insert(item.name).second)
            return Fail(at + ".name: \"" + item.name + "\" appears twice");
        auto type = a.find("type");
        if (type == a.end() || !type->is_string()) return Fail(at + ".type: must be a string");
        item.type = type->get<std::string>();

        static const std::set<std::string, std::less<>> kFiles = {"Texture2D", "Mesh", "AudioClip",
                                                                  "TextAsset"};
        if (kFiles.count(item.type)) {
            item.phase = 0;
        } else if (item.type == "Material" || item.type == "AnimatorController" ||
                   item.type == "PostProcessProfile" || item.type == "AnimationClip") {
            item.phase = 1;
        } else if (item.type == "GameObject") {
            item.phase = 3;
        } else if (const serialize::ClassInfo* cls = serialize::FindClass(item.type);
                   cls && !FindComponentFactory(item.type)) {
            // A registered class counts as an asset only if no component factory has its name; a
            // component type falls through to the unknown-type error.
            item.jsonClass = cls;
            item.phase = 2;
        } else {
            return Fail(at + ".type: unknown asset type \"" + item.type + "\"");
        }

        auto primitive = a.find("primitive");
        // Presence of the key is what counts: "primitive": null is not treated as absent and fails
        // the string check below.
        if (primitive != a.end()) {
            if (item.type != "Mesh") return Fail(at + ".primitive: only a Mesh can be a primitive");
            // The assignment inside the test stores the shape that was looked up; an unknown name
            // leaves the optional empty and so fails.
            if (!primitive->is_string() ||
                !(item.primitive = Mesh::PrimitiveFromName(primitive->get<std::string>())))
                return Fail(at + ".primitive: must be \"cube\", \"quad\", \"plane\" or \"sphere\"");
            if (a.contains("path")) return Fail(at + ": a primitive has no path");
        } else {
            auto path = a.find("path");
            if (path == a.end() || !path->is_string()) return Fail(at + ".path: must be a string");
            item.path = path->get<std::string>();
            if (auto sound = AssetBundle::CheckAssetPath(item.path); !sound)
                return Fail(at + ".path: \"" + item.path + "\" " + sound.error());
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace engine::bundle
