/*
 * Returns the client's session state to its starting values and empties the event record;
 * appIdentity and stored settings stay.
 */
#include "backend/BackendState.h"

#include "backend/ArcClient.h"

namespace velmora {

void ResetBackendState() {
    ArcClient::production = true;
    ArcClient::guid.clear();
    ArcClient::authToken.clear();
    ArcClient::lastExperienceId.clear();
    ArcClient::timeLoaded = 0;
    ArcClient::ClearRaisedEvents();
}

}  // namespace velmora
