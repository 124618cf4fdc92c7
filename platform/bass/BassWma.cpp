/*
 * Opens a whole WMA file on disk as a channel; refused arguments and a null decoder both give
 * handle 0.
 */
#include "platform/bass/BassWma.h"

#include "platform/audio/FileDecoder.h"
#include "platform/bass/BassStreams.h"

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
    if (!BassFileArguments(mem, file, offset, length)) return 0;
    return BassAddChannel(audio::OpenFileDecoder(static_cast<const char*>(file), audio::kWindowsMediaFile), flags);
}
