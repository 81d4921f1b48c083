#pragma once
// Scenario scripts for headless runs: {"steps":[...]}, each step one object run over one or
// more frames (docs/scenario.md lists the steps).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace velmora::cli {

struct ScenarioOutcome {
    int status = 0;  // 0 done, 2 a step could not be carried out, 3 a wait timed out
    std::string message;
};

class Scenario {
  public:
    // Reads and checks the file; on failure returns null and sets `error`.
    static std::unique_ptr<Scenario> Load(const std::string& path, std::string& error);
    static std::unique_ptr<Scenario> Parse(const nlohmann::json& doc, std::string& error);

    // Runs every step; `stepFrame` runs one frame of the app (paced by the host).
    ScenarioOutcome Run(const std::function<void()>& stepFrame);

  private:
    ScenarioOutcome RunStep(size_t index, const nlohmann::json& step,
                            const std::function<void()>& stepFrame);
    std::vector<nlohmann::json> steps_;
    std::unique_ptr<engine::LogCapture> log_;
};

}  // namespace velmora::cli
