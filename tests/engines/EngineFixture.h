#pragma once
// What the engine tests share: the output on a manual clock (silent, or a WAV file to measure),
// a disc in drive D:, and copies of the sound fixtures under the names a test needs.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/Output.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The output becomes a WAV file (for the rest of the test).
    std::filesystem::path RecordToWav();
    // Drive D: becomes a disc image of ten tracks, 20 s and then nine of 1 s.
    void InsertDisc();
    // A copy of a fixture under another name in the test's folder.
    std::string CopyAs(const std::string& fixture, const std::string& name);
    void Advance(std::chrono::milliseconds step) { clock->Advance(step); }

    testsupport::TempDir dir;
    std::shared_ptr<audio::ManualClock> clock = std::make_shared<audio::ManualClock>();
};
