/*
 * Packs an experience folder into a bundle file and describes a loaded bundle as text. Packing
 * reads the manifest, collects the files it names, zips them in memory and loads that zip with the
 * player's own loader; the output file is written only after that. Describing loads the
 * descriptor, turns it back into JSON and prints the assets, the descriptor's fields and its
 * modules. Failures come back as engine::Result with a message that names the manifest entry where
 * there is one.
 */
#include "modules/BundleTools.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/ZipWriter.h"
#include "engine/core/DisplayText.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"
#include "modules/Registry.h"

namespace velmora {

namespace fs = std::filesystem;
using engine::serialize::Json;

namespace {

engine::Result<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream f(path, std::ios::binary);
    if (!f) return engine::Fail("cannot read");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f),
                                     std::istreambuf_iterator<char>());
}

// Pictures and glTF binaries are compressed already; everything else is deflated.
bool Compressible(const std::string& type, const std::string& path) {
    // The asset's type decides first, so a texture is stored as it is whatever its file extension.
    if (type == "Texture2D") return false;
    // The size test keeps size() - 4 from wrapping round on short paths. "a.glb" has 5 characters
    // and is compared from position 1, so it matches. The match is case-sensitive: "a.GLB" is
    // deflated.
    return !(path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0);
}

const char* ARTypeName(ExperienceInfo::ARType v) {
    switch (v) {
        case ExperienceInfo::ARType::SLAM:
            return "SLAM";
        case ExperienceInfo::ARType::imageTracking:
            return "imageTracking";
        case ExperienceInfo::ARType::objectTracking:
            return "objectTracking";
    }
    // Reached only by a number that no enumerator has; the switch has no default, so compilers can
    // warn about a new enumerator without a case.
    return "?";
}
const char* OrientationName(ExperienceInfo::Orientation v) {
    switch (v) {
        case ExperienceInfo::Orientation::auto_:
            return "auto";
        case ExperienceInfo::Orientation::portrait:
            return "portrait";
        case ExperienceInfo::Orientation::landscape:
            return "landscape";
    }
    return "?";
}
const char* SurfacesName(ExperienceInfo::SlamSurfaces v) {
    switch (v) {
        case ExperienceInfo::SlamSurfaces::horizontal:
            return "horizontal";
        case ExperienceInfo::SlamSurfaces::vertical:
            return "vertical";
        case ExperienceInfo::SlamSurfaces::horizontalAndVertical:
            return "horizontalAndVertical";
    }
    return "?";
}

}  // namespace

