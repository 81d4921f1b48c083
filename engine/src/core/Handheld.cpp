/*
 * Forwards vibration requests to a replaceable vibrator kept in the current engine's services.
 * Slot creates the record on first use, and with no current engine calls do nothing or return null
 * or empty.
 */
#include "engine/core/Handheld.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// The engine's vibrator lives as one of its services, so a new engine starts with none recorded.
struct VibratorSlot {
    std::unique_ptr<Vibrator> vibrator = std::make_unique<SimulatedVibrator>();
};

VibratorSlot* Slot() {
    if (!Engine::HasCurrent()) return nullptr;
    Services& s = Engine::Current().services();
    if (auto* slot = s.Find<VibratorSlot>()) return slot;
    return &s.Emplace<VibratorSlot>();
}
}  // namespace

void SimulatedVibrator::Vibrate() {
    times_.push_back(Time::time());
}

void Handheld::Vibrate() {
    if (VibratorSlot* s = Slot()) s->vibrator->Vibrate();
}

Vibrator* Handheld::vibrator() {
    VibratorSlot* s = Slot();
    return s ? s->vibrator.get() : nullptr;
}

// Takes ownership. Null installs a fresh simulated vibrator, so earlier recorded times are lost.
// Pointers from vibrator() dangle once it is replaced.
void Handheld::SetVibrator(std::unique_ptr<Vibrator> vibrator) {
    if (VibratorSlot* s = Slot()) {
        s->vibrator = vibrator ? std::move(vibrator) : std::make_unique<SimulatedVibrator>();
    }
}

// Empty when the installed vibrator is not the simulated one.
std::vector<double> Handheld::vibrations() {
    auto* sim = dynamic_cast<SimulatedVibrator*>(vibrator());
    return sim ? sim->vibrations() : std::vector<double>{};
}

}  // namespace engine
