// Codes, keywords and their payloads, resolved by the composed app's controller against the
// fake backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "backend/CatalogueRecords.h"
#include "core/DeepLinkHandler.h"
#include "core/Velm.h"
#include "engine/camera/SimulatedCameras.h"
#include "engine/core/DeepLinks.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "menus/CodeMenu.h"
#include "menus/MenuDirector.h"
#include "menus/ScanMenu.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"
#include "zorv/QRCodes/QREncoder.h"

using namespace velmora;
using engine::StoredSettings;

namespace {

// Runs the composed app against a local fake backend up to the menu scene, so the tests drive the
// real controller and menus through `velm` and `director`. What they check is the requests the
// server received, the log and the static record of the loaded experience.
class CodeResolution : public ::testing::Test {
  protected:
    void SetUp() override {
        // The app sends activity events by itself; this gives them an answer, and Lookups leaves
        // them out.
        server.ServeJson("api/xapi/*", "{}");
        BackendFlags flags{server.Url("api/"), server.Url("dev-api/")};
        auto configured = ConfigureBackend(flags, nullptr, app.dataRoot());
        ASSERT_TRUE(configured) << configured.error();
        ASSERT_TRUE(app.RunUntilScene("menu"));
        app.eng().Step();
        velm = Velm::Instance();
        director = dynamic_cast<MenuDirector*>(velm->menuDirector.get());
        ASSERT_NE(director, nullptr);
        // The open-app event of the start is not part of what a test looks at.
        ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return server.requestCount() >= 1; }));
        server.ClearRequests();
        // The record is static, so one left by an earlier test could satisfy a wait on LoadedId.
        Velm::currentlyLoadedExperienceInfo.reset();
    }
    // Both settings belong to the process and would carry over to the next test. Restoring them
    // here also covers a test that a fatal assertion ended early.
    void TearDown() override {
        BackendBuildSettings::Current() = {};
        engine::WebRequests::settings().offline = false;
    }

    // The requests of the code resolution: not the activity events, nor the featured home's
    // own lists (it fetches them whenever it is opened without content).
    std::vector<std::string> Lookups() const {
        std::vector<std::string> paths;
        for (const auto& r : server.requests())
            if (r.path.rfind("/api/xapi/", 0) != 0 && r.path != "/api/channels/public" &&
                r.path != "/api/channels/featured")
                paths.push_back(r.decodedPath);
        return paths;
    }
    // The five seconds are a limit, not a delay: stepping ends as soon as the condition holds.
    bool WaitFor(const std::function<bool()>& done) {
        return testsupport::StepUntil(app.eng(), done, std::chrono::seconds(5));
    }
    // Frames enough for every answer of the fake backend to arrive.
    void Drain() {
        // A condition that is never true uses up the whole time. This goes before a check that
        // something did not happen, and between cases so that late requests do not land in the
        // next one.
        testsupport::StepUntil(
            app.eng(), [] { return false; }, std::chrono::milliseconds(300));
    }
    std::string LoadedId() const {
        // An empty string stands for "nothing loaded", so tests can compare without looking at the
        // pointer.
        return Velm::currentlyLoadedExperienceInfo ? Velm::currentlyLoadedExperienceInfo->id : "";
    }

    // Destroyed in reverse order: the app goes before the backend it talks to.
    testsupport::FakeBackend server;
    testsupport::AppHarness app;
    engine::LogCapture log;
    Velm* velm = nullptr;
    MenuDirector* director = nullptr;
};

