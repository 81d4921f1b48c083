/*
 * Turns navigation errors into message text and publishes it at a limited rate. The guide's change
 * event only overwrites `queue`; a repeating timer, running between OnEnable and OnDisable,
 * compares it with the published message and raises onNavigationMessage when they differ. An error
 * that comes and goes between two ticks is therefore not published.
 */
#include "zorv/NavigationGuidance/NavigationMessages.h"

#include "engine/core/GameObject.h"

namespace ZORV::NavigationGuidance {

NavigationMessages::NavigationMessages(const NavigationMessages& other)
    : Component(other),
      m_navigationGuide(other.m_navigationGuide),
      textThreshold(other.textThreshold),
      m_text(other.m_text) {}

void NavigationMessages::Reset() {
    m_navigationGuide = gameObject()->GetComponentInParent<NavigationGuide>();
}

void NavigationMessages::SetMessage(const std::string& value) {
    if (value == m_message) return;
    m_message = value;
    onNavigationMessage.Invoke(m_message);
}

void NavigationMessages::OnNavigationChange(NavigationError error) {
    queue = m_text->GetString(error);
}

void NavigationMessages::CheckQueueChange() {
    if (queue != m_message) SetMessage(queue);
}

void NavigationMessages::Awake() {
    if (!m_text) m_text = std::make_shared<NavigationText>();
    if (NavigationGuide* guide = navigationGuide()) {
        // The guide subscribed to is kept in subscribed_, so OnDestroy removes the listener from
        // that one even if m_navigationGuide has changed since.
        listener_ = guide->onNavigationChange.Add(
            [this](NavigationError e) { OnNavigationChange(e); }, this);
        subscribed_ = guide;
    }
}

void NavigationMessages::OnEnable() {
    queue.clear();
    m_message.clear();
    // Invoked directly, because SetMessage would return early: the empty text already equals
    // m_message.
    onNavigationMessage.Invoke(m_message);
    CancelInvoke(InvokeRepeatingMethod);
    InvokeRepeating(
        InvokeRepeatingMethod, [this] { CheckQueueChange(); }, 0, textThreshold);
}

void NavigationMessages::OnDisable() {
    CancelInvoke(InvokeRepeatingMethod);
}

void NavigationMessages::OnDestroy() {
    if (NavigationGuide* guide = subscribed_.get()) guide->onNavigationChange.Remove(listener_);
    subscribed_ = nullptr;
    m_navigationGuide = nullptr;
    m_text.reset();
    onNavigationMessage.Clear();
}

}  // namespace ZORV::NavigationGuidance
