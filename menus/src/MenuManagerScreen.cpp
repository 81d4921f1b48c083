// The panels of the legacy panel menu, laid out in 640 x 1136 canvas units.
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "menus/ChannelGallery.h"
#include "menus/MenuManager.h"
#include "menus/ScreenLayout.h"
#include "menus/Skinner.h"

namespace velmora {

namespace {

using screen::Box;

// The legacy list's blank channel button; templates outlive the scenes that copy them.
const engine::GameObject& ChannelButtonTemplate() {
    // The static local is built on the first call and handed out again on later ones, so there is
    // a single template and its address stays valid until the program exits. That is what lets
    // BuildMenuManager store a plain pointer to it.
    static std::unique_ptr<engine::GameObject> tmpl = [] {
        auto t = engine::GameObject::CreateTemplate("ChannelButton");
        t->AddComponent<engine::RectTransform>();
        t->AddComponent<engine::Image>()->color = screen::kAccent;
        t->AddComponent<engine::Button>();
        t->AddComponent<Skinner>()->skinnedType = Skinner::SkinnedType::galleryItemButton;
        return t;
    }();
    return *tmpl;
}

// Creates a panel under root and records it in menuPanels at the given index. The slot depends on
// the constant passed in and not on the order of creation, so the calls below can be reordered
// without changing which index selects which panel.
engine::GameObject& Panel(engine::GameObject& root, MenuManager& manager, int index,
                          const char* name) {
    engine::GameObject& panel = screen::MenuRoot(root, name);
    // Grows the vector only when the index lies past its end: index 4 on an empty vector gives
    // five slots. Slots skipped this way stay empty until their own panel is made, so readers of
    // menuPanels have to check for null.
    if (manager.menuPanels.size() <= static_cast<size_t>(index))
        manager.menuPanels.resize(static_cast<size_t>(index) + 1);
    manager.menuPanels[static_cast<size_t>(index)] = &panel;
    return panel;
}

// The click handler captures the Ref and looks the manager up at each click, so a click that finds
// no manager does nothing. Being a template, it takes each captureless lambda below by its own
// type.
template <class F>
void Button(engine::GameObject& panel, const char* name, const char* label, Box box,
            engine::Ref<MenuManager> ref, F handler) {
    engine::Button& b = screen::AddButton(panel, name, label, box, [ref, handler] {
        if (auto* m = ref.get()) handler(*m);
    });
    b.gameObject()->AddComponent<Skinner>()->skinnedType = Skinner::SkinnedType::menuButton;
}

}  // namespace

// The manager has to exist before the first panel, because Panel writes into its menuPanels and
// the buttons capture a Ref to it. On return no panel is active, so the caller must still select
// one.
MenuManager& BuildMenuManager(engine::GameObject& parent) {
    engine::GameObject& root = screen::AddPanel(parent, "PanelMenu");
    auto* manager = root.AddComponent<MenuManager>();
    engine::Ref<MenuManager> ref(manager);

    engine::GameObject& intro = Panel(root, *manager, MenuManager::kIntroPanel, "IntroPanel");
    screen::AddText(intro, "TitleText", "Welcome", Box{40, 300, 560, 80}, 40).SetBold(true);
    Button(intro, "ContinueButton", "Continue", Box{60, 900, 520, 90}, ref,
           [](MenuManager& m) { m.LoadFeaturedChannels(); });

    engine::GameObject& code = Panel(root, *manager, MenuManager::kCodePanel, "CodePanel");
    manager->customExperienceInputField =
        &screen::AddInputField(code, "CodeInput", "Code or channel", Box{60, 350, 520, 80});
    Button(code, "LoadButton", "GO", Box{60, 480, 520, 90}, ref,
           [](MenuManager& m) { m.OnButton_LoadExperience(MenuManager::kCustomTestId); });
    Button(code, "BackButton", "Back", Box{60, 600, 520, 90}, ref,
           [](MenuManager& m) { m.OnButton_MenuBack(); });

    // Panel constants come from both PanelPresenter and MenuManager but index the same vector, so
    // their values must differ. A repeated value would replace the earlier pointer, and the hiding
    // loop at the end would then miss that panel.
    engine::GameObject& view =
        Panel(root, *manager, PanelPresenter::kExperiencePanel, "ExperiencePanel");
    // Makes the panel's own background transparent, so that whatever is drawn behind it stays
    // visible. This relies on MenuRoot having put an Image on the panel, since the result is used
    // without a null check.
    view.GetComponent<engine::Image>()->color = engine::Color::clear();
    Button(view, "BackButton", "Back", Box{20, 40, 140, 80}, ref,
           [](MenuManager& m) { m.OnButton_Back(); });
    // The bottom row spans x 180 to 310, 330 to 460 and 480 to 620, which leaves gaps of 20 units
    // and a right margin of 20 on the 640-unit canvas.
    Button(view, "ShareButton", "Share", Box{180, 1010, 130, 80}, ref,
           [](MenuManager& m) { m.OnButton_Share(); });
    Button(view, "InfoButton", "Info", Box{330, 1010, 130, 80}, ref,
           [](MenuManager& m) { m.OnButton_Info(); });
    Button(view, "QuitButton", "Quit", Box{480, 1010, 140, 80}, ref,
           [](MenuManager& m) { m.OnButton_Quit(); });

    engine::GameObject& loading =
        Panel(root, *manager, PanelPresenter::kLoadingPanel, "LoadingPanel");
    manager->loadingBar = &BuildLoadingBar(loading);

    engine::GameObject& error = Panel(root, *manager, PanelPresenter::kErrorPanel, "ErrorPanel");
    manager->errorText = &screen::AddText(error, "ErrorText", "", Box{40, 300, 560, 300}, 28);
    Button(error, "BackButton", "Back", Box{60, 900, 520, 90}, ref,
           [](MenuManager& m) { m.OnButton_MenuBack(); });

    engine::GameObject& featured =
        Panel(root, *manager, MenuManager::kFeaturedPanel, "FeaturedChannelsPanel");
    // The list ends at y 960, 40 units above the button row that starts at 1000.
    engine::GameObject& content = screen::AddPanel(featured, "Content", Box{40, 120, 560, 840});
    auto* column = content.AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 20;
    manager->featuredScrollContentRT = engine::RectOf(&content);
    manager->channelButtonTemplate = &ChannelButtonTemplate();
    Button(featured, "CodeButton", "Code", Box{20, 1000, 190, 90}, ref,
           [](MenuManager& m) { m.OnButton_Code(); });
    Button(featured, "ChannelButton", "Channel", Box{225, 1000, 190, 90}, ref,
           [](MenuManager& m) { m.OnButton_Channel(); });
    Button(featured, "ScanButton", "Scan", Box{430, 1000, 190, 90}, ref,
           [](MenuManager& m) { m.OnButton_Scan(); });

    engine::GameObject& gallery =
        Panel(root, *manager, MenuManager::kChannelGalleryPanel, "ChannelGalleryPanel");
    Button(gallery, "FeaturedButton", "Featured", Box{60, 1000, 520, 90}, ref,
           [](MenuManager& m) { m.OnButton_FeaturedChannels(); });
    // Runs last, when the gallery's slot in menuPanels and the channel button template are already
    // set on the manager it receives.
    BuildChannelGalleryScreen(gallery, *manager);

    // The panels start hidden; LoadIntro or a handler selects one.
    for (auto& panel : manager->menuPanels)
        if (auto* g = panel.get()) g->SetActive(false);
    return *manager;
}

}  // namespace velmora
