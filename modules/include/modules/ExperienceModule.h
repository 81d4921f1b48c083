#pragma once
// Base of every module descriptor: settings only, read from the bundle's "Data" asset. A
// module's kind is its exact class; the loaders dispatch on it.
namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class ExperienceModule {
  public:
    virtual ~ExperienceModule();
    static void Fields(engine::serialize::FieldList<ExperienceModule>& f);

  protected:
    ExperienceModule() = default;
};

}  // namespace velmora
