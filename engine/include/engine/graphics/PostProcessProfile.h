#pragma once
// A post-processing profile: named effects, each switched on or off, with float settings.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

struct PostProcessEffect {
    std::string type;  // e.g. "Bloom", "ColorGrading"
    bool enabled = true;
    std::map<std::string, float> settings;
    static void Fields(serialize::FieldList<PostProcessEffect>& f);
};

class PostProcessProfile : public Asset {
  public:
    std::vector<PostProcessEffect> effects;
    [[nodiscard]] const PostProcessEffect* Find(const std::string& type) const;
    static void Fields(serialize::FieldList<PostProcessProfile>& f);

  protected:
    void ReleaseData() override { effects.clear(); }
};

}  // namespace engine
