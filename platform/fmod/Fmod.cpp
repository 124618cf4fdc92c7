// Set-up, channels and streams.
#include "platform/fmod/Fmod.h"

#include "platform/audio/FileDecoder.h"
#include "platform/audio/Output.h"
#include "platform/fmod/FmodCalls.h"
#include "platform/fmod/FmodSound.h"

#include <algorithm>
#include <vector>

using fsound::NoteCall;

// The stream owns its sound. channel holds the number FSOUND_Stream_Play last gave, or -1. It may
// outlive the playing, so it has to go through SlotOf before it is taken as live.
struct FSOUND_STREAM {
    std::unique_ptr<fsound::Sound> sound;
    int channel = -1;
};

namespace {

constexpr float kVersion = 3.75f;
// With at most 4095 slots the highest index is 4094, which fits the 12 slot bits.
constexpr int kMostChannels = 4095;
// A channel number is the slot in its low 12 bits and the slot's generation above them, so the
// number of a stream that has gone never reaches the stream that takes its slot.
constexpr int kSlotBits = 12;
constexpr int kFullVolume = 255;
constexpr int kMiddlePan = 128;

int outputType = FSOUND_OUTPUT_WINMM;

// The stream is borrowed, not owned, and may stay here after its sound has ended; InUse tells the
// two cases apart. Generation 0 marks a slot that has not been played on yet.
struct Slot {
    FSOUND_STREAM* stream = nullptr;
    int generation = 0;
    int volume = kFullVolume;
    int pan = kMiddlePan;
};

std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}

bool InUse(const Slot& slot) { return slot.stream && slot.stream->sound->Active(); }

// Slot 2 in generation 3 gives 3 << 12 | 2 = 12290.
int ChannelNumber(size_t index) { return Slots()[index].generation << kSlotBits | int(index); }

// The shift binds tighter than the comparison, so the limit is 1 << 19 = 524288. Generation 524287
// is followed by 1: a larger one would push the channel number past the positive int range, and 0
// is left to unused slots.
int NextGeneration(int generation) { return generation + 1 < 1 << (31 - kSlotBits) ? generation + 1 : 1; }

// The slot a channel number was given for, in use or not.
Slot* SlotAt(int channel) {
    if (channel < 0) return nullptr;
    size_t index = size_t(channel & ((1 << kSlotBits) - 1));
    if (index >= Slots().size()) return nullptr;
    Slot& slot = Slots()[index];
    // For 12290 the mask finds slot 2 and the shift generation 3; once the slot has been played on
    // again its generation is 4 and the old number finds nothing.
    return slot.generation == channel >> kSlotBits ? &slot : nullptr;
}

Slot* SlotOf(int channel) {
    Slot* slot = SlotAt(channel);
    return slot && InUse(*slot) ? slot : nullptr;
}

// The slots a channel argument reaches: one, or every one in use for FSOUND_ALL.
std::vector<Slot*> SlotsOf(int channel) {
    // The pointers lead into the slot vector, so they hold only until FSOUND_Init resizes it; use
    // them within the call.
    std::vector<Slot*> reached;
    if (channel == FSOUND_ALL) {
        for (Slot& slot : Slots())
            if (InUse(slot)) reached.push_back(&slot);
    } else if (Slot* slot = SlotOf(channel)) {
        reached.push_back(slot);
    }
    return reached;
}

// Needs a slot with a stream. Volume scales both sides and pan shares the level out: pan 128 at
// volume 255 gives about 0.498 left and 0.502 right, pan 0 gives 1 and 0.
void ApplyGains(const Slot& slot) {
    const float level = float(slot.volume) / kFullVolume;
    const float right = slot.pan == FSOUND_STEREOPAN ? 1.0f : float(slot.pan) / 255.0f;
    const float left = slot.pan == FSOUND_STEREOPAN ? 1.0f : 1.0f - right;
    slot.stream->sound->SetGains(left * level, right * level);
}

template <typename Change>
signed char ChangeSlots(int channel, Change change) {
    std::vector<Slot*> reached = SlotsOf(channel);
    for (Slot* slot : reached) change(*slot);
    // A single channel has to be in use for success, while FSOUND_ALL succeeds even when nothing
    // plays.
    return !reached.empty() || channel == FSOUND_ALL;
}

// Clears the slot only if it still belongs to this stream. A stream without a channel passes
// through unharmed, since SlotAt answers null for -1.
void GiveUpChannel(FSOUND_STREAM* stream) {
    Slot* slot = SlotAt(stream->channel);
    if (slot && slot->stream == stream) slot->stream = nullptr;
    stream->channel = -1;
}

// Searches from index 0, so the lowest slot wins; one whose stream has ended counts as free.
std::vector<Slot>::iterator FreeSlot() {
    auto& slots = Slots();
    return std::find_if(slots.begin(), slots.end(), [](const Slot& slot) { return !InUse(slot); });
}

}  // namespace

float FSOUND_GetVersion() {
    NoteCall(__func__);
    return kVersion;
}

