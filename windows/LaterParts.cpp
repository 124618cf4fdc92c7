/*
 * Both bodies are empty, so the arguments stay as the caller passed them.
 */
#include "windows/LaterParts.h"

void ShowHintHandler(std::string&, bool&, THintInfo&) {}
void PrepareCdSlot(bool) {}
