#pragma once
// The fourth stage of a library build job: the path, song and artist lists in ascending order
// ignoring letter case.
#include <functional>
#include <string>
#include <vector>

#include "library/TegAndLib.h"

class TCollator;

// Sorts by the collation; lines equal under it keep the order of their bytes, so the result does
// not depend on the order that came in. beforeLine runs before each line takes its place.
void SortByCollation(std::vector<std::string>& lines, const TCollator& collator,
                     const std::function<void()>& beforeLine = {});

class TQsort : public TTagStage {
public:
    TQsort(CTagAndLib& job, TTagStage* artistStage) : TTagStage(job, artistStage, TTagJobStage::Sort) {}

protected:
    void Work() override { SortLists(); }

private:
    void SortLists();
};
