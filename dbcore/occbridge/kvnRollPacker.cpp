/*
 * Sorts the lengths longest first, places the items that leave no real choice, and searches the
 * rest depth-first for a layout with fewer rolls. The long items and forced placements fill one
 * Packer, which the parallel branches then only read; each Branch backtracks on its own copy of
 * the assignment. The best branch layout is weighed against first-fit-decreasing, and emit turns
 * sorted positions back into the caller's indices. The sort must come first, because the search
 * takes the last unassigned item for the shortest.
 */
#include "kvnRollPacker.h"
#include "OdParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace
{
  // Slack of the fit tests in candidate and firstFitDecreasing. The long-item and forced-placement
  // steps compare without it.
  const double kFitTolerance = 1e-4;
  // Larger than a real roll index, so nothing is pruned until a complete layout has been recorded.
  const uint64_t kNone = ~uint64_t(0);

  struct Best
  {
    uint64_t lastRoll = kNone;
    uint64_t fillRoll = kNone;
    double remainder = 1e6;
    std::vector<int64_t> assignment;

    // Fewer rolls win, then the lower roll that took the final item, then the smaller rest in that
    // roll. An equal layout is no improvement, so the first one found stays.
    bool improvedBy(uint64_t last, uint64_t roll, double rest) const
    {
      return last < lastRoll || (last == lastRoll && (roll < fillRoll || (roll == fillRoll && rest < remainder)));
    }
  };

  struct Packer
  {
    double rollLength = 25.0;
    std::vector<double> lengths;
    std::vector<int64_t> assignment;
    std::vector<double> freeLength;
    size_t startItem = 0;
  };

  struct Branch
  {
    const Packer* packer = nullptr;
    uint64_t roll = 0;
    std::vector<int64_t> assignment;
    size_t placed = 0;
    uint64_t nodes = 0;
    bool stopped = false;
    Best best;

    size_t n() const { return packer->lengths.size(); }

    void record(double remainder)
    {
      // Rolls opened by long items count even if the search did not reach them: with three of them
      // and the final item in roll 1, the last roll is 2.
      const uint64_t opened = packer->freeLength.empty() ? 0 : packer->freeLength.size() - 1;
      const uint64_t last = std::max(roll, opened);
      if (best.improvedBy(last, roll, remainder))
      {
        best.lastRoll = last;
        best.fillRoll = roll;
        best.remainder = remainder;
        best.assignment = assignment;
      }
    }

    // The last unassigned item, or n() when none.
    size_t lastUnassigned() const
    {
      for (size_t k = n(); k-- > 0;)
        if (assignment[k] < 0)
          return k;
      return n();
    }

    // Thanks to the sort this is the longest fitting item from that position on. anyItem skips the
    // length test, for a roll just opened.
    size_t candidate(size_t from, double free, bool anyItem) const
    {
      for (size_t t = from; t < n(); ++t)
        if (assignment[t] < 0 && (anyItem || packer->lengths[t] <= kFitTolerance + free))
          return t;
      return n();
    }

    // Tries the fitting items in the current roll and recurses with what is left. Going on only
    // past the item just placed avoids trying the same set in another order. roll, placed and
    // assignment are restored before returning, so the caller can try its next item.
    void fill(size_t from, double free, bool anyItem, bool onlyFirst)
    {
      // A spent budget unwinds the whole recursion; the best layout recorded so far is kept.
      if (stopped || ++nodes > kRollPackNodeBudget)
      {
        stopped = true;
        return;
      }
      size_t item = candidate(from, free, anyItem);
      if (item == n())
      {
        ++roll;
        if (roll < best.lastRoll)
        {
          // If the shortest leftover would still fit with room to spare, it was passed over
          // earlier. Adding it here would cost no roll, so this path is dropped.
          const size_t shortest = lastUnassigned();
          const bool roomLeft = shortest < n() && free > packer->lengths[shortest];
          if (!roomLeft)
          {
            // Past the rolls of the long items, a fresh roll takes the longest unassigned item and
            // tries no other opener: fresh rolls are alike, and that item must go into one of
            // them.
            if (roll < packer->freeLength.size())
              fill(packer->startItem, packer->freeLength[roll], false, false);
            else
              fill(packer->startItem, packer->rollLength, true, true);
          }
        }
        --roll;
        return;
      }
      for (;;)
      {
        assignment[item] = int64_t(roll);
        ++placed;
        if (placed == n())
          record(free - packer->lengths[item]);
        else
          fill(item + 1, free - packer->lengths[item], false, false);
        --placed;
        assignment[item] = -1;
        // Once a complete layout ends at or before this roll, other choices here cannot save a
        // roll.
        if (stopped || roll >= best.lastRoll || onlyFirst)
          break;
        item = candidate(item + 1, free, false);
        if (item == n())
          break;
      }
    }
  };

  void emit(const std::vector<int64_t>& assignment, uint64_t lastRoll, const std::vector<size_t>& original,
    std::vector<std::vector<uint64_t>>& rolls)
  {
    rolls.assign(size_t(lastRoll + 1), std::vector<uint64_t>());
    for (size_t t = 0; t < assignment.size(); ++t)
      if (assignment[t] >= 0 && uint64_t(assignment[t]) <= lastRoll)
        rolls[size_t(assignment[t])].push_back(uint64_t(original[t]));
    for (auto& roll : rolls)
      std::sort(roll.begin(), roll.end());
  }

  // Sorted lengths, non-increasing, and their input indices; false for bad input.
  bool sorted(const std::vector<double>& lengths, double rollLength, std::vector<double>& values,
    std::vector<size_t>& original)
  {
    if (!std::isfinite(rollLength) || !(rollLength > 0.0))
      return false;
    for (double l : lengths)
      if (!std::isfinite(l) || !(l > 0.0))
        return false;
    original.resize(lengths.size());
    std::iota(original.begin(), original.end(), size_t(0));
    std::stable_sort(original.begin(), original.end(), [&](size_t a, size_t b) { return lengths[a] > lengths[b]; });
    values.resize(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i)
      values[i] = lengths[original[i]];
    return true;
  }

  // Returns the last roll's index. Roll length 10 with 6, 5, 4, 3: 6 opens roll 0, 5 opens roll 1,
  // 4 fills roll 0, 3 joins roll 1, and the result is 1. An item too long for a roll still opens
  // one.
  uint64_t firstFitDecreasing(const std::vector<double>& values, double rollLength, std::vector<int64_t>& assignment)
  {
    std::vector<double> free;
    assignment.assign(values.size(), -1);
    for (size_t t = 0; t < values.size(); ++t)
    {
      size_t r = 0;
      while (r < free.size() && !(values[t] <= kFitTolerance + free[r]))
        ++r;
      if (r == free.size())
        free.push_back(rollLength);
      free[r] -= values[t];
      assignment[t] = int64_t(r);
    }
    return free.empty() ? 0 : free.size() - 1;
  }
}