// Order matters: the manifest is checked before any asset file is read, and the trial load comes
// before the write.
engine::Result<void> PackBundle(const std::string& folder, const std::string& outFile) {
    using engine::Fail;
    // Makes sure the types are registered before the trial load below; a repeated call does
    // nothing.
    RegisterModuleTypes();
    const fs::path root(folder);
    const fs::path manifestPath = root / "manifest.json";
    auto read = fs::is_regular_file(manifestPath) ? ReadFile(manifestPath) : Fail("not found");
    if (!read) return Fail(manifestPath.string() + ": not found");
    const std::vector<std::uint8_t>& manifestBytes = *read;
    Json manifest;
    // A view into the bytes held by `read`, which live until the function returns, so nothing is
    // copied for parsing.
    std::string_view text(reinterpret_cast<const char*>(manifestBytes.data()),
                          manifestBytes.size());
    if (auto r = engine::serialize::ParseJson(text, manifest); !r)
        return Fail("manifest.json: " + r.error());
    if (!manifest.is_object() || !manifest.contains("assets") || !manifest["assets"].is_array())
        return Fail("manifest.json: assets: must be an array");

    std::vector<engine::ZipWriterEntry> entries;
    entries.push_back({"manifest.json", manifestBytes, true});
    // Paths already in the zip. Several assets may name one file, which is then packed once.
    std::set<std::string> packed;
    bool hasData = false, hasAnchor = false;
    const Json& assets = manifest["assets"];
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const Json& a = assets[i];
        const std::string at = "manifest.json: assets[" + std::to_string(i) + "]";
        if (!a.is_object()) return Fail(at + ": expected an object");
        // A field of another kind reads as missing here; the loader names the fault below.
        auto text = [&a](const char* key) {
            auto it = a.find(key);
            return it != a.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        std::string name = text("name");
        std::string type = text("type");
        // Name and type are noted before the path is looked at, so an entry without a path counts
        // too. If a name occurs twice, the last entry decides.
        if (name == "Data") hasData = type == "ExperienceInfo";
        if (name == "AnchorForAR") hasAnchor = type == "GameObject";
        if (!a.contains("path")) continue;  // built-in meshes; the loader checks the rest
        if (!a["path"].is_string()) return Fail(at + ".path: must be a string");
        std::string path = a["path"].get<std::string>();
        // Runs before the path is joined to the root, so a refused path never reaches the disk.
        if (auto sound = engine::AssetBundle::CheckAssetPath(path); !sound)
            return Fail(at + ".path: \"" + path + "\" " + sound.error());
        // The first entry with a path also fixes whether the file is deflated, since its type is
        // the one passed to Compressible.
        if (!packed.insert(path).second) continue;
        const fs::path file = root / path;
        std::error_code ec;
        // With the error code, a failing file query reads as "not found" instead of throwing.
        auto bytes = fs::is_regular_file(file, ec) ? ReadFile(file) : Fail("not found");
        if (!bytes) return Fail(at + ".path: file \"" + path + "\" does not exist in " + folder);
        entries.push_back({path, std::move(*bytes), Compressible(type, path)});
    }
    if (!hasData) return Fail("manifest.json: no asset \"Data\" of type \"ExperienceInfo\"");
    if (!hasAnchor) return Fail("manifest.json: no asset \"AnchorForAR\" of type \"GameObject\"");

    // Built in memory so that the trial load needs no file on disk.
    auto zip = engine::WriteZipMemory(entries);
    if (!zip) return zip.failure();
    // The player's own loader is the validator: what passes here loads on a device.
    auto bundle = engine::AssetBundle::LoadFromMemory(*zip);
    if (!bundle) return bundle.failure();
    // The manifest checks above saw only the declared names and types; this shows that both assets
    // really load as those types.
    if (!(*bundle)->LoadAsset<ExperienceInfo>("Data") ||
        !(*bundle)->LoadAsset<engine::GameObject>("AnchorForAR"))
        return Fail("the bundle's \"Data\" or \"AnchorForAR\" does not load");
    (*bundle)->Unload(true);

    // The last step, so a failure above leaves an existing outFile untouched.
    return engine::WriteZipFile(outFile, entries);
}

// Fails when "Data" does not load as an ExperienceInfo or cannot be written back to JSON;
// otherwise returns the whole report as one string.
engine::Result<std::string> DescribeBundle(const engine::AssetBundle& bundle) {
    auto info = bundle.LoadAsset<ExperienceInfo>("Data");
    if (!info) return engine::Fail("no \"Data\" descriptor of type ExperienceInfo");
    std::ostringstream out;
    // Names and paths are the bundle's own: escaped, so each stays on its line.
    using engine::EscapeForDisplay;
    out << "bundle: " << EscapeForDisplay(bundle.source()) << "\n";
    out << "assets:\n";
    for (const auto& a : bundle.assets()) {
        out << "  " << EscapeForDisplay(a.name) << " (" << EscapeForDisplay(a.type) << ")";
        // An asset without a path, such as a built-in mesh, gets only its name and type.
        if (!a.path.empty()) out << " " << EscapeForDisplay(a.path) << ", " << a.size << " bytes";
        out << "\n";
    }
    Json fields;
    // Going through the serializer means that a field added to ExperienceInfo::Fields shows up in
    // the report without a change here.
    if (auto r = engine::serialize::Write(*info, fields); !r) return r.failure();
    out << "descriptor:\n";
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (key == "modules") continue;
        out << "  " << key << ": ";
        // These three enums are printed by name, with the stored value in brackets after it.
        if (key == "arType")
            out << ARTypeName(info->arType) << " (" << it.value().dump() << ")";
        else if (key == "orientation")
            out << OrientationName(info->orientation) << " (" << it.value().dump() << ")";
        else if (key == "slamSurfaces")
            out << SurfacesName(info->slamSurfaces) << " (" << it.value().dump() << ")";
        else
            out << it.value().dump();
        out << "\n";
    }
    const Json& modules = fields["modules"];
    out << "modules (" << modules.size() << "):\n";
    for (std::size_t i = 0; i < modules.size(); ++i) {
        // A copy, because "$type" is taken out of it: the type leads the line and is not repeated
        // in the dump.
        Json m = modules[i];
        // "?" stands for an entry that is not an object or that has no "$type".
        std::string type = m.is_object() ? m.value("$type", std::string("?")) : "?";
        if (m.is_object()) m.erase("$type");
        out << "  " << i << ": " << EscapeForDisplay(type) << " " << m.dump() << "\n";
    }
    return out.str();
}

}  // namespace velmora