// In each case the spaces go, the text before the first "?" becomes the look-up path and the rest
// is read as link arguments. "Q 1?return_url=a?b" thus asks for Q1 and stores "a?b". No records
// are served for these codes, since the test looks at what is asked for, not at the answers.
TEST_F(CodeResolution, TheCodeIsLookedUpWithoutSpacesAndItsLinkArgumentsAreHandled) {
    struct Case {
        const char* typed;
        const char* lookup;                    // decoded path asked for
        std::optional<std::string> returnUrl;  // stored afterwards; nullopt: none stored
        const char* logLine;                   // one line the case must log ("" none)
    };
    const Case cases[] = {
        {"AB C 1", "/api/keywords/string/ABC1", std::nullopt, "Processing code: ABC1"},
        {"abc1", "/api/keywords/string/abc1", std::nullopt, "Processing code: abc1"},
        {"XY7?return_url=https%3A%2F%2Fshop.example%2Fback%3Fa%3D1%26b%3D2&lang=fr",
         "/api/keywords/string/XY7", "https://shop.example/back?a=1&b=2",
         "No support for argument: lang"},
        // Only the first "?" splits; the rest belongs to the query.
        {"Q 1?return_url=a?b", "/api/keywords/string/Q1", "a?b", "got arguments: return_url=a?b"},
        // A key given twice keeps its last value; a part without "=" is a key with no value.
        {"K?return_url=one&return_url=two&flag", "/api/keywords/string/K", "two",
         "No support for argument: flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        server.ClearRequests();
        log.Clear();
        velm->ProcessCode(c.typed);
        // Waits for exactly one look-up: the link arguments must not cause a request of their own.
        ASSERT_TRUE(WaitFor([&] { return Lookups().size() == 1; }));
        EXPECT_EQ(Lookups()[0], c.lookup);
        if (c.returnUrl) {
            EXPECT_EQ(StoredSettings::GetString("return_url"), *c.returnUrl);
        } else {
            EXPECT_FALSE(StoredSettings::HasKey("return_url"));
        }
        if (*c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        // The enter-code event names the code as looked up.
        ASSERT_TRUE(
            WaitFor([&] { return !server.RequestsTo("/api/xapi/insert/app/code").empty(); }));
        // Cuts the fixed part off the expected path: "/api/keywords/string/XY7" leaves "XY7".
        const std::string expected =
            std::string(c.lookup).substr(std::string("/api/keywords/string/").size());
        // The closing quote is part of the search, so a code still carrying its "?..." would not
        // match.
        EXPECT_NE(server.RequestsTo("/api/xapi/insert/app/code")[0].body.find("\"code\":\"" +
                                                                              expected + "\""),
                  std::string::npos);
        // Lets the rest of this case's traffic arrive, or it could be counted in the next case.
        Drain();
    }
}

// No frames run between the calls and the checks, so ProcessCode has to set or delete the stored
// URL before it returns, without waiting for the look-up.
TEST_F(CodeResolution, ATypedCodeAfterALinkedOneDeletesTheReturnUrl) {
    velm->ProcessCode("L1?return_url=https%3A%2F%2Fback.example%2F");
    EXPECT_EQ(StoredSettings::GetString("return_url"), "https://back.example/");
    // This code brings no return URL, so the one stored by L1 has to go; otherwise it would
    // outlive the link it came with.
    velm->ProcessCode("L2");
    EXPECT_FALSE(StoredSettings::HasKey("return_url"));
    // An empty return URL leaves nothing to open either.
    velm->ProcessCode("L3?return_url=https%3A%2F%2Fback.example%2F");
    // L3 has just stored a URL, so the check below shows that an empty value deletes it and does
    // not merely fail to store one.
    velm->ProcessCode("L4?return_url=");
    EXPECT_FALSE(StoredSettings::HasKey("return_url"));
    Drain();
}

TEST_F(CodeResolution, TheServerSwitchCodeSendsNothing) {
    // The code flips the flag, so the test compares with the value found and not with a fixed one.
    const bool before = ArcClient::production;
    // The leading and the inner space show that spaces are removed before the code is recognised.
    velm->ProcessCode(" #ssu jbe");
    EXPECT_TRUE(log.Contains("Processing code: #ssujbe"));
    EXPECT_EQ(ArcClient::production, !before);
    Drain();
    // This counts the activity events too, unlike Lookups, so not even an enter-code event may go
    // out.
    EXPECT_EQ(server.requestCount(), 0u);
}

// A category names its channel under "channelId" and a channel under "id", and either may be text
// or a number. The payload does not decide what opens; the `episodic` flag in the fetched channel
// record does.
TEST_F(CodeResolution, ChannelAndCategoryPayloadsOpenTheChannelOrItsNewestEpisode) {
    struct Case {
        const char* payload;
        bool episodic;
    };
    const Case cases[] = {
        {R"({"type":"category","channelId":"42"})", false},
        {R"({"type":"channel","id":42})", false},
        {R"({"type":"category","channelId":42})", true},
        {R"({"type":"channel","id":"42"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.payload) + (c.episodic ? " episodic" : ""));
        // Served anew for each case, because the same channel is episodic in some and not in
        // others.
        server.ServeJson("api/channels/42", c.episodic ? R"({"id":"42","episodic":true})"
                                                       : R"({"id":"42","episodic":false})");
        server.ServeJson("api/channels/42/latest", R"({"id":"ep9"})");
        server.ServeJson("api/experiences/ep9", R"({"id":"ep9","name":"Newest"})");
        server.ClearRequests();
        log.Clear();
        Velm::currentlyLoadedExperienceInfo.reset();
        // Goes back to the home menu first, so a channel page left open by the case before cannot
        // satisfy the check at the end.
        director->ChangeMenu(director->featuredChannelsMenu.get(), true);
        ASSERT_TRUE(WaitFor([&] {
            return director->runningChanges() == 0 &&
                   director->GetCurrentMenu() == director->featuredChannelsMenu.get();
        }));
        velm->ParseCodePayload(c.payload);
        if (c.episodic) {
            ASSERT_TRUE(WaitFor([&] { return LoadedId() == "ep9"; }));
            // The order counts: the channel, then the id of its newest episode, then the record of
            // that episode.
            EXPECT_EQ(Lookups(),
                      (std::vector<std::string>{"/api/channels/42", "/api/channels/42/latest",
                                                "/api/experiences/ep9"}));
            EXPECT_TRUE(log.Contains("Loading experience: ep9"));
            // An episodic channel goes straight to its episode without opening the channel page.
            EXPECT_FALSE(log.Contains("Open channel: 42"));
        } else {
            ASSERT_TRUE(WaitFor([&] { return log.Contains("Open channel: 42"); }));
            // The resolver's look-up, then the channel page's own request for its content.
            ASSERT_TRUE(WaitFor([&] { return Lookups().size() >= 2; }));
            EXPECT_EQ(Lookups(),
                      (std::vector<std::string>{"/api/channels/42", "/api/channels/42"}));
            EXPECT_TRUE(LoadedId().empty());
            EXPECT_TRUE(WaitFor([&] {
                return director->runningChanges() == 0 &&
                       director->GetCurrentMenu() == director->channelPageMenu.get();
            }));
        }
    }
}

// Text that is not JSON and an object without a type end in the same message; only a type that is
// present but not known is named in the error.
TEST_F(CodeResolution, PayloadsThatNameNothingQueueTheirErrors) {
    struct Case {
        const char* payload;
        const char* error;
    };
    const Case cases[] = {
        {R"({"id":"e1"})", "Payload missing Type"},
        {"not json", "Payload missing Type"},
        {R"({"type":"brand","id":"b"})", "Unknown Type: brand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        log.Clear();
        velm->ParseCodePayload(c.payload);
        // The errors are queued, so the check comes after two frames and not right after the call.
        app.eng().RunFrames(2);
        EXPECT_TRUE(log.Contains(c.error));
    }
    // None of these payloads may lead to a request.
    EXPECT_TRUE(Lookups().empty());
}

// The answer to the look-up is the payload itself. Nothing is served under api/experiences here,
// so the name must come from that answer.
TEST_F(CodeResolution, AnExperiencePayloadLoadsThatRecord) {
    server.ServeJson(
        "api/keywords/string/E1",
        R"({"type":"experience","id":"exp-1","name":"Robot","zorv":{"id":"b","url":"u"}})");
    velm->ProcessCode("E1");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "exp-1"; }));
    EXPECT_EQ(Velm::currentlyLoadedExperienceInfo->name, "Robot");
}

// The first half resolves the code online and so fills the cache; the second half repeats it with
// the server stopped.
TEST_F(CodeResolution, ACodeResolvedOnceWorksOfflineAndANewOneFails) {
    server.ServeJson("api/keywords/string/SEEN", R"({"type":"experience","id":"seen-1"})");
    velm->ProcessCode("SEEN");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "seen-1"; }));
    EXPECT_FALSE(AppManager::Instance()->isOffline);

    server.Stop();
    // Without this reset the record from the first half would satisfy the wait below at once.
    Velm::currentlyLoadedExperienceInfo.reset();
    velm->ProcessCode("SEEN");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "seen-1"; }));
    // Nothing in this test sets the flag by hand; it follows from the request that found no
    // server.
    EXPECT_TRUE(AppManager::Instance()->isOffline);
    EXPECT_TRUE(log.ContainsSubstring("cache response: {\"type\":\"experience\""));

    // Case matters to the code lookup: "seen" was never resolved.
    Velm::currentlyLoadedExperienceInfo.reset();
    velm->ProcessCode("seen");
    ASSERT_TRUE(WaitFor([&] { return log.ContainsSubstring("Error processing code: "); }));
    EXPECT_TRUE(LoadedId().empty());
}

