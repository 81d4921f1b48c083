/*
 * Builds the gallery screen of one channel and fills it from the channel's JSON. BuildChannel is a
 * coroutine: it clears the old list, asks the backend for the header address, downloads logo and
 * header, creates one button for an experience, and then fetches the thumbnails one after another
 * while it reports progress. The gallery can disappear during a wait, so the routine tests a
 * reference to itself after resuming. The panel is selected at the end, once SizeGallery has
 * fitted the list below the divider.
 */
#include "menus/ChannelGallery.h"

#include <utility>
#include <vector>

#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "menus/CardLayout.h"
#include "menus/MenuManager.h"
#include "menus/ScreenLayout.h"
#include "storage/FileManager.h"
#include "storage/MenuUtilities.h"

namespace velmora {

namespace {

constexpr float kItemHeight = 160;

// Replaces the earlier listeners instead of adding to them, so a button that is set up twice runs
// one callback for a tap. An empty callback leaves the button with none.
void Attach(engine::Button* button, std::function<void()> callback) {
    if (!button) return;
    button->onClick.Clear();
    if (callback) button->onClick.Add(std::move(callback));
}

// A sprite over the whole picture, its pivot at the lower-left corner; null when it cannot be
// made (an empty picture).
std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& picture) {
    if (!picture) return nullptr;
    auto made = engine::Sprite::Create(picture,
                                       engine::Rect(0, 0, static_cast<float>(picture->width()),
                                                    static_cast<float>(picture->height())),
                                       engine::Vector2(0, 0));
    if (!made) {
        engine::Log::Error(made.error());
        return nullptr;
    }
    return std::move(*made);
}

std::string PixelSize(const engine::Texture2D& picture) {
    return std::to_string(picture.width()) + "x" + std::to_string(picture.height());
}

// Downloads one picture into `out` (left null on failure, which the download logs).
engine::Routine DownloadPicture(std::string url, std::string name,
                                std::shared_ptr<engine::Sprite>& out) {
    // The callback writes to this local, which lives on in the coroutine frame during the
    // co_await. The out parameter refers to a variable of the caller, so the caller has to await
    // this routine and keep that variable alive until it ends.
    std::shared_ptr<engine::Texture2D> picture;
    co_await MenuUtilities::GetImageAssetRoutine(
        url, [&picture](std::shared_ptr<engine::Texture2D> p) { picture = std::move(p); });
    if (!picture) co_return;
    engine::Log::Info("Got image for " + name + ". " + PixelSize(*picture));
    out = WholeSprite(picture);
}

}  // namespace

// ---- ExperienceButton

void ExperienceButton::SetButton(const ChannelGalleryChannelData::Experience& itemData,
                                 std::function<void()> callback) {
    myItemData = itemData;
    if (auto* t = buttonText.get()) t->SetText(itemData.title);
    Attach(selectButton.get(), std::move(callback));
}

void ExperienceButton::SetLogo(std::shared_ptr<engine::Sprite> logo) {
    if (auto* i = logoImage.get()) i->sprite = std::move(logo);
}

void ExperienceButton::SetChannelTitle(const std::string& channelName) {
    if (auto* t = channelTitle.get()) t->SetText(channelName);
}

// One flag both shows and enables the button. The callback is replaced in either case, so hiding
// the button with an empty callback also drops the earlier one.
void ExperienceButton::SetDeleteButton(bool newStatus, std::function<void()> callback) {
    engine::Button* b = deleteButton.get();
    if (!b) return;
    b->interactable = newStatus;
    b->gameObject()->SetActive(newStatus);
    Attach(b, std::move(callback));
}

void ExperienceButton::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(buttonText, map);
    engine::RemapRef(channelTitle, map);
    engine::RemapRef(deleteButton, map);
    engine::RemapRef(selectButton, map);
    engine::RemapRef(logoImage, map);
    engine::RemapRef(buttonImage, map);
}

// ---- SizeGallery

void SizeGallery::SetGallery() {
    // The same as parenting the list to the divider, zeroing its top offset there and parenting
    // it back where it was: its top edge comes to the divider's top edge, its right edge stays.
    engine::RectTransform* self = engine::RectOf(this);
    engine::RectTransform* target = divider.get();
    if (!self || !target) return;
    // With the divider 400 below the list's top edge, lift is -400, so a list 980 high becomes 580
    // high while its bottom edge stays put. Once the edges agree lift is 0, and a further call
    // changes nothing.
    const float lift = target->canvasRect().yMax() - self->canvasRect().yMax();
    const engine::Vector2 top = self->offsetMax();
    self->SetOffsetMax({top.x, top.y + lift});
}

void SizeGallery::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(divider, map);
}

// ---- ChannelGallery

void ChannelGallery::DestroyContent() {
    engine::RectTransform* content = scrollContentRT.get();
    if (!content) return;
    engine::Transform* t = content->gameObject()->transform();
    // Runs from the last child down because SetParent takes the child out of this list at once.
    // Counting upwards would shift the remaining children and skip some of them.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        // Out of the list at once, so the rebuilt list lays out only the new buttons.
        child->SetActive(false);
        child->transform()->SetParent(nullptr, false);
        engine::Destroy(child);
    }
}

