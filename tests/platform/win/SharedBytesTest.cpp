#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/SharedBytes.h"

namespace {

TSharedBytes BytesOf(std::string_view text) {
    return TSharedBytes::Make(text.size(), [&](char* data) { std::memcpy(data, text.data(), text.size()); });
}

}  // namespace

TEST(SharedBytes, CopiesShareOneWrite) {
    const TSharedBytes empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_TRUE(TSharedBytes::Make(0, [](char*) { FAIL() << "nothing to write"; }).empty());

    TSharedBytes bytes = BytesOf("shared");
    TSharedBytes copy = bytes;
    EXPECT_EQ(copy.View(), "shared");
    EXPECT_EQ(copy.data(), bytes.data());
    EXPECT_TRUE(copy.SameAs(bytes));
    EXPECT_FALSE(BytesOf("shared").SameAs(bytes));  // equal bytes of another write

    TSharedBytes moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    bytes = TSharedBytes();
    EXPECT_EQ(moved.View(), "shared");  // the last copy keeps them
    TSharedBytes& same = moved;
    moved = same;
    EXPECT_EQ(moved.View(), "shared");
}
