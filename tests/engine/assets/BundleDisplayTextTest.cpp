// A bundle's own names in log lines and error texts: escaped so they cannot forge a line.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/BundleBuilder.h"
#include "support/BundleFormat.h"
#include "support/PrintedLog.h"
#include "support/TempDir.h"

using namespace engine;
using testsupport::AnyLineStartsWith;
using testsupport::PrintedLines;

namespace {

// The host names its bundle format before it loads a bundle; so does this test program.
const auto* const kAppFormat =
    ::testing::AddGlobalTestEnvironment(new testsupport::AppBundleFormat);

TEST(Log, ABundlePathCannotForgeALogLineOrAnErrorText) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "forged.zorv").string();
    testsupport::BundleBuilder builder;
    builder.Asset("Data", "TextAsset", "data.txt", testsupport::ToBytes("x"));
    serialize::Json manifest = builder.manifest();
    manifest["assets"][0]["path"] = "a\n[info] forged";
    builder.Manifest(manifest).WriteTo(path);

    auto loaded = AssetBundle::LoadFromFile(path);
    ASSERT_FALSE(loaded);
    const std::string& error = loaded.error();
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("\"a\\n[info] forged\""), std::string::npos) << error;

    LogCapture log;
    Log::Error(AssetBundle::FailureLine(path, error));  // as a caller handling it logs it
    {
        Engine eng;
        auto request = AssetBundle::LoadFromFileAsync(path);
        ASSERT_TRUE(eng.RunUntil([&] { return request->IsDone(); }, 1000));
        EXPECT_FALSE(request->assetBundle());
    }
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 2);
    const auto lines = PrintedLines(log);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(AnyLineStartsWith(lines, "[info] forged"));
}

}  // namespace
