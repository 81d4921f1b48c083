#pragma once
// The device's vibration motor, a device service of the engine (docs/engine-lifecycle.md): the
// simulated one records each vibration with the engine time, so tests and the state output can
// see them. A platform installs its own with Handheld::SetVibrator.
#include <memory>
#include <vector>

namespace engine {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    // One short vibration (the platform's default).
    virtual void Vibrate() = 0;
};

class SimulatedVibrator : public Vibrator {
  public:
    void Vibrate() override;
    // Engine times of the vibrations so far.
    [[nodiscard]] const std::vector<double>& vibrations() const { return times_; }

  private:
    std::vector<double> times_;
};

class Handheld {
  public:
    // Vibrates through the running engine's vibrator; without an engine it does nothing.
    static void Vibrate();
    // The engine's vibrator (a SimulatedVibrator until one is installed); null without engine.
    [[nodiscard]] static Vibrator* vibrator();
    static void SetVibrator(std::unique_ptr<Vibrator> vibrator);
    // The simulated vibrator's record; empty when another is installed.
    [[nodiscard]] static std::vector<double> vibrations();
};

}  // namespace engine
