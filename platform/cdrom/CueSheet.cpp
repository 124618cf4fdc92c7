/*
 * Turns the text of a cue sheet into a table of contents and a list of segments that say where
 * each disc frame comes from. ParseCueSheet feeds the lines in order to TCueParser, which checks
 * each command against the files and tracks gathered so far. Nothing is placed on the disc until
 * Finish, because pregaps and postgaps shift all that follows them. Finish then walks files and
 * tracks through TLayoutBuilder, whose running position supplies the track addresses and the
 * lead-out. The first failure ends the parse with a reason and a line number.
 */
#include "platform/cdrom/CueSheet.h"

#include <cctype>

namespace {

// What the MSF form of a TOC can address.
constexpr int64_t kMaxDiscFrames = 255 * kFramesPerMinute;

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which it is
    // undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The words of a line; a word in double quotes may hold blanks.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            word = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
            // A quote that is never closed takes the rest of the line as its word.
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            word = std::string(line.substr(i, end - i));
            i = end;
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Accepts plain digits only, so signs and blanks are refused while leading zeros pass: "01" is 1.
// The nine-digit cap, which counts leading zeros, keeps the sum far from overflow.
std::optional<int64_t> Number(const std::string& text, int64_t limit) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit) return std::nullopt;
    return value;
}

// "mm:ss:ff" as a count of frames.
std::optional<int32_t> Time(const std::string& text) {
    size_t first = text.find(':');
    // A missing first colon is carried on as npos, so one test covers both colons.
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    auto m = Number(text.substr(0, first), 255);
    auto s = Number(text.substr(first + 1, second - first - 1), 59);
    auto f = Number(text.substr(second + 1), 74);
    if (!m || !s || !f) return std::nullopt;
    // "00:02:10" gives 2 x 75 + 10 = 160. The largest accepted time, 255:59:74, is 1151999 and
    // fits in 32 bits.
    return static_cast<int32_t>(*m * kFramesPerMinute + *s * kFramesPerSecond + *f);
}

// What the sheet says about one track, in frames of its file and not yet of the disc. index1 may
// stay empty while lines are read, but Finish refuses a track without it.
struct TSheetTrack {
    int number = 0;
    uint8_t control = 0;
    int file = 0;
    std::optional<int32_t> index0, index1;  // frames within the file
    int32_t pregap = 0, postgap = 0;
};

struct TSheetFile {
    std::string name;
    int64_t frames = 0;
    std::vector<int> tracks;  // indexes into the track list
};

// Appends segments end to end, so they cover the disc without gaps or overlaps as long as it fits.
// lba_ is both the end of the last segment and the start of the next.
class TLayoutBuilder {
public:
    explicit TLayoutBuilder(TCueSheet& sheet) : sheet_(sheet) {}

    void FileData(int file, int64_t from, int64_t to) {
        // An empty range adds no segment, so callers need not test for tracks that start right at
        // the cursor.
        if (to > from) Add(file, from, to - from);
    }
    void Silence(int32_t frames) {
        if (frames > 0) Add(-1, 0, frames);
    }
    int32_t Position() const { return static_cast<int32_t>(lba_); }
    bool Fits() const { return lba_ <= kMaxDiscFrames; }

private:
    void Add(int file, int64_t fileFrame, int64_t frames) {
        if (lba_ + frames > kMaxDiscFrames) {
            // One past the limit marks the overflow for good: any later piece has at least one
            // frame and fails the same test. Positions mean nothing from then on, so Fits must be
            // asked before the result is used.
            lba_ = kMaxDiscFrames + 1;
            return;
        }
        sheet_.segments.push_back({static_cast<int32_t>(lba_), static_cast<int32_t>(frames), file, fileFrame});
        lba_ += frames;
    }
    TCueSheet& sheet_;
    int64_t lba_ = 0;
};

bool Fail(std::string& error, std::string reason, int lineNumber) {
    error = "line " + std::to_string(lineNumber) + ": " + std::move(reason);
    return false;
}

