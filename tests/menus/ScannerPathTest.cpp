// The older scanner path: the URL check of scanned texts and the hand-over of a code to the
// menu scene through the stored settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/SimulatedCameras.h"
#include "engine/core/Application.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "menus/QRTool.h"
#include "menus/ScanMenuManager.h"
#include "menus/UtilityQR.h"
#include "spine/SettingsKeys.h"
#include "spine/SpineState.h"
#include "zorv/QRCodes/QREncoder.h"
#include "zorv/QRCodes/QRReader.h"

using namespace velmora;
using engine::StoredSettings;

namespace {

TEST(UtilityQR, AnyDottedWordCountsAsAUrl) {
    struct Case {
        std::string text;
        bool url;
    };
    const Case cases[] = {
        {"velmora.example", true},
        {"http://velmora.example/path?a=1", true},
        {"https://x.example", true},
        {"a.b", true},
        {"see a.b here", true},  // anywhere in the text
        {"  a.b  ", true},       // the untrimmed text is searched
        {"my-site.co_uk", true},
        {"brand.exp", true},  // a keyword code reads as one too
        {"ABC123", false},
        {"a.", false},
        {".b", false},
        {"a . b", false},
        {"...", false},
        {"", false},
        {"   ", false},
        {"\t\n", false},
        {"http://", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtilityQR::CheckIsUrlFormat(c.text), c.url) << '"' << c.text << '"';
        // The hand-made match agrees with the pattern itself on these texts.
        EXPECT_EQ(UtilityQR::CheckIsFormat(UtilityQR::kUrlPattern, c.text), c.url)
            << '"' << c.text << '"';
    }
}

TEST(UtilityQR, LettersOfAnyScriptAreWordCharactersAndLongTextsAreCheap) {
    // The two bytes c3 a9 are one accented letter in UTF-8. It stands right before the dot, so a
    // check that knew only ASCII letters would find no word character there and refuse the text.
    EXPECT_TRUE(UtilityQR::CheckIsUrlFormat("caf\xc3\xa9.fr"));
    EXPECT_TRUE(UtilityQR::CheckIsUrlFormat("\xc3\xa9.\xc3\xa9"));
    // The longest QR text without and with a dot at its very end.
    std::string big(7089, 'a');
    EXPECT_FALSE(UtilityQR::CheckIsUrlFormat(big));
    // Now 7091 characters long, with the only match in the last three, so the whole text has to be
    // searched before the answer can be true.
    big += ".b";
    EXPECT_TRUE(UtilityQR::CheckIsUrlFormat(big));
}

TEST(UtilityQR, APatternThatDoesNotCompileMatchesNothing) {
    // The open bracket makes the pattern invalid, and the caller gets a plain false for it, not an
    // error. The text holds the same word, so the false does not come from a text that could never
    // fit.
    EXPECT_FALSE(UtilityQR::CheckIsFormat("(unclosed", "unclosed"));
    // The match starts after the "a": the pattern is searched for inside the text and need not
    // cover all of it.
    EXPECT_TRUE(UtilityQR::CheckIsFormat("b+", "abbb"));
    EXPECT_FALSE(UtilityQR::CheckIsFormat("b+", " "));
}

class ScanMenuManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset here and again in TearDown, so that what one test leaves behind does not decide
        // the next one.
        ResetSpineState();
        eng.RegisterScene(0, "staging", [](engine::Scene&) {});
        eng.RegisterScene(1, "scanner", [this](engine::Scene&) {
            manager = engine::GameObject::Create("ScanMenu")->AddComponent<ScanMenuManager>();
        });
        // The engine starts in scene 1, not 0. Otherwise staging would be active from the
        // beginning and finding it active later would prove nothing.
        eng.Start(1);
        eng.RunFrames(1);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { ResetSpineState(); }
    std::string SceneName() const {
        auto* s = engine::SceneManager::GetActiveScene();
        // Without an active scene the name is empty, so a comparison fails with a readable message
        // and no null pointer is followed.
        return s ? s->name() : "";
    }
    engine::Engine eng;
    ScanMenuManager* manager = nullptr;
};

