/*
 * Registers the classes of annotation, dictionary and modeller-data objects, installs the hooks
 * through which the database reaches them, and puts the default entries into a drawing's
 * dictionaries. One macro list drives both registration, in list order, and removal, in reverse,
 * so a class added to the list is covered by both. The hooks are set after the classes are
 * registered and cleared before the classes go, because the hook code casts to and creates those
 * classes. The filing helpers at the end write a list as a count followed by its items, and their
 * readers check count and filer status before they assign to the caller's variable.
 */
#include "OdDbAnnotationAndData.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbClassInit.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimAssoc.h"
#include "OdDbDimension.h"
#include "OdDbField.h"
#include "OdDbGeometricEntities.h"
#include "OdDbGroup.h"
#include "OdDbLayout.h"
#include "OdDbMLeader.h"
#include "OdDbMaterial.h"
#include "OdDbPlaceHolder.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSection.h"
#include "OdDbSortentsTable.h"
#include "OdDbSubDMesh.h"
#include "OdDbTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbVisualStyle.h"
#include "OdDbSun.h"
#include "OdError.h"

// Base classes first; removal goes the other way.
#define ODDB_ANNOTATION_AND_DATA_CLASSES(X)                                                         \
  X(OdDbDimension)                                                                                 \
  X(OdDbAlignedDimension)                                                                          \
  X(OdDbRotatedDimension)                                                                          \
  X(OdDb3PointAngularDimension)                                                                    \
  X(OdDb2LineAngularDimension)                                                                     \
  X(OdDbArcDimension)                                                                              \
  X(OdDbDiametricDimension)                                                                        \
  X(OdDbRadialDimension)                                                                           \
  X(OdDbRadialDimensionLarge)                                                                      \
  X(OdDbOrdinateDimension)                                                                         \
  X(OdDbMLeader)                                                                                   \
  X(OdDbMLeaderStyle)                                                                              \
  X(OdDbTable)                                                                                     \
  X(OdDbTableStyle)                                                                                \
  X(OdDbDimAssoc)                                                                                  \
  X(OdDbSection)                                                                                   \
  X(OdDbMaterial)                                                                                  \
  X(OdDbField)                                                                                     \
  X(OdDbGroup)                                                                                     \
  X(OdDbPlotSettings)                                                                              \
  X(OdDbLayout)                                                                                    \
  X(OdDbPlaceHolder)                                                                               \
  X(OdDbDictionaryVar)                                                                             \
  X(OdDbVisualStyle)                                                                               \
  X(OdDbSun)                                                                                       \
  X(OdDbSortentsTable)                                                                             \
  X(OdDbSubDMesh)                                                                                  \
  X(OdDbPolyFaceMesh)                                                                              \
  X(OdDbPolygonMesh)                                                                               \
  X(OdDb3dSolid)                                                                                   \
  X(OdDbRegion)                                                                                    \
  X(OdDbBody)                                                                                      \
  X(OdDbSurface)                                                                                   \
  X(OdDbSweptSurface)                                                                              \
  X(OdDbNurbSurface)

