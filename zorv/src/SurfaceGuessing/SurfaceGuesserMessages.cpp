/*
 * Turns surface guess results into a text and announces it at a limited pace. The guess callback
 * only stores the latest text in queue; a repeating check compares it with message and invokes
 * onInspectionMessage when they differ, so a text replaced between two checks is not announced.
 * Awake makes the subscription, which outlasts disabling, while the repeating check is cancelled
 * on disable.
 */
#include "zorv/SurfaceGuessing/SurfaceGuesserMessages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ZORV::SurfaceGuessing {

// The subscription, queue and message are not carried over; a copy registers its own listener in
// Awake.
SurfaceGuesserMessages::SurfaceGuesserMessages(const SurfaceGuesserMessages& other)
    : Component(other),
      m_surfaceGuesser(other.m_surfaceGuesser),
      textThreshold(other.textThreshold),
      invalidSurfaceText(other.invalidSurfaceText),
      validSurfaceText(other.validSurfaceText),
      useInitializedText(other.useInitializedText),
      initializedTextDelay(other.initializedTextDelay),
      initializedText(other.initializedText) {}

void SurfaceGuesserMessages::Reset() {
    m_surfaceGuesser = gameObject()->GetComponentInParent<SurfaceGuesser>();
}

void SurfaceGuesserMessages::SetSurfaceGuesser(SurfaceGuesser* value) {
    // Subscribe also detaches first, but it is skipped for null, so this call is what drops the
    // old listener then.
    Unsubscribe();
    m_surfaceGuesser = value;
    if (value) Subscribe(value);
}

void SurfaceGuesserMessages::Subscribe(SurfaceGuesser* guesser) {
    Unsubscribe();
    listener_ = guesser->onSurfaceGuess.Add(
        [this](bool valid, IInspectSurfaceHits* inspector) { OnSurfaceGuess(valid, inspector); },
        this);
    subscribed_ = guesser;
}

void SurfaceGuesserMessages::Unsubscribe() {
    // Removal goes through subscribed_, since listener_ was issued by that guesser and
    // m_surfaceGuesser may already differ.
    if (SurfaceGuesser* g = subscribed_.get()) g->onSurfaceGuess.Remove(listener_);
    subscribed_ = nullptr;
    listener_ = 0;
}

void SurfaceGuesserMessages::OnSurfaceGuess(bool validSurface, IInspectSurfaceHits* inspector) {
    if (validSurface) {
        queue = validSurfaceText;
        return;
    }
    auto* messenger = dynamic_cast<IMessageInspectedHits*>(inspector);
    // A destroyed inspector arrives as null from the guesser, so it falls to the default text.
    queue = messenger && messenger->showMessage() ? messenger->Message() : invalidSurfaceText;
}

void SurfaceGuesserMessages::QueueCheck() {
    if (queue == message) return;
    message = queue;
    onInspectionMessage.Invoke(message);
}

void SurfaceGuesserMessages::Awake() {
    SurfaceGuesser* g = surfaceGuesser();
    if (!g) {
        engine::Log::Error("SurfaceGuesserMessages is missing refrence for SurfaceGuesser");
        return;
    }
    Subscribe(g);
}

void SurfaceGuesserMessages::OnEnable() {
    const std::string start = useInitializedText ? initializedText : std::string();
    // Setting both alike keeps the first check silent unless a guess has changed queue by then.
    message = start;
    queue = start;
    onInspectionMessage.Invoke(start);
    CancelInvoke(QueueCheckMethod);
    // With useInitializedText, a delay of 3 and a threshold of 0.5, checks come at 3, 3.5 and 4
    // seconds.
    InvokeRepeating(
        QueueCheckMethod, [this] { QueueCheck(); },
        useInitializedText ? initializedTextDelay : textThreshold, textThreshold);
}

void SurfaceGuesserMessages::OnDisable() {
    if (IsInvoking(QueueCheckMethod)) CancelInvoke(QueueCheckMethod);
}

void SurfaceGuesserMessages::OnDestroy() {
    Unsubscribe();
    onInspectionMessage.Clear();
}

}  // namespace ZORV::SurfaceGuessing
