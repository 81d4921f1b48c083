#pragma once
// The ears of the scene; `volume` is the global volume every source is scaled by.
#include "engine/core/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class AudioListener : public Component {
  public:
    static inline float volume = 1;

    static void Fields(serialize::FieldList<AudioListener>& f);
};

}  // namespace engine