TEST_F(ScanMenuManagerTest, ACodeIsStoredForTheMenuSceneWhichIsLoadedThroughStaging) {
    manager->OnCode("brand.exp");
    // The scene change is asked for in OnCode and has taken place once a frame has run. The
    // settings outlive the change, which is how the code reaches the next scene.
    eng.RunFrames(1);
    EXPECT_EQ(StoredSettings::GetString(keys::CodeToLoad), "brand.exp");
    EXPECT_EQ(StoredSettings::GetString(keys::NextAction), "loadExperience");
    // The expected value is 0, so the key's presence is checked separately to tell a stored 0 from
    // nothing stored.
    EXPECT_TRUE(StoredSettings::HasKey(keys::Staging_NextScene));
    EXPECT_EQ(StoredSettings::GetInt(keys::Staging_NextScene), 0) << "the menu scene";
    EXPECT_EQ(SceneName(), "staging");
}

TEST_F(ScanMenuManagerTest, TheButtonsNameTheMenuToOpen) {
    struct Case {
        const char* message;
        const char* action;
    };
    // The action cannot be guessed from the button's name: Channels leads to "homeMenu" and
    // Gallery to "channelMenu". The strings are what the two scenes agree on, so changing one here
    // means changing its reader too.
    const Case cases[] = {{"OnButton_Channels", "homeMenu"},
                          {"OnButton_Gallery", "channelMenu"},
                          {"OnButton_Code", "codeMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts without an action, so the value found below must come from this
        // message. No frame runs between the cases, so one manager serves all three.
        ASSERT_TRUE(StoredSettings::DeleteKey(keys::NextAction));
        // The handler is called by its name as text. Renaming the method without the string would
        // make this return false.
        ASSERT_TRUE(manager->ReceiveMessage(c.message, {}));
        EXPECT_EQ(StoredSettings::GetString(keys::NextAction), c.action);
        // A button stores only the menu to open. A code stored beside it would leave the next
        // scene with two things to do.
        EXPECT_FALSE(StoredSettings::HasKey(keys::CodeToLoad));
    }
}

}  // namespace

// ---- the tool and its controller

namespace {

// Builds the complete chain on one object: camera feed, decode controller, tool and manager. The
// simulated cameras take the place of the device, and a test chooses what they see with Scan.
class QRToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSpineState();
        auto owned = std::make_unique<engine::camera::SimulatedCameras>();
        // The raw pointer is taken before the platform receives ownership below. The tests use it
        // to set the picture and to read the torch, but must not delete it.
        cameras = owned.get();
        cameras->placeholderFrames = 1;
        engine::camera::InstallCameraPlatform(eng, std::move(owned));
        eng.RegisterScene(0, "staging", [](engine::Scene&) {});
        eng.RegisterScene(1, "scanner", [this](engine::Scene&) { Build(); });
        eng.Start(1);
        eng.RunFrames(1);
    }
    void TearDown() override { ResetSpineState(); }
    void Build() {
        scanner = engine::GameObject::Create("Scanner");
        // The object stays inactive while its parts are added and connected, so nothing starts
        // with half of its fields set. A test prepares the picture first and then activates the
        // object, which starts the camera.
        scanner->SetActive(false);
        auto* renderer = scanner->AddComponent<ZORV::CameraFeed::CameraRenderer>();
        auto* feed = scanner->AddComponent<ZORV::CameraFeed::QRCameraFeed>();
        feed->Reset();
        controller = scanner->AddComponent<QRDecodeController>();
        controller->cameraRenderer = renderer;
        controller->feed = feed;
        manager = scanner->AddComponent<ScanMenuManager>();
        tool = scanner->AddComponent<QRTool>();
        tool->e_qrController = controller;
        tool->scanMenuManager = manager;
        tool->torchImage = scanner->AddComponent<engine::Image>();
        tool->torchOnSprite = Sprite();
        tool->torchOffSprite = Sprite();
    }
    // Each call makes a new sprite, so the on and off pictures are different objects and the torch
    // test can tell them apart by pointer.
    static std::shared_ptr<engine::Sprite> Sprite() {
        auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2),
                                        engine::Rect(0, 0, 2, 2), {0, 0});
        return s ? *s : nullptr;
    }
    // Turns the text into a QR picture and holds it before the camera. It stays in view until
    // another one is shown, which the test for repeated reports relies on.
    void Scan(const std::string& text) {
        auto picture = ZORV::QRCodes::QREncoder::EncodeTexture(text, 200, 4);
        ASSERT_TRUE(picture);
        cameras->ShowPicture(picture);
    }
    // Steps the engine until the condition holds, at most `frames` times. The condition is tested
    // before each step and once more after the last, so one that already holds costs no frame.
    // Waiting for the workers after each step keeps the result from depending on how fast the
    // decoding thread is.
    bool RunUntil(const std::function<bool()>& done, int frames = 300) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            eng.Step();
            engine::BackgroundWork::WaitForWorkers();
        }
        return done();
    }
    engine::Engine eng;
    engine::camera::SimulatedCameras* cameras = nullptr;
    engine::GameObject* scanner = nullptr;
    QRDecodeController* controller = nullptr;
    ScanMenuManager* manager = nullptr;
    QRTool* tool = nullptr;
};

