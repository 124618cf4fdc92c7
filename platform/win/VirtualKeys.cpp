/*
 * Two table look-ups for a US keyboard: from a character to a virtual key with shift state, and
 * from a virtual key to its scan code. To chain them, a caller passes on just the low byte of the
 * first result, since the shift bit would match no key in the second.
 */
#include "platform/win/VirtualKeys.h"

namespace {

// Set 1 scan codes of the letter keys A..Z and the digit keys 0..9.
constexpr uint8_t kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit, so '0' comes first although its scan code follows that of '9'.
constexpr uint8_t kDigitScanCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
// Numeric keypad 0..9 (NumLock on).
constexpr uint8_t kNumpadScanCodes[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

struct KeyScan {
    uint32_t vk;
    uint8_t scan;
};
constexpr KeyScan kOtherScanCodes[] = {
    {VK_BACK, 0x0E},  {VK_TAB, 0x0F},   {VK_RETURN, 0x1C}, {VK_SHIFT, 0x2A},  {VK_CONTROL, 0x1D},
    {VK_MENU, 0x38},  {VK_ESCAPE, 0x01}, {VK_SPACE, 0x39}, {VK_PRIOR, 0x49},  {VK_NEXT, 0x51},
    {VK_END, 0x4F},   {VK_HOME, 0x47},  {VK_LEFT, 0x4B},   {VK_UP, 0x48},     {VK_RIGHT, 0x4D},
    {VK_DOWN, 0x50},  {VK_INSERT, 0x52}, {VK_DELETE, 0x53},
};

constexpr int16_t kShifted = 0x100;

}  // namespace

int16_t VkKeyScan(char character) {
    const unsigned char c = static_cast<unsigned char>(character);
    // Letter keys carry the upper-case code: 'a' gives 0x41, and 'A' gives 0x141, the same key
    // with Shift.
    if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(c | kShifted);
    if (c >= '0' && c <= '9') return static_cast<int16_t>(c);
    switch (c) {
    case 8: return VK_BACK;
    case 9: return VK_TAB;
    case 13: return VK_RETURN;
    case 27: return VK_ESCAPE;
    case ' ': return VK_SPACE;
    default: return -1;
    }
}

uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) {
    if (mapType != MAPVK_VK_TO_VSC) return 0;
    // For 'C' the index is 2 and the result 0x2E.
    if (code >= 'A' && code <= 'Z') return kLetterScanCodes[code - 'A'];
    if (code >= '0' && code <= '9') return kDigitScanCodes[code - '0'];
    // Keypad keys share scan codes with the navigation keys: keypad 7 and VK_HOME both give 0x47.
    if (code >= VK_NUMPAD0 && code < VK_NUMPAD0 + 10) return kNumpadScanCodes[code - VK_NUMPAD0];
    for (const KeyScan& key : kOtherScanCodes)
        if (key.vk == code) return key.scan;
    return 0;
}
