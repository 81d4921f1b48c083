// The libFuzzer build links only the parser sources, not the frame loop. Record classes carry a
// routine (BuildRoutine) that the fuzz target never starts; these satisfy its link.
#include <cstdint>

namespace engine::detail {
std::uint64_t RoutineClockFrame() {
    return 0;
}
double RoutineClockTime() {
    return 0;
}
}  // namespace engine::detail