TEST_F(QRToolTest, ScannedTextsGoToTheManagerAndWebAddressesToTheBrowser) {
    struct Case {
        std::string scanned;
        bool openBrowser;
        std::string code;    // what the manager stores
        std::string opened;  // "" nothing opened
    };
    const Case cases[] = {
        {"velmora.example/x", true, "http://velmora.example/x", "http://velmora.example/x"},
        {"https://a.example/b", true, "https://a.example/b", "https://a.example/b"},
        {"HTTP://A.EXAMPLE/", true, "http://HTTP://A.EXAMPLE/", "http://HTTP://A.EXAMPLE/"},
        {"ABC123", true, "ABC123", ""},
        {"velmora.example", false, "velmora.example", ""},
        // Mentions a web address but is another scheme: handed on, never opened.
        {"javascript:alert(1)//http://x.example", true, "javascript:alert(1)//http://x.example",
         ""},
        {"file:///etc/passwd#https://a.b", true, "file:///etc/passwd#https://a.b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanned);
        // The list of opened addresses keeps growing over the cases, so each case compares with
        // the length before its own scan.
        const size_t openedBefore = engine::Application::openedUrls().size();
        tool->isOpenBrowserIfUrl = c.openBrowser;
        // The tool is called directly while the scanner is inactive, so no camera or decoding
        // takes part. No frame runs either, so the scene change asked for by the manager does not
        // remove the tool between cases.
        tool->qrScanFinished(c.scanned);
        EXPECT_EQ(StoredSettings::GetString(keys::CodeToLoad), c.code);
        EXPECT_EQ(StoredSettings::GetString(keys::NextAction), "loadExperience");
        const auto& opened = engine::Application::openedUrls();
        // An empty `opened` means the browser must not be used, so here only the count is
        // compared.
        if (c.opened.empty()) {
            EXPECT_EQ(opened.size(), openedBefore);
        } else {
            ASSERT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(opened.back(), c.opened);
        }
    }
}

TEST_F(QRToolTest, TheControllerReportsTheFirstCodeOnceUntilTheToolIsEnabledAgain) {
    std::vector<std::string> finished;
    // A second listener beside the tool's own, to count the reports.
    controller->onQRScanFinished.Add([&](const std::string& t) { finished.push_back(t); });
    // Without a manager the scene stays (a code would change to the menu scene).
    tool->scanMenuManager = {};
    tool->scanLineObj = engine::GameObject::Create("ScanLine");
    // Hidden beforehand, so that finding it shown after activation proves that enabling reset the
    // tool.
    tool->scanLineObj->SetActive(false);
    Scan("brand.exp");
    scanner->SetActive(true);
    EXPECT_TRUE(tool->scanLineObj->activeSelf()) << "enabling resets the tool";
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<std::string>{"brand.exp"});
    // The flag stays set after a code was reported, and while it is set the controller reports
    // nothing more.
    EXPECT_TRUE(controller->decoding);
    // The condition never holds, so this runs all 150 frames. The false it returns is expected and
    // ignored.
    RunUntil([] { return false; }, 150);  // more checks with the code still in view
    EXPECT_EQ(finished.size(), 1u);
    // Only the tool component is switched off and on, not the whole object. That clears the flag,
    // and the same picture, still in view, is reported a second time.
    tool->SetEnabled(false);
    tool->SetEnabled(true);
    EXPECT_FALSE(controller->decoding);
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 2; }));
}