// Called with "brand.item", the method splits at the dot and asks for /api/keywords/BRAND/ITEM.
// Only the request is in upper case: the message for "BrAnd.it" keeps the letters as typed.
TEST_F(CodeResolution, ExperienceKeywordsAreUpperCasedAndTheirAnswersTabled) {
    struct Case {
        const char* code;
        testsupport::FakeResponse answer;
        const char* lookup;
        const char* loaded;  // "" none
        const char* error;   // "" none
    };
    // Builds an error answer whose JSON body repeats the HTTP status.
    auto error = [](int status) {
        testsupport::FakeResponse r;
        r.status = status;
        r.body = R"({"statusCode":)" + std::to_string(status) + R"(,"error":"e","message":"m"})";
        return r;
    };
    testsupport::FakeResponse record;
    record.body = R"({"id":"kx","name":"Keyed"})";
    testsupport::FakeResponse neither;
    neither.body = R"({"name":"no id"})";
    const Case cases[] = {
        {"brand.item", record, "/api/keywords/BRAND/ITEM", "kx", ""},
        {"Br And.it", error(404), "/api/keywords/BRAND/IT", "",
         "Experience \"BrAnd.it\" not found"},
        {"b.i401", error(401), "/api/keywords/B/I401", "", "Not authenticated"},
        {"b.i403", error(403), "/api/keywords/B/I403", "", "Permission denied"},
        {"b.i418", error(418), "/api/keywords/B/I418", "", ""},
        {"b.none", neither, "/api/keywords/B/NONE", "", "Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string code = c.code;
        // The method is called directly, past ProcessCode, which is what removes the spaces
        // otherwise.
        std::erase(code, ' ');
        // Paths are registered without the leading slash that requests are reported with.
        server.Serve(std::string(c.lookup).substr(1), c.answer);
        server.ClearRequests();
        log.Clear();
        Velm::currentlyLoadedExperienceInfo.reset();
        velm->GetExperienceFromKeyword(code);
        ASSERT_TRUE(WaitFor([&] { return !Lookups().empty(); }));
        // Drained before the exact comparison, so that a second request would have had time to
        // show up.
        Drain();
        EXPECT_EQ(Lookups(), std::vector<std::string>{c.lookup});
        EXPECT_EQ(LoadedId(), c.loaded);
        // Status 418 has no expected text here; for it the test asks only that one request goes
        // out and nothing loads.
        if (*c.error) {
            EXPECT_TRUE(log.Contains(c.error));
        }
    }

    // A keyword code answered once loads from the cache with the network gone; one never
    // answered reports the request's error.
    server.Stop();
    // The record is still set only if the last case loaded one; it is cleared so the wait below
    // has to see a new load from the cache.
    Velm::currentlyLoadedExperienceInfo.reset();
    velm->GetExperienceFromKeyword("brand.item");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "kx"; }));
    log.Clear();
    // This keyword was never asked for while the server ran, so there is no cached answer to fall
    // back on.
    velm->GetExperienceFromKeyword("brand.other");
    ASSERT_TRUE(WaitFor([&] { return log.ContainsSubstring("Error: "); }));
}

