#pragma once
// Turns the guide's classification into a short text, published at most once per
// `textThreshold` seconds through `onNavigationMessage`.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "zorv/NavigationGuidance/NavigationGuide.h"
#include "zorv/NavigationGuidance/NavigationText.h"

namespace ZORV::NavigationGuidance {

class NavigationMessages : public engine::Component {
  public:
    static constexpr const char* InvokeRepeatingMethod = "CheckQueueChange";

    NavigationMessages() = default;
    NavigationMessages(const NavigationMessages& other);

    engine::Ref<NavigationGuide> m_navigationGuide;
    float textThreshold = 0.4f;
    std::shared_ptr<NavigationText> m_text;
    engine::Event<const std::string&> onNavigationMessage;
    std::string queue;
    std::string m_message;

    [[nodiscard]] NavigationGuide* navigationGuide() const { return m_navigationGuide.get(); }
    void SetNavigationGuide(NavigationGuide* value) { m_navigationGuide = value; }
    [[nodiscard]] const std::shared_ptr<NavigationText>& text() const { return m_text; }
    void SetText(std::shared_ptr<NavigationText> value) { m_text = std::move(value); }
    [[nodiscard]] const std::string& message() const { return m_message; }
    // A different text is published through onNavigationMessage.
    void SetMessage(const std::string& value);

    void OnNavigationChange(NavigationError error);
    void CheckQueueChange();
    // Authoring preset: the guide of this object, else of the nearest parent with one.
    void Reset();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(m_navigationGuide, map);
    }

  private:
    engine::Ref<NavigationGuide> subscribed_;
    engine::ListenerId listener_ = 0;
};

}  // namespace ZORV::NavigationGuidance
