// Registration of the database layer's run-time classes.
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbClassInit.h"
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
// Parents before children.
const OdDbClassEntry kClasses[] = {
  ODDB_CLASS_ENTRY(OdGiDrawable),
  ODDB_CLASS_ENTRY(OdDbFiler),
  ODDB_CLASS_ENTRY(OdDbDwgFiler),
  ODDB_CLASS_ENTRY(OdDbObjectReactor),
  ODDB_CLASS_ENTRY(OdDbDatabaseReactor),
  ODDB_CLASS_ENTRY(OdDbObject),
  ODDB_CLASS_ENTRY(OdDbEntity),
  ODDB_CLASS_ENTRY(OdDbCurve),
  ODDB_CLASS_ENTRY(OdDbSymbolTableIterator),
  ODDB_CLASS_ENTRY(OdDbObjectIterator),
  ODDB_CLASS_ENTRY(OdDbSymbolTable),
  ODDB_CLASS_ENTRY(OdDbSymbolTableRecord),
  ODDB_CLASS_ENTRY(OdDbBlockTable),
  ODDB_CLASS_ENTRY(OdDbLayerTable),
  ODDB_CLASS_ENTRY(OdDbLinetypeTable),
  ODDB_CLASS_ENTRY(OdDbTextStyleTable),
  ODDB_CLASS_ENTRY(OdDbDimStyleTable),
  ODDB_CLASS_ENTRY(OdDbRegAppTable),
  ODDB_CLASS_ENTRY(OdDbUCSTable),
  ODDB_CLASS_ENTRY(OdDbViewTable),
  ODDB_CLASS_ENTRY(OdDbViewportTable),
  ODDB_CLASS_ENTRY(OdDbBlockTableRecord),
  ODDB_CLASS_ENTRY(OdDbLayerTableRecord),
  ODDB_CLASS_ENTRY(OdDbLinetypeTableRecord),
  ODDB_CLASS_ENTRY(OdDbTextStyleTableRecord),
  ODDB_CLASS_ENTRY(OdDbDimStyleTableRecord),
  ODDB_CLASS_ENTRY(OdDbRegAppTableRecord),
  ODDB_CLASS_ENTRY(OdDbUCSTableRecord),
  ODDB_CLASS_ENTRY(OdDbAbstractViewTableRecord),
  ODDB_CLASS_ENTRY(OdDbViewTableRecord),
  ODDB_CLASS_ENTRY(OdDbViewportTableRecord),
  ODDB_CLASS_ENTRY(OdDbDictionaryIterator),
  ODDB_CLASS_ENTRY(OdDbDictionary),
  ODDB_CLASS_ENTRY(OdDbDictionaryWithDefault),
  ODDB_CLASS_ENTRY(OdDbXrecord),
  ODDB_CLASS_ENTRY(OdDbProxyObject),
  ODDB_CLASS_ENTRY(OdDbProxyEntity),
  ODDB_CLASS_ENTRY(OdDbIdMappingIter),
  ODDB_CLASS_ENTRY(OdDbIdMapping),
  ODDB_CLASS_ENTRY(OdDbUndoController),
  ODDB_CLASS_ENTRY(ExUndoController),
  ODDB_CLASS_ENTRY(OdDbDatabase),
};
}

void odDbRootInitialize()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet, L"the run time is not initialised (odrxInitialize)");
#ifdef OD_GI_DRAWABLE_EXTERNAL
  odgiInitialize();
#endif
  odDbInitClasses(kClasses);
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
  odDbUninitClasses(kClasses);
#ifdef OD_GI_DRAWABLE_EXTERNAL
  odgiUninitialize();
#endif
}
