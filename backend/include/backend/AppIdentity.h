#pragma once
// Who is asking, for the "app" header of every backend request. The backend owns this seam;
// the composition root connects it to the running controller. An empty answer (no controller,
// as between two scenes) makes the client send its default app string.
#include <string>

namespace velmora {

class AppIdentity {
  public:
    virtual ~AppIdentity() = default;
    [[nodiscard]] virtual std::string AppString() const = 0;
};

// Knows no app: the client sends its default.
class NullAppIdentity final : public AppIdentity {
  public:
    [[nodiscard]] std::string AppString() const override { return {}; }
};

}  // namespace velmora
