/*
 * Answers HTTP requests on the loopback address from a catalogue of JSON records. LoadCatalogue
 * reads and cross-checks the files once, and the result is shared as const, so request handlers
 * look records up without a lock. Start binds a port, fixes the base URL and runs the accept loop
 * on its own thread; each request then goes through Handle, which splits the path, and Route,
 * which picks the method that writes the reply. Route and the methods it delegates to with a bool
 * return false for a path they do not know, and Handle turns that into a 404. What changes while
 * serving is the device records and sign-in tokens, kept in memory under State's mutex.
 */
#include "demo/DemoServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace velmora::demo {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The loaded records, keyed by id. LoadCatalogue has verified the ids that galleries, brand lists,
// the index and codes refer to, which is why later code can use at() on them without handling a
// miss. Anything that adds a new kind of reference needs a matching check there.
struct Catalogue {
    std::map<std::string, Json> experiences;  // full form, "targets" included
    std::map<std::string, Json> channels;     // "galleryItems" hold experience ids
    std::map<std::string, Json> brands;       // "galleryItems" ids; "channels" ids
    std::vector<std::string> channelOrder;    // file order, for searches
    // The map above iterates in id order, so this list keeps the order of the file for search
    // results.
    std::vector<std::string> experienceOrder;
    // Channel ids, listed in this order by channels/featured.
    std::vector<std::string> featured;
    // Channel ids; their order here decides which page of channels/public a channel falls on.
    std::vector<std::string> publicChannels;
    // Keyed by the code exactly as written. The value's "type" says which of its fields holds the
    // target: "experience", "id" for a channel, or "channelId" for a category.
    std::map<std::string, Json> codes;
    // One record shared by all sign-ins; Me copies it before changing anything.
    Json user;
    // The whole text of min-version.txt, sent as it stands, including a line end if the file has
    // one.
    std::string minimumVersion;
    fs::path pictureDir;
    fs::path bundleDir;
};

namespace {

// A status without a case here still gets a valid body, with the generic text "Error"; give a new
// status its own case if clients should see its usual phrase.
const char* Reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        default:
            return "Error";
    }
}

// The backend's error body.
void Error(httplib::Response& res, int status, const std::string& message) {
    Json body = {{"statusCode", status}, {"error", Reason(status)}, {"message", message}};
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The success counterpart of Error: it fills in the response but does not end the calling method,
// so callers return right after it.
void Send(httplib::Response& res, const Json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Works byte by byte, so in the default C locale only ASCII letters change and the bytes of UTF-8
// text stay as they are. The cast to unsigned char is needed because toupper is undefined for
// negative char values.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "{base}" in every text of `value` becomes the server's base URL, so the records point at this
// server whatever port it got.
Json WithBase(Json value, const std::string& base) {
    // Texts are the leaves of the recursion. Object keys are left alone; only values are
    // rewritten.
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // The search resumes behind the inserted base, so inserted text is not scanned again and
        // the loop ends even if the base itself held the placeholder. Six is the length of
        // "{base}". The base ends in a slash, so "{base}files/pictures/a.png" becomes a complete
        // URL without a doubled or missing one.
        for (auto pos = text.find("{base}"); pos != std::string::npos;
             pos = text.find("{base}", pos + base.size()))
            text.replace(pos, 6, base);
        return text;
    }
    // The value was passed by copy, so replacing items in place leaves the caller's record
    // untouched.
    if (value.is_object() || value.is_array()) {
        for (auto& item : value)
            item = WithBase(item, base);
    }
    return value;
}

// One path segment decoded; false for a malformed escape.
bool DecodeSegment(std::string_view raw, std::string& out) {
    // Clearing first means the result holds just this segment, though after a failure it keeps the
    // part decoded so far and must not be used.
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out += raw[i];
            continue;
        }
        // Both hex digits must lie inside the segment: for "%4" the size is 2 and i + 2 is 2, so
        // it is refused, while "%41" has size 3 and gives "A". Checking the digits here also keeps
        // stoi from throwing below.
        if (i + 2 >= raw.size() || !std::isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(raw[i + 2])))
            return false;
        out += static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
        // Skips the two digits; the loop's own step moves past the last of them.
        i += 2;
    }
    return true;
}

// A text fit for one terminal line: control bytes shown escaped, long texts cut.
std::string OneLine(std::string_view text, std::size_t limit = 160) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Example: a line feed, 0x0A, comes out as the four characters \x0a. Bytes from 0x80 up
        // pass through, so UTF-8 text stays readable.
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
        // The limit counts output characters, so an escape uses up four of it. An escape can carry
        // the text up to three characters past the limit, and the dots come on top.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
    }
    return out;
}

// Appends 32 hex digits to the prefix, each from the low four bits of its own draw from
// random_device. The prefix tells device tokens from user tokens for a human reader; Me finds the
// kind by looking in the two tables, not by parsing it.
std::string NewToken(std::string_view prefix) {
    std::random_device device;
    std::string token(prefix);
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
        token += hex[device() & 15];
    return token;
}

