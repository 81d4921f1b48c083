/*
 * Builds the client's catalogue requests from relative paths. Text values pass through Seg before
 * they are joined to the fixed parts, then Endpoint puts GetApiPrefix() in front and hands the
 * whole address to GetWebRequest. Nothing is sent here: the caller receives the Request and
 * decides what to do with it.
 */
#include "backend/ArcClient.h"

namespace velmora {
namespace {
// Encodes one value at a time. The slashes and fixed words are added outside it, so encoding never
// touches the separators of the path.
std::string Seg(std::string_view value) {
    return ArcClient::EncodePathSegment(value);
}
}  // namespace

// The path must come without a leading prefix and with its values already encoded, because it is
// appended exactly as given.
ArcClient::Request ArcClient::Endpoint(const std::string& path) {
    return GetWebRequest(GetApiPrefix() + path, true);
}

ArcClient::Request ArcClient::GetChannelWebRequest(std::string_view channelId) {
    return Endpoint("channels/" + Seg(channelId));
}

ArcClient::Request ArcClient::GetChannelEpisodeWebRequest(std::string_view channelId) {
    return Endpoint("channels/" + Seg(channelId) + "/latest");
}

ArcClient::Request ArcClient::GetBrandIdFromKeywordWebRequest(std::string_view brandKeyword) {
    return Endpoint("keywords/" + Seg(brandKeyword));
}

ArcClient::Request ArcClient::GetExperienceFromKeywordWebRequest(
    std::string_view brandKeyword, std::string_view experienceKeyword) {
    return Endpoint("keywords/" + Seg(brandKeyword) + "/" + Seg(experienceKeyword));
}

// The full code travels as one value under "keywords/string/", while the two-keyword request
// encodes each part by itself.
ArcClient::Request ArcClient::GetObjectFromKeywordWebRequest(std::string_view fullCode) {
    return Endpoint("keywords/string/" + Seg(fullCode));
}

ArcClient::Request ArcClient::GetExperienceWebRequest(std::string_view experienceId) {
    return Endpoint("experiences/" + Seg(experienceId));
}

ArcClient::Request ArcClient::SearchChannels(std::string_view query) {
    return Endpoint("channels/search/" + Seg(query));
}

ArcClient::Request ArcClient::SearchExperiences(std::string_view query) {
    return Endpoint("experiences/search/" + Seg(query));
}

// Page 2 with limit 20 gives "channels/public?page=2&limit=20". The numbers skip Seg because
// std::to_string writes only digits and perhaps a minus sign.
ArcClient::Request ArcClient::GetAllChannels(int page, int limit) {
    return Endpoint("channels/public?page=" + std::to_string(page) +
                    "&limit=" + std::to_string(limit));
}

ArcClient::Request ArcClient::GetBrandChannels(std::string_view brand) {
    return Endpoint("channels/brands/" + Seg(brand) + "/public");
}

ArcClient::Request ArcClient::GetFeaturedChannels() {
    return Endpoint("channels/featured");
}

ArcClient::Request ArcClient::GetFeaturedExperiences(std::string_view brand) {
    return Endpoint("experiences/featured/" + Seg(brand));
}

ArcClient::Request ArcClient::GetBrandWebRequest(std::string_view brandId) {
    return Endpoint("brands/" + Seg(brandId));
}

}  // namespace velmora