TEST_F(QRToolTest, ACodeReadGoesToTheMenuScene) {
    Scan("brand.exp");
    scanner->SetActive(true);
    // Goes through the whole chain: the camera picture is decoded, the controller reports it, the
    // tool passes it on and the manager stores it. The loop ends right after the step that stored
    // the code, so the scene change may still need the frame below.
    ASSERT_TRUE(RunUntil([&] { return StoredSettings::HasKey(keys::CodeToLoad); }));
    EXPECT_EQ(StoredSettings::GetString(keys::CodeToLoad), "brand.exp");
    EXPECT_EQ(StoredSettings::GetString(keys::NextAction), "loadExperience");
    eng.RunFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "staging");
}

TEST_F(QRToolTest, DisablingTheToolStopsTheCamera) {
    scanner->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return controller->cameraActive(); }));
    // The tool controls the camera for the controller: disabling it stops camera and feed at once,
    // without a frame. Starting again takes some frames, hence the wait further down.
    tool->SetEnabled(false);
    EXPECT_FALSE(controller->cameraActive());
    EXPECT_FALSE(controller->feed->enabled());
    tool->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return controller->cameraActive(); }));
}

TEST_F(QRToolTest, TheTorchSwitchesOnlyWhileTheCameraRuns) {
    // Without a running camera the request is dropped and not remembered: the torch is off until
    // toggled again after the start.
    tool->toggleTorch();
    EXPECT_FALSE(tool->isTorchOn) << "no camera yet";
    EXPECT_FALSE(cameras->torchOn());
    scanner->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return controller->cameraActive(); }));
    tool->toggleTorch();
    EXPECT_TRUE(tool->isTorchOn);
    EXPECT_TRUE(cameras->torchOn());
    EXPECT_EQ(tool->torchImage->sprite, tool->torchOnSprite);
    tool->toggleTorch();
    EXPECT_FALSE(tool->isTorchOn);
    EXPECT_FALSE(cameras->torchOn());
    EXPECT_EQ(tool->torchImage->sprite, tool->torchOffSprite);
}

TEST_F(QRToolTest, GotoNextSceneStopsTheCameraAndLoadsTheNamedScene) {
    scanner->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return controller->cameraActive(); }));
    // The camera is stopped within the call, before the scene changes. The controller is checked
    // before the next frame, as it belongs to the scene being left.
    tool->GotoNextScene("staging");
    EXPECT_FALSE(controller->cameraActive());
    eng.RunFrames(1);
    auto* scene = engine::SceneManager::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), "staging");
}

TEST(GetQR, ShowsItsBuiltInCodeAndRefusesWhatIsNoBase64) {
    engine::Engine eng;
    auto* g = engine::GameObject::Create("qr");
    auto* image = g->AddComponent<engine::Image>();
    // No picture is assigned here. The component puts its own on the image of the same object,
    // which is why the image is added first.
    g->AddComponent<GetQR>();
    eng.RunFrames(1);
    ASSERT_NE(image->activeSprite(), nullptr);
    const auto& texture = image->activeSprite()->texture();
    EXPECT_EQ(texture->width(), 116);
    EXPECT_EQ(texture->height(), 116);
    auto decoded = ZORV::QRCodes::QRReader().DecodeAsync(texture.get());
    // The workers finish the decoding, but the result is delivered by the engine's frames, so both
    // are needed before reading it.
    engine::BackgroundWork::WaitForWorkers();
    eng.RunUntil([&] { return decoded->done(); }, 60);
    ASSERT_TRUE(decoded->done());
    ASSERT_TRUE(decoded->result());
    EXPECT_EQ(*decoded->result(), "https://velmora.example/");

    struct Case {
        const char* uri;
        std::optional<std::string> bytes;
    };
    // "aGk=" is Base64 for "hi". Nothing after the comma gives an empty result, which is different
    // from no result. Refused are a text without a comma, a character outside the alphabet ("$"),
    // and padding followed by more data.
    const Case cases[] = {
        {"data:text/plain;base64,aGk=", "hi"},
        {"data:,", ""},
        {"no comma", std::nullopt},
        {"data:,a$b", std::nullopt},
        {"data:,aGk=aGk=", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetQR::DecodeDataUri(c.uri), c.bytes) << c.uri;
}

}  // namespace
