/*
 * A settings record for a portal: the portal and its inside and outside parents, each held as a
 * name.
 */
#pragma once
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class PortalModule : public ExperienceModule {
  public:
    std::string portal;
    std::string insidePortalParent;
    std::string outsidePortalParent;
    static void Fields(engine::serialize::FieldList<PortalModule>& f);
};

}  // namespace velmora