TEST_F(CodeResolution, AKeywordCodeWithoutADotAsksForNothing) {
    velm->GetExperienceFromKeyword("nodot");
    app.eng().RunFrames(2);
    EXPECT_TRUE(log.Contains("Invalid code: nodot"));
    // Gives a request sent by mistake the time to arrive before the list is checked.
    Drain();
    EXPECT_TRUE(Lookups().empty());
}

TEST_F(CodeResolution, ChannelKeywordsGiveTheChannelIdAndAreCachedForOffline) {
    server.ServeJson("api/keywords/shop", R"({"id":"c7"})");
    server.ServeError("api/keywords/gone", 404, "Not Found");
    server.ServeError("api/keywords/locked", 401, "no");
    // This request succeeds, but its answer has no id, and it is refused like an error.
    server.ServeJson("api/keywords/odd", R"({"name":"x"})");
    std::vector<std::string> got;
    // Only a resolved keyword should run this, so the length of `got` counts the successes.
    auto collect = [&](const std::string& id) { got.push_back(id); };

    velm->GetChannelIdFromKeyword("shop", collect);
    ASSERT_TRUE(WaitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], "c7");
    // Each failure has its own text: a missing keyword is named as a channel, a refused one is
    // not.
    for (auto [keyword, error] :
         {std::pair{"gone", "Channel \"gone\" not found"}, std::pair{"locked", "Not authenticated"},
          std::pair{"odd", "Invalid channel keyword: odd"}}) {
        SCOPED_TRACE(keyword);
        velm->GetChannelIdFromKeyword(keyword, collect);
        ASSERT_TRUE(WaitFor([&] { return log.Contains(error); }));
    }

    // "shop" was answered above and has to come from the cache now; "never" was not asked for
    // before.
    server.Stop();
    velm->GetChannelIdFromKeyword("shop", collect);
    ASSERT_TRUE(WaitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "c7");
    velm->GetChannelIdFromKeyword("never", collect);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("Setting err"); }));
    ASSERT_TRUE(WaitFor([&] { return log.ContainsSubstring(". Code provided: never"); }));
    EXPECT_TRUE(log.ContainsSubstring("Error getting channel: "));
    // Two successes out of six calls: the four failures never ran the callback.
    EXPECT_EQ(got.size(), 2u);
}

