/*
 * Steps through the introduction, with one page object active at a time. pageNum holds the
 * position; NextPage moves it on and, past the last page, calls the shared startFeaturedChannels
 * hook if one is set and stores the introduction's setting.
 */
#include "menus/IntroductionMenu.h"

#include <algorithm>

#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"

namespace velmora {

std::function<void()> IntroductionMenu::startFeaturedChannels;

void IntroductionMenu::OnEnable() {
    DisplayPage(0);
}

void IntroductionMenu::StartIntroduction() {
    pageNum = 0;
    DisplayPage(0);
}

void IntroductionMenu::DisplayPage(int page) {
    // The smaller count bounds the loop, so a list shorter than kTotalPages is not read past its
    // end.
    const int count = std::min<int>(kTotalPages, static_cast<int>(pages.size()));
    for (int p = 0; p < count; ++p) {
        if (auto* g = pages[static_cast<size_t>(p)].get()) g->SetActive(p == page);
    }
}

void IntroductionMenu::NextPage() {
    ++pageNum;
    if (pageNum < kTotalPages) {
        DisplayPage(pageNum);
        return;
    }
    if (startFeaturedChannels) startFeaturedChannels();
    // A failed write is logged by the facade; the introduction only shows again.
    (void)engine::StoredSettings::SetInt(keys::AppIntroduction, 1);
}

void IntroductionMenu::RemapReferences(const engine::ReferenceMap& map) {
    for (auto& p : pages)
        engine::RemapRef(p, map);
}

}  // namespace velmora
