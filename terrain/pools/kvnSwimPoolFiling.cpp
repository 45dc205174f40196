// The pool's filed record after its version: written, and read into a fresh
// state.
#include "kvnDbSwimPool.h"
#include "kvnDbSwimPoolFiled.h"

#include "TFilerBounds.h"
#include "kvnSiteFiledBomUnits.h"
#include "kvnSiteRecordFields.h"

#include "OdDAI.h"
#include "OdDbFiler.h"
#include "OdError.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>

#include <sstream>

namespace {

// Least filed bytes of one edge record: its kind, two choices and 32 doubles.
constexpr OdUInt64 kFiledEdgeBytes = 3 * 2 + 32 * kFiledDoubleBytes;

// The count is checked against what the filer still holds before any memory is reserved, so a
// damaged count ends in false with the list untouched.
bool readDoubles(OdDbDwgFiler* filer, OdGeDoubleArray& values)
{
  const OdInt16 count = filer->rdInt16();
  if (!filerHoldsCount(filer, count, kFiledDoubleBytes))
    return false;
  // The list is emptied first, so what it held before does not mix with the filed values.
  values.clear();
  values.reserve(unsigned(count));
  for (OdInt16 i = 0; i < count; ++i)
    values.append(filer->rdDouble());
  return true;
}

// The counterpart of readDoubles: a 16-bit count, then the values in their order. The two have to
// change together.
void writeDoubles(OdDbDwgFiler* filer, const OdGeDoubleArray& values)
{
  filer->wrInt16(OdInt16(values.size()));
  for (double v : values)
    filer->wrDouble(v);
}

} // namespace

// The order of the calls is the record's format, and read takes the fields back in the same order.
// Write files the newest layout whole, without version tests, so a new field needs a new version
// number and a matching test in read.
void kvnDbSwimPool::Filed::write(OdDbDwgFiler* filer) const
{
  const Filed& f = *this;
  // A pool whose outline was never cached files an empty spline, which has
  // no curve to file beside it.
  if (f.outlineCache.isNull() || f.outlineCache->numControlPoints() == 0)
  {
    // The class name goes ahead of the fields by hand here, because read takes either branch back
    // through deSerializeEntity and casts the result to a spline.
    filer->wrString(OD_T("OdDbSpline"));
    (f.outlineCache.isNull() ? OdDbSpline::createObject() : f.outlineCache)->dwgOutFields(filer);
  }
  else
    kvnDbPolyShapeBase::serializeEntity(OdDbEntityPtr(f.outlineCache), filer);
  // The hopper's flag and depth are filed among the parameters.
  kvnWriteParameters(filer, f.params, kvnSwimPoolParameters(), [&](const kvnSwimPoolParameter&) {
    // The callback files these two values at the place the parameter table gives them. The one in
    // readParameters has to read the same two in the same order.
    filer->wrBool(f.hopper.flag);
    filer->wrDouble(f.hopper.depth);
  });
  writeDoubles(filer, f.depths);
  writeDoubles(filer, f.hopper.depths);
  filer->wrInt16(OdInt16(f.edges.size()));
  for (const SSwimPoolEdge& e : f.edges)
  {
    // The kind and the two choices are filed as one byte apiece, so a new enum value has to fit in
    // a signed byte.
    filer->wrInt8(OdInt8(e.EdgeType));
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kFirstDoubles)
      filer->wrDouble(e.*field);
    filer->wrInt8(OdInt8(e.epClosureType));
    filer->wrInt8(OdInt8(e.epContent));
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kSecondDoubles)
      filer->wrDouble(e.*field);
    // The block name, the object's doubles and the placed ids were added after version 1. They
    // close the edge record, so readEdges can leave them out for an old one.
    filer->wrString(e.opBlockName);
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kObjectDoubles)
      filer->wrDouble(e.*field);
    kvnSwimPoolWriteIds(filer, e.placedObjects);
  }
  f.meshes.dwgOutFields(filer);
  // A flag tells whether an outline follows, so a pool without a hopper outline files just the
  // false.
  filer->wrBool(!f.hopper.outline.isNull());
  if (!f.hopper.outline.isNull())
    f.hopper.outline->dwgOutFields(filer);
  f.links.writeDecks(filer);
  filer->wrBool(bool(f.materialManager));
  if (f.materialManager)
    f.materialManager->dwgOutFields(filer);
  f.unitTransform.dwgOutFields(filer);
  f.bom.dwgOutFields(filer);
  // The solid is filed as the text BRepTools writes, with its length in front. A null solid leaves
  // the text empty, which files a length of 0 and no bytes.
  std::ostringstream solid;
  if (!f.innerSolid.IsNull())
    BRepTools::Write(f.innerSolid, solid);
  const std::string text = solid.str();
  filer->wrInt64(OdInt64(text.size()));
  if (!text.empty())
    filer->wrBytes(text.data(), OdUInt32(text.size()));
  // The stairs are filed apart from the decks because they entered the record later: read looks
  // for them from version 6 on.
  f.links.writeCutEntities(filer);
  // The IFC data is used without a test, so it has to be set before the pool is filed.
  f.ifcData->dwgOutFields(filer);
}

OdResult kvnDbSwimPool::Filed::readParameters(OdDbDwgFiler* filer, int version)
{
  kvnReadParameters(filer, version, params, kvnSwimPoolParameters(), [&](const kvnSwimPoolParameter&) {
    hopper.flag = filer->rdBool();
    hopper.depth = filer->rdDouble();
  });
  // The outline's depths come before the hopper's, as written. A refused count leaves the
  // parameters already read in place, which does no harm in a fresh state that the caller gives up
  // on failure.
  if (!readDoubles(filer, depths) || !readDoubles(filer, hopper.depths))
    return eInvalidInput;
  return eOk;
}

