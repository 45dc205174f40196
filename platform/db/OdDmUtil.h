#ifndef OD_DM_UTIL_H
#define OD_DM_UTIL_H

// Dimension arrowheads. Built-in arrowheads are blocks named "_<Name>"
// ("_ArchTick", "_Oblique", "_Origin2", ...); the default arrowhead
// "ClosedFilled" has no block (the null id). Names are given and answered
// without the leading underscore and compared without regard to case.
//
//   OdString name = OdDmUtil::arrowName(pDimStyle->dimblk());      // "ArchTick"
//   OdDbObjectId id = OdDmUtil::getArrowId(name, pOtherDb);         // made there when missing
#include "OdDbObjectId.h"
#include "OdString.h"

class OdDbDatabase;

class OdDmUtil
{
public:
  // The arrowhead name of an arrow block: the block name without its leading
  // underscore ("ClosedFilled" for the null id, empty when the id opens no block).
  static OdString arrowName(const OdDbObjectId& arrowId);
  // Whether the name (with or without underscore) is a built-in arrowhead;
  // "" and "ClosedFilled" are.
  static bool isBuiltInArrow(const OdString& arrowName);
  // Whether the built-in arrowhead has no length (the tick-like ones that the
  // dimension line runs through).
  static bool isZeroLengthArrow(const OdString& arrowName);
  // The block of the arrowhead in pDb without changing the drawing: null for
  // "ClosedFilled" and for a name that has no block there.
  static OdDbObjectId findArrowId(const OdString& arrowName, const OdDbDatabase* pDb);
  // The same, but a built-in arrowhead that is missing is made first
  // (a block "_<Name>" of unit size pointing along -X to the origin).
  // Null for "ClosedFilled", for an unknown name without block and for a null database.
  static OdDbObjectId getArrowId(const OdString& arrowName, OdDbDatabase* pDb);
  // The names of the built-in arrowheads, "ClosedFilled" first.
  static OdStringArray builtInArrowNames();
};

#endif
