// Fuzz target: backend JSON through every catalogue record parser, then the records' cached
// form written and read back. Any crash, sanitizer report or failed round trip is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backend/CatalogueRecords.h"
#include "backend/JsonRead.h"
#include "backend/LegacyRecords.h"

namespace {

using velmora::Json;

// The two JSON forms are compared rather than the records, so Record needs no equality operator. A
// field that Write puts out and Read drops or alters makes again differ from out.
template <class Record>
void RoundTrip(const Record& record) {
    Json out;
    if (!engine::serialize::Write(record, out)) std::abort();
    Record back;
    if (!engine::serialize::Read(out, back)) std::abort();
    Json again;
    if (!engine::serialize::Write(back, again) || again != out) std::abort();
}

// Each parser gets the same value whatever its JSON type, so it must cope with fields that are
// absent or of the wrong type, and with a j that is no object at all.
void ParseOne(const Json& j) {
    velmora::ExperienceMenuObject experience;
    experience.PopulateData(j);
    RoundTrip(experience);
    velmora::FeaturedChannelMenuObject channel;
    channel.PopulateData(j);
    RoundTrip(channel);
    velmora::FeaturedObject feature;
    feature.PopulateData(j);
    RoundTrip(feature);
    velmora::WhiteLabelChannelObject whiteLabelChannel;
    whiteLabelChannel.PopulateData(j);
    RoundTrip(whiteLabelChannel);
    velmora::WhiteLabelExperienceObject whiteLabelExperience;
    whiteLabelExperience.PopulateData(j);
    RoundTrip(whiteLabelExperience);
    velmora::StreamInfo stream(j);
    RoundTrip(stream);
    RoundTrip(velmora::MenuManagerFeaturedChannelsData::Channel::FromJson(j));
    RoundTrip(velmora::ChannelGalleryChannelData::Experience::FromGalleryItem(j));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = velmora::json::Parse(text);
    if (!parsed) return 0;
    // The whole document is tried as one record first, even when it is a list or a bare number.
    ParseOne(*parsed);
    // Lists arrive as arrays or under "channels" / "galleryItems".
    for (const char* key : {"channels", "galleryItems"}) {
        // A null list means the key offers nothing to walk, and the next key is still tried.
        if (const Json* list = velmora::json::Array(*parsed, key))
            for (const Json& item : *list)
                ParseOne(item);
    }
    // For [{},2] the parsers have already seen the whole array above; here they get {} and then 2.
    if (parsed->is_array())
        for (const Json& item : *parsed)
            ParseOne(item);
    return 0;
}