// Whether `given` equals the non-empty `expected`, in a time that does not depend on where
// they first differ.
bool SameSecret(const std::string& given, const std::string& expected) {
    // An empty secret matches nothing, and leaving here also keeps the modulo below from dividing
    // by zero.
    if (expected.empty()) return false;
    // A length mismatch sets a bit that later OR steps cannot clear. Without it "abab" would equal
    // "ab", since the index into the expected text wraps around and each pair of bytes agrees.
    unsigned char diff = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
    return diff == 0;
}

// A picture or bundle name: plain letters, digits, ".-_", never starting with ".".
bool SafeFileName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files. With no slash in the
    // allowed set, an accepted name remains a single path component when joined to a directory.
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '_';
    });
}

// Accepts digits only, so a sign, a space or an empty text gives nullopt. Leading zeros are fine:
// "007" is 7, while "000" is 0 and refused.
std::optional<int> PositiveInt(const std::string& text) {
    // Six digits cap the value at 999999, which keeps stoi from overflowing and throwing.
    if (text.empty() || text.size() > 6) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = std::stoi(text);
    if (value < 1) return std::nullopt;
    return value;
}

// The event names that Route accepts, each being the last two path segments joined by a slash. An
// event not in this set is answered with 404, so a new one has to be added here. The set is built
// on the first call and shared afterwards.
const std::set<std::string>& EventPaths() {
    static const std::set<std::string> paths = {"app/code",
                                                "app/loggedin",
                                                "channel/opened",
                                                "experience/closed",
                                                "experience/experienced",
                                                "experience/placed",
                                                "experience/weblinked",
                                                "experience/answered",
                                                "experience/completed"};
    return paths;
}

// --- loading ---

std::variant<Json, DemoError> ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return DemoError{"cannot read " + file.string()};
    // With exceptions off, bad input, an empty file included, yields a discarded value, which the
    // next line turns into an error naming the file.
    Json value = Json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return DemoError{file.string() + " is not valid JSON"};
    return value;
}

// Copies each record of a list into a map under its "id" and appends the id to the order list. It
// stops at the first bad record and leaves the earlier ones in place, so the caller has to drop
// the whole catalogue on an error, as LoadCatalogue does.
std::optional<DemoError> Index(const Json& list, const fs::path& file,
                               std::map<std::string, Json>& into, std::vector<std::string>& order) {
    if (!list.is_array()) return DemoError{file.string() + " must hold an array of records"};
    for (const auto& record : list) {
        if (!record.is_object() || !record.contains("id") || !record["id"].is_string())
            return DemoError{file.string() + ": every record needs a text \"id\""};
        std::string id = record["id"];
        // emplace leaves an existing entry alone and reports false, so a duplicate id is found
        // without a separate lookup.
        if (!into.emplace(id, record).second)
            return DemoError{file.string() + ": the id " + id + " is given twice"};
        order.push_back(id);
    }
    return std::nullopt;
}

