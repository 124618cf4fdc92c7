/*
 * Keeps the single registered link, null at first, without owning it.
 */
#include "windows/ScanLink.h"

namespace {
TScanLink* registeredLink = nullptr;
}

TScanLink* ScanLink() { return registeredLink; }
void SetScanLink(TScanLink* link) { registeredLink = link; }