// The parameters are taken by value because the routine outlives the call that starts it:
// references to the caller's strings could dangle after the first co_await.
engine::Routine ChannelGallery::BuildChannel(std::string channelJson, std::string headerUrl) {
    (void)headerUrl;  // the header comes from the channel record, not from the caller
    DestroyContent();
    // Tested after the waits below before members are touched again, since the gallery may have
    // been destroyed meanwhile. The manager gets a reference of its own, so the button callbacks
    // can reach it without going through the gallery.
    engine::Ref<ChannelGallery> self(this);
    engine::Ref<MenuManager> manager = menuMgr;
    if (MenuManager* m = manager.get()) {
        m->menuToReturnTo = MenuManager::kChannelGalleryPanel;
        // The size test keeps the index inside menuPanels, and the panel itself may be null.
        if (m->menuPanels.size() > MenuManager::kChannelGalleryPanel)
            if (auto* panel = m->menuPanels[MenuManager::kChannelGalleryPanel].get())
                panel->SetActive(true);
    }

    Velm::currentChannelJson = channelJson;
    // Text that does not parse to an object leaves this empty object in place, so the lookups
    // below find nothing and no experiences are added.
    Json brand = Json::object();
    if (auto parsed = json::Parse(channelJson); parsed && parsed->is_object())
        brand = std::move(*parsed);
    ChannelData data;
    data.channelName = json::String(brand, "name");
    data.description = json::String(brand, "description");
    data.logoUrl = json::NestedString(brand, "logo", "url");
    data.channelId = json::String(brand, "id");

    // The answer supplies just the header address; name, description, logo, keyword and items come
    // from the JSON passed in. Without a request, or after a failed one, headerUrl is not set here
    // and the rest of the screen is still built.
    ArcClient::Request www = ArcClient::GetChannelWebRequest(data.channelId);
    if (www) {
        www->Send();
        co_await www;
        if (!self) co_return;
        if (www->failed()) {
            engine::Log::Warning("Error getting the channel " + data.channelId + ": " +
                                 www->error());
        } else if (auto channel = json::Parse(www->text()); channel && channel->is_object()) {
            data.headerUrl = json::NestedString(*channel, "header", "url");
        }
    }
    data.channelKeyword = json::String(brand, "keyword");
    if (auto items = brand.find("galleryItems"); items != brand.end() && items->is_array()) {
        for (const Json& item : *items) {
            data.experiences.push_back(ChannelData::Experience::FromGalleryItem(item));
            engine::Log::Info("item json tostring gives: " + data.experiences.back().json);
        }
    }
    if (auto* t = titleText.get()) t->SetText(data.channelName);
    if (auto* t = aboutCopy.get()) t->SetText(data.description);

    // An empty address skips the download, and a failed download leaves its pointer null. The logo
    // is fetched once and shared by the buttons created below.
    std::shared_ptr<engine::Sprite> logo, header;
    if (!data.logoUrl.empty()) {
        engine::Log::Info("Downloading logo for " + data.logoUrl);
        co_await DownloadPicture(data.logoUrl, "thing ", logo);
        if (!self) co_return;
    }
    if (!data.headerUrl.empty()) {
        engine::Log::Info("Downloading logo for " + data.headerUrl);
        co_await DownloadPicture(data.headerUrl, "thing ", header);
        if (!self) co_return;
    }
    if (header)
        if (auto* i = headerImage.get()) i->sprite = header;

    // Entry i belongs to data.experiences[i], which the thumbnail loop relies on. References are
    // kept because buttons can be destroyed while a thumbnail is loading.
    std::vector<engine::Ref<ExperienceButton>> buttons;
    // Looked up after the header download and not used beyond the next co_await, so the raw
    // pointer does not span a wait.
    engine::RectTransform* content = scrollContentRT.get();
    for (const auto& item : data.experiences) {
        engine::Log::Info("Channel experience: " + item.title);
        if (!content || !experienceButtonTemplate) break;
        ExperienceButton& button = experienceButtonTemplate(*content->gameObject());
        // The id is copied into the callback because data is a local of this routine, while the
        // button can be tapped long after it has ended.
        button.SetButton(item, [manager, id = item.id] {
            if (auto* m = manager.get()) m->OnButton_LoadExperience(id);
        });
        button.SetLogo(logo);
        button.SetChannelTitle(data.channelName);
        // The button shows when the experience has a local cache. A tap goes through the manager
        // while there is one; otherwise the files are deleted directly.
        button.SetDeleteButton(FileManager::HasLocalCache(item.id), [manager, id = item.id] {
            if (auto* m = manager.get()) {
                m->OnButton_DeleteExperience(id);
            } else {
                FileManager::DeleteExperience(id);
            }
        });
        buttons.emplace_back(&button);
    }

    // Published before the thumbnails load, so the channel's data is available during those
    // downloads. The object given to Velm is a separate copy, so later changes to
    // currentChannelData do not reach it.
    currentChannelData = data;
    if (Velm* velm = Velm::Instance())
        velm->currentChannelItems = std::make_shared<ChannelData>(data);

    // Runs over the buttons rather than the experiences: without a content object or a template no
    // button was made, and the loop then has nothing to index.
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& item = data.experiences[i];
        engine::Log::Info("Downloading thumb for " + item.title + ": " + item.imageUrl);
        std::shared_ptr<engine::Sprite> thumb;
        if (item.imageUrl.empty()) {
            engine::Log::Warning("Error loading image (maybe no image): no thumbnail URL");
        } else {
            co_await DownloadPicture(item.imageUrl, item.title, thumb);
            if (!self) co_return;
        }
        if (thumb)
            if (auto* b = buttons[i].get())
                if (auto* image = b->buttonImage.get()) image->sprite = thumb;
        // Counts finished entries, including those without a picture, so the bar still reaches the
        // end. With four buttons it goes 0.25, 0.5, 0.75, 1. An empty list does not enter the
        // loop, so there is no division by zero.
        if (auto* m = manager.get())
            m->SetLoadingBarProgress(static_cast<float>(i + 1) /
                                     static_cast<float>(buttons.size()));
    }

    if (auto* s = sizeGallery.get()) s->SetGallery();
    if (auto* m = manager.get()) m->SelectPanel(MenuManager::kChannelGalleryPanel);
}

