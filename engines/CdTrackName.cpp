/*
 * Recognises, parses and builds audio-CD track names; parsing counts on five characters before the
 * digits and four after them, the layout that building produces.
 */
#include "engines/CdTrackName.h"

#include <string>

#include "platform/win/FileSystem.h"

bool IsCdTrackName(std::string_view FileName) { return MatchesMask(FileName, "*.cda"); }

int CdTrackNumber(std::string_view FileName) {
    std::string name = ExtractFileName(FileName);
    if (name.size() < 10) return 0;
    std::string digits = name.substr(5, name.size() - 9);
    int number = 0;
    for (char c : digits) {
        // Testing the limit before multiplying keeps the number at 1000009 or below, so it cannot
        // overflow.
        if (c < '0' || c > '9' || number > 100000) return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string CdTrackName(std::string_view root, int n) {
    return std::string(root) + (n < 10 ? "Track0" : "Track") + std::to_string(n) + ".cda";
}