// Confirms that a list of ids refers only to known records. `where` names the list in the error
// text, so whoever edits the files can find the bad entry.
std::optional<DemoError> CheckIds(const Json& ids, const std::map<std::string, Json>& known,
                                  const std::string& where) {
    // Callers pass null for an absent field, so a record may leave the list out.
    if (ids.is_null()) return std::nullopt;
    if (!ids.is_array()) return DemoError{where + " must be an array of ids"};
    for (const auto& id : ids) {
        if (!id.is_string() || !known.count(id.get<std::string>()))
            return DemoError{where + " names an unknown id " + id.dump()};
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::shared_ptr<const Catalogue>, DemoError> LoadCatalogue(
    const fs::path& catalogueDir, const fs::path& pictureDir, const fs::path& bundleDir) {
    auto catalogue = std::make_shared<Catalogue>();
    catalogue->pictureDir = pictureDir;
    catalogue->bundleDir = bundleDir;
    std::map<std::string, Json> files;
    for (const char* name : {"experiences.json", "channels.json", "brands.json", "index.json",
                             "codes.json", "user.json"}) {
        auto read = ReadJson(catalogueDir / name);
        if (auto* error = std::get_if<DemoError>(&read)) return *error;
        files[name] = std::get<Json>(std::move(read));
    }
    // Index needs somewhere to put the order, but no search runs over brands, so this list is
    // dropped at the end.
    std::vector<std::string> brandOrder;
    if (auto e = Index(files["experiences.json"], catalogueDir / "experiences.json",
                       catalogue->experiences, catalogue->experienceOrder))
        return *e;
    if (auto e = Index(files["channels.json"], catalogueDir / "channels.json", catalogue->channels,
                       catalogue->channelOrder))
        return *e;
    if (auto e = Index(files["brands.json"], catalogueDir / "brands.json", catalogue->brands,
                       brandOrder))
        return *e;
    // The cross-checks wait until all three maps are filled, because a brand points at both
    // channels and experiences. After them the handlers can follow these ids without meeting an
    // unknown one.
    for (const auto& [id, channel] : catalogue->channels) {
        if (auto e = CheckIds(channel.value("galleryItems", Json()), catalogue->experiences,
                              "channel " + id + " \"galleryItems\""))
            return *e;
    }
    for (const auto& [id, brand] : catalogue->brands) {
        if (auto e = CheckIds(brand.value("galleryItems", Json()), catalogue->experiences,
                              "brand " + id + " \"galleryItems\""))
            return *e;
        if (auto e = CheckIds(brand.value("channels", Json()), catalogue->channels,
                              "brand " + id + " \"channels\""))
            return *e;
        if (auto e = CheckIds(brand.value("featuredExperiences", Json()), catalogue->experiences,
                              "brand " + id + " \"featuredExperiences\""))
            return *e;
    }
    const Json& index = files["index.json"];
    for (const char* key : {"featured", "public"}) {
        if (auto e = CheckIds(index.value(key, Json::array()), catalogue->channels,
                              std::string("index.json \"") + key + "\""))
            return *e;
    }
    for (const auto& id : index.value("featured", Json::array()))
        catalogue->featured.push_back(id);
    for (const auto& id : index.value("public", Json::array()))
        catalogue->publicChannels.push_back(id);

    const Json& codes = files["codes.json"];
    if (!codes.is_object()) return DemoError{"codes.json must be an object of codes"};
    for (const auto& [code, target] : codes.items()) {
        std::string type = target.value("type", "");
        // A code needs a known type and an existing target. Keywords relies on both: it reads the
        // target field directly and treats a type that is neither "experience" nor "channel" as a
        // category.
        bool known =
            (type == "experience" &&
             catalogue->experiences.count(target.value("experience", ""))) ||
            (type == "channel" && catalogue->channels.count(target.value("id", ""))) ||
            (type == "category" && catalogue->channels.count(target.value("channelId", "")));
        if (!known) return DemoError{"codes.json: the code " + code + " leads nowhere"};
        catalogue->codes[code] = target;
    }
    catalogue->user = files["user.json"];
    if (!catalogue->user.is_object()) return DemoError{"user.json must be an object"};

    std::ifstream version(catalogueDir / "min-version.txt");
    if (!version) return DemoError{"cannot read " + (catalogueDir / "min-version.txt").string()};
    std::stringstream text;
    text << version.rdbuf();
    catalogue->minimumVersion = text.str();
    // From here on the catalogue is const, which is what lets several request threads read it at
    // once.
    return std::shared_ptr<const Catalogue>(std::move(catalogue));
}

namespace {

// Walks a record to any depth and gathers the texts that start with the placeholder and "files/".
// The six characters of "{base}" are cut off, leaving for example "files/pictures/a.png". Texts
// that merely contain such a path further in are not gathered.
void CollectFiles(const Json& value, std::set<std::string>& into) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.rfind("{base}files/", 0) == 0) into.insert(text.substr(6));
        return;
    }
    if (value.is_object() || value.is_array())
        for (const auto& item : value)
            CollectFiles(item, into);
}

}  // namespace

// Lists the files that records name but the server would answer with 404, using the same kind and
// name rules as State::File. A change to the routing there has to be made here too. Going through
// a set reports a file once, in sorted order, however many records use it.
std::vector<std::string> MissingFiles(const Catalogue& catalogue) {
    std::set<std::string> files;
    for (const auto* records : {&catalogue.experiences, &catalogue.channels, &catalogue.brands})
        for (const auto& [id, record] : *records)
            CollectFiles(record, files);
    std::vector<std::string> missing;
    for (const std::string& file : files) {
        // "files/KIND/NAME", as the server routes it.
        auto slash = file.find('/', 6);
        // For "files/pictures/a.png" the second slash is at 14, so the kind is the 8 characters
        // from 6, "pictures", and the name is "a.png". Without a second slash the kind is empty,
        // matches no directory, and the file counts as missing.
        std::string kind = file.substr(6, slash == std::string::npos ? 0 : slash - 6);
        std::string name = slash == std::string::npos ? "" : file.substr(slash + 1);
        const fs::path* dir = kind == "pictures"  ? &catalogue.pictureDir
                              : kind == "bundles" ? &catalogue.bundleDir
                                                  : nullptr;
        // The overload taking an error code reports a failed lookup as false instead of throwing.
        std::error_code error;
        if (!dir || !SafeFileName(name) || !fs::is_regular_file(*dir / name, error))
            missing.push_back(file);
    }
    return missing;
}

