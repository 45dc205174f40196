/*
 * Files the table as two counted blocks, the column rows interleaved per variant and then the
 * boards, and reads them back in that order, checking each count against the filer before looping
 * on it.
 */
#include "kvnFencePartGroups.h"

#include "TFilerBounds.h"

#include "OdDbFiler.h"

void kvnFencePartGroups::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(kVariants);
  for (int v = 0; v < kVariants; ++v)
    for (int row = 0; row < kBoardRow; ++row)
      filer->wrInt32(at(row, v));
  filer->wrInt32(kVariants);
  for (int v = 0; v < kVariants; ++v)
    filer->wrInt32(at(kBoardRow, v));
}

bool kvnFencePartGroups::dwgInFields(OdDbDwgFiler* filer)
{
  const OdInt32 rows = filer->rdInt32();
  if (!filerHoldsCount(filer, rows, kBoardRow * kFiledInt32Bytes))
    return false;
  for (OdInt32 v = 0; v < rows; ++v)
    for (int row = 0; row < kBoardRow; ++row)
    {
      const OdInt32 value = filer->rdInt32();
      // Values beyond the table are still read, so the filer stands at the board count afterwards.
      if (v < kVariants)
        slot(row, v) = value;
    }
  const OdInt32 boards = filer->rdInt32();
  if (!filerHoldsCount(filer, boards, kFiledInt32Bytes))
    return false;
  for (OdInt32 v = 0; v < boards; ++v)
  {
    const OdInt32 value = filer->rdInt32();
    if (v < kVariants)
      slot(kBoardRow, v) = value;
  }
  return true;
}
