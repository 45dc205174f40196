#ifndef KVN_ROLL_PACKER_H
#define KVN_ROLL_PACKER_H

// Packing of strip lengths into rolls of one length: long items first, then
// forced placements, then a branch-and-bound search in parallel branches.
#include <cstdint>
#include <vector>

// rolls is replaced by one list per roll, each holding its items' indices in
// increasing order. Every branch searches up to kRollPackNodeBudget nodes;
// the branches' best layouts are compared in branch order (ties to the lower
// branch), and the first-fit-decreasing layout is the answer when the search
// found nothing better, so the result does not depend on the machine, its
// load or the number of threads, and never takes more rolls than
// first-fit-decreasing. The lengths are sorted inside (stable,
// non-increasing). A length or roll length that is not a positive finite
// number gives no layout (rolls empty); no lengths give one empty roll.
void packLengthsIntoRolls(const std::vector<double>& lengths, double rollLength,
  std::vector<std::vector<uint64_t>>& rolls);

// Visited nodes per search branch.
constexpr uint64_t kRollPackNodeBudget = 2000000;

// First-fit-decreasing with the packer's fit slack, for comparison: the
// same output form.
void packLengthsFirstFitDecreasing(const std::vector<double>& lengths, double rollLength,
  std::vector<std::vector<uint64_t>>& rolls);

#endif
