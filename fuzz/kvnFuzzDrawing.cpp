// A drawing file: read, every object asked for its DXF data, every entity for
// its extents and its pieces (and an IFC item for its attributes and property
// sets, which reads the filed switches of a wall), some cloned, the hidden levels it keeps read and
// shown, every layout drawn through the bitmap device at a small size, the
// drawing saved and read back.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnBimIfcInterfaces.h"
#include "kvnBlankManager.h"
#include "kvnDbCameraViewPlaceholder.h"
#include "kvnIfcDataTree.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbDxfFiler.h"
#include "OdDbEntity.h"
#include "OdDbIdMapping.h"

#include <algorithm>

namespace
{
void visitEntities(OdDbDatabase* pDb)
{
  OdDbObjectIdArray some;
  kvnFuzzForEachEntity(
    pDb,
    [&](OdDbBlockTableRecord* pBlock, OdDbEntity* pEnt) {
      oddbEntGet(pEnt->objectId());
      OdGeExtents3d ext;
      pEnt->getGeomExtents(ext);
      OdRxObjectPtrArray pieces;
      pEnt->explode(pieces);
      if (kvn::ifc::IReprItemData* item = dynamic_cast<kvn::ifc::IReprItemData*>(pEnt))
        for (unsigned long part = 0; part < std::min(item->getSubentCount(), 4ul); ++part)
        {
          auto node = kvn::ifc::AttribDataNode::create(kvn::ifc::kVersionUnknown);
          item->collectElementAttrs(node, part, kvn::ifc::kIfc4x3);
          item->collectPSetsAndQSets(node, part, kvn::ifc::kIfc4x3);
        }
      if (some.size() < 8 && pBlock->objectId() == pDb->getModelSpaceId())
        some.append(pEnt->objectId());
    },
    [](OdDbBlockTableRecord* pBlock) { oddbEntGet(pBlock->objectId()); });
  if (!some.isEmpty())
  {
    try
    {
      OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
      pDb->deepCloneObjects(some, pDb->getModelSpaceId(), *pMap);
    }
    catch (const OdError&)
    {
    }
  }
}
} // namespace

int kvnFuzzDrawing(const uint8_t* data, size_t size)
{
  OdDbHostAppServices* pServices = kvnFuzzPlatform();
  kvnFuzzRegisterHelpEntities();
  kvnFuzzRegisterWipeouts();
  kvnFuzzRegisterWall();
  if (!kvnDbCameraViewPlaceholder::desc())
    kvnDbCameraViewPlaceholder::rxInit();
  const QString path = kvnFuzzWrite(QStringLiteral("input.dwg"), kvnFuzzFramedDrawing(data, size));
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(pServices);
  try
  {
    pDb->readFile(OdString::fromQString(path), false, Oda::kShareDenyNo, kvnFuzzPassword());
  }
  catch (const OdError&)
  {
    if (pDb->numObjects() != 0)
      kvnFuzzFail("a refused drawing left objects behind");
    return 0;
  }
  visitEntities(pDb);
  {
    // A damaged record keeps no level; a sound one is shown, missing handles passed over.
    kvnBlankManager blanks;
    if (blanks.blankedGroupCount(pDb) > 0 && !blanks.groups(pDb).back().isEmpty() && blanks.isEmpty())
      kvnFuzzFail("levels were read but the manager holds no drawing");
    blanks.unblankAllAndForget(pDb);
  }
  kvnFuzzDrawLayouts(pDb);
  // What was read and changed is saved, and what was saved reads again
  // (without the password: deriving its key is slow on purpose, once a read is enough).
  pDb->setPassword(OdString());
  const OdString saved = OdString::fromQString(kvnFuzzPath(QStringLiteral("saved.dwg")));
  try
  {
    pDb->writeFile(saved);
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a drawing that was read cannot be saved");
  }
  try
  {
    OdDbDatabasePtr pAgain = odDbReadDrawing(saved, pServices, kvnFuzzPassword());
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a saved drawing cannot be read again");
  }
  return 0;
}
