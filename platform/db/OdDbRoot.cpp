// Registration of the database layer's run-time classes.
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbObjectIterator.h"
#include "OdDbProtocolExtensions.h"
#include "OdDbProxyObject.h"
#include "OdDbRegAppTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdDbUndoController.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdDbXrecord.h"
#include "OdDbGeometricEntities.h"
#include "OdDbAnnotationAndData.h"
#include "OdGiDrawableFwd.h"
#include "OdRxClass.h"

#ifndef OD_GI_DRAWABLE_EXTERNAL
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)
#else
#include "OdGi.h"
#endif

namespace
{
struct ClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

#define ODDB_CLASS(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

// Parents before children.
const ClassEntry kClasses[] = {
  ODDB_CLASS(OdGiDrawable),
  ODDB_CLASS(OdDbFiler),
  ODDB_CLASS(OdDbDwgFiler),
  ODDB_CLASS(OdDbObjectReactor),
  ODDB_CLASS(OdDbDatabaseReactor),
  ODDB_CLASS(OdDbObject),
  ODDB_CLASS(OdDbEntity),
  ODDB_CLASS(OdDbCurve),
  ODDB_CLASS(OdDbSymbolTableIterator),
  ODDB_CLASS(OdDbObjectIterator),
  ODDB_CLASS(OdDbSymbolTable),
  ODDB_CLASS(OdDbSymbolTableRecord),
  ODDB_CLASS(OdDbBlockTable),
  ODDB_CLASS(OdDbLayerTable),
  ODDB_CLASS(OdDbLinetypeTable),
  ODDB_CLASS(OdDbTextStyleTable),
  ODDB_CLASS(OdDbDimStyleTable),
  ODDB_CLASS(OdDbRegAppTable),
  ODDB_CLASS(OdDbUCSTable),
  ODDB_CLASS(OdDbViewTable),
  ODDB_CLASS(OdDbViewportTable),
  ODDB_CLASS(OdDbBlockTableRecord),
  ODDB_CLASS(OdDbLayerTableRecord),
  ODDB_CLASS(OdDbLinetypeTableRecord),
  ODDB_CLASS(OdDbTextStyleTableRecord),
  ODDB_CLASS(OdDbDimStyleTableRecord),
  ODDB_CLASS(OdDbRegAppTableRecord),
  ODDB_CLASS(OdDbUCSTableRecord),
  ODDB_CLASS(OdDbAbstractViewTableRecord),
  ODDB_CLASS(OdDbViewTableRecord),
  ODDB_CLASS(OdDbViewportTableRecord),
  ODDB_CLASS(OdDbDictionaryIterator),
  ODDB_CLASS(OdDbDictionary),
  ODDB_CLASS(OdDbDictionaryWithDefault),
  ODDB_CLASS(OdDbXrecord),
  ODDB_CLASS(OdDbProxyObject),
  ODDB_CLASS(OdDbProxyEntity),
  ODDB_CLASS(OdDbIdMappingIter),
  ODDB_CLASS(OdDbIdMapping),
  ODDB_CLASS(OdDbUndoController),
  ODDB_CLASS(ExUndoController),
  ODDB_CLASS(OdDbDatabase),
};
}

void odDbRootInitialize()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet, L"the run time is not initialised (odrxInitialize)");
#ifdef OD_GI_DRAWABLE_EXTERNAL
  odgiInitialize();
#endif
  for (const ClassEntry& c : kClasses)
    if (!c.desc())
      c.init();
  odDbInitServicesClasses();
  odDbRegisterGeometricEntities();
  odDbRegisterAnnotationAndDataClasses();
  odDbInitProtocolExtensions();
}

void odDbRootUninitialize()
{
  if (!odrxIsInitialized())
    return;
  odDbUninitProtocolExtensions();
  odDbUnregisterAnnotationAndDataClasses();
  odDbUnregisterGeometricEntities();
  odDbUninitServicesClasses();
  for (int i = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0])) - 1; i >= 0; --i)
    if (kClasses[i].desc())
      kClasses[i].uninit();
#ifdef OD_GI_DRAWABLE_EXTERNAL
  odgiUninitialize();
#endif
}
