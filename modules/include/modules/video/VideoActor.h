#pragma once
// Plays the video module's file or URL on the renderer it sits on, through the media player of
// the viewer's "Video" template; also what the video interactions play, pause and time.
//
// Source, first match wins: the record's property `propertySlug` (an empty or missing value is
// an error, never a fall back to `url`), `url`, the embedded `videoFile` (written to the
// temporary cache folder and played from there). The player is opened in the first frame its
// object is active, so nothing starts before the experience is placed.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/graphics/Renderer.h"
#include "engine/media/MediaPlayer.h"
#include "modules/ModuleActor.h"
#include "modules/video/VideoModule.h"

namespace velmora {

// Inside the "Video" template: the material a renderer shows the video with.
class MaterialHolder : public engine::Component {
  public:
    std::shared_ptr<engine::Material> iosMat;
    std::shared_ptr<engine::Material> androidMat;
    // The renderer's first shared material becomes `androidMat`.
    void SetMaterial(engine::Renderer& renderer) const;
};

class VideoActor : public ModuleActor {
  public:
    std::shared_ptr<VideoModule> videoModule;
    engine::Ref<engine::MediaPlayer> mediaPlayer;
    std::string vidUrl;  // URL or absolute file path
    bool hasSetup = false;
    bool isEnabled = false;
    bool setLoop = false;

    void Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                    engine::GameObject* anchor) override;

    // What the video interactions use.
    void Play();
    void Pause();
    // The player's time in milliseconds; none until the media is ready.
    [[nodiscard]] std::optional<double> CurrentTimeMs() const;

    void OnEnable() override;
    void Update() override;

  private:
    [[nodiscard]] std::string ChooseSource();
    bool initialized_ = false;
};

}  // namespace velmora
