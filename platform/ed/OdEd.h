#ifndef OD_ED_H
#define OD_ED_H

// Option bits of the user-input prompts. Prompts accept any combination and
// pass unknown bits on unchanged; the bits below are the ones the prompts act on
// or report to the input source.
#include "OdaCommon.h"

namespace OdEd {

// Every prompt.
enum CommonInputOptions : OdUInt32
{
  kInpDefault = 0,
  // Typed text that is neither a value of the prompt nor one of its keywords
  // ends the prompt with OdEdOtherInput (instead of a message and a new ask).
  kInpThrowOther = 0x40000000,
  // An empty answer ends the prompt with OdEdEmptyInput, even when there is a default.
  kInpThrowEmpty = 0x80000000
};

// Points.
enum GetPointOptions : OdUInt32
{
  kGptDefault = 0,
  kGptNoLimCheck = 0x1,
  kGptNoUCS = 0x2,
  kGptRubberBand = 0x4,  // a line from the base point follows the cursor
  kGptRectFrame = 0x8,   // a rectangle from the base point follows the cursor
  kGptHighlight = 0x10,
  kGptNoOSnap = 0x20,
  kGptBeginDrag = 0x40,
  kGptEndDrag = 0x80
};

// Distances.
enum GetDistOptions : OdUInt32
{
  kGdsDefault = 0,
  kGdsFromLastPoint = 0x1,  // a point answer measures from the last point
  kGdsPositive = 0x2,       // negative values are refused
  kGdsNonZero = 0x4,        // zero is refused
  kGdsNoZ = 0x8,            // a point answer measures in the XY plane
  kGdsSignedDist = 0x10
};

// Angles.
enum GetAngleOptions : OdUInt32
{
  kGanDefault = 0,
  kGanFromLastPoint = 0x1,  // a point answer gives the angle from the last point
  kGanNoAngBase = 0x2
};

// Numbers.
enum GetNumberOptions : OdUInt32
{
  kGnumDefault = 0,
  kGnumPositive = 0x2,
  kGnumNonZero = 0x4
};

// Strings.
enum GetStringOptions : OdUInt32
{
  kGstDefault = 0,
  kGstAllowSpaces = 0x1,
  kGstNoEmpty = 0x2,  // an empty answer is refused and asked again
  kGstSecret = 0x4    // a secret (a password): hidden as typed, never echoed or journalled
};

// Keywords.
enum GetKeywordOptions : OdUInt32
{
  kGkwDefault = 0
};

// File paths.
enum GetFilePathOptions : OdUInt32
{
  kGfpForOpen = 0,
  kGfpOverwritePrompt = 0x1,
  kGfpForSave = 0x1000000
};

// Selections.
enum SelectOptions : OdUInt32
{
  kSelDefault = 0,
  kSelPickLastPoint = 0x1,
  kSelSingleEntity = 0x2,     // the first accepted object ends the prompt
  kSelIgnorePickFirst = 0x4,
  kSelSinglePass = 0x8,       // the first selection ends the prompt
  kSelAllowEmpty = 0x10,      // ending with nothing selected gives an empty set
  kSelRemove = 0x20,          // picks take objects out of the set
  kSelAllowObjects = 0x40,
  kSelAllowPSVP = 0x80,
  kSelAllowInactSpaces = 0x100,
  kSelAllowSubents = 0x200,
  kSelLeaveHighlighted = 0x400
};

} // namespace OdEd

#endif
