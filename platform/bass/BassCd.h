#pragma once
// The audio-CD add-on over the CD drives of the drive map. Drive 0 is the last CD letter of
// the map (the drive the player's CD root names), drive 1 the one before it, and so on.
#include "platform/bass/Bass.h"

inline constexpr DWORD BASS_CDID_CDDB = 2;

// Track counted from 0; a stream of 44.1 kHz 16-bit stereo: 176400 bytes a second.
HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags);
// BASS_CDID_CDDB: the CDDB query text "<id> <count> <offsets> <seconds>"; null without a disc.
const char* BASS_CD_GetID(DWORD drive, DWORD id);
// (DWORD)-1 without a disc.
DWORD BASS_CD_GetTracks(DWORD drive);
// In bytes; (DWORD)-1 for no such track.
DWORD BASS_CD_GetTrackLength(DWORD drive, DWORD track);
