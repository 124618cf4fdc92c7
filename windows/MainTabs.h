#pragma once
// The CD slot prepared while its tab is shown: the CD plug-in installed into the external player
// when that engine is selected, and with build the slot rebuilt from the disc. Answers whether
// the slot was rebuilt.
bool PrepareCdSlot(bool Build);