signed char FSOUND_SetOutput(int type) {
    NoteCall(__func__, type);
    if (type != FSOUND_OUTPUT_NOSOUND && type != FSOUND_OUTPUT_WINMM) return 0;
    outputType = type;
    return 1;
}

signed char FSOUND_SetDriver(int driver) {
    NoteCall(__func__, driver);
    return driver == 0;
}

signed char FSOUND_SetMixer(int mixer) {
    NoteCall(__func__, mixer);
    return mixer >= 0 && mixer <= FSOUND_MIXER_QUALITY_MMXP6;
}

// No window is needed to reach the device.
signed char FSOUND_SetHWND(HWND window) {
    NoteCall(__func__, window);
    return 1;
}

signed char FSOUND_Init(int mixRate, int maxChannels, unsigned flags) {
    NoteCall(__func__, mixRate, maxChannels, flags);
    if (mixRate <= 0 || maxChannels <= 0 || maxChannels > kMostChannels) return 0;
    // The silent device has to be opened before EnsureOutput, and an output that already runs is
    // kept whatever type was set. The mix rate is only checked, not passed on.
    if (outputType == FSOUND_OUTPUT_NOSOUND && !audio::OutputIsOpen())
        audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""});
    audio::EnsureOutput();
    // Shrinking would destroy slots that playing streams still hold.
    if (Slots().size() < size_t(maxChannels)) Slots().resize(size_t(maxChannels));
    return 1;
}

signed char FSOUND_SetVolume(int channel, int volume) {
    NoteCall(__func__, channel, volume);
    if (volume < 0 || volume > kFullVolume) return 0;
    return ChangeSlots(channel, [&](Slot& slot) {
        // Kept in the slot because ApplyGains works from volume and pan together: a later pan
        // change must not lose the volume.
        slot.volume = volume;
        ApplyGains(slot);
    });
}

signed char FSOUND_SetPan(int channel, int pan) {
    NoteCall(__func__, channel, pan);
    if (pan != FSOUND_STEREOPAN && (pan < 0 || pan > 255)) return 0;
    return ChangeSlots(channel, [&](Slot& slot) {
        slot.pan = pan;
        ApplyGains(slot);
    });
}

signed char FSOUND_SetPaused(int channel, signed char paused) {
    NoteCall(__func__, channel, paused);
    return ChangeSlots(channel, [&](Slot& slot) { slot.stream->sound->Pause(paused != 0); });
}

signed char FSOUND_GetPaused(int channel) {
    NoteCall(__func__, channel);
    Slot* slot = SlotOf(channel);
    return slot && slot->stream->sound->Paused();
}

signed char FSOUND_IsPlaying(int channel) {
    NoteCall(__func__, channel);
    return SlotOf(channel) != nullptr;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length) {
    NoteCall(__func__, name, mode, offset, length);
    if (!name || offset != 0 || length != 0) return nullptr;
    constexpr unsigned formats =
        audio::kMpegAudioFile | audio::kOggVorbisFile | audio::kWaveFile | audio::kWindowsMediaFile;
    // Make answers null both for a null decoder and while no output is open, so one check covers a
    // file that can't be decoded and a call made before FSOUND_Init.
    auto sound = fsound::Sound::Make(audio::OpenFileDecoder(name, formats));
    if (!sound) return nullptr;
    return new FSOUND_STREAM{std::move(sound)};
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
    NoteCall(__func__, channel, stream);
    if (!stream || channel != FSOUND_FREE) return -1;
    // A stream still on a live channel, playing or paused, keeps its number and is left as it is.
    if (SlotOf(stream->channel)) return stream->channel;
    auto slot = FreeSlot();
    // The slot is tested first, so a stream that finds no free slot is not started.
    if (slot == Slots().end() || !stream->sound->Start(false)) return -1;
    if (slot->stream) slot->stream->channel = -1;  // a stream that ended there
    *slot = Slot{stream, NextGeneration(slot->generation)};
    // The new Slot is back at full volume and middle pan, but the sound still carries the gains of
    // its last play until they are set here. A first play in slot 0 then answers 1 << 12 = 4096.
    ApplyGains(*slot);
    stream->channel = ChannelNumber(size_t(slot - Slots().begin()));
    return stream->channel;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    NoteCall(__func__, stream);
    if (!stream) return 0;
    GiveUpChannel(stream);
    return stream->sound->Stop();
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    NoteCall(__func__, stream);
    if (!stream) return 0;
    // Comes before the delete, as it reads and writes the stream.
    GiveUpChannel(stream);
    delete stream;
    return 1;
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream) {
    NoteCall(__func__, stream);
    // The unsigned time is capped at INT32_MAX so that the cast can't turn it negative.
    return stream ? int(std::min<uint32_t>(stream->sound->Milliseconds(), INT32_MAX)) : 0;
}

signed char FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
    NoteCall(__func__, stream, ms);
    // The sign is checked before the cast, which would make 4294967295 ms of -1.
    return stream && ms >= 0 && stream->sound->Seek(uint32_t(ms));
}
