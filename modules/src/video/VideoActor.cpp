/*
 * Plays a module's video on a named scene object. Initialize copies the video template under that
 * object, chooses the source and connects the copy's player to the object's renderer. Opening is
 * left to Update, which waits until the player is active, opens the source once and sets looping
 * once a control exists. Later enables restart an autoplay video, and outside callers can play,
 * pause or read the time.
 */
#include "modules/video/VideoActor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "modules/ModuleHost.h"

namespace velmora {

// Replaces only the first material slot and leaves others alone. An empty list gets a new entry
// instead, since front() on an empty vector is undefined.
void MaterialHolder::SetMaterial(engine::Renderer& renderer) const {
    if (renderer.sharedMaterials.empty()) {
        renderer.sharedMaterials.push_back(androidMat);
    } else {
        renderer.sharedMaterials.front() = androidMat;
    }
}

// Sources are tried in the order property, url, file. A set propertySlug is final: if its value is
// missing or empty, the error is reported and url is not tried. The caller must have checked
// videoModule, which is dereferenced at once.
std::string VideoActor::ChooseSource() {
    const VideoModule& m = *videoModule;
    if (!m.propertySlug.empty()) {
        std::optional<std::string> value = GetStringProperty(m.propertySlug);
        if (!value || value->empty()) {
            ReportError("No valid property found for " + m.propertySlug);
            return {};
        }
        return *value;
    }
    if (!m.url.empty()) return m.url;
    if (m.videoFile) {
        engine::Log::Info("Video bytes: " + std::to_string(m.videoFile->bytes.size()));
        engine::Log::Info("Video name: " + m.videoFile->name);
        // The viewer reports a file it could not write; the player then has nothing to open.
        return ModuleHost::Current().SaveLocalTempFile(m.videoFile->bytes, m.videoFile->name);
    }
    ReportError("No video url provided");
    return {};
}

void VideoActor::Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                            engine::GameObject* anchor) {
    ModuleActor::Initialize(sourceModule, anchor);
    videoModule = std::dynamic_pointer_cast<VideoModule>(sourceModule);
    if (!videoModule) return;
    engine::Transform* parent = FindTransformByName(videoModule->videoRenderer);
    if (!parent) return;
    engine::GameObject* copy = nullptr;
    if (const engine::GameObject* tmpl = ModuleHost::Current().ModuleTemplate("Video"))
        copy = engine::Instantiate(*tmpl, parent);
    vidUrl = ChooseSource();
    mediaPlayer = copy ? copy->GetComponentInChildren<engine::MediaPlayer>(true) : nullptr;
    if (!mediaPlayer) engine::Log::Error("MP null");
    engine::Renderer* renderer = parent->gameObject()->GetComponent<engine::Renderer>();
    auto* apply = parent->gameObject()->AddComponent<engine::ApplyToMesh>();
    apply->meshRenderer = renderer;
    apply->player = mediaPlayer.get();
    if (renderer) {
        const MaterialHolder* holder =
            copy ? copy->GetComponentInChildren<MaterialHolder>(true) : nullptr;
        // An override takes the material from the template's holder. Otherwise the object keeps
        // its own, and _Android is set only on a material that already has that float.
        if (videoModule->overrideMaterial) {
            if (holder) holder->SetMaterial(*renderer);
        } else if (auto mat = renderer->sharedMaterial(); mat && mat->floats.count("_Android")) {
            mat->SetFloat("_Android", 1);
        }
    }
    initialized_ = true;
}

void VideoActor::OnEnable() {
    // The first enable comes before Initialize; only a later showing restarts the video.
    if (!initialized_ || !videoModule || !videoModule->autoPlay) return;
    if (auto* mp = mediaPlayer.get()) {
        mp->Rewind(false);
        mp->Play();
    }
}

void VideoActor::Update() {
    engine::MediaPlayer* mp = mediaPlayer.get();
    if (!mp || !videoModule) return;
    if (!mp->gameObject()->activeInHierarchy()) {
        engine::Log::Info("waiting for obj to be active");
    } else if (!hasSetup) {
        engine::Log::Info("Setting url: " + vidUrl);
        // Without a source the error is already shown; there is nothing to open.
        if (!vidUrl.empty())
            mp->OpenMedia(engine::MediaPathType::AbsolutePathOrURL, vidUrl, videoModule->autoPlay);
        // Set even when the source is empty, so this branch runs once and not on each frame.
        hasSetup = true;
        isEnabled = true;
    }
    // Tracked apart from opening because the control may not exist yet; it is asked for on each
    // update until looping has been set.
    if (!setLoop) {
        if (auto* control = mp->Control()) {
            control->SetLooping(videoModule->loop);
            engine::Log::Info("Set loop!");
            setLoop = true;
        }
    }
}

void VideoActor::Play() {
    if (auto* mp = mediaPlayer.get()) mp->Play();
}

void VideoActor::Pause() {
    if (auto* mp = mediaPlayer.get()) mp->Pause();
}

// An empty result means there is no player or control, which keeps it distinct from a real
// position of 0 ms.
std::optional<double> VideoActor::CurrentTimeMs() const {
    const engine::MediaPlayer* mp = mediaPlayer.get();
    const engine::IMediaControl* control = mp ? mp->Control() : nullptr;
    if (!control) return std::nullopt;
    return control->GetCurrentTimeMs();
}

}  // namespace velmora