void packLengthsFirstFitDecreasing(const std::vector<double>& lengths, double rollLength,
  std::vector<std::vector<uint64_t>>& rolls)
{
  rolls.clear();
  std::vector<double> values;
  std::vector<size_t> original;
  if (!sorted(lengths, rollLength, values, original))
    return;
  std::vector<int64_t> assignment;
  const uint64_t last = firstFitDecreasing(values, rollLength, assignment);
  emit(assignment, last, original, rolls);
}

void packLengthsIntoRolls(const std::vector<double>& lengths, double rollLength,
  std::vector<std::vector<uint64_t>>& rolls)
{
  rolls.clear();
  Packer p;
  std::vector<size_t> original;
  if (!sorted(lengths, rollLength, p.lengths, original))
    return;
  const size_t n = p.lengths.size();
  if (n == 0)
  {
    rolls.resize(1);
    return;
  }
  p.rollLength = rollLength;
  p.assignment.assign(n, -1);

  // Long items each open a roll.
  size_t i = 0;
  // Being sorted, these items leave free lengths that do not decrease from roll to roll, so the
  // first roll found below is also the tightest.
  while (i < n && p.lengths[i] > 0.5 * rollLength)
  {
    p.assignment[i] = int64_t(i);
    p.freeLength.push_back(rollLength - p.lengths[i]);
    ++i;
  }
  // Forced placements: the shortest item goes where the next one would not fit beside it.
  for (;;)
  {
    size_t k = n;
    for (size_t t = n; t-- > i;)
      if (p.assignment[t] < 0)
      {
        k = t;
        break;
      }
    if (k == n)
      break;
    const double s = p.lengths[k];
    double b = rollLength;
    for (size_t t = k; t-- > i;)
      if (p.assignment[t] < 0)
      {
        b = p.lengths[t];
        break;
      }
    size_t q = 0;
    while (q < p.freeLength.size() && !(s <= p.freeLength[q]))
      ++q;
    // When the next shortest item exceeds the free length, only the shortest can go here, so
    // placing it loses no choice. Roll length 10 with 8, 7, 3, 2: 2 goes beside 8 since 3 would
    // not fit, then 3, the last one left, goes beside 7.
    if (q == p.freeLength.size() || !(b > p.freeLength[q]))
      break;
    p.assignment[k] = int64_t(q);
    p.freeLength[q] -= s;
  }
  p.startItem = i;

  // The search plan.
  std::vector<size_t> unassigned;
  for (size_t t = 0; t < n; ++t)
    if (p.assignment[t] < 0)
      unassigned.push_back(t);
  uint64_t planned = 0;
  size_t branches = 1;
  if (!unassigned.empty())
  {
    const double s = p.lengths[unassigned.back()];
    size_t q = 0;
    while (q < p.freeLength.size() && !(p.freeLength[q] >= s))
      ++q;
    if (q < p.freeLength.size())
    {
      planned = q;
      branches = 0;
      for (size_t t = unassigned.back() + 1; t-- > 0;)
      {
        if (p.lengths[t] > p.freeLength[q])
          break;
        if (p.assignment[t] < 0)
          ++branches;
      }
    }
    else
    {
      planned = p.freeLength.size();
      branches = unassigned.size();
    }
  }
  std::vector<Best> bests(branches);
  // Runs on worker threads: it reads the shared plan and writes only slot j of bests, so it needs
  // no lock.
  auto runBranch = [&](int j) {
    Branch br;
    br.packer = &p;
    br.roll = planned;
    br.assignment = p.assignment;
    br.placed = n - unassigned.size();
    if (unassigned.empty())
      br.record(0.0);
    else
    {
      const bool fresh = planned >= p.freeLength.size();
      const double free = fresh ? rollLength : p.freeLength[size_t(planned)];
      br.fill(unassigned[size_t(j)], free, fresh, true);
    }
    bests[size_t(j)] = std::move(br.best);
  };
  // Branches differ widely in size: handed out one at a time. Each keeps its
  // own best, so the order they finish in does not matter. A search of few
  // pieces is over before a team starts, and the team's idle threads would
  // spin on the cores the next Open CASCADE run needs.
  bool failed = false;
  const bool team = unassigned.size() >= 12;
  try
  {
    odParallelFor(0, int(branches), runBranch, odParallelWhen(team), 0, 1);
  }
  catch (...)
  {
    // An exception in a branch drops the results of all branches, and the first-fit layout below
    // is the answer.
    failed = true;
  }
  if (failed)
    bests.clear();
  Best best;
  for (const Best& b : bests)
    if (b.lastRoll != kNone && best.improvedBy(b.lastRoll, b.fillRoll, b.remainder))
      best = b;

  std::vector<int64_t> ffd;
  const uint64_t ffdLast = firstFitDecreasing(p.lengths, rollLength, ffd);
  // The slack can let first-fit win: at roll length 10, two items of 5.00004 are both long and
  // open two rolls, while the slack puts them in one. On a tie the search's layout is taken.
  if (best.lastRoll == kNone || best.lastRoll > ffdLast)
    emit(ffd, ffdLast, original, rolls);
  else
    emit(best.assignment, best.lastRoll, original, rolls);
}
