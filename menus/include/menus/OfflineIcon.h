#pragma once
// The offline indicator: its icon and text show exactly while the app manager reports no
// network.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace velmora {

class OfflineIcon : public engine::Component {
  public:
    OfflineIcon() = default;
    OfflineIcon(const OfflineIcon&) = default;

    engine::Ref<engine::Image> iconR;
    engine::Ref<engine::GameObject> textGO;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnChange(bool isOffline);
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    engine::ListenerId listener_ = 0;
};

// The indicator under `parent` (object "OfflineIcon", top right).
OfflineIcon& BuildOfflineIcon(engine::GameObject& parent);

}  // namespace velmora