OdResult kvnDbSwimPool::Filed::readEdges(OdDbDwgFiler* filer, int version)
{
  const OdInt16 count = filer->rdInt16();
  // The least size of a record is enough for this test: a count that cannot fit even with the
  // shortest edges is refused before resize allocates them.
  if (!filerHoldsCount(filer, count, kFiledEdgeBytes))
    return eInvalidInput;
  edges.resize(unsigned(count));
  for (SSwimPoolEdge& e : edges)
  {
    e.EdgeType = filer->rdInt8();
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kFirstDoubles)
      e.*field = filer->rdDouble();
    e.epClosureType = filer->rdInt8();
    e.epContent = filer->rdInt8();
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kSecondDoubles)
      e.*field = filer->rdDouble();
    // A version 1 edge ends here. Its block name, object doubles and placed ids keep the values
    // resize gave them.
    if (version > 1)
    {
      e.opBlockName = filer->rdString();
      for (double SSwimPoolEdge::*field : SSwimPoolEdge::kObjectDoubles)
        e.*field = filer->rdDouble();
      if (!kvnSwimPoolReadIds(filer, e.placedObjects, version))
        return eInvalidInput;
    }
  }
  return eOk;
}

// Sets unread when a solid was filed but could not be rebuilt. With a length of 0 the flag keeps
// the value the caller gave it, and the solid stays as it was.
OdResult kvnDbSwimPool::Filed::readInnerSolid(OdDbDwgFiler* filer, bool& unread)
{
  const OdInt64 length = filer->rdInt64();
  if (!filerHoldsCount(filer, length, 1))
    return eInvalidInput;
  if (length <= 0)
    return eOk;
  // The byte count goes to rdBytes as 32 bits, so a length above 2147483647 is refused before the
  // cast.
  if (length > OdInt64(0x7FFFFFFF))
    return eInvalidInput;
  std::string text(size_t(length), '\0');
  filer->rdBytes(&text[0], OdUInt32(length));
  std::istringstream in(text);
  BRep_Builder builder;
  try
  {
    BRepTools::Read(innerSolid, in, builder);
  }
  catch (const Standard_Failure&)
  {
    // A solid that cannot be read does not fail the record. Its bytes are already taken from the
    // filer, so the fields after it still line up, and the caller learns of the loss through
    // unread.
    innerSolid.Nullify();
  }
  unread = innerSolid.IsNull();
  return eOk;
}

void kvnDbSwimPool::Filed::dropCopiedLinks(OdDb::FilerType type)
{
  // A copy inside its drawing is a new element and leaves the decks, stairs
  // and edge objects with the pool it was copied from. A copy into another
  // drawing keeps the links its translation maps to objects copied along.
  if (type == OdDb::kDeepCloneFiler)
    ifcData->guid = OdDAI::CompressedGUID::generate().text();
  // The edges' placed objects follow the same rule as the decks and stairs, so a copy does not
  // move or rebuild objects that belong to the pool it came from.
  links.dropCopied(type);
  for (SSwimPoolEdge& e : edges)
    kvnSwimPoolDropCopiedIds(e.placedObjects, type);
}

// Version tests stand where a field was added: edge objects after 1, the inner solid after 4, the
// cut stairs after 5, the IFC data after 7. A version 5 record, for example, brings a solid but no
// stairs.
OdResult kvnDbSwimPool::Filed::read(OdDbDwgFiler* filer, int version, bool current, OdDbDatabase* db,
                                    bool& solidUnread)
{
  try
  {
    outlineCache = OdDbSpline::cast(kvnDbPolyShapeBase::deSerializeEntity(filer));
    if (outlineCache.isNull())
      return eInvalidInput;
    // The arrays are the outline as last built. Filled here, they keep the first close after
    // loading from taking the outline for a changed one.
    kvnSwimPoolNurbsOf(outlineCache, cachePoints, cacheKnots, cacheWeights);
    OdResult read = readParameters(filer, version);
    if (read == eOk)
      read = readEdges(filer, version);
    if (read != eOk)
      return read;
    meshes.SetDataBase(db);
    if (!meshes.dwgInFields(filer))
      return eInvalidInput;
    if (filer->rdBool())
    {
      hopper.outline = kvnDbXSpline::createObject();
      const OdResult outline = hopper.outline->dwgInFields(filer);
      if (outline != eOk)
        return outline;
    }
    // A record without a hopper outline has none: undoing setHopper takes it away.
    if (!links.readDecks(filer, version))
      return eInvalidInput;
    if (!kvnDwgInMaterialManager(filer, materialManager))
      return eInvalidInput;
    const OdResult tail = kvnDwgInUnitsAndBom(filer, version, db, unitTransform, bom);
    if (tail != eOk)
      return tail;
    if (version > 4)
    {
      const OdResult solid = readInnerSolid(filer, solidUnread);
      if (solid != eOk)
        return solid;
    }
    if (version > 5 && !links.readCutEntities(filer, version))
      return eInvalidInput;
    // In the other cases the state keeps the IFC data it came with.
    if (current && version > 7)
    {
      ifcData = std::make_shared<kvnDbSwimPoolIfcData>();
      ifcData->dwgInFields(filer);
    }
  }
  catch (const OdError& e)
  {
    // An error that carries eOk would pass for a good read, so it is turned into a failure.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  // A filer can fail without throwing, so its status is asked once more before the record is
  // accepted.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // This waits until the links are all read, since it edits the finished lists.
  dropCopiedLinks(filer->filerType());
  return eOk;
}
