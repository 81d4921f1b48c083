/*
 * Gives a storage test an engine rooted in a temporary folder, with helpers that write and read
 * files there. StartProcess drops the old engine, clears the process-wide state, names the bundle
 * format and builds a new engine, in that order. A test may call it again mid-way to see what
 * survives a restart, because dir_ outlives engine_.
 */
#pragma once
// An engine with a temporary data root, for tests of the storage layer's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SpineState.h"
#include "storage/StorageState.h"
#include "support/BundleFormat.h"
#include "support/TempDir.h"

namespace storagetest {

class StorageFixture : public ::testing::Test {
  protected:
    void SetUp() override { StartProcess(); }
    void TearDown() override {
        engine_.reset();
        ResetState();
    }

    // A new app "process" over the same data root.
    void StartProcess() {
        engine_.reset();
        ResetState();
        testsupport::UseAppBundleFormat();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{
            .dataRoot = dir_.str(), .deviceModel = testsupport::kDeviceModel});
        engine::InstallSettingsStore(*engine_);
    }

    // Both callers destroy engine_ first, so no live engine has this state reset beneath it.
    static void ResetState() {
        velmora::ResetStorageState();
        velmora::ResetSpineState();
    }

    std::string root() const { return dir_.str(); }
    // Joins by plain concatenation: no separator is put between the root and `relative`.
    std::string At(const std::string& relative) const { return dir_.str() + relative; }

    // Writes `size` bytes at data root + relative, creating folders.
    std::string MakeFile(const std::string& relative, size_t size, char fill = 'x') const {
        const std::string path = At(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << std::string(size, fill);
        return path;
    }

    std::string WriteText(const std::string& relative, const std::string& text) const {
        const std::string path = At(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string Read(const std::string& path) {
        // A file that cannot be opened reads as an empty string, just like an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    testsupport::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace storagetest