// Collects the sheet line by line; call Line for each line in order, stop at the first false, and
// call Finish once at the end. An INDEX, gap or FLAGS line applies to the latest TRACK, and a
// TRACK to the latest FILE.
class TCueParser {
public:
    TCueParser(const TCueFileSize& fileSize, std::string& error) : fileSize_(fileSize), error_(error) {}

    bool Line(std::string_view line, int number) {
        auto words = Words(line);
        if (words.empty()) return true;
        const std::string command = Upper(words[0]);
        if (command == "FILE") return File(words, number);
        if (command == "TRACK") return Track(words, number);
        if (command == "INDEX") return Index(words, number);
        if (command == "PREGAP" || command == "POSTGAP") return Gap(command, words, number);
        if (command == "FLAGS") return Flags(words, number);
        return true;  // REM, TITLE, PERFORMER, CATALOG, ISRC, ...
    }

    // Lays out the whole disc. With a 1000-frame file, track 1 at frame 0, and track 2 with a
    // 150-frame PREGAP and INDEX 01 at 400, file frames 0 to 399 come first, then silence from LBA
    // 400. Track 2 starts at LBA 550 with file frame 400, and the lead-out is at 1150.
    std::optional<TCueSheet> Finish(int lineCount) {
        auto failed = [&](std::string reason) -> std::optional<TCueSheet> {
            Fail(error_, std::move(reason), lineCount);
            return std::nullopt;
        };
        if (tracks_.empty()) return failed("no tracks");
        for (const auto& track : tracks_)
            if (!track.index1) return failed("track " + std::to_string(track.number) + " has no INDEX 01");
        TCueSheet sheet;
        TLayoutBuilder layout(sheet);
        // A postgap waits here until the rest of its track has been laid out, which is known only
        // at the next track or after the last file.
        int32_t pendingPostgap = 0;
        for (size_t f = 0; f < files_.size(); ++f) {
            sheet.files.push_back(files_[f].name);
            int64_t cursor = 0;
            for (int t : files_[f].tracks) {
                TSheetTrack& track = tracks_[static_cast<size_t>(t)];
                // Frames before this point still belong to the previous track. Without an INDEX 00
                // the track has no gap within the file, and both bounds are INDEX 01.
                const int32_t firstIndex = track.index0.value_or(*track.index1);
                layout.FileData(static_cast<int>(f), cursor, firstIndex);
                layout.Silence(pendingPostgap);
                layout.Silence(track.pregap);
                layout.FileData(static_cast<int>(f), firstIndex, *track.index1);
                cursor = *track.index1;
                // The address is taken after the silence and the INDEX 00 part, since the table of
                // contents lists where INDEX 01 lies.
                sheet.toc.tracks.push_back({static_cast<uint8_t>(track.number), track.control, 1, layout.Position()});
                pendingPostgap = track.postgap;
            }
            // The last track of a file runs to the file's end, as no later index bounds it.
            layout.FileData(static_cast<int>(f), cursor, files_[f].frames);
        }
        layout.Silence(pendingPostgap);
        sheet.toc.leadOutLba = layout.Position();
        if (!layout.Fits()) return failed("longer than a disc can be");
        // Catches what the line checks let through, such as two tracks at the same frame or a last
        // track without any frames.
        if (!IsConsistentToc(sheet.toc)) return failed("the tracks do not make a disc");
        return sheet;
    }

private:
    bool File(const std::vector<std::string>& words, int number) {
        if (words.size() < 3 || Upper(words[2]) != "BINARY") return Fail(error_, "only BINARY files are read", number);
        const int64_t size = fileSize_(words[1]);
        if (size < 0) return Fail(error_, "file not found: " + words[1], number);
        // This limit also bounds every index time, which may not pass the file's end.
        if (size / kRawFrameBytes > kMaxDiscFrames) return Fail(error_, "file larger than a disc: " + words[1], number);
        // A partial frame at the end is dropped: 23620 bytes make 10 frames, with 100 bytes left
        // over.
        files_.push_back({words[1], size / kRawFrameBytes, {}});
        // Index times count from the start of their own file, so the order check begins anew.
        lastIndexInFile_ = 0;
        return true;
    }

