#ifndef OD_GS_SELECTION_REACTOR_H
#define OD_GS_SELECTION_REACTOR_H

// What a view's select reports to: every hit top-level drawable, as the
// path from the innermost hit drawable up to the top one, or, when the
// reactor does not take paths, as a chain of drawable descriptions.
#include "OdGi.h"
#include "OdGiPathNode.h"

class OdGiDrawable;
class OdGiViewport;

// One drawable of a hit, with the one it is nested in.
struct OdGiDrawableDesc
{
  const OdGiDrawableDesc* pParent = nullptr;
  OdDbStub* persistId = nullptr;                      // the id of a persistent drawable
  const OdGiDrawable* pTransientDrawable = nullptr;   // the drawable of a transient one
  OdGsMarker markerToReplace = kNullSubentIndex;     // the selection marker of the hit (leaf) or in the parent
  // Flag word the reactor may set bits in (the description is handed over const).
  mutable OdUInt32 nDrawableAttributes = 0;
};

class OdGsSelectionReactor
{
public:
  // Answers of the path form.
  enum Result : OdUInt32
  {
    kContinue = 0,        // report the next hit
    kBreak = 1,           // stop the selection
    kSkipDrawable = 2,    // report no further hit of this top-level drawable
    kNotImplemented = 0x80000000  // the reactor takes descriptions instead
  };

  virtual ~OdGsSelectionReactor() = default;
  // A hit: the innermost hit drawable's node (parents lead to the top-level
  // drawable) and the viewport it was hit in. Answers a Result.
  virtual OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo)
  {
    (void)pathNode;
    (void)viewInfo;
    return kNotImplemented;
  }
  // The same hit as descriptions, when the path form answers kNotImplemented;
  // false stops the selection.
  virtual bool selected(const OdGiDrawableDesc& drawableDesc)
  {
    (void)drawableDesc;
    return true;
  }
};

#endif
