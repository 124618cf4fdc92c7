#pragma once
// The panels' and the playlist's exchange sort: passes p = 1..n-1 over j = 1..n-p, rows j and j+1
// exchanged whenever key(j) >= key(j+1), equal keys included. The result is ascending; the order
// it leaves rows of equal keys in is computed here without the quadratic passes.
#include <cstdint>
#include <functional>
#include <vector>

// The order the exchange sort leaves rows 1..n in: element i of the result is the row number
// (1-based) that ends at row i + 1. less(a, b) compares the keys of rows a and b and must be a
// strict weak order.
std::vector<int32_t> ExchangeSortOrder(int32_t n, const std::function<bool(int32_t, int32_t)>& less);

// Where a tracked row ends; -2 and rows outside 1..n stay as they are.
int32_t TrackedAfterSort(const std::vector<int32_t>& order, int32_t tracked);

// Rearranges rows 1..n of a table (row 0 and rows past n untouched) into that order.
template <typename Table>
void ApplySortOrder(Table& rows, const std::vector<int32_t>& order) {
    std::vector<typename Table::value_type> sorted;
    sorted.reserve(order.size());
    for (int32_t from : order) sorted.push_back(std::move(rows[static_cast<size_t>(from)]));
    for (size_t i = 0; i < sorted.size(); ++i) rows[i + 1] = std::move(sorted[i]);
}
