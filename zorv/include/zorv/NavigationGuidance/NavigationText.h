#pragma once
// The replaceable text table of navigation messages (a data asset scenes reference).
#include <string>

#include "zorv/NavigationGuidance/NavigationError.h"

namespace ZORV::NavigationGuidance {

class NavigationText {
  public:
    std::string name;
    std::string m_directionRight = "Look Right";
    std::string m_directionLeft = "Look Left";
    std::string m_directionDown = "Look Down";
    std::string m_directionUp = "Look Up";
    std::string m_turnAround = "Turn Around";
    std::string m_tooClose = "Too Close";
    std::string m_tooFar = "Too Far";

    // Empty for none, the matching text for the others, "Missing direction: N" otherwise.
    [[nodiscard]] std::string GetString(NavigationError direction) const;
    // For logs: the name, then ", value: text" for every value in order.
    [[nodiscard]] std::string ToString() const;
};

}  // namespace ZORV::NavigationGuidance
