#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "core/Seams.h"
#include "core/Velm.h"

namespace velmora {

void ConnectBackend() {
    SpineCalls& calls = SpineCalls::Get();
    calls.initializeBackend = [] { ArcClient::Initialize(); };
    calls.submitOpenAppTrigger = [] { ArcClient::SubmitOpenAppTrigger(); };
    calls.isProductionServer = [] { return ArcClient::production; };
    calls.setProductionServer = [](bool production) { ArcClient::production = production; };
    // Between controllers (staging) the client falls back to the default app string.
    ArcClient::appStringSource = []() -> std::string {
        Velm* velm = Velm::Instance();
        return velm ? velm->GetAppString() : std::string();
    };
}

}  // namespace velmora
