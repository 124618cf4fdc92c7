#include "platform/win/Atoms.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// String atoms take the numbers from 0xC000 up, as on Windows.
constexpr uint32_t kFirstAtom = 0xC000;
// 0xC000 + 0x4000 - 1 = 0xFFFF, the largest ATOM, so an atom from kFirstAtom up cannot index past
// entries.
constexpr uint32_t kAtomCount = 0x4000;

struct AtomEntry {
    std::string name;
    int references = 0;
};

struct AtomTable {
    std::mutex mutex;
    std::map<std::string, ATOM> byKey;  // key: the name in ASCII lower case
    std::vector<AtomEntry> entries;     // grows with the atoms in use, up to kAtomCount
};

AtomTable& Table() {
    static AtomTable* table = new AtomTable;  // used until the process ends
    return *table;
}

std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

ATOM GlobalAddAtom(std::string_view name) {
    if (name.empty()) return 0;
    AtomTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::string key = Key(name);
    if (auto found = table.byKey.find(key); found != table.byKey.end()) {
        ++table.entries[found->second - kFirstAtom].references;
        return found->second;
    }
    for (uint32_t i = 0; i < kAtomCount; ++i) {
        if (i == table.entries.size()) table.entries.emplace_back();
        AtomEntry& entry = table.entries[i];
        if (entry.references != 0) continue;
        entry.name = std::move(key);
        entry.references = 1;
        const ATOM atom = static_cast<ATOM>(kFirstAtom + i);
        table.byKey.emplace(entry.name, atom);
        return atom;
    }
    return 0;
}

ATOM GlobalDeleteAtom(ATOM atom) {
    if (atom < kFirstAtom) return atom;
    AtomTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (atom - kFirstAtom >= table.entries.size()) return atom;
    AtomEntry& entry = table.entries[atom - kFirstAtom];
    if (entry.references == 0) return atom;
    if (--entry.references == 0) {
        table.byKey.erase(entry.name);
        entry.name.clear();
    }
    return 0;
}
