#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"

using namespace engine;
using uitest::UITest;

namespace {

Text* Label(Transform* parent, const std::string& name, const std::string& text) {
    GameObject* g = CreateUIObject(name, parent);
    RectOf(g)->Stretch();
    auto* t = g->AddComponent<Text>();
    t->SetText(text);
    t->raycastTarget = false;
    return t;
}

std::string Describe(const VisibleElement& e) {
    std::string s = e.path + " " + UIElementKindName(e.kind);
    if (e.hasText) s += " '" + e.text + "'";
    if (e.interactable) s += " on";
    return s;
}

std::vector<std::string> Listing() {
    std::vector<std::string> out;
    for (const VisibleElement& e : ListVisibleElements())
        out.push_back(Describe(e));
    return out;
}

}  // namespace

TEST_F(UITest, ListingIsWhatAUserSeesInDrawingOrder) {
    Canvas* front = MakeCanvas("Front", 1);
    Canvas* back = MakeCanvas("Back", 0);
    Label(back->transform(), "Title", "Welcome");
    Button* go = MakeButton("Go", back->transform(), {100, 100, 200, 100});
    Label(go->transform(), "Label", "Continue");
    Button* off = MakeButton("Off", back->transform(), {100, 300, 200, 100});
    off->interactable = false;
    Label(off->transform(), "Label", "");  // an empty label shows nothing
    GameObject* field = CreateUIObject("Password", front->transform());
    RectOf(field)->SetSizeDelta({300, 60});
    auto* f = field->AddComponent<InputField>();
    f->contentType = InputContentType::Password;
    f->placeholder = Label(field->transform(), "Hint", "Password");
    f->textComponent = Label(field->transform(), "Text", "");
    // Not visible: hidden, transparent, empty, off the screen.
    Label(back->transform(), "Hidden", "secret")->gameObject()->SetActive(false);
    Label(back->transform(), "Clear", "ghost")->color.a = 0;
    GameObject* far = CreateUIObject("Far", back->transform());
    RectOf(far)->SetAnchoredPosition({5000, 0});
    far->AddComponent<Image>();

    EXPECT_EQ(Listing(), (std::vector<std::string>{
                             "Back/Title text 'Welcome'",
                             "Back/Go button 'Continue' on",
                             "Back/Off button",
                             "Front/Password input 'Password' on",
                         }));
    f->SetText("abc");
    EXPECT_EQ(Listing().back(), "Front/Password input '***' on");

    // The front canvas goes behind: it is listed first.
    front->sortingOrder = -1;
    EXPECT_EQ(Listing().front(), "Front/Password input '***' on");
    back->SetEnabled(false);
    EXPECT_EQ(Listing().size(), 1u);
}

TEST_F(UITest, ImagePreserveAspectAndNativeSize) {
    Canvas* c = MakeCanvas("Canvas");
    auto sprite =
        Sprite::Create(std::make_shared<Texture2D>(200, 100), Rect(0, 0, 200, 100), {0.5f, 0.5f});
    ASSERT_TRUE(sprite.ok()) << sprite.error();
    GameObject* g = CreateUIObject("Logo", c->transform());
    RectOf(g)->SetSizeDelta({100, 100});
    auto* im = g->AddComponent<Image>();
    im->sprite = *sprite;
    EXPECT_EQ(im->drawnRect(), Rect(-50, -50, 100, 100));
    im->preserveAspect = true;
    EXPECT_EQ(im->drawnRect(), Rect(-50, -25, 100, 50)) << "fitted and centred";
    im->SetNativeSize();
    EXPECT_EQ(RectOf(g)->rect().size(), Vector2(200, 100));
}

TEST_F(UITest, WorldSpaceCanvasIsHitThroughTheCamera) {
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = Camera::kMainCameraTag;
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    GameObject* g = CreateUIObject("Board");
    auto* canvas = g->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    RectOf(g)->SetSizeDelta({4, 2});  // metres, centred on the origin
    int clicks = 0;
    Button* b = MakeButton("Left", g->transform(), {0, 0, 2, 2}, &clicks);
    const Vector2 centre{540, 960};
    // The screen centre looks at the canvas centre: the right edge of the left half.
    const Rect onScreen = RectOf(b)->screenRect();
    EXPECT_NEAR(onScreen.xMax(), 540, 0.5f);
    EXPECT_LT(onScreen.x, 540);
    EXPECT_EQ(EventSystem::ControlAt(centre - Vector2(20, 0)), b);
    EXPECT_EQ(EventSystem::ControlAt(centre + Vector2(20, 0)), nullptr);
    Tap(centre - Vector2(20, 0));
    EXPECT_EQ(clicks, 1);
    // Behind the camera: nothing is hit.
    cam->transform()->SetPosition({0, 0, 10});
    EXPECT_EQ(EventSystem::ControlAt(centre - Vector2(20, 0)), nullptr);
}