void ChannelGallery::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(scrollContentRT, map);
    engine::RemapRef(menuMgr, map);
    engine::RemapRef(titleText, map);
    engine::RemapRef(aboutCopy, map);
    engine::RemapRef(sizeGallery, map);
    engine::RemapRef(headerImage, map);
}

// ---- screens

ExperienceButton& BuildExperienceButton(engine::GameObject& parent) {
    // The order of creation matters, as later children lie on top. The tap area comes after the
    // thumbnail, channel title and logo and covers the whole card; the delete button comes after
    // the tap area and so receives its own taps.
    engine::GameObject& root = cards::Card(parent, "ExperienceButton", kItemHeight);
    auto* button = root.AddComponent<ExperienceButton>();
    button->buttonImage = &cards::AddImage(root, "Thumbnail", {16, 16, 128, 128});
    button->buttonImage->raycastTarget = false;
    button->channelTitle = &cards::AddText(root, "ChannelTitle", "", {160, 84, 300, 30}, 20,
                                           engine::TextAnchor::MiddleLeft, screen::kMutedText);
    button->logoImage = &cards::AddImage(root, "Logo", {160, 118, 28, 28}, {1, 1, 1, 1});
    button->logoImage->raycastTarget = false;
    engine::Button& select = cards::AddTapArea(root, "SelectButton", {0, 0, 0, kItemHeight});
    button->selectButton = &select;
    // A child of the tap area, which starts at the card's corner, so these coordinates are the
    // same as on the card itself.
    button->buttonText =
        &cards::AddText(*select.gameObject(), "TitleText", "", {160, 30, 300, 44}, 28);
    button->deleteButton = &cards::AddButton(root, "DeleteButton", "Delete", {480, 50, 140, 60}, {},
                                             22, {0.75f, 0.2f, 0.2f, 1});
    // Starts hidden and without a callback until BuildChannel knows whether there is a local
    // cache.
    button->SetDeleteButton(false, {});
    return *button;
}

ChannelGallery& BuildChannelGalleryScreen(engine::GameObject& panel, MenuManager& manager) {
    using screen::Box;
    auto* gallery = panel.AddComponent<ChannelGallery>();
    gallery->menuMgr = &manager;
    gallery->experienceButtonTemplate = BuildExperienceButton;
    gallery->headerImage =
        &screen::AddImage(panel, "HeaderImage", Box{0, 0, 640, 220}, cards::kPictureColor);
    gallery->headerImage->raycastTarget = false;
    gallery->titleText = &screen::AddText(panel, "TitleText", "", Box{40, 240, 560, 60}, 36);
    gallery->titleText->SetBold(true);
    gallery->aboutCopy = &screen::AddText(panel, "AboutText", "", Box{40, 300, 560, 90}, 24,
                                          engine::TextAnchor::UpperLeft, screen::kMutedText);
    engine::GameObject& divider = screen::AddPanel(panel, "Divider", Box{0, 400, 640, 4});
    // The list below the header; SetGallery moves its top edge to the divider's.
    engine::GameObject& content = cards::ScrollList(panel, "Gallery", Box{0, 0, 640, 980});
    // ScrollList returns the content, so its parent is the view. SizeGallery has to sit on the
    // view, because it moves the top edge of its own object.
    auto* sizer = content.transform()->parent()->gameObject()->AddComponent<SizeGallery>();
    sizer->divider = engine::RectOf(&divider);
    gallery->sizeGallery = sizer;
    gallery->scrollContentRT = engine::RectOf(&content);
    manager.channelGallery = gallery;
    return *gallery;
}

}  // namespace velmora
