// Registration of the graphics layer's run-time classes.
#include "OdGi.h"
#include "OdGiDrawable.h"
#include "OdGiDrawableOverrule.h"
#include "OdGiRasterImage.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdRxSystemServices.h"

namespace {
// Parents before children.
const OdRxClassEntry kClasses[] = {
  ODRX_CLASS_ENTRY(OdGiDrawable),
  ODRX_CLASS_ENTRY(OdGiDrawableOverrule),
  ODRX_CLASS_ENTRY(OdGiSubEntityTraits),
  ODRX_CLASS_ENTRY(OdGiDrawableTraits),
  ODRX_CLASS_ENTRY(OdGiMaterialTraits),
  ODRX_CLASS_ENTRY(OdGiContext),
  ODRX_CLASS_ENTRY(OdGiCommonDraw),
  ODRX_CLASS_ENTRY(OdGiWorldDraw),
  ODRX_CLASS_ENTRY(OdGiViewportDraw),
  ODRX_CLASS_ENTRY(OdGiViewport),
  ODRX_CLASS_ENTRY(OdGiGeometry),
  ODRX_CLASS_ENTRY(OdGiWorldGeometry),
  ODRX_CLASS_ENTRY(OdGiViewportGeometry),
  ODRX_CLASS_ENTRY(OdGiPolyline),
  ODRX_CLASS_ENTRY(OdGiRasterImage),
};
}

// A class added to kClasses needs no change here or in odgiUninitialize, as both work from that
// one table.
void odgiInitialize()
{
  // Comes before the registration, which needs the class system to be running.
  odrxRequireInitialized();
  odrxInitClasses(kClasses);
}

void odgiUninitialize()
{
  // With the class system already down there is nothing left to unregister, so a late call returns
  // without touching the table.
  if (!odrxIsInitialized())
    return;
  odrxUninitClasses(kClasses);
}
