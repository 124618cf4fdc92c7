/*
 * Serves a cue sheet and the files it names as a CD drive. Current checks the sheet on disk, loads
 * it again when its size or modification time differs, and returns a shared snapshot of the parsed
 * sheet and its open files. Reads work on that snapshot after the lock is released, so a reload on
 * another thread cannot close the files beneath them.
 */
#include "platform/cdrom/ImageDrive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr off_t kMaxSheetBytes = 1 << 20;

// Open .bin files, closed with the disc.
struct TBinFiles {
    std::vector<int> descriptors;
    ~TBinFiles() {
        // A failed open is stored as -1 before the load gives up, hence the test.
        for (int fd : descriptors)
            if (fd >= 0) ::close(fd);
    }
};

// A file the sheet names: beside the sheet, also when a Windows path is written.
fs::path FileBeside(const fs::path& sheet, const std::string& name) {
    fs::path direct = fs::path(name).is_absolute() ? fs::path(name) : sheet.parent_path() / name;
    if (fs::exists(direct)) return direct;
    // With "C:\rips\disc.bin" this looks for "disc.bin" in the sheet's folder. The result may not
    // exist either; the caller's stat finds that out.
    size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? direct : sheet.parent_path() / name.substr(slash + 1);
}

bool ReadWhole(const fs::path& file, std::string& text) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= static_cast<size_t>(kMaxSheetBytes))
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // Only the end of the file leaves n at 0: a read error leaves it negative, and a text past the
    // size limit stops the loop with n still positive.
    return n == 0;
}

}  // namespace

struct ImageDrive::TLoaded {
    TCueSheet sheet;
    TBinFiles files;
};

ImageDrive::ImageDrive(fs::path cueSheet) : cueSheet_(std::move(cueSheet)) {}

ImageDrive::~ImageDrive() = default;

std::shared_ptr<const ImageDrive::TLoaded> ImageDrive::Current() {
    std::lock_guard lock(mutex_);
    struct stat st {};
    if (::stat(cueSheet_.c_str(), &st) != 0) {
        loaded_.reset();
        // No file has size -1, so the comparison below cannot match and the next sheet found is
        // loaded.
        loadedSize_ = -1;
        loadError_ = "no such file: " + cueSheet_.string();
        return nullptr;
    }
    // Nanoseconds tell apart two writes of equal size within one second. Only the sheet is
    // compared, not the files it names.
    if (st.st_size == loadedSize_ && st.st_mtim.tv_sec == loadedTime_.tv_sec && st.st_mtim.tv_nsec == loadedTime_.tv_nsec)
        return loaded_;
    // A sheet that cannot be read now is tried again at the next use.
    loaded_.reset();
    loadedSize_ = -1;
    std::string text;
    if (st.st_size > kMaxSheetBytes || !ReadWhole(cueSheet_, text)) {
        loadError_ = "cannot read " + cueSheet_.string();
        return nullptr;
    }
    auto loaded = std::make_shared<TLoaded>();
    std::vector<fs::path> paths;
    // Besides answering the size, this collects the paths in the order the parser asks for them. A
    // directory counts as not found.
    auto fileSize = [&](const std::string& name) -> int64_t {
        paths.push_back(FileBeside(cueSheet_, name));
        struct stat file {};
        return ::stat(paths.back().c_str(), &file) == 0 && S_ISREG(file.st_mode) ? file.st_size : -1;
    };
    auto sheet = ParseCueSheet(text, fileSize, loadError_);
    if (!sheet) {
        loadError_ = cueSheet_.string() + ": " + loadError_;
        return nullptr;
    }
    // A segment's file number indexes descriptors, so this order must match the sheet's files: the
    // parser has to ask for each size once, in that order.
    for (const auto& path : paths) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Stored before the check, so that loaded owns every descriptor and an early return closes
        // those already open.
        loaded->files.descriptors.push_back(fd);
        if (fd < 0) {
            loadError_ = "cannot open " + path.string() + ": " + std::strerror(errno);
            return nullptr;
        }
    }
    loaded->sheet = std::move(*sheet);
    loadError_.clear();
    loaded_ = loaded;
    // These come from the stat made before reading, so a sheet rewritten during the load differs
    // from them and is loaded again next time.
    loadedSize_ = st.st_size;
    loadedTime_ = st.st_mtim;
    return loaded_;
}

std::string ImageDrive::LoadError() {
    // Current takes mutex_ itself, so it has to run before the lock below.
    Current();
    std::lock_guard lock(mutex_);
    return loadError_;
}

bool ImageDrive::MediaPresent() { return Current() != nullptr; }

TCdStatus ImageDrive::ReadToc(TCdToc& toc) {
    auto disc = Current();
    if (!disc) return TCdStatus::NoMedium;
    toc = disc->sheet.toc;
    return TCdStatus::Ok;
}

TCdStatus ImageDrive::ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) {
    auto disc = Current();
    if (!disc) return TCdStatus::NoMedium;
    if (TCdStatus range = CheckFrameRange(disc->sheet.toc, lba, count, audioOnly); range != TCdStatus::Ok) return range;
    const auto& segments = disc->sheet.segments;
    // With segments starting at 0, 150 and 1000, lba 200 finds the one at 1000, and the step back
    // gives the one at 150.
    auto segment = std::upper_bound(segments.begin(), segments.end(), lba,
                                    [](int32_t value, const TDiscSegment& s) { return value < s.lba; });
    --segment;  // the one holding lba: segments start at 0 and cover the disc
    while (count > 0) {
        const int32_t offset = lba - segment->lba;
        // A read may cross segments: 20 frames from lba 990, in a segment of 850 frames from 150,
        // take 10 here and 10 from the next. The range check above keeps the walk from passing the
        // last segment.
        const uint32_t frames = std::min<uint32_t>(count, static_cast<uint32_t>(segment->frames - offset));
        const size_t bytes = static_cast<size_t>(frames) * kRawFrameBytes;
        if (segment->file < 0) {
            std::memset(out, 0, bytes);
        } else {
            const int fd = disc->files.descriptors[static_cast<size_t>(segment->file)];
            const off_t at = static_cast<off_t>((segment->fileFrame + offset) * kRawFrameBytes);
            size_t done = 0;
            while (done < bytes) {
                // pread leaves the descriptor's position alone, so threads sharing the snapshot do
                // not disturb each other; a short read goes on from done.
                ssize_t n = ::pread(fd, out + done, bytes - done, at + static_cast<off_t>(done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return TCdStatus::IoError;  // the file shrank under us
                done += static_cast<size_t>(n);
            }
        }
        out += bytes;
        lba += static_cast<int32_t>(frames);
        count -= frames;
        ++segment;
    }
    return TCdStatus::Ok;
}

TCdInquiry ImageDrive::Inquiry() { return {"SORVEK", "CD IMAGE", "1.0"}; }
