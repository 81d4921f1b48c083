#include "compose/Composition.h"

#include <memory>
#include <string>

#include "backend/AppIdentity.h"
#include "backend/ArcClient.h"
#include "backend/BackendState.h"
#include "compose/AppNames.h"
#include "core/CoreState.h"
#include "core/Velm.h"
#include "engine/assets/AssetBundle.h"
#include "engine/camera/SimulatedCameras.h"
#include "engine/settings/StoredSettings.h"
#include "menus/ScreensState.h"
#include "spine/SpineState.h"
#include "storage/StorageState.h"
#include "zorv/QRCodes/QRDecoder.h"

namespace velmora::compose {

namespace {

// The "app" header names the running controller's build; between controllers there is none.
class ControllerIdentity final : public AppIdentity {
  public:
    [[nodiscard]] std::string AppString() const override {
        const Velm* velm = Velm::Instance();
        return velm ? velm->GetAppString() : std::string();
    }
};

const ControllerIdentity kControllerIdentity;

}  // namespace

void ComposeApp(engine::Engine& eng, const content::BuildSettings& build) {
    engine::AssetBundle::SetFormatName(kBundleFormat);
    engine::InstallSettingsStore(eng);
    // The device cameras of this build are the simulated ones; the host chooses what they see
    // and the permission answer.
    engine::camera::InstallCameraPlatform(eng,
                                          std::make_unique<engine::camera::SimulatedCameras>());
    ArcClient::appIdentity = &kControllerIdentity;
    content::RegisterScenes(eng, build);
}

void ResetProcessState() {
    ResetScreensState();
    ResetCoreState();
    ResetBackendState();
    ArcClient::appIdentity = nullptr;
    ResetStorageState();
    ResetSpineState();
    // The AR library below them: the QR decoder's delay.
    ZORV::QRCodes::QRDecoder::ResetState();
}

}  // namespace velmora::compose
