/*
 * Formats milliseconds as minutes, seconds and thousandths: 61234 gives "01:01.234", and negative
 * or non-finite input counts as zero.
 */
#include "engine/media/PlayTime.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string PlayTimeText(double ms) {
    const long long t = std::isfinite(ms) && ms > 0 ? std::llround(ms) : 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld.%03lld", t / 60000, (t / 1000) % 60, t % 1000);
    return buf;
}

}  // namespace engine
