#include <gtest/gtest.h>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/Atoms.h"
#include "platform/win/VirtualKeys.h"

namespace {

TEST(VirtualKeysTest, TheKeysTheProgramsPress) {
    EXPECT_EQ(VkKeyScan(kApolloOpenEqualizerKey), 0x45);  // E, no shift
    EXPECT_EQ(VkKeyScan(kApolloCloseEqualizerKey), static_cast<int16_t>(VK_ESCAPE));
    // The low byte is the key and 0x100 means shift, so a capital E is 0x145; -1 stands for no
    // key.
    EXPECT_EQ(VkKeyScan('E'), 0x145);
    EXPECT_EQ(VkKeyScan('7'), 0x37);
    EXPECT_EQ(VkKeyScan('\x01'), -1);
    EXPECT_EQ(MapVirtualKey(27, MAPVK_VK_TO_VSC), 0x01u);
    EXPECT_EQ(MapVirtualKey(101, MAPVK_VK_TO_VSC), 0x4Cu);  // 101 read as a key is numeric-pad 5
    EXPECT_EQ(MapVirtualKey('E', MAPVK_VK_TO_VSC), 0x12u);
    EXPECT_EQ(MapVirtualKey(VK_UP, MAPVK_VK_TO_VSC), 0x48u);
    EXPECT_EQ(MapVirtualKey(VK_HOME, 1), 0u);
}

TEST(AtomsTest, CountedAndCaseBlind) {
    const ATOM one = GlobalAddAtom("Hotkey1");
    EXPECT_GE(one, 0xC000);
    EXPECT_EQ(GlobalAddAtom("HOTKEY1"), one);
    const ATOM two = GlobalAddAtom("Hotkey2");
    EXPECT_NE(two, one);
    EXPECT_EQ(GlobalAddAtom(""), 0);

    EXPECT_EQ(GlobalDeleteAtom(one), 0);
    EXPECT_EQ(GlobalAddAtom("hotkey1"), one);  // still counted once
    EXPECT_EQ(GlobalDeleteAtom(one), 0);
    EXPECT_EQ(GlobalDeleteAtom(one), 0);
    EXPECT_EQ(GlobalDeleteAtom(one), one);  // gone
    EXPECT_EQ(GlobalDeleteAtom(two), 0);
    EXPECT_EQ(GlobalDeleteAtom(0x1234), 0x1234);
    EXPECT_EQ(GlobalDeleteAtom(0xFFFF), 0xFFFF);  // never handed out
    EXPECT_EQ(GlobalAddAtom("Other"), one);       // the lowest free number again
    EXPECT_EQ(GlobalDeleteAtom(one), 0);
}

}  // namespace
