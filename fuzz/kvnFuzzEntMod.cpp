// DXF data handed back to an object: the input edits the chain oddbEntGet
// gives for one entity of the sample drawing, oddbEntMod takes it, and the
// entity is asked for its data, extents and pieces and drawn.
//
// Input: byte 0 picks the entity; then edits of 2 + n bytes:
//   op % 4: 0 replace the value, 1 replace the group code, 2 drop, 3 repeat
//   index   the item (modulo the chain's length)
//   value   as many bytes as the item's kind takes
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDxfFiler.h"
#include "OdDbEntity.h"
#include "OdDxfCode.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdResBuf.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Turns input bytes into edits of a resbuf chain and puts one entity through them. The chain is
// copied into a vector, edited there by index and linked again only when the edits end, so
// dropping or repeating an item needs no repair of links. setValue() takes as many bytes as the
// item's type asks for, so how later input is understood depends on the edits before it. If the
// entity accepts the chain, it is read, measured, exploded and drawn to a small bitmap.
void setValue(OdResBuf* pRb, kvnFuzzInput& in, OdDbDatabase* pDb)
{
  switch (OdDxfCode::_getType(pRb->restype()))
  {
  case OdDxfCode::Name:
  case OdDxfCode::String:
  case OdDxfCode::LayerName:
  case OdDxfCode::Handle:
    pRb->setString(in.text(39));
    break;
  case OdDxfCode::Bool:
    pRb->setBool(in.byte() & 1);
    break;
  case OdDxfCode::Integer8:
    pRb->setInt8(in.get<OdInt8>());
    break;
  case OdDxfCode::Integer16:
    pRb->setInt16(in.get<OdInt16>());
    break;
  case OdDxfCode::Integer32:
    pRb->setInt32(in.get<OdInt32>());
    break;
  case OdDxfCode::Integer64:
    pRb->setInt64(in.get<OdInt64>());
    break;
  case OdDxfCode::Double:
  case OdDxfCode::Angle:
    pRb->setDouble(in.get<double>());
    break;
  case OdDxfCode::Point:
  {
    // Separate declarators fix the order x, y, z; as arguments of one call the three reads could
    // run in any order.
    const double x = in.get<double>(), y = in.get<double>(), z = in.get<double>();
    pRb->setPoint3d(OdGePoint3d(x, y, z));
    break;
  }
  case OdDxfCode::BinaryChunk:
  {
    OdBinaryData bytes;
    const int len = in.byte() % 32;
    for (int i = 0; i < len; ++i)
      bytes.append(in.byte());
    pRb->setBinaryChunk(bytes);
    break;
  }
  case OdDxfCode::ObjectId:
  case OdDxfCode::SoftPointerId:
  case OdDxfCode::HardPointerId:
  case OdDxfCode::SoftOwnershipId:
  case OdDxfCode::HardOwnershipId:
    // One byte names a handle from 0 to 255; with false, a handle the drawing lacks gets no new
    // id.
    pRb->setObjectId(pDb->getOdDbObjectId(OdDbHandle(OdUInt64(in.byte())), false));
    break;
  // Other types take no bytes: the value stays and the next edit starts right here in the input.
  default:
    break;
  }
}

OdResBufPtr copyOf(const OdResBuf* pRb) { return pRb->copyRb(); }

void drawEntity(OdDbDatabase* pDb, OdDbEntity* pEnt)
{
  OdGsDevicePtr pDevice = OdGsDevice::cast(kvnFuzzPlatform()->gsBitmapDevice());
  if (pDevice.isNull())
    kvnFuzzFail("no bitmap device");
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  pContext->setDatabase(pDb);
  pDevice->setUserGiContext(pContext);
  pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 48), OdGsDCPoint(64, 0)));
  OdGsViewPtr pView = pDevice->createView();
  pDevice->addView(pView);
  OdGeExtents3d ext;
  OdGePoint3d target(0, 0, 0);
  double size = 100.0;
  if (pEnt->getGeomExtents(ext) == eOk && ext.isValidExtents())
  {
    target = ext.center();
    const double d = ext.diagonal().length();
    // A single point has a zero diagonal and huge coordinates can overflow it; both keep the field
    // of 100 units.
    if (d > 1e-6 && std::isfinite(d))
      size = d;
  }
  pView->setView(target + OdGeVector3d::kZAxis, target, OdGeVector3d::kYAxis, size, size);
  OdGsModelPtr pModel = pDevice->createModel();
  pView->add(pEnt, pModel);
  pDevice->update();
}
} // namespace

int kvnFuzzEntMod(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnFuzzFillSampleDrawing(pDb);
  kvnFuzzInput in(data, size);
  std::vector<OdDbObjectId> ids;
  {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
  }
  if (ids.empty())
    kvnFuzzFail("the sample drawing is empty");
  const OdDbObjectId id = ids[in.byte() % ids.size()];

  std::vector<OdResBufPtr> items;
  for (OdResBufPtr p = oddbEntGet(id); !p.isNull(); p = p->next())
    items.push_back(copyOf(p));
  while (!in.done() && !items.empty())
  {
    const int op = in.byte() % 4;
    // The loop condition keeps items non-empty here, otherwise the modulo would divide by zero.
    const size_t at = in.byte() % items.size();
    switch (op)
    {
    case 0:
      setValue(items[at], in, pDb);
      break;
    case 1:
      // The group code goes in first, because setValue() picks the kind of value from it.
      items[at]->setRestype(in.get<OdInt16>());
      setValue(items[at], in, pDb);
      break;
    case 2:
      items.erase(items.begin() + at);
      break;
    default:
      // A copy is needed: the same node twice in the vector would be linked to itself below and
      // the chain would never end.
      items.insert(items.begin() + at, copyOf(items[at]));
      break;
    }
  }
  OdResBufPtr pChain;
  // Linked from the back, so three items become 2 to null, 1 to 2, 0 to 1. The test comes before
  // the decrement, which stops the unsigned index at 0. If all items were dropped, the chain stays
  // null.
  for (size_t i = items.size(); i-- > 0;)
  {
    items[i]->setNext(pChain);
    pChain = items[i];
  }
  if (oddbEntMod(id, pChain) != eOk)
    return 0;
  try
  {
    oddbEntGet(id);
    OdDbEntityPtr pEnt = id.safeOpenObject();
    OdGeExtents3d ext;
    pEnt->getGeomExtents(ext);
    OdRxObjectPtrArray pieces;
    pEnt->explode(pieces);
    drawEntity(pDb, pEnt);
  }
  catch (const OdError&)
  {
  }
  return 0;
}