// Online, a channel or experience that the backend does not know ends in a message about its id.
// Offline, the same channel payload must take another way and open the page.
TEST_F(CodeResolution, FailedChannelAndExperienceRequestsShowTheirTexts) {
    server.ServeError("api/channels/77", 404, "Not Found");
    server.ServeError("api/experiences/x404", 404, "Not Found");
    velm->ParseCodePayload(R"({"type":"channel","id":"77"})");
    ASSERT_TRUE(
        WaitFor([&] { return log.Contains("Invalid channel id, please check and try again"); }));
    velm->LoadExperienceFromId("x404");
    ASSERT_TRUE(
        WaitFor([&] { return log.Contains("Invalid experience id, please check and try again"); }));

    // Offline, a channel that cannot be fetched still opens its page, which has its own cache.
    AppManager::Instance()->_OnNetworkChange(true);
    // The online half logged the very message whose absence is checked below.
    log.Clear();
    velm->ParseCodePayload(R"({"type":"channel","id":"77"})");
    ASSERT_TRUE(WaitFor([&] { return log.Contains("Open channel: 77"); }));
    EXPECT_FALSE(log.Contains("Invalid channel id, please check and try again"));
}

// ---- the code menu

class CodeMenuTest : public CodeResolution {
  protected:
    void SetUp() override {
        CodeResolution::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check
        // `director` could still be null here.
        if (HasFatalFailure()) return;
        menu = dynamic_cast<CodeMenu*>(director->codeMenu.get());
        ASSERT_NE(menu, nullptr);
        // Lets a menu change still running from the start finish before another is asked for.
        ASSERT_TRUE(WaitFor([&] { return director->runningChanges() == 0; }));
        director->ChangeMenu(menu);
        ASSERT_TRUE(WaitFor(
            [&] { return director->runningChanges() == 0 && director->GetCurrentMenu() == menu; }));
    }
    // Stands for typing a text and confirming it; EndEdit(false) is an edit that ends without
    // being submitted.
    void Submit(const std::string& text) {
        menu->codeInputField->SetText(text);
        menu->EndEdit(true);
    }
    CodeMenu* menu = nullptr;
};

TEST_F(CodeMenuTest, AnEmptyCodeClearsTheFieldAndCallsNothing) {
    // Serves as a marker: ProcessCode deletes the stored URL when a code brings none, so its
    // survival shows that ProcessCode was not reached.
    ASSERT_TRUE(StoredSettings::SetString("return_url", "https://kept.example/"));
    Submit("");
    EXPECT_EQ(menu->codeInputField->text(), "");
    Drain();
    EXPECT_EQ(server.requestCount(), 0u);
    // Not even the link arguments were touched.
    EXPECT_EQ(StoredSettings::GetString("return_url"), "https://kept.example/");
}

TEST_F(CodeMenuTest, ATypedCodeIsResolvedWithoutItsSpacesAndTheFieldIsCleared) {
    // The counterpart of the empty code: a real one without link arguments has to remove this URL.
    ASSERT_TRUE(StoredSettings::SetString("return_url", "https://left.by.a.link/"));
    Submit("br and.item");
    EXPECT_EQ(menu->codeInputField->text(), "");
    EXPECT_FALSE(StoredSettings::HasKey("return_url"));
    ASSERT_TRUE(WaitFor([&] { return !Lookups().empty(); }));
    // A dotted code typed here goes to the string look-up as it is, not to the upper-cased form
    // that GetExperienceFromKeyword asks for.
    EXPECT_EQ(Lookups()[0], "/api/keywords/string/brand.item");
    // An edit that ends without submitting loads nothing.
    menu->codeInputField->SetText("OTHER");
    menu->EndEdit(false);
    Drain();
    // Still the one look-up from before: "OTHER" added none.
    EXPECT_EQ(Lookups().size(), 1u);
}