    bool Track(const std::vector<std::string>& words, int number) {
        if (files_.empty()) return Fail(error_, "TRACK before FILE", number);
        // The word count is tested here, and a missing number fails below, so words[2] exists when
        // the type is read.
        auto trackNumber = words.size() >= 3 ? Number(words[1], kMaxTracks) : std::nullopt;
        if (!trackNumber || *trackNumber != static_cast<int64_t>(tracks_.size()) + 1)
            return Fail(error_, "tracks must be numbered 1, 2, ...", number);
        const std::string type = Upper(words[2]);
        uint8_t control = 0;
        if (type == "MODE1/2352" || type == "MODE2/2352") control = kControlData;
        else if (type != "AUDIO") return Fail(error_, "unsupported track type " + words[2], number);
        // Must come before the push_back below: the size is then the index the new track will get.
        files_.back().tracks.push_back(static_cast<int>(tracks_.size()));
        tracks_.push_back({static_cast<int>(*trackNumber), control, static_cast<int>(files_.size()) - 1, {}, {}, 0, 0});
        return true;
    }

    bool Index(const std::vector<std::string>& words, int number) {
        if (tracks_.empty()) return Fail(error_, "INDEX before TRACK", number);
        auto index = words.size() >= 3 ? Number(words[1], 99) : std::nullopt;
        auto time = words.size() >= 3 ? Time(words[2]) : std::nullopt;
        if (!index || !time) return Fail(error_, "malformed INDEX", number);
        if (*index > 1) return true;  // sub-indexes do not change the layout
        TSheetTrack& track = tracks_.back();
        // Happens when a FILE line stands between a TRACK and its INDEX 00 or 01; the time would
        // then count in a different file from the one the track was entered under.
        if (track.file != static_cast<int>(files_.size()) - 1)
            return Fail(error_, "a track's first indexes must lie in its own file", number);
        if (*time > files_.back().frames) return Fail(error_, "INDEX past the end of the file", number);
        // Equal times pass, so INDEX 00 and INDEX 01 may coincide. Going back would make Finish
        // lay out file frames out of order.
        if (*time < lastIndexInFile_) return Fail(error_, "indexes must not go back", number);
        if (*index == 0) {
            if (track.index1) return Fail(error_, "INDEX 00 after INDEX 01", number);
            track.index0 = *time;
        } else {
            track.index1 = *time;
        }
        lastIndexInFile_ = *time;
        return true;
    }

    bool Gap(const std::string& command, const std::vector<std::string>& words, int number) {
        if (tracks_.empty()) return Fail(error_, command + " before TRACK", number);
        auto time = words.size() >= 2 ? Time(words[1]) : std::nullopt;
        if (!time) return Fail(error_, "malformed " + command, number);
        (command == "PREGAP" ? tracks_.back().pregap : tracks_.back().postgap) = *time;
        return true;
    }

    bool Flags(const std::vector<std::string>& words, int number) {
        if (tracks_.empty()) return Fail(error_, "FLAGS before TRACK", number);
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string flag = Upper(words[i]);
            // Flags are added to the control bits, so the data bit set by TRACK stays; unknown
            // flags are passed over.
            if (flag == "DCP") tracks_.back().control |= kControlCopyPermitted;
            else if (flag == "PRE") tracks_.back().control |= kControlPreEmphasis;
            else if (flag == "4CH") tracks_.back().control |= kControlFourChannel;
        }
        return true;
    }

    // Held by reference, so the size function and the error string must outlive the parser.
    const TCueFileSize& fileSize_;
    std::string& error_;
    std::vector<TSheetFile> files_;
    std::vector<TSheetTrack> tracks_;
    int32_t lastIndexInFile_ = 0;
};

}  // namespace

std::optional<TCueSheet> ParseCueSheet(std::string_view text, const TCueFileSize& fileSize, std::string& error) {
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first command and make
    // Line ignore it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    TCueParser parser(fileSize, error);
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties the text here and so ends the loop after it is
        // parsed.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!parser.Line(line, ++number)) return std::nullopt;
    }
    // Faults of the sheet as a whole are reported with the number of its last line, or 0 for an
    // empty text.
    return parser.Finish(number);
}
