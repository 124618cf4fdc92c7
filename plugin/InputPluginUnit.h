#pragma once
// The host's view of an input plug-in: an object is a pointer to a table of C entries, each taking
// the object first, and the record the plug-in fills with a track's facts. Booleans are 32-bit:
// -1 true, 0 false. Only the layouts matter to the host; the classes add no virtual table.
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kPluginTrue = -1;
inline constexpr int32_t kPluginFalse = 0;

struct TInputFileInfo {
    char Title[256];
    int32_t Size;           // bytes
    int32_t Reserved260;    // always -1
    int32_t Reserved264;    // always 0
    int32_t Length;         // ms
    int32_t BitRate;
    int32_t SampleRate;
    int32_t Channels;
    int32_t BitsPerSample;
    char Format[32];
};

static_assert(offsetof(TInputFileInfo, Size) == 256 && offsetof(TInputFileInfo, Reserved260) == 260);
static_assert(offsetof(TInputFileInfo, Reserved264) == 264 && offsetof(TInputFileInfo, Length) == 268);
static_assert(offsetof(TInputFileInfo, BitRate) == 272 && offsetof(TInputFileInfo, SampleRate) == 276);
static_assert(offsetof(TInputFileInfo, Channels) == 280 && offsetof(TInputFileInfo, BitsPerSample) == 284);
static_assert(offsetof(TInputFileInfo, Format) == 288 && sizeof(TInputFileInfo) == 320);

class TInputPlugin;
class TInputDecoder;

extern "C" {

struct TInputPluginEntries {
    const char* (*GetDescription)(TInputPlugin* self);
    TInputDecoder* (*OpenFile)(TInputPlugin* self, const char* name);
    int32_t (*GetFileInfo)(TInputPlugin* self, const char* name, int32_t unused, TInputFileInfo* info);
    void (*InfoBox)(TInputPlugin* self, const char* name);
    int32_t (*IsOurFile)(TInputPlugin* self, const char* name);
    const char* (*GetFileFilter)(TInputPlugin* self);
    void (*Configure)(TInputPlugin* self);
    void (*About)(TInputPlugin* self);
    void (*Release)(TInputPlugin* self);
};

struct TInputDecoderEntries {
    // Points data at the next bytes and answers their count; 0 at the end, -1 after an error.
    int32_t (*GetData)(TInputDecoder* self, void** data);
    uint32_t (*Seek)(TInputDecoder* self, uint32_t ms);
    void (*Reserved2)(TInputDecoder* self);
    void (*Reserved3)(TInputDecoder* self, void* block64);
    void (*Release)(TInputDecoder* self);
};

}  // extern "C"

static_assert(offsetof(TInputPluginEntries, OpenFile) == 8 && offsetof(TInputPluginEntries, GetFileInfo) == 16);
static_assert(offsetof(TInputPluginEntries, InfoBox) == 24 && offsetof(TInputPluginEntries, IsOurFile) == 32);
static_assert(offsetof(TInputPluginEntries, GetFileFilter) == 40 && offsetof(TInputPluginEntries, Configure) == 48);
static_assert(offsetof(TInputPluginEntries, About) == 56 && offsetof(TInputPluginEntries, Release) == 64);
static_assert(sizeof(TInputPluginEntries) == 9 * sizeof(void*));
static_assert(offsetof(TInputDecoderEntries, Seek) == 8 && offsetof(TInputDecoderEntries, Reserved2) == 16);
static_assert(offsetof(TInputDecoderEntries, Reserved3) == 24 && offsetof(TInputDecoderEntries, Release) == 32);
static_assert(sizeof(TInputDecoderEntries) == 5 * sizeof(void*));

// A plug-in object. Entry 8 is Release<T> of the class that fills the table.
class TInputPlugin {
public:
    const TInputPluginEntries* Entries() const { return entries_; }

    template <typename T>
    static void Release(TInputPlugin* self) {
        delete static_cast<T*>(self);
    }

protected:
    explicit TInputPlugin(const TInputPluginEntries* entries) : entries_(entries) {}
    ~TInputPlugin() = default;

private:
    const TInputPluginEntries* entries_;
};

// A decoder object. Entries 2 and 3 are the ones below; entry 4 is Release<T>.
class TInputDecoder {
public:
    const TInputDecoderEntries* Entries() const { return entries_; }

    static void Reserved2(TInputDecoder* self);
    static void Reserved3(TInputDecoder* self, void* block64);
    template <typename T>
    static void Release(TInputDecoder* self) {
        delete static_cast<T*>(self);
    }

protected:
    explicit TInputDecoder(const TInputDecoderEntries* entries) : entries_(entries) {}
    ~TInputDecoder() = default;

private:
    const TInputDecoderEntries* entries_;
};

// The objects' entry table sits at their very start, where the host looks for it.
static_assert(sizeof(TInputPlugin) == sizeof(void*) && sizeof(TInputDecoder) == sizeof(void*));
