#pragma once
// The platform share sheet: one file, a subject, a text, and a result reported back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ShareRequest {
    std::string filePath;
    std::string subject;
    std::string text;
};

struct ShareResult {
    bool success = false;
    std::string message;
};

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    virtual void Share(const ShareRequest& request,
                       std::function<void(const ShareResult&)> onResult) = 0;

    // The service in use; the simulated one records each request and reports success.
    static ShareSheet& Current();
    static void SetCurrent(std::shared_ptr<ShareSheet> sheet);
};

class SimulatedShareSheet : public ShareSheet {
  public:
    void Share(const ShareRequest& request,
               std::function<void(const ShareResult&)> onResult) override;
    [[nodiscard]] const std::vector<ShareRequest>& requests() const { return requests_; }

  private:
    std::vector<ShareRequest> requests_;
};

}  // namespace engine