// Everything the request handlers work with. The server library runs handlers on several threads,
// so a member may be read without the mutex only if it stays fixed while the server runs: the
// catalogue, the options and the base are such members.
struct DemoServer::State {
    std::shared_ptr<const Catalogue> catalogue;
    DemoOptions options;
    httplib::Server server;
    // Set by Start once the port is known and before the accept thread exists, so handlers read it
    // without a lock.
    std::string base;
    // Guards the two token tables below; hold it for reads as well as writes.
    std::mutex mutex;
    std::map<std::string, Json> devices;  // scaffold token -> device record
    std::set<std::string> userTokens;     // tokens handed out by a sign-in

    // --- records as the backend sends them ---

    Json Experience(const std::string& id, bool withTargets) const {
        Json e = catalogue->experiences.at(id);
        if (!withTargets) e.erase("targets");
        return WithBase(std::move(e), base);
    }
    Json Gallery(const Json& ids) const {
        Json items = Json::array();
        for (const auto& id : ids)
            items.push_back(Experience(id, false));
        return items;
    }
    // Replaces the ids in "galleryItems" with the experience records themselves. Those already had
    // their placeholders filled in by Experience, so the second pass over them finds nothing left
    // to change.
    Json ChannelFull(const std::string& id) const {
        Json c = catalogue->channels.at(id);
        c["galleryItems"] = Gallery(c.value("galleryItems", Json::array()));
        return WithBase(std::move(c), base);
    }
    // Lists carry the short form: a count instead of the gallery.
    Json ChannelListing(const std::string& id) const {
        Json c = catalogue->channels.at(id);
        // The count has to be taken before the gallery is erased. A channel without a gallery
        // counts 0.
        c["experiences"] = c.value("galleryItems", Json::array()).size();
        c.erase("galleryItems");
        return WithBase(std::move(c), base);
    }
    Json BrandRecord(const std::string& id) const {
        Json b = catalogue->brands.at(id);
        b["galleryItems"] = Gallery(b.value("galleryItems", Json::array()));
        // Both lists hold bare ids and have routes of their own, channels/brands/ID/public and
        // experiences/featured/ID, so the brand record leaves them out.
        b.erase("channels");
        b.erase("featuredExperiences");
        return WithBase(std::move(b), base);
    }
    // Scans in id order and returns the first match, ignoring case. The pointer leads into the
    // shared catalogue, so it remains valid as long as the catalogue does; null means no channel
    // has the keyword.
    const Json* ChannelByKeyword(const std::string& keyword) const {
        for (const auto& [id, c] : catalogue->channels)
            if (Upper(c.value("keyword", "")) == Upper(keyword)) return &c;
        return nullptr;
    }
    const Json* BrandByKeyword(const std::string& keyword) const {
        for (const auto& [id, b] : catalogue->brands)
            if (Upper(b.value("keyword", "")) == Upper(keyword)) return &b;
        return nullptr;
    }

    // --- requests ---

    void Handle(const httplib::Request& req, httplib::Response& res) {
        // The raw target is used so that splitting comes before decoding. An encoded slash, "%2F",
        // then stays inside its segment instead of creating a new one. The query is cut off here;
        // Channels reads its parameters from the request.
        std::string target = req.target;
        std::string rawPath = target.substr(0, target.find('?'));
        std::vector<std::string> seg;
        // Position 0 is the leading slash. Since the loop also runs when start equals the length,
        // "/channels/" gives "channels" and an empty segment, which the loop further down removes;
        // "/" ends up with no segments at all.
        std::size_t start = 1;
        while (start <= rawPath.size()) {
            std::size_t end = rawPath.find('/', start);
            if (end == std::string::npos) end = rawPath.size();
            std::string decoded;
            if (!DecodeSegment(std::string_view(rawPath).substr(start, end - start), decoded))
                return Error(res, 400, "Malformed path");
            seg.push_back(decoded);
            start = end + 1;
        }
        // Only trailing empty segments go, so a slash at the end makes no difference. An empty
        // segment in the middle stays and counts towards the length that Route compares.
        while (!seg.empty() && seg.back().empty())
            seg.pop_back();
        // The path comes from the client, so OneLine escapes control bytes and limits its length
        // before it is echoed.
        if (!Route(req, res, seg))
            Error(res, 404, "Cannot " + req.method + " " + OneLine(rawPath, 200));
    }

