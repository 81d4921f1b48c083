#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "behaviours/CallLuaScript.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequests.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"
#include "support/WebPump.h"

using namespace engine;
using testsupport::FakeBackend;
using testsupport::FakeResponse;
using velmora::CallLuaScript;

namespace {

FakeResponse Answer(std::string body, int status = 200) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    return r;
}

// A script server over HTTPS (trusted through the test's own CA) and one over plain HTTP.
class CallLuaScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cert_ = testsupport::MakeTestCertificate(dir_.str());
        secure_ = std::make_unique<FakeBackend>(FakeBackend::Tls{cert_.certFile, cert_.keyFile});
        WebRequests::settings().extraCaFile = cert_.certFile;
        eng_ = std::make_unique<Engine>(EngineOptions{});
    }
    void TearDown() override {
        eng_.reset();
        WebRequests::settings() = WebRequestSettings{};
    }

    // Places the behaviour with `url` and a text reading "before", and steps frames until a
    // line of the runner is written (or `frames` pass when none is expected).
    CallLuaScript* Place(const std::string& url) {
        GameObject* holder = GameObject::Create("Script");
        text_ = CreateUIObject("Debug")->AddComponent<Text>();
        text_->SetText("before");
        auto* lua = holder->AddComponent<CallLuaScript>();
        lua->luaScriptURL = url;
        lua->debugText = text_;
        lua->limits.maxInstructions = 1'000'000;
        lua->limits.maxMemoryBytes = 4u << 20;
        return lua;
    }
    bool StepUntilLogged(const LogCapture& log) {
        return testsupport::StepUntil(*eng_, [&] { return RunnerLines(log) > 0; });
    }
    static int RunnerLines(const LogCapture& log) {
        int n = 0;
        for (const LogEntry& e : log.entries())
            if (e.text.rfind("Script output: ", 0) == 0 || e.text.rfind("Lua script", 0) == 0) ++n;
        return n;
    }

    testsupport::TempDir dir_;
    testsupport::TestCertificate cert_;
    std::unique_ptr<FakeBackend> secure_;
    FakeBackend plain_;
    std::unique_ptr<Engine> eng_;
    Text* text_ = nullptr;
};

struct ScriptCase {
    const char* name;
    FakeResponse answer;
    const char* shown;  // the text afterwards
    const char* line;   // the one line of the runner (level as below)
    LogLevel level;
};

TEST_F(CallLuaScriptTest, AFetchedScriptShowsItsNumberAndAFailureLeavesTheTextAsItWas) {
    const ScriptCase cases[] = {
        {"six times seven", Answer("return 6 * 7"), "42", "Script output: 42", LogLevel::Info},
        {"a fraction", Answer("return 1 / 4"), "0.25", "Script output: 0.25", LogLevel::Info},
        {"an empty script shows 0", Answer(""), "0", "Script output: 0", LogLevel::Info},
        {"a non-number shows 0", Answer("return 'abc'"), "0", "Script output: 0", LogLevel::Info},
        {"opening a file fails", Answer("return io.open('/etc/passwd'):read('a')"), "before",
         "Lua script failed: script:1: attempt to index a nil value (global 'io')",
         LogLevel::Error},
        {"running a command fails", Answer("os.execute('true') return 1"), "before",
         "Lua script failed: script:1: attempt to index a nil value (global 'os')",
         LogLevel::Error},
        {"an endless loop is stopped", Answer("while true do end"), "before",
         "Lua script stopped: it ran past its budget of 1000000 instructions", LogLevel::Error},
        {"a huge allocation is stopped", Answer("return #string.rep('x', 1 << 30)"), "before",
         "Lua script stopped: it needed more than 4 MiB of memory", LogLevel::Error},
        {"a syntax error", Answer("return )"), "before", nullptr, LogLevel::Error},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        secure_->Serve("script.lua", c.answer);
        LogCapture log;
        Place(secure_->Url("script.lua"));
        ASSERT_TRUE(StepUntilLogged(log));
        eng_->RunFrames(2);
        EXPECT_EQ(text_->text(), c.shown);
        EXPECT_EQ(RunnerLines(log), 1);
        bool found = false;
        for (const LogEntry& e : log.entries()) {
            if (e.level != c.level) continue;
            if (c.line ? e.text == c.line : e.text.rfind("Lua script failed to compile: ", 0) == 0)
                found = true;
        }
        EXPECT_TRUE(found) << (c.line ? c.line : "a compile error");
        EXPECT_EQ(log.Count("Script output: 0") > 0, std::string(c.shown) == "0");
    }
}

TEST_F(CallLuaScriptTest, OnlyHttpsIsFetchedAndAFailedFetchRunsNothing) {
    plain_.Serve("script.lua", Answer("return 1"));
    FakeResponse downgrade;
    downgrade.redirectTo = plain_.Url("script.lua");
    secure_->Serve("moved.lua", downgrade);
    secure_->Serve("missing.lua", Answer("no", 404));

    struct Case {
        const char* name;
        std::string url;
        std::string line;
        bool plainAsked;
    };
    const Case cases[] = {
        {"plain http", plain_.Url("script.lua"),
         "Lua script refused: only https addresses are allowed, not \"" + plain_.Url("script.lua") +
             "\"",
         false},
        {"user-info stays out of the line", "http://me:secret@127.0.0.1:1/x.lua",
         "Lua script refused: only https addresses are allowed, not \"http://127.0.0.1:1/x.lua\"",
         false},
        {"a file address", "file:///etc/passwd",
         "Lua script refused: only https addresses are allowed, not \"file:///etc/passwd\"", false},
        {"no address", "", "Lua script refused: only https addresses are allowed, not \"\"", false},
        {"a 404", secure_->Url("missing.lua"),
         "Lua script not fetched from " + secure_->Url("missing.lua") + ": HTTP/1.1 404 Not Found",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plain_.ClearRequests();
        LogCapture log;
        Place(c.url);
        ASSERT_TRUE(StepUntilLogged(log));
        eng_->RunFrames(2);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(RunnerLines(log), 1);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_EQ(text_->text(), "before");
        EXPECT_EQ(plain_.requestCount(), 0u);
    }

    // A redirect from https down to http is refused by the web layer: nothing runs.
    LogCapture log;
    Place(secure_->Url("moved.lua"));
    ASSERT_TRUE(StepUntilLogged(log));
    EXPECT_TRUE(log.ContainsSubstring("Lua script not fetched from " + secure_->Url("moved.lua")));
    EXPECT_EQ(text_->text(), "before");
    EXPECT_EQ(plain_.requestCount(), 0u);
}

TEST_F(CallLuaScriptTest, RunLuaScriptShowsTheResultWithoutAFetchAndRunLocalLuaDoesNothing) {
    LogCapture log;
    CallLuaScript* lua = Place("");
    lua->SetEnabled(false);  // no start, no fetch
    lua->RunLuaScript("return 2 ^ 10");
    EXPECT_EQ(text_->text(), "1024");
    EXPECT_TRUE(log.Contains("Script output: 1024"));
    lua->RunLocalLua();
    EXPECT_EQ(text_->text(), "1024");

    // Without a text field the number is still logged.
    lua->debugText = Ref<Text>();
    lua->RunLuaScript("return 7");
    EXPECT_TRUE(log.Contains("Script output: 7"));
}

}  // namespace
