/*
 * Converts menu timestamps to text and back, in UTC with whole seconds, and gives menu data its
 * plainest JSON form: an empty object on writing, and a check for an object on reading.
 */
#include "menus/MenuData.h"

#include <cstdio>
#include <ctime>

namespace velmora {

std::string MenuData::GetDateTimeString(DateTime dateTime) {
    const std::time_t t = std::chrono::system_clock::to_time_t(dateTime);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    // The text has 19 characters for a four-digit year, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::optional<MenuData::DateTime> MenuData::GetDateTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // The %n does not count towards the six matches; it stores how many characters were read.
    // Comparing that with the length rejects text with anything after the seconds.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) !=
            6 ||
        used != static_cast<int>(text.size())) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    // The calendar check catches what the digit counts allow, such as 30 February. A leap second,
    // 60, is rejected too.
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

engine::Result<engine::serialize::Json> MenuData::ToJson() const {
    return engine::serialize::Json::object();
}

engine::Result<void> MenuData::FromJson(std::string_view text) {
    engine::serialize::Json j;
    if (auto r = engine::serialize::ParseJson(text, j); !r) return r;
    if (!j.is_object()) return engine::Fail("menu data is not a JSON object");
    return engine::Ok();
}

}  // namespace velmora
