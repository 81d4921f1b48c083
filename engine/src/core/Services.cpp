#include "engine/core/Services.h"

namespace engine {

void Services::NotifyShutdown() {
    // By index: a notice may add a service.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].shutdown) entries_[i].shutdown(entries_[i].object);
    }
}

void Services::Clear() {
    // Out of the list before it goes, so a destructor that looks for a service finds only live
    // ones.
    while (!entries_.empty()) {
        Entry e = entries_.back();
        entries_.pop_back();
        e.destroy(e.object);
    }
}

}  // namespace engine
