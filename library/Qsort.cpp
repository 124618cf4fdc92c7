#include "library/Qsort.h"

#include <algorithm>
#include <numeric>

#include "library/TagWriter.h"
#include "platform/win/Collation.h"

void SortByCollation(std::vector<std::string>& lines, const TCollator& collator,
                     const std::function<void()>& beforeLine) {
    // Compared directly rather than by sort keys: a comparison stops at the first difference
    // past the common start, and no key is held for every line.
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return collator.Less(lines[a], lines[b]); });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (size_t i : order) {
        if (beforeLine) beforeLine();
        sorted.push_back(std::move(lines[i]));
    }
    lines = std::move(sorted);
}

void TQsort::SortLists() {
    CTagAndLib& job = Job();
    EnableBox(job.GetSortingTagsBox());
    ShowText(job.GetInfoField(), "");
    SetProgress(0);
    SetProgressMaximum(3);
    int64_t sorted = 0;
    for (auto* list : {&JobFiles(), &JobSongs(), &JobArtists()}) {
        SortByCollation(*list, Collator(), [this] { Look(); });
        SetProgress(++sorted);
    }
    TickBox(job.GetSortingTagsBox());
    StartNext<TTagWriter>(job.RunTagWriter, job.GetWritePriority());
}
