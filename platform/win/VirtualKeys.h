#pragma once
// Windows virtual-key codes and the two keyboard look-ups the programs use, for the US layout.
#include <cstdint>

inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21;
inline constexpr uint32_t VK_NEXT = 0x22;
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_NUMPAD0 = 0x60;

// MapVirtualKey translations.
inline constexpr uint32_t MAPVK_VK_TO_VSC = 0;

// The virtual key in the low byte and the shift state in the high byte (1 Shift) that types the
// character; -1 when no key types it.
int16_t VkKeyScan(char character);

// With MAPVK_VK_TO_VSC the scan code of a virtual key; 0 for a key without one or another mapping.
uint32_t MapVirtualKey(uint32_t code, uint32_t mapType);
