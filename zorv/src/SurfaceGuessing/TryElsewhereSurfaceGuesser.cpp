/*
 * Invokes onAskTryElsewhere with true once m_leaveAreaTimer seconds pass after enabling without a
 * valid guess. Enabling sends false and starts the countdown; the first valid guess stops it,
 * sends false and unsubscribes, so the cycle restarts only on the next enable.
 */
#include "zorv/SurfaceGuessing/TryElsewhereSurfaceGuesser.h"

#include "engine/core/GameObject.h"

namespace ZORV::SurfaceGuessing {

void TryElsewhereSurfaceGuesser::Reset() {
    m_surfaceGuesser = gameObject()->GetComponentInParent<SurfaceGuesser>();
}

void TryElsewhereSurfaceGuesser::OnEnable() {
    onAskTryElsewhere.Invoke(false);
    timer = StartRoutine(LeaveAreaRoutine());
    if (SurfaceGuesser* g = surfaceGuesser()) {
        listener_ = g->onSurfaceGuess.Add(
            [this](bool valid, IInspectSurfaceHits*) { OnSurfaceGuess(valid); }, this);
        subscribed_ = g;
    }
}

engine::Routine TryElsewhereSurfaceGuesser::LeaveAreaRoutine() {
    co_await engine::WaitForSeconds{m_leaveAreaTimer};
    // The subscription stays in place after the timeout, so a late valid guess still sends false.
    timer = {};
    onAskTryElsewhere.Invoke(true);
}

void TryElsewhereSurfaceGuesser::OnSurfaceGuess(bool validSurface) {
    // Invalid guesses neither stop nor restart the countdown.
    if (!validSurface) return;
    if (timer.IsRunning()) StopRoutine(timer);
    timer = {};
    onAskTryElsewhere.Invoke(false);
    Unsubscribe();
}

void TryElsewhereSurfaceGuesser::OnDisable() {
    Unsubscribe();
    if (timer.IsRunning()) StopRoutine(timer);
    timer = {};
}

void TryElsewhereSurfaceGuesser::Unsubscribe() {
    if (SurfaceGuesser* g = subscribed_.get()) g->onSurfaceGuess.Remove(listener_);
    subscribed_ = nullptr;
    listener_ = 0;
}

}  // namespace ZORV::SurfaceGuessing