    // False: no such route (the caller answers 404 as the backend's framework does).
    bool Route(const httplib::Request& req, httplib::Response& res,
               const std::vector<std::string>& s) {
        const std::string& m = req.method;
        const std::size_t n = s.size();
        // The bounds test comes first, so asking about a segment the path does not have gives
        // false rather than reading past the end.
        auto is = [&](std::size_t i, const char* text) { return i < n && s[i] == text; };
        if (n == 0) return false;
        if (m == "GET") {
            // These three decide for themselves whether the rest of the path fits. In the lines
            // below, "Send(...), true" writes the reply and reports the route as handled; an Error
            // does the same, so a known route with a bad id is not answered a second time by
            // Handle.
            if (is(0, "channels")) return Channels(req, res, s);
            if (is(0, "experiences")) return Experiences(res, s);
            if (is(0, "keywords")) return Keywords(res, s);
            if (is(0, "brands") && n == 2) {
                if (!catalogue->brands.count(s[1])) return Error(res, 404, "Brand not found"), true;
                return Send(res, BrandRecord(s[1])), true;
            }
            if (is(0, "users") && is(1, "me") && n == 2) return Me(req, res, nullptr), true;
            if (is(0, "files") && n == 3) return File(res, s[1], s[2]);
            if (is(0, "version") && is(1, "minimum") && n == 2) {
                res.set_content(catalogue->minimumVersion, "text/plain");
                return true;
            }
            return false;
        }
        if (m == "POST" && is(0, "users") && n == 2 && is(1, "auth")) return SignIn(req, res), true;
        if (m == "POST" && is(0, "users") && n == 2 && is(1, "scaffold"))
            return Scaffold(req, res), true;
        if (m == "PATCH" && is(0, "users") && n == 2 && is(1, "me")) {
            // A body that does not parse becomes a discarded value, which is not an object and so
            // gets the 400. Me relies on this check and reads "notifications" from the change
            // without testing it.
            Json body = Json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("notifications") ||
                !body["notifications"].is_boolean())
                return Error(res, 400, "notifications must be a boolean"), true;
            return Me(req, res, &body), true;
        }
        // Segments 2 and 3 form the event name, so "xapi/insert/app/code" looks up "app/code".
        if (m == "POST" && n == 4 && is(0, "xapi") && is(1, "insert") &&
            EventPaths().count(s[2] + "/" + s[3]))
            return Event(req, res, s[2] + "/" + s[3]), true;
        return false;
    }

    // Answers the paths under "channels". The fixed words are tested before the general id case at
    // the end, so a channel whose id is "featured" or "public" could not be fetched by that id.
    bool Channels(const httplib::Request& req, httplib::Response& res,
                  const std::vector<std::string>& s) {
        const std::size_t n = s.size();
        if (n == 2 && s[1] == "featured") {
            Json list = Json::array();
            for (const auto& id : catalogue->featured)
                list.push_back(ChannelListing(id));
            return Send(res, list), true;
        }
        if (n == 2 && s[1] == "public") {
            // Pages count from 1; a page of exactly `limit` channels says more may follow.
            auto page = PositiveInt(req.has_param("page") ? req.get_param_value("page") : "1");
            auto limit = PositiveInt(req.has_param("limit") ? req.get_param_value("limit") : "10");
            if (!page || !limit)
                return Error(res, 400, "page and limit must be positive integers"), true;
            Json list = Json::array();
            // Page 2 with limit 10 starts at index 10 and ends before 20. A page beyond the end
            // gives an empty list rather than an error. The multiplication is done in size_t
            // because two six-digit numbers can exceed an int.
            const std::size_t first = std::size_t(*page - 1) * std::size_t(*limit);
            for (std::size_t i = first;
                 i < catalogue->publicChannels.size() && i < first + std::size_t(*limit); ++i)
                list.push_back(ChannelListing(catalogue->publicChannels[i]));
            return Send(res, Json{{"channels", list}}), true;
        }
        if (n == 3 && s[1] == "search") {
            std::string q = Lower(s[2]);
            Json list = Json::array();
            for (const auto& id : catalogue->channelOrder) {
                const Json& c = catalogue->channels.at(id);
                // The three fields are joined by spaces and searched as one text, so a query may
                // run from the end of the name into the keyword. Missing fields count as empty.
                if (Lower(c.value("name", "") + " " + c.value("keyword", "") + " " +
                          c.value("description", ""))
                        .find(q) != std::string::npos)
                    list.push_back(ChannelListing(id));
            }
            return Send(res, list), true;
        }
        if (n == 4 && s[1] == "brands" && s[3] == "public") {
            auto brand = catalogue->brands.find(s[2]);
            if (brand == catalogue->brands.end()) return Error(res, 404, "Brand not found"), true;
            Json list = Json::array();
            for (const auto& id : brand->second.value("channels", Json::array()))
                list.push_back(ChannelListing(id));
            return Send(res, Json{{"channels", list}}), true;
        }
        if (n == 2 || (n == 3 && s[2] == "latest")) {
            if (!catalogue->channels.count(s[1])) return Error(res, 404, "Channel not found"), true;
            if (n == 2) return Send(res, ChannelFull(s[1])), true;
            // The newest episode: the gallery item changed last.
            std::string latest, latestAt;
            for (const auto& id :
                 catalogue->channels.at(s[1]).value("galleryItems", Json::array())) {
                std::string at = catalogue->experiences.at(id).value("updatedAt", "");
                // The times are compared as text, which gives the right order only if "updatedAt"
                // uses one fixed format running from year down to second. The first item is taken
                // whatever its time, and of equal times the earlier in the gallery wins.
                if (latest.empty() || at > latestAt) latest = id, latestAt = at;
            }
            if (latest.empty()) return Error(res, 404, "The channel has no episodes"), true;
            return Send(res, Experience(latest, false)), true;
        }
        return false;
    }

    // Answers the paths under "experiences": a brand's featured list, a search in file order, and
    // a single record. An unknown brand or id gets a 404 naming what was not found, while a path
    // of another shape returns false.
    bool Experiences(httplib::Response& res, const std::vector<std::string>& s) {
        const std::size_t n = s.size();
        if (n == 3 && s[1] == "featured") {
            auto brand = catalogue->brands.find(s[2]);
            if (brand == catalogue->brands.end()) return Error(res, 404, "Brand not found"), true;
            Json list = Json::array();
            for (const auto& id : brand->second.value("featuredExperiences", Json::array()))
                list.push_back(Experience(id, false));
            return Send(res, list), true;
        }
        if (n == 3 && s[1] == "search") {
            std::string q = Lower(s[2]);
            Json list = Json::array();
            for (const auto& id : catalogue->experienceOrder) {
                const Json& e = catalogue->experiences.at(id);
                if (Lower(e.value("name", "") + " " + e.value("keyword", "") + " " +
                          e.value("description", ""))
                        .find(q) != std::string::npos)
                    list.push_back(Experience(id, false));
            }
            return Send(res, list), true;
        }
        if (n == 2) {
            if (!catalogue->experiences.count(s[1]))
                return Error(res, 404, "Experience not found"), true;
            return Send(res, Experience(s[1], true)), true;
        }
        return false;
    }

    // Resolves what a user typed or scanned. "keywords/string/TEXT" takes a code and says what
    // kind of thing it leads to, "keywords/WORD" gives the id of a channel or brand, and
    // "keywords/WORD/ITEM" gives an experience from its gallery. The "string" form is tested
    // first, so with three segments that word is not looked up as a keyword.
    bool Keywords(httplib::Response& res, const std::vector<std::string>& s) {
        const std::size_t n = s.size();
        if (n == 3 && s[1] == "string") {
            // Codes are matched as typed: case is part of a code.
            auto code = catalogue->codes.find(s[2]);
            // Listed codes win; only a text that is not among them is tried as a keyword.
            if (code == catalogue->codes.end()) return KeywordCode(res, s[2]), true;
            const Json& t = code->second;
            std::string type = t.value("type", "");
            if (type == "experience") {
                Json body = Experience(t.value("experience", ""), false);
                // Experience returned a copy, so the extra field goes into this reply and not into
                // the catalogue.
                body["type"] = "experience";
                return Send(res, body), true;
            }
            if (type == "channel")
                return Send(res, Json{{"type", "channel"}, {"id", t["id"]}}), true;
            return Send(res, Json{{"type", "category"}, {"channelId", t["channelId"]}}), true;
        }
        // Keywords are upper-cased by the app; any case matches.
        if (n == 2) {
            // Channels are asked before brands, so a keyword used by both leads to the channel.
            // KeywordOwner keeps the same order, and the two must agree for "WORD" and "WORD/ITEM"
            // to mean the same owner.
            if (const Json* c = ChannelByKeyword(s[1]))
                return Send(res, Json{{"id", (*c)["id"]}}), true;
            if (const Json* b = BrandByKeyword(s[1]))
                return Send(res, Json{{"id", (*b)["id"]}}), true;
            return Error(res, 404, "Keyword not found"), true;
        }
        if (n == 3) {
            const Json* owner = KeywordOwner(s[1]);
            if (!owner) return Error(res, 404, "Keyword not found"), true;
            const std::string id = ExperienceByKeyword(*owner, s[2]);
            if (id.empty()) return Error(res, 404, "Experience not found"), true;
            return Send(res, Experience(id, false)), true;
        }
        return false;
    }

    const Json* KeywordOwner(const std::string& keyword) const {
        const Json* owner = ChannelByKeyword(keyword);
        return owner ? owner : BrandByKeyword(keyword);
    }

    // Looks through the owner's gallery in order and returns the id of the first experience with
    // this keyword, ignoring case. An empty text means none was found, and callers test for that
    // before calling Experience.
    std::string ExperienceByKeyword(const Json& owner, const std::string& keyword) const {
        for (const auto& id : owner.value("galleryItems", Json::array())) {
            const Json& e = catalogue->experiences.at(id);
            if (Upper(e.value("keyword", "")) == Upper(keyword)) return id.get<std::string>();
        }
        return {};
    }

    // The code menu sends keywords as typed codes too: "CHANNEL.ITEM" (any case) is the
    // experience, a bare channel keyword the channel.
    void KeywordCode(httplib::Response& res, const std::string& text) {
        // Splits at the first dot, so "abc.x.y" looks for the item "x.y" of "abc". The owner may
        // be a channel or a brand here, whereas a text without a dot is tried only as a channel.
        if (const auto dot = text.find('.'); dot != std::string::npos) {
            const Json* owner = KeywordOwner(text.substr(0, dot));
            const std::string id = owner ? ExperienceByKeyword(*owner, text.substr(dot + 1)) : "";
            if (id.empty()) return Error(res, 404, "Code not found");
            Json body = Experience(id, false);
            body["type"] = "experience";
            return Send(res, body);
        }
        if (const Json* c = ChannelByKeyword(text))
            return Send(res, Json{{"type", "channel"}, {"id", (*c)["id"]}});
        Error(res, 404, "Code not found");
    }

    // Sends one picture or bundle from its directory. An unknown kind returns false and gets the
    // general 404; a bad name or an absent file gets "File not found". The file is read fully into
    // memory before anything is sent.
    bool File(httplib::Response& res, const std::string& kind, const std::string& name) {
        fs::path dir;
        std::string type;
        if (kind == "pictures") {
            dir = catalogue->pictureDir;
            type = "image/png";
        } else if (kind == "bundles") {
            dir = catalogue->bundleDir;
            type = "application/octet-stream";
        } else {
            return false;
        }
        if (!SafeFileName(name)) return Error(res, 404, "File not found"), true;
        std::error_code error;
        if (!fs::is_regular_file(dir / name, error)) return Error(res, 404, "File not found"), true;
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) return Error(res, 404, "File not found"), true;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Sent in one go unless slow delivery is set up: pictures, a part count of 1 or less, and
        // bodies too short to split.
        if (kind != "bundles" || options.bundleParts <= 1 || bytes.size() < 2) {
            res.set_content(std::move(bytes), type.c_str());
            return true;
        }
        // The length goes out first, so the client can tell how far along it is.
        const std::size_t size = bytes.size();
        // Rounds up so the parts cover the whole file. With 10 bytes in 4 parts it is (10 + 3) / 4
        // = 3, sent as 3, 3, 3 and 1. Small files can take fewer parts than asked: 5 bytes in 4
        // parts go out as 2, 2 and 1.
        const std::size_t part =
            (size + std::size_t(options.bundleParts) - 1) / std::size_t(options.bundleParts);
        const auto pause = options.bundlePause;
        // The library calls the lambda with a growing offset until all bytes are written. The
        // lambda owns the bytes, because the sending happens after File has returned.
        res.set_content_provider(size, type,
                                 [body = std::move(bytes), part, pause](
                                     std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t n = std::min(part, body.size() - offset);
                                     // A failed write means the client is gone; returning false
                                     // ends the transfer.
                                     if (!sink.write(body.data() + offset, n)) return false;
                                     // Pauses between parts but not after the last, so a finished
                                     // transfer is not held back. The sleep occupies the thread
                                     // serving this request.
                                     if (offset + n < body.size())
                                         std::this_thread::sleep_for(pause);
                                     return true;
                                 });
        return true;
    }

    // Checks the email and password against the one account in the options and hands out a new
    // token. The email is compared without regard to case, the password exactly. A body of the
    // wrong shape gets 400, a wrong account 401.
    void SignIn(const httplib::Request& req, httplib::Response& res) {
        Json body = Json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("email") || !body["email"].is_string() ||
            !body.contains("password") || !body["password"].is_string())
            return Error(res, 400, "email and password are required");
        // No account configured: nobody signs in.
        const bool ok = !options.email.empty() && !options.password.empty() &&
                        SameSecret(Lower(body["email"].get<std::string>()), Lower(options.email)) &&
                        SameSecret(body["password"].get<std::string>(), options.password);
        if (!ok) return Error(res, 401, "Invalid credentials");
        std::string token = NewToken("demo-user-");
        {
            // The lock covers just the insertion; the reply is built from data that does not
            // change.
            std::lock_guard lock(mutex);
            userTokens.insert(token);
        }
        const Json& user = catalogue->user;
        Send(res, Json{{"token", token},
                       {"brandId", user.value("brandId", "")},
                       {"brandName", user.value("brandName", "")},
                       {"name", user.value("name", "")},
                       {"email", options.email}});
    }

    // Registers a device under a fresh token and returns the token with the notification setting.
    // Each call adds a record, so a token given to the same device earlier keeps working. The
    // token is made before the lock is taken, which keeps the locked part short.
    void Scaffold(const httplib::Request& req, httplib::Response& res) {
        Json body = Json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("id") || !body["id"].is_string() ||
            body["id"].get<std::string>().empty())
            return Error(res, 400, "id is required");
        std::string token = NewToken("demo-device-");
        std::lock_guard lock(mutex);
        // A device scaffolded again keeps its notification choice.
        bool notifications = false;
        for (const auto& [old, device] : devices)
            if (device["id"] == body["id"]) notifications = device["notifications"];
        devices[token] = Json{{"id", body["id"]},
                              {"pushServiceId", body.value("pushServiceId", "")},
                              {"notifications", notifications}};
        Send(res, Json{{"token", token}, {"notifications", notifications}});
    }

    // GET and PATCH users/me: the record of the token's owner; `change` sets its preference.
    void Me(const httplib::Request& req, httplib::Response& res, const Json* change) {
        // The whole header value is the token; no scheme word such as "Bearer" is cut off.
        std::string token = req.get_header_value("Authorization");
        // Held until the reply is written, since the device record is read and changed through an
        // iterator while other requests may be using the same table.
        std::lock_guard lock(mutex);
        if (auto device = devices.find(token); device != devices.end()) {
            if (change) device->second["notifications"] = (*change)["notifications"];
            return Send(res, Json{{"id", device->second["id"]},
                                  {"notifications", device->second["notifications"]}});
        }
        if (!token.empty() && userTokens.count(token)) {
            // A copy, as the catalogue is shared and const. The configured email replaces the one
            // in the file, so it agrees with what SignIn returned.
            Json user = catalogue->user;
            if (!options.email.empty()) user["email"] = options.email;
            if (change) user["notifications"] = (*change)["notifications"];
            return Send(res, user);
        }
        Error(res, 401, "Unauthorized");
    }

    // Checks an event and passes it to the callback as one line of text. With the body
    // {"user":"d1","code":"A1","n":2}, the event app/code gives "event app/code code=A1 n=2".
    // Without a callback the event is still checked and acknowledged with an empty object.
    void Event(const httplib::Request& req, httplib::Response& res, const std::string& name) {
        Json body = Json::parse(req.body, nullptr, false);
        if (!body.is_object()) return Error(res, 400, "The event body must be a JSON object");
        if (options.onEvent) {
            std::string line = "event " + name;
            for (const auto& [key, value] : body.items()) {
                if (key == "user") continue;  // the device id: the same on every line
                // Texts are written without quotes, other values as JSON. The fields keep the
                // order of the body because Json is an ordered type.
                line +=
                    " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
            }
            // Shortening applies to the finished line, so many fields share one limit. The
            // callback runs on the thread handling the request and without the mutex, so it must
            // cope with being called by several threads at once.
            options.onEvent(OneLine(line));
        }
        Send(res, Json::object());
    }
};

