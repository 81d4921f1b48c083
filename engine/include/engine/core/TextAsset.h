#pragma once
// Raw bytes from a bundle (object-target files, scripts, any data the app reads itself).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class TextAsset : public Asset {
  public:
    std::vector<std::uint8_t> bytes;

    [[nodiscard]] std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

  protected:
    void ReleaseData() override { std::vector<std::uint8_t>().swap(bytes); }
};

}  // namespace engine
