#pragma once
// Reads hand-made bytes both ways a reader can be given a file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tags/TagSource.h"
#include "tests/tags/TagFixtures.h"

namespace tagfixtures {

// Reads bytes as a file with ReadFromFile and checks that reading them from a buffer gives the
// same values; answers the result of ReadFromFile.
template <typename Reader>
bool ReadFixture(Reader& reader, std::string_view bytes) {
    const bool fromFile = reader.ReadFromFile(WriteFixtureFile(bytes).string());
    const std::string described = Describe(reader);
    Reader again;
    TTagSource source;
    source.OpenBuffer(bytes);
    EXPECT_EQ(again.ReadFromSource(source), fromFile);
    EXPECT_EQ(Describe(again), described);
    return fromFile;
}

}  // namespace tagfixtures
