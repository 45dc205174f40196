#ifndef KVN_FENCE_PART_GROUPS_H
#define KVN_FENCE_PART_GROUPS_H

// The first mesh of each part variant in the fence's part cache, -1 for
// none, by row (kvnDbFence::PartRow: the column body, its three caps, the
// board) and variant. Filed as Int32 15 + 15 x the four column rows, then
// Int32 15 + 15 boards; a record with more variants keeps the first 15.
#include <array>

class OdDbDwgFiler;

class kvnFencePartGroups
{
public:
  static constexpr int kVariants = 15;
  static constexpr int kRows = 5;
  // The rows before it are the column's, filed together per variant.
  static constexpr int kBoardRow = 4;

  kvnFencePartGroups() { clear(); }
  void clear() { m_first.fill(-1); }
  // The slot of a row and variant in the table.
  int& slot(int row, int variant) { return m_first[size_t(row * kVariants + variant)]; }
  // -1 outside the table.
  int at(int row, int variant) const
  {
    if (variant < 0 || variant >= kVariants || row < 0 || row >= kRows)
      return -1;
    return m_first[size_t(row * kVariants + variant)];
  }

  void dwgOutFields(OdDbDwgFiler* filer) const;
  // False for a count the filer cannot hold.
  bool dwgInFields(OdDbDwgFiler* filer);

private:
  std::array<int, kRows * kVariants> m_first;
};

#endif
