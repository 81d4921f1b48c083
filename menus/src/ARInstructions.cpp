/*
 * Shows a short run of instruction pages one at a time, and keeps a stored key so that they start
 * by themselves just once.
 */
#include "menus/ARInstructions.h"

#include <algorithm>

#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"

namespace velmora {

void ARInstructions::TryInstructions() {
    // The key's presence counts, not its value. It is written before the first page shows, so
    // closing midway still counts as seen.
    if (engine::StoredSettings::HasKey(keys::ARInstructions)) return;
    // A failed write is logged by the facade; the overlay then shows again next time.
    (void)engine::StoredSettings::SetInt(keys::ARInstructions, 1);
    gameObject()->SetActive(true);
    StartInstructions();
}

void ARInstructions::StartInstructions() {
    pageNum = 0;
    DisplayPage(0);
}

void ARInstructions::DisplayPage(int page) {
    // The smaller of the two counts keeps a short list from being read past its end.
    const int count = std::min<int>(kTotalPages, static_cast<int>(pages.size()));
    for (int p = 0; p < count; ++p) {
        if (auto* g = pages[static_cast<size_t>(p)].get()) g->SetActive(p == page);
    }
}

void ARInstructions::NextPage() {
    ++pageNum;
    if (pageNum < kTotalPages) {
        DisplayPage(pageNum);
        return;
    }
    gameObject()->SetActive(false);
}

void ARInstructions::RemapReferences(const engine::ReferenceMap& map) {
    for (auto& p : pages)
        engine::RemapRef(p, map);
}

}  // namespace velmora