// Only stores its inputs; no socket or thread exists until Start.
DemoServer::DemoServer(std::shared_ptr<const Catalogue> catalogue, DemoOptions options)
    : state_(std::make_unique<State>()) {
    state_->catalogue = std::move(catalogue);
    state_->options = std::move(options);
}

// The accept thread uses state_, and destroying a std::thread that is still joinable ends the
// program, so it has to be stopped and joined first.
DemoServer::~DemoServer() {
    Stop();
}

// Brings the server up and returns once it accepts requests, or returns an error text. Port 0 lets
// the system choose a free port, which baseUrl then reports. Handlers are registered and socket
// options set before binding, and binding comes before the thread, so a port in use is reported to
// the caller directly.
std::optional<DemoError> DemoServer::Start(int port) {
    if (thread_.joinable()) return DemoError{"the demo backend is running already"};
    if (port < 0 || port > 65535) return DemoError{"the port must be 0 to 65535"};
    auto& server = state_->server;
    // Captures this object, so it must stay where it is in memory until Stop has joined the
    // thread.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        state_->Handle(req, res);
    };
    // One request per connection: a kept-alive connection would hold Stop() for seconds.
    server.set_keep_alive_max_count(1);
    // Every body the client sends is a small JSON record.
    server.set_payload_max_length(64 * 1024);
    // One pattern for all paths: Route does the matching, so unknown paths and the methods it does
    // not serve get the same JSON 404 instead of the library's own reply.
    const char* any = R"(.*)";
    server.Get(any, handler);
    server.Post(any, handler);
    server.Patch(any, handler);
    server.Put(any, handler);
    server.Delete(any, handler);
    // The library's default adds SO_REUSEPORT, which would let a second server share a port
    // that is in use; only a port left in TIME_WAIT may be taken again.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (port == 0) {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return DemoError{"cannot listen on 127.0.0.1"};
    } else {
        if (!server.bind_to_port("127.0.0.1", port))
            return DemoError{"cannot listen on 127.0.0.1:" + std::to_string(port)};
        port_ = port;
    }
    // Must come before the thread starts, because handlers read the base without a lock.
    state_->base = baseUrl();
    thread_ = std::thread([this] { state_->server.listen_after_bind(); });
    // The socket is bound and listening already; wait only until the accept loop runs.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server.is_running()) {
        Stop();
        return DemoError{"the demo backend did not start"};
    }
    return std::nullopt;
}

// Does nothing if the server was not started or has been stopped already, so the destructor may
// follow an explicit call. stop() makes the accept loop return; joining without it would wait
// forever. A request handler must not call this, as the join would wait for that very request.
void DemoServer::Stop() {
    if (!thread_.joinable()) return;
    state_->server.stop();
    thread_.join();
}

// Depends on port_, so it is meaningful once Start has bound a port. The closing slash is part of
// the contract with the records, which write "{base}files/..." without one of their own.
std::string DemoServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace velmora::demo
