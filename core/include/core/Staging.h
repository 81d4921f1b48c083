#pragma once
// The staging scene's behaviour: free memory between two application scenes, then continue.
#include "engine/core/Component.h"
#include "spine/SceneDirector.h"

namespace velmora {

class Staging : public engine::Component {
  public:
    SceneDirector::Scenes nextScene = SceneDirector::Scenes::menu;

    void Start() override;

    // Reads "Staging_NextScene" into nextScene (menu when absent) and deletes it.
    void GetNextScene();
    engine::Routine StagingRoutine();
    engine::Routine CleanupRoutine();
    void ContinueToNextScene();
};

}  // namespace velmora
