#include "bundle/ManifestCheck.h"

#include <set>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TemplateReader.h"

namespace engine {

namespace {
std::string& FormatName() {
    static std::string name;
    return name;
}
}  // namespace

void AssetBundle::SetFormatName(std::string name) {
    FormatName() = std::move(name);
}

const std::string& AssetBundle::formatName() {
    return FormatName();
}

std::string AssetBundle::CheckAssetPath(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.size() > 1024) return "is longer than 1024 characters";
    if (path.front() == '/') return "is absolute";
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20) return "holds a control character";
        if (c == '\\') return "uses \"\\\"; separate folders with \"/\"";
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty()) return "has an empty folder name";
        if (seg == "..") return "escapes the bundle";
        if (seg == ".") return "has a \".\" folder";
        if (start == 0 && seg.find(':') != std::string_view::npos) return "names a drive";
        start = end + 1;
    }
    return {};
}

}  // namespace engine

namespace engine::bundle {

std::string CheckManifest(const serialize::Json& m, std::vector<ManifestAsset>& out) {
    if (!m.is_object()) return "expected an object";
    const std::string& expected = AssetBundle::formatName();
    if (expected.empty()) return "format: no bundle format is named to read";
    auto format = m.find("format");
    if (format == m.end() || !format->is_string() || format->get<std::string>() != expected)
        return "format: must be \"" + expected + "\"";
    auto version = m.find("version");
    if (version == m.end() || !version->is_number_integer()) return "version: must be an integer";
    if (version->get<std::int64_t>() != 1)
        return "version: " + version->dump() + " is not supported (this player reads version 1)";
    auto assets = m.find("assets");
    if (assets == m.end() || !assets->is_array()) return "assets: must be an array";

    std::set<std::string> names;
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const serialize::Json& a = (*assets)[i];
        const std::string at = "assets[" + std::to_string(i) + "]";
        if (!a.is_object()) return at + ": expected an object";
        ManifestAsset item;
        auto name = a.find("name");
        if (name == a.end() || !name->is_string() || name->get<std::string>().empty())
            return at + ".name: must be a non-empty string";
        item.name = name->get<std::string>();
        if (!names.insert(item.name).second)
            return at + ".name: \"" + item.name + "\" appears twice";
        auto type = a.find("type");
        if (type == a.end() || !type->is_string()) return at + ".type: must be a string";
        item.type = type->get<std::string>();

        static const std::set<std::string, std::less<>> kFiles = {"Texture2D", "Mesh", "AudioClip",
                                                                  "TextAsset"};
        if (kFiles.count(item.type)) {
            item.phase = 0;
        } else if (item.type == "Material" || item.type == "AnimatorController" ||
                   item.type == "PostProcessProfile") {
            item.phase = 1;
        } else if (item.type == "GameObject") {
            item.phase = 3;
        } else if (const serialize::ClassInfo* cls = serialize::FindClass(item.type);
                   cls && !FindComponentFactory(item.type)) {
            item.jsonClass = cls;
            item.phase = 2;
        } else {
            return at + ".type: unknown asset type \"" + item.type + "\"";
        }

        auto primitive = a.find("primitive");
        if (primitive != a.end()) {
            if (item.type != "Mesh") return at + ".primitive: only a Mesh can be a primitive";
            if (!primitive->is_string() ||
                !(item.primitive = Mesh::PrimitiveFromName(primitive->get<std::string>())))
                return at + ".primitive: must be \"cube\", \"quad\", \"plane\" or \"sphere\"";
            if (a.contains("path")) return at + ": a primitive has no path";
        } else {
            auto path = a.find("path");
            if (path == a.end() || !path->is_string()) return at + ".path: must be a string";
            item.path = path->get<std::string>();
            if (std::string p = AssetBundle::CheckAssetPath(item.path); !p.empty())
                return at + ".path: \"" + item.path + "\" " + p;
        }
        out.push_back(std::move(item));
    }
    return {};
}

}  // namespace engine::bundle
