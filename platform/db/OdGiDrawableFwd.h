#ifndef OD_GI_DRAWABLE_FWD_H
#define OD_GI_DRAWABLE_FWD_H

// The base of every database object until the graphics layer supplies the
// drawable with its drawing interface; it then replaces this header's body
// by an include of its own. OdDbObject derives from OdGiDrawable either way.
#include "OdRxObject.h"

#ifndef OD_GI_DRAWABLE_DEFINED
#define OD_GI_DRAWABLE_DEFINED
class OdGiDrawable : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiDrawable);

protected:
  OdGiDrawable() = default;
};
typedef OdSmartPtr<OdGiDrawable> OdGiDrawablePtr;
#endif

#endif
