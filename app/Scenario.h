#pragma once
// Scenario scripts for headless runs: {"steps":[...]}, each step one object run over one or
// more frames (docs/scenario.md lists the steps).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/serialize/Serialize.h"

namespace velmora::cli {

// Bounds that keep every run finite: a day of simulated time per step (in frames of 1/60 s or
// in seconds), a day of real time per wait.
inline constexpr long long kMaxStepFrames = 86400LL * 60;
inline constexpr double kMaxStepSeconds = 86400;
inline constexpr double kMaxWaitSeconds = 86400;

struct ScenarioOutcome {
    int status = 0;  // 0 done, 2 a step could not be carried out, 3 a wait timed out,
                     // 4 an expectation did not hold
    std::string message;
};

class Scenario {
  public:
    // Reads and checks the file; the failure names the file and the step.
    static engine::Result<std::unique_ptr<Scenario>> Load(const std::string& path);
    static engine::Result<std::unique_ptr<Scenario>> Parse(const engine::serialize::Json& doc);

    // Runs every step; `stepFrame` runs one frame of the app (paced by the host).
    ScenarioOutcome Run(const std::function<void()>& stepFrame);
    // Whether a step writes a screenshot (the run then draws its frames).
    [[nodiscard]] bool takesScreenshots() const;
    // Whether the last Run carried out every step (the app quitting stops it early).
    [[nodiscard]] bool completed() const { return completed_; }
    // For a run that draws only the frames it keeps: called before a screenshot step, which then
    // runs the frame it writes.
    void SetDrawNextFrame(std::function<void()> drawNext) { drawNext_ = std::move(drawNext); }
    // Told the file of each screenshot a step has written.
    void SetScreenshotObserver(std::function<void(const std::string&)> observer) {
        screenshotObserver_ = std::move(observer);
    }

  private:
    ScenarioOutcome RunStep(size_t index, const engine::serialize::Json& step,
                            const std::function<void()>& stepFrame);
    std::vector<engine::serialize::Json> steps_;
    std::unique_ptr<engine::LogCapture> log_;
    bool completed_ = false;
    std::function<void()> drawNext_;
    std::function<void(const std::string&)> screenshotObserver_;
};

}  // namespace velmora::cli