TEST_F(CodeMenuTest, AnInvalidCodeShowsItsErrorUnderTheFieldNotInTheErrorMenu) {
    server.ServeError("api/keywords/string/BAD", 404, "Not Found");
    EXPECT_FALSE(menu->isShowingError());
    Submit("BAD");
    ASSERT_TRUE(WaitFor([&] { return menu->isShowingError(); }));
    // rfind at position 0 checks that the text starts this way; what follows depends on the failed
    // request.
    EXPECT_EQ(menu->errorTMP->text().rfind("Error processing code: ", 0), 0u)
        << menu->errorTMP->text();
    EXPECT_TRUE(menu->errorOutline->activeSelf());
    EXPECT_TRUE(menu->errorIcon->activeSelf());
    // Thirty frames leave time for the error menu to open, if the error were passed on to it as
    // well.
    app.eng().RunFrames(30);
    EXPECT_EQ(director->GetCurrentMenu(), menu);
    EXPECT_FALSE(director->errorMenu->gameObject()->activeSelf());
    // The next attempt starts without the old error.
    server.ServeJson("api/keywords/string/GOOD", R"({"type":"experience","id":"g1"})");
    Submit("GOOD");
    // Checked with no frame in between, so submitting has to clear the error, not the answer that
    // comes later.
    EXPECT_FALSE(menu->isShowingError());
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "g1"; }));
}

TEST_F(CodeMenuTest, ShownAgainTheMenuStartsWithoutTheOldError) {
    // Calling the director directly brings up the error without a request. As the code menu is
    // current, the text ends up under its field.
    director->OnError("Error processing code: gone");
    ASSERT_TRUE(menu->isShowingError());
    EXPECT_EQ(menu->errorTMP->text(), "Error processing code: gone");
    // Leaves for the featured menu and comes back. The cast gives both entries of the list the
    // same pointer type.
    for (Menu* next : {director->featuredChannelsMenu.get(), static_cast<Menu*>(menu)}) {
        director->ChangeMenu(next);
        ASSERT_TRUE(WaitFor(
            [&] { return director->runningChanges() == 0 && director->GetCurrentMenu() == next; }));
    }
    EXPECT_FALSE(menu->isShowingError());
}

// ---- the scan menu

class ScanMenuTest : public CodeResolution {
  protected:
    void SetUp() override {
        CodeResolution::SetUp();
        // As in the code menu's fixture, a failed base SetUp does not stop this one by itself.
        if (HasFatalFailure()) return;
        menu = dynamic_cast<ScanMenu*>(director->scanMenu.get());
        ASSERT_NE(menu, nullptr) << "the menu scene's scan menu is a ScanMenu";
        ASSERT_TRUE(WaitFor([&] { return director->runningChanges() == 0; }));
        // Cleared before the menu opens, so that what the tests find was logged from this opening
        // on.
        log.Clear();
        director->OnButton_Scan();
        ASSERT_TRUE(WaitFor(
            [&] { return director->runningChanges() == 0 && director->GetCurrentMenu() == menu; }));
    }
    // The https form of the backend's QR link prefix.
    std::string HttpsPrefix() const {
        return "https://" + server.Url("api/").substr(std::string("http://").size()) + "qr/read/";
    }
    ScanMenu* menu = nullptr;
};

TEST_F(ScanMenuTest, ShownItLogsThatItIsEnabled) {
    EXPECT_TRUE(log.Contains("Scan menu enabled"));
}

