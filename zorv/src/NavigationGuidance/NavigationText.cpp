/*
 * Maps each navigation error to its display text, held in fields of the instance, and to a fixed
 * identifier for printing. ToString walks the errors by number and joins both, so it relies on the
 * values running from 0 to kNavigationErrorCount - 1.
 */
#include "zorv/NavigationGuidance/NavigationText.h"

namespace ZORV::NavigationGuidance {

const char* NavigationErrorName(NavigationError error) {
    switch (error) {
        case NavigationError::none:
            return "none";
        case NavigationError::right:
            return "right";
        case NavigationError::left:
            return "left";
        case NavigationError::down:
            return "down";
        case NavigationError::up:
            return "up";
        case NavigationError::turnAround:
            return "turnAround";
        case NavigationError::tooClose:
            return "tooClose";
        case NavigationError::tooFar:
            return "tooFar";
    }
    return "";
}

std::string NavigationText::GetString(NavigationError direction) const {
    switch (direction) {
        case NavigationError::none:
            // Going back to `none` makes NavigationMessages publish an empty message, which clears
            // the last hint.
            return "";
        case NavigationError::right:
            return m_directionRight;
        case NavigationError::left:
            return m_directionLeft;
        case NavigationError::down:
            return m_directionDown;
        case NavigationError::up:
            return m_directionUp;
        case NavigationError::turnAround:
            return m_turnAround;
        case NavigationError::tooClose:
            return m_tooClose;
        case NavigationError::tooFar:
            return m_tooFar;
    }
    // An unlisted value stays visible as text with its number, since an empty string would look
    // the same as `none`.
    return "Missing direction: " + std::to_string(static_cast<int>(direction));
}

std::string NavigationText::ToString() const {
    std::string out = name;
    for (int i = 0; i < kNavigationErrorCount; ++i) {
        auto e = static_cast<NavigationError>(i);
        out += ", ";
        out += NavigationErrorName(e);
        out += ": " + GetString(e);
    }
    return out;
}

}  // namespace ZORV::NavigationGuidance
