#pragma once
// The Windows Media Audio add-on: WMA files as streams of the BASS calls.
#include "platform/bass/Bass.h"

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