// CodeFromScan turns slashes into dots only when it found the https prefix. "x/", the prefix and
// "a/b/c" leave "x/a/b/c" and then "x.a.b.c", whereas another host's link keeps its slashes.
TEST_F(ScanMenuTest, TheHttpsQrLinkBecomesAKeywordCodeAndOtherTextsPassUnchanged) {
    const std::string https = HttpsPrefix();
    const std::string http = "http://" + server.Url("api/").substr(7) + "qr/read/";
    struct Case {
        std::string scanned, code;
    };
    const Case cases[] = {
        {https + "channel/intro", "channel.intro"},
        {https + "brand/exp", "brand.exp"},
        {"ABC123", "ABC123"},
        // The http form is not the app's own link here: ProcessCode gets it as scanned.
        {http + "brand/exp", http + "brand/exp"},
        // A prefix inside the text goes too; every "/" left becomes ".".
        {"x/" + https + "a/b/c", "x.a.b.c"},
        // Another host's link is only text.
        {"https://other.example/qr/read/a/b", "https://other.example/qr/read/a/b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanMenu::CodeFromScan(c.scanned), c.code) << c.scanned;
    }
    // Through the menu to the controller: the keyword code is looked up.
    menu->OnDecode(https + "channel/intro");
    // The pure conversion is covered above; this checks that OnDecode applies it and hands the
    // result to the controller.
    ASSERT_TRUE(WaitFor([&] { return !Lookups().empty(); }));
    EXPECT_EQ(Lookups()[0], "/api/keywords/string/channel.intro");
    EXPECT_TRUE(log.Contains("Processing code: channel.intro"));
}

TEST_F(ScanMenuTest, BlankTextsAreNothingAndACodeInViewIsHandedOnOncePerVisit) {
    for (const char* blank : {"", " ", "   ", "\t \n"})
        menu->OnDecode(blank);
    // Time for a look-up to go out, had one of the blank texts been taken for a code.
    Drain();
    EXPECT_TRUE(Lookups().empty());
    EXPECT_FALSE(log.Contains("Processing code:"));

    // The feed reports the code in view at every check.
    server.ServeError("api/keywords/string/SEEN", 404, "Not Found");
    for (int i = 0; i < 3; ++i)
        menu->OnDecode("SEEN");
    Drain();
    // Three reports of the same code make one look-up, because the menu remembers in lastCode what
    // it has handed on.
    EXPECT_EQ(Lookups().size(), 1u);
    EXPECT_EQ(menu->lastCode(), "SEEN");
}

// The same failure that the code menu shows under its field leads to a menu of its own when it
// comes from a scan, and the general error menu stays closed.
TEST_F(ScanMenuTest, AFailedResolutionWhileScanningShowsTheScanErrorMenu) {
    server.ServeError("api/keywords/string/NOPE", 404, "Not Found");
    menu->OnDecode("NOPE");
    ASSERT_TRUE(WaitFor([&] {
        return director->runningChanges() == 0 &&
               director->GetCurrentMenu() == director->scanErrorMenu.get();
    }));
    EXPECT_FALSE(director->errorMenu->gameObject()->activeSelf());

    // Back in the scan menu, the same code is tried again.
    director->OnButton_Scan();
    ASSERT_TRUE(WaitFor(
        [&] { return director->runningChanges() == 0 && director->GetCurrentMenu() == menu; }));
    // Opening the menu again has to empty this, or the same code would be passed over as already
    // handed on.
    EXPECT_EQ(menu->lastCode(), "");
    // The first attempt's look-up is still in the list and would satisfy the wait below.
    server.ClearRequests();
    menu->OnDecode("NOPE");
    ASSERT_TRUE(WaitFor([&] { return !Lookups().empty(); }));
}

TEST_F(ScanMenuTest, AnExperienceCodeScannedOpensTheExperience) {
    server.ServeJson("api/keywords/string/SCAN1", R"({"type":"experience","id":"scan-1"})");
    menu->OnDecode("SCAN1");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "scan-1"; }));
}

TEST_F(ScanMenuTest, AQrLinkInFrontOfTheCameraOpensItsExperience) {
    server.ServeJson("api/keywords/string/brand.scan2", R"({"type":"experience","id":"scan-2"})");
    auto* cameras = engine::camera::CurrentSimulatedCameras();
    ASSERT_NE(cameras, nullptr) << "the composed app has the simulated cameras";
    // A real QR picture goes in front of the simulated camera, so the decoding is tested as well;
    // the tests above start at OnDecode.
    auto picture = ZORV::QRCodes::QREncoder::EncodeTexture(HttpsPrefix() + "brand/scan2", 256, 4);
    ASSERT_TRUE(picture);
    cameras->ShowPicture(picture);
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "scan-2"; }));
    EXPECT_TRUE(log.ContainsSubstring("QRCameraFeed decoded a qr code (" + HttpsPrefix() +
                                      "brand/scan2)."));
    // The picture stays in view over many frames, yet only one look-up may result.
    EXPECT_EQ(Lookups(), std::vector<std::string>{"/api/keywords/string/brand.scan2"});
    cameras->ShowPicture(nullptr);
}

// ---- deep links

