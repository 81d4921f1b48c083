#pragma once
// Rendered frames against the pictures kept in references/, with a tolerance that survives
// rasteriser versions, thread counts and vector widths (docs/rendering.md, "Reference
// pictures"). VELMORA_UPDATE_REFERENCES=1 writes the frames as the new references instead.
#include <cstdint>
#include <string>
#include <vector>

namespace gltest {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first

    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

// Each 4 x 4 block of pixels averaged into one; sides not divisible by 4 lose their rest.
Picture Shrink4(const Picture& picture);

struct Verdict {
    bool same = false;
    std::string why;  // what differs, when not the same
};

// Both shrunk 4x; different when more than 0.05 % of the shrunk pixels differ by more than 8
// in a channel, or the average of any 2 x 2 block of them by more than 10.
Verdict Compare(const Picture& actual, const Picture& reference);

// Compares `actual` with references/NAME.png. Different: the frame is written beside the build
// for a look, and the verdict says where. With VELMORA_UPDATE_REFERENCES=1 the reference is
// written from the frame and the verdict is "same".
Verdict MatchesReference(const Picture& actual, const std::string& name);

}  // namespace gltest