namespace
{
// Serves both as the database's layout initializer and as the setup of the default layouts. Tab
// order 0 marks the model layout, which returns before a sheet is chosen; other tab orders get a
// sheet, its units and its limits.
void initLayout(OdDbObject* pObject, const OdString& name, const OdDbObjectId& blockId, int tabOrder)
{
  OdDbLayoutPtr pLayout = OdDbLayout::cast(pObject);
  // An object of another class is left as it is, so the hook can be called with whatever object
  // was created.
  if (pLayout.isNull())
    return;
  pLayout->setLayoutName(name);
  pLayout->setPlotSettingsName(name);
  pLayout->setBlockTableRecordId(blockId);
  pLayout->setTabOrder(tabOrder);
  pLayout->setModelType(tabOrder == 0);
  if (tabOrder == 0)
    return;
  // A paper layout starts on a landscape sheet: ISO A4 in a metric drawing,
  // Letter in an imperial one, its limits the sheet in paper units.
  const OdDbDatabase* pDb = blockId.database();
  // The measurement is read through the block id, since a new layout may not be in a database yet.
  // When the id has no database either, the metric sheet is the fallback.
  if (!pDb || pDb->getMEASUREMENT() == OdDb::kMetric)
  {
    pLayout->setCanonicalMediaName(OD_T("ISO_A4_(297.00_x_210.00_MM)"));
    pLayout->setPlotPaperSize(297.0, 210.0);
    pLayout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    pLayout->setLimits(OdGePoint2d(0.0, 0.0), OdGePoint2d(297.0, 210.0));
  }
  else
  {
    pLayout->setCanonicalMediaName(OD_T("Letter"));
    // The paper size is in millimetres even though the plot units are inches: 11 x 25.4 = 279.4
    // and 8.5 x 25.4 = 215.9, the same sheet as the limits two lines down.
    pLayout->setPlotPaperSize(279.4, 215.9);
    pLayout->setPlotPaperUnits(OdDbPlotSettings::kInches);
    pLayout->setLimits(OdGePoint2d(0.0, 0.0), OdGePoint2d(11.0, 8.5));
  }
}

// Gives a null id for an object that is not a layout, so callers have to test the result.
OdDbObjectId layoutBlock(const OdDbObject* pObject)
{
  OdDbLayoutPtr pLayout = OdDbLayout::cast(pObject);
  return pLayout.isNull() ? OdDbObjectId() : pLayout->getBlockTableRecordId();
}

// Materials alone take the name here; for an object of another class the cast gives null and
// nothing happens.
void initNamedObject(OdDbObject* pObject, const OdString& name)
{
  OdDbMaterialPtr pMaterial = OdDbMaterial::cast(pObject);
  if (!pMaterial.isNull())
    pMaterial->setName(name);
}

// Adds an object under the key unless the key is taken; its id either way.
template <class T, class Init>
OdDbObjectId addIfMissing(const OdDbObjectId& dictId, const OdChar* key, Init init)
{
  // Opened for writing before the key is looked up, because the same pointer serves the lookup and
  // the insertion. A null result means there was no usable dictionary.
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictId.openObject(OdDb::kForWrite));
  if (pDict.isNull())
    return OdDbObjectId();
  const OdDbObjectId existing = pDict->getAt(key);
  if (!existing.isNull())
    return existing;
  // The object is fully set up by init before it enters the dictionary, so an entry does not
  // appear there half filled.
  OdSmartPtr<T> pObject = T::createObject();
  init(pObject.get());
  return pDict->setAt(key, pObject);
}
} // namespace

void odDbRegisterAnnotationAndDataClasses()
{
#define ODDB_REGISTER_CLASS(ClassName) odDbInitClass<ClassName>();
  // Each list entry becomes one odDbInitClass call in list order, so OdDbSurface is registered
  // before OdDbSweptSurface, which derives from it.
  ODDB_ANNOTATION_AND_DATA_CLASSES(ODDB_REGISTER_CLASS)
#undef ODDB_REGISTER_CLASS
  odDbSetLayoutInitializer(&initLayout);
  odDbSetLayoutBlockGetter(&layoutBlock);
  odDbSetNamedObjectInitializer(&initNamedObject);
  odDbSetInitializeHook(&odDbCreateDefaultObjects);
}

void odDbUnregisterAnnotationAndDataClasses()
{
  // The hooks go first: each one points at code that needs the classes removed below.
  odDbSetInitializeHook(nullptr);
  odDbSetNamedObjectInitializer(nullptr);
  odDbSetLayoutBlockGetter(nullptr);
  odDbSetLayoutInitializer(nullptr);
  // Reverse order: derived classes go before their bases.
  void (*uninit[])() = {
#define ODDB_UNINIT_ENTRY(ClassName) &odDbUninitClass<ClassName>,
    ODDB_ANNOTATION_AND_DATA_CLASSES(ODDB_UNINIT_ENTRY)
#undef ODDB_UNINIT_ENTRY
  };
  // The table has the order of the list, so counting down reaches OdDbNurbSurface and
  // OdDbSweptSurface before OdDbSurface. The index is signed so that the loop can end at -1.
  for (int i = static_cast<int>(sizeof(uninit) / sizeof(uninit[0])) - 1; i >= 0; --i)
    uninit[i]();
}

