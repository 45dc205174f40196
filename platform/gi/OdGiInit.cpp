// Registration of the graphics layer's run-time classes.
#include "OdGi.h"
#include "OdGiDrawable.h"
#include "OdGiDrawableOverrule.h"
#include "OdGiRasterImage.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"

namespace {
struct ClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

#define ODGI_CLASS(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

// Parents before children.
const ClassEntry kClasses[] = {
  ODGI_CLASS(OdGiDrawable),
  ODGI_CLASS(OdGiDrawableOverrule),
  ODGI_CLASS(OdGiSubEntityTraits),
  ODGI_CLASS(OdGiDrawableTraits),
  ODGI_CLASS(OdGiMaterialTraits),
  ODGI_CLASS(OdGiContext),
  ODGI_CLASS(OdGiCommonDraw),
  ODGI_CLASS(OdGiWorldDraw),
  ODGI_CLASS(OdGiViewportDraw),
  ODGI_CLASS(OdGiViewport),
  ODGI_CLASS(OdGiGeometry),
  ODGI_CLASS(OdGiWorldGeometry),
  ODGI_CLASS(OdGiViewportGeometry),
  ODGI_CLASS(OdGiPolyline),
  ODGI_CLASS(OdGiRasterImage),
};
}

void odgiInitialize()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet, L"the run time is not initialised (odrxInitialize)");
  for (const ClassEntry& c : kClasses)
    if (!c.desc())
      c.init();
}

void odgiUninitialize()
{
  if (!odrxIsInitialized())
    return;
  for (int i = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0])) - 1; i >= 0; --i)
    if (kClasses[i].desc())
      kClasses[i].uninit();
}
