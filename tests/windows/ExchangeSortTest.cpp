/*
 * Compares ExchangeSortOrder, TrackedAfterSort and ApplySortOrder with a plain quadratic exchange
 * sort run on a copy of the same rows. Rows count from 1 and element 0 is unused. The rows carry
 * ids because the order of equal keys is part of the result.
 */
#include "windows/ExchangeSort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Row {
    int key;
    int id;
};

// The literal exchange sort, tracking one row as it moves.
void LiteralExchangeSort(std::vector<Row>& rows, int32_t& tracked) {
    const int32_t n = static_cast<int32_t>(rows.size()) - 1;
    for (int32_t p = 1; p <= n - 1; ++p)
        for (int32_t j = 1; j <= n - p; ++j)
            if (rows[j].key >= rows[j + 1].key) {
                // Equal keys are swapped as well, so this sort is not stable and a stable sort
                // would give another result.
                std::swap(rows[j], rows[j + 1]);
                if (tracked == j) tracked = j + 1;
                else if (tracked == j + 1) tracked = j;
            }
}

TEST(ExchangeSort, GivesExactlyTheLiteralSortsResult) {
    std::mt19937 random(20270102);
    for (int round = 0; round < 3000; ++round) {
        const int n = static_cast<int>(random() % 40);
        // One to five different keys for up to 39 rows make ties frequent.
        const int keys = 1 + static_cast<int>(random() % 5);
        std::vector<Row> rows(static_cast<size_t>(n) + 3, Row{-1, -1});
        for (int i = 1; i <= n; ++i) rows[i] = Row{static_cast<int>(random() % keys), i};
        // Runs from -1 to n, so values that name no row are tried too.
        int32_t tracked = n == 0 ? -2 : static_cast<int32_t>(random() % (n + 2)) - 1;

        std::vector<Row> literal(rows.begin(), rows.begin() + n + 1);
        int32_t literalTracked = tracked;
        LiteralExchangeSort(literal, literalTracked);

        auto order = ExchangeSortOrder(n, [&](int32_t a, int32_t b) { return rows[a].key < rows[b].key; });
        int32_t fastTracked = TrackedAfterSort(order, tracked);
        ApplySortOrder(rows, order);

        for (int i = 1; i <= n; ++i) ASSERT_EQ(rows[i].id, literal[i].id) << "round " << round << " row " << i;
        ASSERT_EQ(fastTracked, literalTracked) << "round " << round;
        ASSERT_EQ(rows[n + 1].id, -1);  // rows past n untouched
    }
}

TEST(ExchangeSort, LargestEqualKeysEndReversed) {
    // Rows of the largest key end reversed; how others end depends on what lies between them.
    std::vector<std::string> rows = {"", "b1", "a1", "b2", "b3"};
    // Only the first letter is compared. The passes give a1 b2 b3 b1, then a1 b3 b2 b1.
    auto order = ExchangeSortOrder(4, [&](int32_t a, int32_t b) { return rows[a][0] < rows[b][0]; });
    ApplySortOrder(rows, order);
    EXPECT_EQ(rows, (std::vector<std::string>{"", "a1", "b3", "b2", "b1"}));
}

}  // namespace