// The steps do not depend on each other: a dictionary or block that is absent skips its own
// entries and the remaining ones are still made.
void odDbCreateDefaultObjects(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  // Layouts.
  const OdChar* layoutNames[] = {OD_T("Model"), OD_T("Layout1")};
  // Paired with layoutNames by index. The index is also passed on as the tab order, so 0 makes
  // "Model" the model layout and 1 makes "Layout1" a paper one.
  const OdDbObjectId layoutBlocks[] = {pDb->getModelSpaceId(), pDb->getPaperSpaceId()};
  for (int i = 0; i < 2; ++i)
  {
    if (layoutBlocks[i].isNull())
      continue;
    // A look for reading comes first. When the key is taken the whole step is skipped, including
    // the link from the block to its layout.
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(pDb->getLayoutDictionaryId(true).openObject());
    if (pDict.isNull() || pDict->has(layoutNames[i]))
      continue;
    // The read pointer is let go here because addIfMissing opens the same dictionary again, for
    // writing.
    pDict.release();
    const OdDbObjectId id = addIfMissing<OdDbLayout>(pDb->getLayoutDictionaryId(true), layoutNames[i],
                                                     [&](OdDbLayout* p) {
                                                       initLayout(p, layoutNames[i], layoutBlocks[i], i);
                                                     });
    // Links the block back to its new layout, but a layout id the block already carries is kept.
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(layoutBlocks[i].openObject(OdDb::kForWrite));
    if (!pBlock.isNull() && pBlock->getLayoutId().isNull())
      pBlock->setLayoutId(id);
  }
  // Materials.
  const OdChar* materialNames[] = {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("Global")};
  // The material's own name is set to its dictionary key, so the two agree.
  for (const OdChar* name : materialNames)
    addIfMissing<OdDbMaterial>(pDb->getMaterialDictionaryId(true), name,
                               [&](OdDbMaterial* p) { p->setName(name); });
  // Plot style name.
  {
    // The cast gives null when the dictionary is of a class without a default entry, and then no
    // plot style is added.
    OdDbDictionaryWithDefaultPtr pStyles =
      OdDbDictionaryWithDefault::cast(pDb->getPlotStyleNameDictionaryId(true).openObject(OdDb::kForWrite));
    if (!pStyles.isNull() && !pStyles->has(OD_T("Normal")))
    {
      OdDbPlaceHolderPtr pNormal = OdDbPlaceHolder::createObject();
      // setAt returns the id of the new entry, which becomes the dictionary's default in the same
      // step. Where "Normal" exists already, the present default stays too.
      pStyles->setDefaultId(pStyles->setAt(OD_T("Normal"), pNormal));
    }
  }
  // Visual styles.
  const OdDbVisualStyle::Type styles[] = {OdDbVisualStyle::k2DWireframe, OdDbVisualStyle::kRealistic,
                                          OdDbVisualStyle::kConceptual, OdDbVisualStyle::kShaded};
  for (OdDbVisualStyle::Type type : styles)
  {
    // Kept in a local for the whole pass, since c_str() points into it and the lambda uses it
    // again for the description.
    const OdString name = OdDbVisualStyle::presetName(type);
    addIfMissing<OdDbVisualStyle>(pDb->getVisualStyleDictionaryId(true), name.c_str(), [&](OdDbVisualStyle* p) {
      p->setType(type);
      p->setDescription(name);
    });
  }
}

