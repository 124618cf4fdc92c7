/*
 * Tells a tracker module's type by fixed tags at fixed offsets: ModuleFileType reads just enough
 * bytes for the farthest tag and hands them to ModuleTypeBySignature, which tests them in turn and
 * answers nullopt when none matches.
 */
#include "platform/fmod/ModuleSignature.h"

#include <array>
#include <cctype>
#include <fstream>

#include "platform/win/FileSystem.h"

namespace {

constexpr size_t kModTagAt = 1080;
constexpr size_t kS3mTagAt = 44;

bool HasAt(std::string_view head, size_t at, std::string_view tag) {
    return head.size() >= at + tag.size() && head.substr(at, tag.size()) == tag;
}

bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Needs a tag of exactly four characters, which the size test in ModuleTypeBySignature ensures.
// "6CHN" and "12CH" pass, "0CHN" does not.
bool IsModTag(std::string_view tag) {
    static constexpr std::array<std::string_view, 8> kTags = {"M.K.", "M!K!", "M&K!", "FLT4",
                                                              "FLT8", "CD81", "OKTA", "OCTA"};
    for (std::string_view known : kTags)
        if (tag == known) return true;
    if (Digit(tag[0]) && tag[0] != '0' && tag.substr(1) == "CHN") return true;
    return Digit(tag[0]) && Digit(tag[1]) && (tag.substr(2) == "CH" || tag.substr(2) == "CN");
}

}  // namespace

std::optional<audio::ModuleType> ModuleTypeBySignature(std::string_view head) {
    if (HasAt(head, 0, "Extended Module: ")) return audio::ModuleType::Xm;
    if (HasAt(head, 0, "IMPM")) return audio::ModuleType::It;
    if (HasAt(head, kS3mTagAt, "SCRM")) return audio::ModuleType::S3m;
    if (head.size() >= kModTagAt + 4 && IsModTag(head.substr(kModTagAt, 4))) return audio::ModuleType::Mod;
    return std::nullopt;
}

std::optional<audio::ModuleType> ModuleFileType(const std::filesystem::path& file) {
    std::ifstream in(ResolvePath(file), std::ios::binary);
    std::string head(kModTagAt + 4, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A file shorter than 1084 bytes is cut to what was read, so the tags near the start can still
    // match. One that cannot be opened gives an empty head and so nullopt.
    head.resize(size_t(in.gcount()));
    return ModuleTypeBySignature(head);
}
