// Registration of the graphics system's run-time classes and modules.
#include "OdGs.h"
#include "OdGsAbstractViewPE.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsBitmapDevice.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsModelImpl.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"
#include "OdRxVariantValue.h"

namespace
{
// The registration functions of one class, kept as plain pointers so that one table serves both
// start and end. A null desc() is taken to mean that the class is not registered.
struct ClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

// The cast picks the rxInit that takes no arguments, should the class have several.
#define ODGS_CLASS(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

// Parents before children.
const ClassEntry kClasses[] = {
  ODGS_CLASS(OdGsCache),
  ODGS_CLASS(OdGsView),
  ODGS_CLASS(OdGsViewImpl),
  ODGS_CLASS(OdGsBaseVectorizeView),
  ODGS_CLASS(OdGsBaseVectorizeViewJoin),
  ODGS_CLASS(OdGsBaseVectorizeViewDef),
  ODGS_CLASS(OdGsBitmapView),
  ODGS_CLASS(OdGsModel),
  ODGS_CLASS(OdGsModelImpl),
  ODGS_CLASS(OdGsDevice),
  ODGS_CLASS(OdGsBaseVectorizeDevice),
  ODGS_CLASS(OdGsBitmapDevice),
  ODGS_CLASS(OdGsLayoutHelper),
  ODGS_CLASS(OdGsLayoutHelperImpl),
  ODGS_CLASS(OdGsModelLayoutHelper),
  ODGS_CLASS(OdGsPaperLayoutHelper),
  ODGS_CLASS(OdGsModule),
  ODGS_CLASS(OdGiContextForDbDatabase),
};
}

void odgsInitialize()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet, L"the run time is not initialised (odrxInitialize)");
  odgiInitialize();
  // A class already registered is passed over, so a repeated call does not register it twice.
  for (const ClassEntry& c : kClasses)
    if (!c.desc())
      c.init();
  odgsRegisterBitmapModule();
  odgsInitAbstractViewPE();
}

void odgsUninitialize()
{
  if (!odrxIsInitialized())
    return;
  odgsUninitAbstractViewPE();
  // The table is walked backwards: children leave before the parents they were registered under.
  for (int i = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0])) - 1; i >= 0; --i)
    if (kClasses[i].desc())
      kClasses[i].uninit();
}