namespace OdDbAnnoFiling
{
// The status is tested before the range, so a number from a failed read is not judged and the
// earlier error stands. The result -1 keeps failure apart from 0, an empty list; kMaxCount itself,
// 16777216, is still accepted.
OdInt32 readCount(OdDbDwgFiler* pFiler)
{
  const OdInt32 n = pFiler->rdInt32();
  if (pFiler->filerStatus() != eOk)
    return -1;
  if (n < 0 || n > kMaxCount)
  {
    pFiler->setError(eInvalidDrawing, OdString().format(OD_T("Bad list length %d"), static_cast<int>(n)));
    return -1;
  }
  return n;
}

bool readVersion(OdDbDwgFiler* pFiler, OdInt16 known, const OdChar* className)
{
  return OdDbEntityFiling::rdVersion(pFiler, known, className);
}

bool readVersion(OdDbDwgFiler* pFiler, OdInt16 known, const OdChar* className, OdInt16& version)
{
  return OdDbEntityFiling::rdVersion(pFiler, known, className, version);
}

// An empty block is filed as the count 0 with no bytes after it, which readBytes takes back as an
// empty array.
void writeBytes(OdDbDwgFiler* pFiler, const OdBinaryData& data)
{
  pFiler->wrInt32(static_cast<OdInt32>(data.size()));
  if (!data.isEmpty())
    pFiler->wrBytes(data.getPtr(), data.size());
}

bool readBytes(OdDbDwgFiler* pFiler, OdBinaryData& data)
{
  const OdInt32 n = readCount(pFiler);
  if (n < 0)
    return false;
  // A count can pass kMaxCount and still exceed the stream: with 10 bytes left, a count of 1000
  // fails here, before memory for it is taken. The cast to unsigned relies on n being 0 or more by
  // now.
  if (static_cast<OdUInt64>(n) > pFiler->bytesLeft())
  {
    pFiler->setError(eInvalidDrawing, OdString().format(OD_T("%d bytes are asked for, fewer follow"), int(n)));
    return false;
  }
  // The bytes go into a local first, so data keeps its former content when the read fails.
  OdBinaryData bytes;
  bytes.resize(static_cast<OdUInt32>(n));
  if (n > 0)
    pFiler->rdBytes(bytes.asArrayPtr(), static_cast<OdUInt32>(n));
  if (pFiler->filerStatus() != eOk)
    return false;
  data = bytes;
  return true;
}

void writeIds(OdDbDwgFiler* pFiler, const OdDbObjectIdArray& ids, bool hard)
{
  // Written ahead of the branch, so both ways of filing the ids begin with the count that readIds
  // expects.
  pFiler->wrInt32(static_cast<OdInt32>(ids.size()));
  // A long list (a block's draw order) filed for undo goes in one pass.
  if (OdDbTaggedFiler* pTagged = dynamic_cast<OdDbTaggedFiler*>(pFiler))
  {
    pTagged->wrPointerIds(ids, hard);
    return;
  }
  for (OdUInt32 i = 0; i < ids.size(); ++i)
  {
    if (hard)
      pFiler->wrHardPointerId(ids[i]);
    else
      pFiler->wrSoftPointerId(ids[i]);
  }
}

// The value of hard must match the one given to writeIds, as the stream does not record it.
bool readIds(OdDbDwgFiler* pFiler, OdDbObjectIdArray& ids, bool hard)
{
  const OdInt32 n = readCount(pFiler);
  if (n < 0)
    return false;
  OdDbObjectIdArray read;
  // The reserve is derived from n by a helper because n is a claim of the stream, not yet backed
  // by ids. The loop stops as soon as the filer reports an error.
  read.reserve(odDbReserveForCount(n));
  for (OdInt32 i = 0; i < n && pFiler->filerStatus() == eOk; ++i)
    read.append(hard ? pFiler->rdHardPointerId() : pFiler->rdSoftPointerId());
  if (pFiler->filerStatus() != eOk)
    return false;
  ids = read;
  return true;
}
} // namespace OdDbAnnoFiling

namespace OdDbAnnoGeom
{
// With no points extents keeps its old value. Otherwise it is reset first, so an earlier box does
// not join the result.
OdResult extentsOf(const OdGePoint3dArray& points, OdGeExtents3d& extents)
{
  if (points.isEmpty())
    return eInvalidExtents;
  extents = OdGeExtents3d();
  extents.addPoints(points);
  return eOk;
}
} // namespace OdDbAnnoGeom
