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
#include "OdRxClassTable.h"

#ifndef OD_GI_DRAWABLE_EXTERNAL
// Without OD_GI_DRAWABLE_EXTERNAL the run-time class members of OdGiDrawable are defined here, so
// that the table below can name the class. With it, OdGi.h is included instead, and the start and
// end calls of the graphics layer are compiled in below.
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)
#else
#include "OdGi.h"
#endif

namespace
{
// Parents before children.
const OdRxClassEntry kClasses[] = {
  ODRX_CLASS_ENTRY(OdGiDrawable),
  ODRX_CLASS_ENTRY(OdDbFiler),
  ODRX_CLASS_ENTRY(OdDbDwgFiler),
  ODRX_CLASS_ENTRY(OdDbObjectReactor),
  ODRX_CLASS_ENTRY(OdDbDatabaseReactor),
  ODRX_CLASS_ENTRY(OdDbObject),
  ODRX_CLASS_ENTRY(OdDbEntity),
  ODRX_CLASS_ENTRY(OdDbCurve),
  ODRX_CLASS_ENTRY(OdDbSymbolTableIterator),
  ODRX_CLASS_ENTRY(OdDbObjectIterator),
  ODRX_CLASS_ENTRY(OdDbSymbolTable),
  ODRX_CLASS_ENTRY(OdDbSymbolTableRecord),
  ODRX_CLASS_ENTRY(OdDbBlockTable),
  ODRX_CLASS_ENTRY(OdDbLayerTable),
  ODRX_CLASS_ENTRY(OdDbLinetypeTable),
  ODRX_CLASS_ENTRY(OdDbTextStyleTable),
  ODRX_CLASS_ENTRY(OdDbDimStyleTable),
  ODRX_CLASS_ENTRY(OdDbRegAppTable),
  ODRX_CLASS_ENTRY(OdDbUCSTable),
  ODRX_CLASS_ENTRY(OdDbViewTable),
  ODRX_CLASS_ENTRY(OdDbViewportTable),
  ODRX_CLASS_ENTRY(OdDbBlockTableRecord),
  ODRX_CLASS_ENTRY(OdDbLayerTableRecord),
  ODRX_CLASS_ENTRY(OdDbLinetypeTableRecord),
  ODRX_CLASS_ENTRY(OdDbTextStyleTableRecord),
  ODRX_CLASS_ENTRY(OdDbDimStyleTableRecord),
  ODRX_CLASS_ENTRY(OdDbRegAppTableRecord),
  ODRX_CLASS_ENTRY(OdDbUCSTableRecord),
  ODRX_CLASS_ENTRY(OdDbAbstractViewTableRecord),
  ODRX_CLASS_ENTRY(OdDbViewTableRecord),
  ODRX_CLASS_ENTRY(OdDbViewportTableRecord),
  ODRX_CLASS_ENTRY(OdDbDictionaryIterator),
  ODRX_CLASS_ENTRY(OdDbDictionary),
  ODRX_CLASS_ENTRY(OdDbDictionaryWithDefault),
  ODRX_CLASS_ENTRY(OdDbXrecord),
  ODRX_CLASS_ENTRY(OdDbProxyObject),
  ODRX_CLASS_ENTRY(OdDbProxyEntity),
  ODRX_CLASS_ENTRY(OdDbIdMappingIter),
  ODRX_CLASS_ENTRY(OdDbIdMapping),
  ODRX_CLASS_ENTRY(OdDbUndoController),
  ODRX_CLASS_ENTRY(ExUndoController),
  ODRX_CLASS_ENTRY(OdDbDatabase),
};
}

// Brings the layer up from the base classes outwards. A new group of classes belongs after the
// groups it derives from, and its counterpart goes at the mirrored place in
// odDbRootUninitialize().
void odDbRootInitialize()
{
  // The run-time class system has to be up already; this function does not start it.
  odrxRequireInitialized();
#ifdef OD_GI_DRAWABLE_EXTERNAL
  odgiInitialize();
#endif
  // The table is ordered so that a parent is registered before its children: OdDbObject, then
  // OdDbEntity, then OdDbCurve. A new entry must come after its base class.
  odrxInitClasses(kClasses);
  odDbInitServicesClasses();
  odDbRegisterGeometricEntities();
  odDbRegisterAnnotationAndDataClasses();
  odDbInitProtocolExtensions();
}

// Undoes odDbRootInitialize() step by step in reverse, so the classes registered last go first and
// the base table goes after the groups registered on top of it.
void odDbRootUninitialize()
{
  // Once the run-time class system is down there is no registration left to undo, so the call does
  // nothing.
  if (!odrxIsInitialized())
    return;
  odDbUninitProtocolExtensions();
  odDbUnregisterAnnotationAndDataClasses();
  odDbUnregisterGeometricEntities();
  odDbUninitServicesClasses();
  odrxUninitClasses(kClasses);
#ifdef OD_GI_DRAWABLE_EXTERNAL
  // Comes last, as its counterpart came before the class table.
  odgiUninitialize();
#endif
}