TEST_F(CodeResolution, LinksBecomeCodesWithoutTheQrPrefix) {
    // The host without its scheme, because a deep link, unlike a scanned text, may use http or
    // https. The query passes through still encoded; decoding it is left to ProcessCode.
    const std::string host = server.Url("api/").substr(std::string("http://").size());
    struct Case {
        std::string link, code;
    };
    const Case cases[] = {
        {"https://" + host + "qr/read/BRAND/ITEM", "BRAND.ITEM"},
        {"http://" + host + "qr/read/brand/item", "brand.item"},
        {"http://" + host + "qr/read/b/i?return_url=https%3A%2F%2Fx.example%2F",
         "b.i?return_url=https%3A%2F%2Fx.example%2F"},
        {"CODE1", "CODE1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeepLinkHandler::CodeFromLink(c.link), c.code) << c.link;
    }
}

// The arrival of a link is logged at once, while its code is processed only after a delay. The
// test looks at both sides of that half second.
TEST_F(CodeResolution, ADeliveredLinkIsProcessedHalfASecondLater) {
    const std::string link = "https://" + server.Url("api/").substr(7) + "qr/read/br/it";
    engine::DeepLinks::Deliver(link);
    EXPECT_TRUE(log.Contains("Deep link: " + link));
    app.eng().RunFrames(20);  // a third of a second of frames
    EXPECT_FALSE(log.Contains("Processing code: br.it"));
    ASSERT_TRUE(WaitFor([&] { return !Lookups().empty(); }));
    // One link makes one look-up, with the slash between its two parts turned into a dot.
    EXPECT_EQ(Lookups(), std::vector<std::string>{"/api/keywords/string/br.it"});
    EXPECT_TRUE(log.Contains("Processing code: br.it"));
}

// Does without the fixture because the launch link has to be set before the engine starts, and the
// fixture leaves no room for that.
TEST(DeepLinkLaunch, TheLaunchLinkIsProcessedOnceWithItsReturnUrl) {
    testsupport::FakeBackend server;
    server.ServeJson("api/xapi/*", "{}");
    testsupport::AppHarness app({}, /*start=*/false);
    BackendFlags flags{server.Url("api/"), server.Url("dev-api/")};
    ASSERT_TRUE(ConfigureBackend(flags, nullptr, app.dataRoot()));
    const std::string link = "http://" + server.Url("api/").substr(7) +
                             "qr/read/LA/UNCH?return_url=https%3A%2F%2Fback.example%2Fdone";
    // Has to come before Start, since it stands for the link the app was opened with.
    engine::DeepLinks::SetLaunchLink(link);
    app.eng().Start();
    ASSERT_TRUE(app.RunUntilScene("menu"));
    auto lookups = [&] { return server.RequestsTo("/api/keywords/string/LA.UNCH").size(); };
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return lookups() == 1; }));
    EXPECT_EQ(StoredSettings::GetString("return_url"), "https://back.example/done");
    // The link stays readable after it has been processed, so its mere presence must not make a
    // second menu scene process it again.
    EXPECT_EQ(engine::DeepLinks::absoluteURL(), link);

    // A new menu scene has a new receiver; the launch link is not processed again.
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    // The app is still in the menu scene when the change begins; waiting for "menu" alone could
    // end at once.
    ASSERT_TRUE(app.RunUntilScene("staging"));
    ASSERT_TRUE(app.RunUntilScene("menu"));
    // Longer than the half second a link waits, so a second processing would show in the count
    // below.
    testsupport::StepUntil(
        app.eng(), [] { return false; }, std::chrono::milliseconds(800));
    EXPECT_EQ(lookups(), 1u);
    // Done by hand, as there is no fixture to restore the process-wide settings.
    BackendBuildSettings::Current() = {};
}

// ---- the network switch

TEST_F(CodeResolution, WithTheNetworkSwitchedOffACodeResolvedBeforeStillOpens) {
    server.ServeJson("api/keywords/string/NET", R"({"type":"experience","id":"net-1"})");
    velm->ProcessCode("NET");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "net-1"; }));
    // Cleared before the switch, so that the count at the end covers the offline part alone.
    server.ClearRequests();
    // The server keeps running here, unlike in the test that stops it, so a request that still got
    // out would be counted.
    engine::WebRequests::settings().offline = true;
    Velm::currentlyLoadedExperienceInfo.reset();
    velm->ProcessCode("NET");
    ASSERT_TRUE(WaitFor([&] { return LoadedId() == "net-1"; }));
    EXPECT_TRUE(AppManager::Instance()->isOffline);
    engine::WebRequests::settings().offline = false;
    // Includes the activity events: with the network switched off nothing at all may reach the
    // server.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
