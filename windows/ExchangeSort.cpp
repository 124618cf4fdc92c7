#include "windows/ExchangeSort.h"

#include <algorithm>
#include <deque>
#include <numeric>

// Seen from the rows of one key K, the others are smaller (never passed by a K row and never
// passing one) or larger. Among the rows of key >= K (m of them), every pass moves each K row
// that has a larger row before it one place left, and carries the first K row, when it leads,
// past the K rows right behind it. So the K rows gather at the front in their order, the gathered
// run turning by one row a pass: row k joins once the larger rows before it have all passed it
// (after as many passes as there were). From pass m - q + 1 on, the run of all q rows reaches
// past the shrinking end of the passes, and the last q - 1 passes turn ever shorter fronts of it,
// which reverses it.
namespace {

class TFenwick {
public:
    explicit TFenwick(size_t n) : tree_(n + 1, 0) {}
    void Add(size_t at) {
        for (size_t i = at + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    }
    int32_t CountUpTo(size_t at) const {  // entries at 0..at
        int32_t sum = 0;
        for (size_t i = at + 1; i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }

private:
    std::vector<int32_t> tree_;
};

// The order of the q rows of one key, given when each joins (nondecreasing) and the passes
// before the run reaches the end.
std::vector<int32_t> EqualKeyOrder(const std::vector<int32_t>& rows, const std::vector<int32_t>& joinAfter,
                                   int32_t gatherPasses) {
    std::deque<int32_t> run;
    size_t next = 0;
    int32_t pass = 0;
    while (true) {
        while (next < rows.size() && joinAfter[next] <= pass) run.push_back(rows[next++]);
        int32_t until = next < rows.size() ? joinAfter[next] : gatherPasses;
        if (run.size() >= 2) {
            auto turns = static_cast<size_t>(until - pass) % run.size();
            std::rotate(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(turns), run.end());
        }
        pass = until;
        if (next >= rows.size() && pass >= gatherPasses) break;
    }
    return {run.rbegin(), run.rend()};
}

}  // namespace

std::vector<int32_t> ExchangeSortOrder(int32_t n, const std::function<bool(int32_t, int32_t)>& less) {
    if (n <= 0) return {};
    std::vector<int32_t> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 1);
    std::stable_sort(byKey.begin(), byKey.end(), less);

    // Dense key ranks, and the rows of each rank in their first order.
    std::vector<int32_t> rank(static_cast<size_t>(n) + 1);
    std::vector<std::vector<int32_t>> groups;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i == 0 || less(byKey[i - 1], byKey[i])) groups.emplace_back();
        rank[static_cast<size_t>(byKey[i])] = static_cast<int32_t>(groups.size()) - 1;
    }
    std::vector<int32_t> largerBefore(static_cast<size_t>(n) + 1);
    TFenwick seen(groups.size());
    for (int32_t row = 1; row <= n; ++row) {
        auto r = static_cast<size_t>(rank[static_cast<size_t>(row)]);
        largerBefore[static_cast<size_t>(row)] = (row - 1) - seen.CountUpTo(r);
        seen.Add(r);
        groups[r].push_back(row);
    }

    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(n));
    int32_t notSmaller = n;  // rows whose key is at least the group's
    for (auto& group : groups) {
        auto q = static_cast<int32_t>(group.size());
        if (q == 1) {
            order.push_back(group.front());
        } else {
            std::vector<int32_t> joinAfter;
            joinAfter.reserve(group.size());
            for (int32_t row : group) joinAfter.push_back(largerBefore[static_cast<size_t>(row)]);
            for (int32_t row : EqualKeyOrder(group, joinAfter, notSmaller - q)) order.push_back(row);
        }
        notSmaller -= q;
    }
    return order;
}

int32_t TrackedAfterSort(const std::vector<int32_t>& order, int32_t tracked) {
    if (tracked < 1 || tracked > static_cast<int32_t>(order.size())) return tracked;
    auto at = std::find(order.begin(), order.end(), tracked);
    return static_cast<int32_t>(at - order.begin()) + 1;
}
