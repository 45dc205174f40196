/*
 * Implements references that place a block's entities in a drawing, one at a time or as a grid of
 * cells. The placement matrix is the hub: extents and explosion apply it to the block's entities,
 * and setBlockTransform takes such a matrix apart again into position, normal, scale and rotation.
 * Extents walks enter blocks through OdDbBlockExpansion, whose stack for each thread stops cycles
 * and too deep nesting, while a second counter for each thread limits what nested blocks may draw.
 * A reference enters itself in its block's list when it is closed, so changing the block just
 * clears a flag that the next close acts on.
 */
#include "OdDbBlockReference.h"
#include "OdDbNestedDrawLimit.h"

#include "OdDbAccessors.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdArrayIterator.h"
#include "OdDbOpenRecording.h"
#include "OdDbText.h"
#include "OdDbXRefMan.h"
#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbBlockReference, OdDbEntity, "INSERT");
ODDB_DEFINE_STANDARD_CLASS(OdDbMInsertBlock, OdDbBlockReference, "INSERT");

namespace
{
// Shared by both classes: the record of an OdDbMInsertBlock holds it twice, once ahead of the
// reference fields and once ahead of the grid fields.
const OdInt16 kBlockReferenceVersion = 1;

// The blocks the walks of this thread are inside, outermost first.
thread_local std::vector<const OdDbBlockTableRecord*> t_expanding;
// The entities the outermost extents walk of this thread placed one by
// one; past the limit the blocks below are placed as boxes.
constexpr OdUInt32 kMaxPlacedOneByOne = 1u << 16;
thread_local OdUInt32 t_placedOneByOne = 0;
thread_local int t_extentsDepth = 0;
// Clears the count just when the outermost walk of the thread starts, so the placedExtents calls
// nested inside it use up one common allowance of 65536 entities.
struct ExtentsWalk
{
  ExtentsWalk()
  {
    if (t_extentsDepth++ == 0)
      t_placedOneByOne = 0;
  }
  ~ExtentsWalk() { --t_extentsDepth; }
  ExtentsWalk(const ExtentsWalk&) = delete;
  ExtentsWalk& operator=(const ExtentsWalk&) = delete;
};

// A block that cannot be opened counts as having its origin at zero, so blockTransform still
// yields a matrix.
OdGePoint3d blockOrigin(const OdDbObjectId& blockId)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject().get());
  return pBlock.isNull() ? OdGePoint3d::kOrigin : pBlock->origin();
}

// Transformed copies of a block's entities; the first failing result stops.
OdResult placeBlockEntities(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, OdRxObjectPtrArray& out)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (pBlock.isNull())
    return eInvalidInput;
  // An external reference is bound before it can be taken apart.
  if (pBlock->isFromExternalReference())
    return eNotApplicable;
  // Gathered apart from out, so a copy that fails midway leaves the caller's array as it was.
  OdRxObjectPtrArray pieces;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (pEnt.isNull())
      continue;
    OdDbEntityPtr pCopy;
    const OdResult res = pEnt->getTransformedCopy(xform, pCopy);
    if (res != eOk)
      return res;
    pieces.append(OdRxObjectPtr(pCopy.get()));
  }
  out.append(pieces);
  return eOk;
}

// Whether xform takes the box of anything to the box of its image: scalings,
// mirrors and quarter turns about the axes, and moves.
bool keepsBoxes(const OdGeMatrix3d& xform)
{
  // Each row may have one entry that counts. A quarter turn about z has the rows (0,-1,0),
  // (1,0,0), (0,0,1) and passes; a turn by 45 degrees has two entries of about 0.707 in its first
  // row and fails.
  for (int r = 0; r < 3; ++r)
  {
    double largest = 0.0;
    for (int c = 0; c < 3; ++c)
      largest = std::max(largest, std::fabs(xform(r, c)));
    int across = 0;
    // The threshold is relative to the row's largest entry, so rounding residue such as 6e-17 for
    // the cosine of 90 degrees is ignored whatever the scale of the matrix.
    for (int c = 0; c < 3; ++c)
      if (std::fabs(xform(r, c)) > 1e-12 * largest)
        ++across;
    if (across > 1)
      return false;
  }
  // Any other last row would make the matrix projective, and then the image of a box is not a box.
  return xform(3, 0) == 0.0 && xform(3, 1) == 0.0 && xform(3, 2) == 0.0 && xform(3, 3) == 1.0;
}

// The box of a block's entities in its own coordinates, inside its expansion.
// A drawing's block is measured once until an object changes: blocks that
// insert others many times over cost one measure each. An open recording
// hears of the block's entities: they are measured again.
OdResult blockExtents(const OdDbBlockTableRecord* pRecord, OdGeExtents3d& extents)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pRecord->database());
  const OdDbStub* pKey = pRecord->objectId().stub();
  OdDbDatabaseImpl::BlockExtents kept;
  OdUInt64 edits = 0;
  // A block without a database or an id has no key to keep its measure under, so it is measured on
  // each call.
  const bool keeps = pImpl && pKey && !OdDbOpenRecording::isActive();
  // The edits value from this lookup, made before the walk, is handed back with the new measure,
  // which ties the measure to the state seen at the start.
  if (keeps && pImpl->keptBlockExtents(pKey, kept, edits))
  {
    // An empty result is kept as well, with valid false, so a block with nothing to measure is not
    // walked again just to fail.
    if (kept.valid)
      extents.addExt(kept.box);
    return kept.valid ? eOk : eInvalidExtents;
  }
  // An external reference measures the model space of its drawing.
  OdDbBlockTableRecordPtr pBlock = OdDbXRefMan::drawnBlock(pRecord);
  if (pBlock.isNull())
    return eInvalidExtents;
  OdDbDatabaseImpl::BlockExtents measured;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    OdGeExtents3d ext;
    // A nested reference comes back from here through subGetGeomExtents into placedExtents, where
    // the expansion stack and the shared count apply to it too.
    if (!pEnt.isNull() && pEnt->getGeomExtents(ext) == eOk)
    {
      measured.box.addExt(ext);
      measured.valid = true;
    }
  }
  // The other drawing's changes are not counted here.
  if (keeps && pBlock.get() == pRecord)
    pImpl->keepBlockExtents(pKey, edits, measured);
  if (measured.valid)
    extents.addExt(measured.box);
  return measured.valid ? eOk : eInvalidExtents;
}

// Adds to extents without resetting it, so a caller can gather several placements in one box, as
// the grid does with its corner cells.
OdResult placedExtents(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, OdGeExtents3d& extents)
{
  OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (pRecord.isNull())
    return eInvalidExtents;
  // Both guards last until the return, so they also cover the recursive calls made further down.
  const ExtentsWalk walk;
  const OdDbBlockExpansion expansion(pRecord);
  // The one error code stands for each refusal by the expansion: a block already being walked, a
  // layout block, or nesting at the depth limit. Without this stop a block that contains itself
  // would recurse without end.
  if (!expansion.entered())
    return eSelfReference;
  // The block's box placed: exact where the transform keeps boxes (the box
  // measured exactly in the block's own coordinates), and once the walk
  // has placed its share of entities one by one.
  if (keepsBoxes(xform) || t_placedOneByOne >= kMaxPlacedOneByOne)
  {
    // A fresh box is needed because extents may already hold other pieces, which this transform
    // must not move.
    OdGeExtents3d box;
    const OdResult res = blockExtents(pRecord, box);
    if (res == eOk)
    {
      box.transformBy(xform);
      extents.addExt(box);
    }
    return res;
  }
  // A turned reference: its own entities placed one by one, the references
  // among them by their own placement after this one (a box turned again at
  // each level would grow with the depth).
  OdDbBlockTableRecordPtr pBlock = OdDbXRefMan::drawnBlock(pRecord);
  if (pBlock.isNull())
    return eInvalidExtents;
  bool any = false;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (pEnt.isNull())
      continue;
    // Counted for entities without extents too. When the count reaches the limit, this loop still
    // runs to its end, but the references it meets from then on take the box branch above.
    ++t_placedOneByOne;
    OdGeExtents3d ext;
    OdDbEntityPtr pCopy;
    // An exact class test, not a cast. An OdDbMInsertBlock does not match, since its single
    // blockTransform would cover one cell; it goes on to the copy branch, where its own extents
    // method handles the grid.
    if (pEnt->isA() == OdDbBlockReference::desc())
    {
      const OdDbBlockReference* pRef = static_cast<const OdDbBlockReference*>(pEnt.get());
      // The right-hand matrix acts first. If the inner reference moves its block by (10,0,0) and
      // xform turns by 30 degrees about z, the block's origin goes to (10,0,0) and then to about
      // (8.66,5,0).
      if (placedExtents(pRef->blockTableRecord(), xform * pRef->blockTransform(), ext) == eOk)
        any = true;
      for (OdDbObjectIteratorPtr a = pRef->attributeIterator(); !a->done(); a->step())
      {
        // Attributes already stand in the coordinates of the block that holds the reference, so
        // they take xform alone, without the reference's blockTransform.
        OdDbEntityPtr pAttr = a->entity(), pPlaced;
        OdGeExtents3d box;
        if (!pAttr.isNull() && pAttr->getTransformedCopy(xform, pPlaced) == eOk && pPlaced->getGeomExtents(box) == eOk)
        {
          ext.addExt(box);
          any = true;
        }
      }
      extents.addExt(ext);
    }
    else if (pEnt->getTransformedCopy(xform, pCopy) == eOk && pCopy->getGeomExtents(ext) == eOk)
    {
      extents.addExt(ext);
      any = true;
    }
    else if (pEnt->getGeomExtents(ext) == eOk)
    {
      // Entities that cannot take the transform: their box, transformed.
      ext.transformBy(xform);
      extents.addExt(ext);
      any = true;
    }
  }
  return any ? eOk : eInvalidExtents;
}
} // namespace

// Tries to enter the block. The caller has to test entered(), because a null block, a layout, a
// full stack and a block already on the stack all return without a push.
OdDbBlockExpansion::OdDbBlockExpansion(const OdDbBlockTableRecord* pBlock)
{
  if (!pBlock || pBlock->isLayout() || t_expanding.size() >= size_t(kMaxDepth) ||
      std::find(t_expanding.begin(), t_expanding.end(), pBlock) != t_expanding.end())
    return;
  t_expanding.push_back(pBlock);
  m_entered = true;
}

OdDbBlockExpansion::~OdDbBlockExpansion()
{
  // A refused expansion pushed nothing and must not pop. The pop removes the last entry, so
  // expansions have to end in the reverse order of their start, as scoped locals do.
  if (m_entered)
    t_expanding.pop_back();
}

int OdDbBlockExpansion::depth() { return int(t_expanding.size()); }

namespace
{
// The difference of limit and left is what has been taken so far. The outermost budget sets every
// field but scopes afresh.
struct NestedDrawCount
{
  int scopes = 0;
  OdUInt32 limit = 0;
  OdUInt32 left = 0;
  bool cut = false;
  OdDbDatabase* pDb = nullptr;
  OdString blockName;
};
thread_local NestedDrawCount t_nestedDrawn;
} // namespace

// Budgets opened inside another one just raise scopes, so everything drawn within the outermost
// block shares one allowance, and the warning names that block.
OdDbNestedDrawBudget::OdDbNestedDrawBudget(const OdDbBlockTableRecord* pBlock)
{
  NestedDrawCount& count = t_nestedDrawn;
  m_outermost = count.scopes++ == 0;
  if (!m_outermost)
    return;
  count.limit = count.left = kMaxNestedDrawn;
  count.cut = false;
  count.pDb = pBlock ? pBlock->database() : nullptr;
  count.blockName = pBlock ? pBlock->getName() : OdString();
}

OdDbNestedDrawBudget::~OdDbNestedDrawBudget()
{
  NestedDrawCount& count = t_nestedDrawn;
  // Lowered ahead of the early return, so that the next outermost budget is recognised as such.
  --count.scopes;
  if (!m_outermost || !count.cut || !count.pDb)
    return;
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(count.pDb);
  OdDbHostAppServices* pServices = count.pDb->appServices();
  // exchange sets the flag and returns its former value in one step, so one warning is given per
  // database even when several threads get here. It is tested last: with no services to tell, the
  // flag stays unset.
  if (!pImpl || !pServices || pImpl->m_toldDrawnInPart.exchange(true))
    return;
  try
  {
    pServices->warning(OdString().format(L"Block \"%ls\" is drawn in part: the blocks inside it would draw more "
                                         L"than %u entities.",
                                         count.blockName.c_str(), count.limit));
  }
  catch (...)
  {
    // Told from a destructor: nothing may escape.
  }
}

// Can lower the allowance of the drawing in progress but not raise it. What was taken still
// counts: with a limit of 1000 and 700 left, 300 are taken, so a new limit of 500 leaves 200 and
// one of 200 leaves 0.
void oddbLimitNestedDraw(OdUInt32 limit)
{
  NestedDrawCount& count = t_nestedDrawn;
  if (count.scopes == 0 || limit >= count.limit)
    return;
  const OdUInt32 taken = count.limit - count.left;
  count.limit = limit;
  // The numbers are unsigned, so without the comparison a limit below what was taken would wrap to
  // a huge remainder.
  count.left = limit > taken ? limit - taken : 0;
}

// Depths below 2 are not charged, and neither is anything drawn while no budget is open. From
// depth 2 on, each call that returns true uses up one unit.
bool OdDbNestedDrawBudget::take(int depth)
{
  NestedDrawCount& count = t_nestedDrawn;
  if (count.scopes == 0 || depth < 2)
    return true;
  if (count.left == 0)
  {
    // Remembered for the outermost destructor, which turns it into the warning.
    count.cut = true;
    return false;
  }
  --count.left;
  return true;
}

OdDbBlockReference::OdDbBlockReference() = default;

OdDbBlockReference::OdDbBlockReference(const OdGePoint3d& position, OdDbObjectId blockTableRecord)
  : m_block(blockTableRecord), m_position(position)
{
}

OdDbObjectId OdDbBlockReference::blockTableRecord() const { assertReadEnabled(); return m_block; }

// The reference leaves the old block's list at once but joins the new one later, in subClose, once
// the cleared flag is seen there.
void OdDbBlockReference::setBlockTableRecord(OdDbObjectId blockTableRecord)
{
  assertWriteEnabled();
  if (blockTableRecord == m_block)
    return;
  if (!objectId().isNull() && m_registeredWithBlock)
  {
    OdDbBlockTableRecordPtr pOld = OdDbBlockTableRecord::cast(m_block.openObject(OdDb::kForWrite).get());
    if (!pOld.isNull())
      pOld->removeBlockReferenceId(objectId());
  }
  m_block = blockTableRecord;
  m_registeredWithBlock = false;
}

ODDB_GET_SET_REF(OdDbBlockReference, OdGePoint3d, position, setPosition, m_position)
OdGeScale3d OdDbBlockReference::scaleFactors() const { assertReadEnabled(); return m_scale; }

void OdDbBlockReference::setScaleFactors(const OdGeScale3d& scale)
{
  // Negative factors pass, as they express mirrors. A zero factor would give an axis of length
  // zero, which setBlockTransform could not take apart again.
  if (scale.sx == 0.0 || scale.sy == 0.0 || scale.sz == 0.0)
    throw OdError(eInvalidInput, OD_T("Scale factors of a block reference cannot be zero"));
  assertWriteEnabled();
  m_scale = scale;
}

double OdDbBlockReference::rotation() const { assertReadEnabled(); return m_rotation; }
void OdDbBlockReference::setRotation(double angle) { assertWriteEnabled(); m_rotation = OdDbEntityGeom::normalizeAngle(angle); }
ODDB_GET_SET_NORMAL(OdDbBlockReference, "a block reference")

OdGeMatrix3d OdDbBlockReference::blockTransform() const
{
  // The matrix first moves the block's origin to zero, then scales, turns and moves to the
  // position. With origin (1,0,0), x factor 2, no rotation, normal z and position (10,0,0), the
  // block point (3,0,0) becomes (2,0,0), then (4,0,0), and ends at (14,0,0).
  assertReadEnabled();
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  OdGeMatrix3d m;
  m.setCoordSystem(m_position, x * m_scale.sx, y * m_scale.sy, m_normal * m_scale.sz);
  return m * OdGeMatrix3d::translation(-blockOrigin(m_block).asVector());
}

OdResult OdDbBlockReference::setBlockTransform(const OdGeMatrix3d& xform)
{
  assertReadEnabled();
  // Cancels the origin shift that blockTransform applies at the end, which leaves the position and
  // the scaled axes as the columns of m.
  const OdGeMatrix3d m = xform * OdGeMatrix3d::translation(blockOrigin(m_block).asVector());
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m.getCoordSystem(origin, x, y, z);
  const double lx = x.length(), ly = y.length(), lz = z.length();
  // The lengths are divisors below, so an axis that has collapsed to zero is refused here.
  if (lx <= 0.0 || ly <= 0.0 || lz <= 0.0)
    return eInvalidInput;
  const double tol = 1e-9;
  // Position, normal, rotation and three factors can describe perpendicular axes but no shear.
  // Scaling the tolerance by the lengths makes it a bound on the cosine between two axes, whatever
  // their size.
  if (std::fabs(x.dotProduct(y)) > tol * lx * ly || std::fabs(x.dotProduct(z)) > tol * lx * lz ||
      std::fabs(y.dotProduct(z)) > tol * ly * lz || m.isPerspective())
    return eCannotScaleNonUniformly;
  // blockTransform builds y from the normal and x, always right-handed, so a left-handed set needs
  // a negative factor. For x (-2,0,0), y (0,1,0), z (0,0,1) the product is -2: the x factor
  // becomes -2 and the x direction (1,0,0).
  const bool mirrored = x.crossProduct(y).dotProduct(z) < 0.0;
  const OdGeVector3d n = z / lz;
  // A mirror goes into the x factor.
  const OdGeVector3d xDir = mirrored ? -x / lx : x / lx;
  // Nothing has been written up to here, so a refused matrix leaves the reference unchanged.
  assertWriteEnabled();
  m_position = origin;
  m_normal = n;
  // The numbers may differ from those set before, with the same placement: factors (1,-1,1) at
  // rotation 0 come back as (-1,1,1) with a half turn.
  m_scale.set(mirrored ? -lx : lx, ly, lz);
  m_rotation = OdDbEntityGeom::ocsAngle(xDir, n);
  return eOk;
}

// A new attribute is added to the database with this reference as owner; one that already has an
// id just changes its owner. The reference must be in a database itself, as its id becomes the
// owner id.
OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* pAttribute)
{
  if (!pAttribute)
    throw OdError(eNullEntityPointer);
  OdDbDatabase* pDb = database();
  if (!pDb)
    throw OdError(eNoDatabase, OD_T("Attributes are appended to a block reference in a database"));
  assertWriteEnabled();
  OdDbObjectId id = pAttribute->objectId();
  if (id.isNull())
    id = pDb->addOdDbObject(pAttribute, objectId());
  else
    pAttribute->setOwnerId(objectId());
  m_attributes.append(id);
  return id;
}

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const
{
  assertReadEnabled();
  return OdDbIdArrayIterator::create(m_attributes);
}

ODDB_GET(OdDbBlockReference, const OdDbObjectIdArray&, attributeIds, m_attributes)

OdResult OdDbBlockReference::subTransformBy(const OdGeMatrix3d& xform)
{
  // The base setter: a derived class that overrides it is not re-entered from its own transform.
  const OdResult res = OdDbBlockReference::setBlockTransform(xform * blockTransform());
  // A refused matrix ends the call before any attribute has moved, so reference and attributes
  // stay together.
  if (res != eOk)
    return res;
  // Only the reference owning them moves its attributes: a copy outside the
  // drawing (a drag's preview) shares their ids but not them.
  const OdDbObjectId self = objectId();
  for (const OdDbObjectId& id : self.isNull() ? OdDbObjectIdArray() : m_attributes)
  {
    OdDbEntityPtr pAttr = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
    if (pAttr.isNull() || pAttr->ownerId() != self)
      continue;
    if (pAttr->transformBy(xform) != eOk)
    {
      // Text does not scale non-uniformly: the attribute keeps its size and moves.
      OdDbAttributePtr pText = OdDbAttribute::cast(pAttr.get());
      if (!pText.isNull())
      {
        pText->setPosition(xform * pText->position());
        pText->setAlignmentPoint(xform * pText->alignmentPoint());
      }
    }
  }
  return eOk;
}

OdResult OdDbBlockReference::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  OdResult res = placedExtents(m_block, blockTransform(), extents);
  // The attributes are measured as they stand, without blockTransform, because transforming the
  // reference moves them along.
  for (const OdDbObjectId& id : m_attributes)
  {
    OdDbEntityPtr pAttr = OdDbEntity::cast(id.openObject().get());
    OdGeExtents3d ext;
    if (!pAttr.isNull() && pAttr->getGeomExtents(ext) == eOk)
    {
      extents.addExt(ext);
      // One attribute with extents is enough for success, so a reference to an empty block can
      // still be measured.
      res = eOk;
    }
  }
  return res;
}

// Goes one level deep: a reference inside the block comes out as a transformed reference. The
// attributes of this reference are not part of the result.
OdResult OdDbBlockReference::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  return placeBlockEntities(m_block, blockTransform(), entitySet);
}

OdResult OdDbBlockReference::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  gripPoints.append(position());
  return eOk;
}

OdResult OdDbBlockReference::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d&,
                                               const OdGePoint3d&, const OdGeMatrix3d&,
                                               OdGePoint3dArray& snapPoints) const
{
  if (osnapMode == OdDb::kOsModeIns)
    snapPoints.append(position());
  return eOk;
}

// The attributes follow the reference both ways: with erasing false they are restored together
// with it. They are left alone when the base class refuses.
OdResult OdDbBlockReference::subErase(bool erasing)
{
  OdResult res = OdDbEntity::subErase(erasing);
  if (res != eOk)
    return res;
  odDbEraseOwned(m_attributes, erasing);
  return eOk;
}

OdResult OdDbBlockReference::subClose()
{
  // The block learns of its references once they are in the database (a
  // clone once its ids are translated).
  if (!m_registeredWithBlock && !objectId().isNull() && !m_block.isNull() && !isErased() &&
      !isOdDbObjectIdsInFlux())
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(m_block.openObject(OdDb::kForWrite).get());
    if (!pBlock.isNull())
    {
      pBlock->addBlockReferenceId(objectId());
      // Set after the block has taken the id. If the block could not be opened the flag stays
      // false, and the next close tries again.
      m_registeredWithBlock = true;
    }
  }
  return OdDbEntity::subClose();
}

// dwgInFields reads the fields in exactly this order, so a change here needs the same change there
// and a new version number.
void OdDbBlockReference::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kBlockReferenceVersion);
  pFiler->wrHardPointerId(m_block);
  pFiler->wrPoint3d(m_position);
  pFiler->wrScale3d(m_scale);
  pFiler->wrDouble(m_rotation);
  pFiler->wrExtrusion(m_normal);
  pFiler->wrInt32(OdInt32(m_attributes.size()));
  // Ownership ids, in contrast to the pointer id used for the block: the reference owns its
  // attributes but merely refers to the block.
  for (const OdDbObjectId& id : m_attributes)
    pFiler->wrHardOwnershipId(id);
}

OdResult OdDbBlockReference::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kBlockReferenceVersion, OD_T("OdDbBlockReference")))
    return status(pFiler);
  const OdDbObjectId block = pFiler->rdHardPointerId();
  // Another block than before has no entry for this reference yet, so clearing the flag makes the
  // next close add one.
  if (block != m_block)
    m_registeredWithBlock = false;
  // A block read from a drawing finds its references itself.
  if (pFiler->filerType() == OdDb::kFileFiler)
    m_registeredWithBlock = true;
  m_block = block;
  m_position = pFiler->rdPoint3d();
  m_scale = pFiler->rdScale3d();
  m_rotation = pFiler->rdDouble();
  m_normal = pFiler->rdExtrusion();
  OdInt32 n = 0;
  if (!rdCount(pFiler, n))
    return status(pFiler);
  // The old list is dropped just after the new count has proved readable.
  m_attributes.clear();
  for (OdInt32 i = 0; i < n; ++i)
  {
    const OdDbObjectId id = pFiler->rdHardOwnershipId();
    // Null ids are left out, so the list can end up shorter than the count that was read.
    if (!id.isNull())
      m_attributes.append(id);
  }
  return status(pFiler);
}

void OdDbBlockReference::writeReferenceDxf(OdDbDxfFiler* pFiler) const
{
  pFiler->wrSubclassMarker(OD_T("AcDbBlockReference"));
  if (!m_attributes.isEmpty())
    pFiler->wrInt16(66, 1);
  pFiler->wrString(2, recordName(m_block));
  // The point is written in the coordinate system that belongs to the normal; readReferenceDxf
  // converts it back with the normal it has read.
  pFiler->wrPoint3d(10, OdDbEntityGeom::toOcs(m_position, m_normal));
  pFiler->wrDouble(41, m_scale.sx);
  pFiler->wrDouble(42, m_scale.sy);
  pFiler->wrDouble(43, m_scale.sz);
  pFiler->wrAngle(50, m_rotation);
  pFiler->wrVector3d(210, m_normal);
}

OdResult OdDbBlockReference::readReferenceDxf(OdDbDxfFiler* pFiler)
{
  // The locals start from the present values, so a group that is absent leaves its field
  // unchanged. The members are assigned after every check has passed.
  OdGePoint3d pos = OdDbEntityGeom::toOcs(m_position, m_normal);
  OdGeScale3d scale = m_scale;
  double rotation = m_rotation;
  OdGeVector3d normal = m_normal;
  OdString blockName;
  bool nameGiven = false;
  OdResult res = rdDxfSection(pFiler, OD_T("AcDbBlockReference"), [&](int code) {
    switch (code)
    {
    case 2: blockName = pFiler->rdString(); nameGiven = true; break;
    case 10: pFiler->rdPoint3d(pos); break;
    case 41: scale.sx = pFiler->rdDouble(); break;
    case 42: scale.sy = pFiler->rdDouble(); break;
    case 43: scale.sz = pFiler->rdDouble(); break;
    case 50: rotation = pFiler->rdAngle(); break;
    case 210: pFiler->rdVector3d(normal); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // Holds the file to the rule of setScaleFactors. A zero normal is refused as well, because it
  // could not be brought to unit length below.
  if (normal.isZeroLength() || scale.sx == 0.0 || scale.sy == 0.0 || scale.sz == 0.0)
    return eInvalidInput;
  OdDbObjectId block = m_block;
  if (nameGiven)
  {
    // The filer's database comes first, as a reference not yet added to a drawing has none of its
    // own.
    OdDbDatabase* pDb = pFiler->database() ? pFiler->database() : database();
    if (!pDb)
      return eNoDatabase;
    res = recordByName(pFiler, pDb->getBlockTableId(), blockName, block);
    if (res != eOk)
      return res;
    if (block.isNull())
      return eInvalidInput;
  }
  if (block != m_block)
    m_registeredWithBlock = false;
  m_block = block;
  m_normal = normal.normal();
  // Converted after the whole section is read: the normal in group 210 can follow the point in
  // group 10, and the conversion needs the final normal.
  m_position = OdDbEntityGeom::toWcs(pos, m_normal);
  m_scale = scale;
  m_rotation = OdDbEntityGeom::normalizeAngle(rotation);
  return eOk;
}

void OdDbBlockReference::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  writeReferenceDxf(pFiler);
}

OdResult OdDbBlockReference::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  return res != eOk ? res : readReferenceDxf(pFiler);
}

// ---- OdDbMInsertBlock ------------------------------------------------------------------

OdDbMInsertBlock::OdDbMInsertBlock() = default;

OdUInt16 OdDbMInsertBlock::columns() const { assertReadEnabled(); return m_columns; }
// Turning 0 into 1 keeps at least one cell and keeps the last column index, m_columns - 1, from
// falling below 0. setRows does the same.
void OdDbMInsertBlock::setColumns(OdUInt16 columns) { assertWriteEnabled(); m_columns = columns ? columns : 1; }
OdUInt16 OdDbMInsertBlock::rows() const { assertReadEnabled(); return m_rows; }
void OdDbMInsertBlock::setRows(OdUInt16 rows) { assertWriteEnabled(); m_rows = rows ? rows : 1; }
ODDB_GET_SET(OdDbMInsertBlock, double, columnSpacing, setColumnSpacing, m_columnSpacing)
ODDB_GET_SET(OdDbMInsertBlock, double, rowSpacing, setRowSpacing, m_rowSpacing)

OdGeMatrix3d OdDbMInsertBlock::cellTransform(int column, int row) const
{
  // The grid step is applied after the reference's own matrix, so it follows the rotation but not
  // the scale factors: with a column spacing of 5, an x factor of 2 and no rotation, column 3 is
  // moved by 15, not 30.
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  return OdGeMatrix3d::translation(x * (column * m_columnSpacing) + y * (row * m_rowSpacing)) * blockTransform();
}

OdResult OdDbMInsertBlock::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  // One corner cell with extents is enough for success. With a single column both values of c are
  // 0, so the same cell is measured twice and the box does not change.
  OdResult res = eInvalidExtents;
  // The cells are translated copies: the corner cells span the box of all of them.
  for (int c : {0, m_columns - 1})
    for (int r : {0, m_rows - 1})
      if (placedExtents(m_block, cellTransform(c, r), extents) == eOk)
        res = eOk;
  return res;
}

OdResult OdDbMInsertBlock::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  // A copy of the block per cell: an array of millions of cells is not exploded.
  if (int(m_columns) * int(m_rows) > kMaxDrawnCells)
    return eNotApplicable;
  // Gathered over all cells first, so entitySet receives either the whole grid or nothing.
  OdRxObjectPtrArray pieces;
  for (int c = 0; c < m_columns; ++c)
    for (int r = 0; r < m_rows; ++r)
    {
      const OdResult res = placeBlockEntities(m_block, cellTransform(c, r), pieces);
      if (res != eOk)
        return res;
    }
  entitySet.append(pieces);
  return eOk;
}

OdResult OdDbMInsertBlock::subTransformBy(const OdGeMatrix3d& xform)
{
  // The spacings scale with the reference's x and y axes.
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  // Measured before the base call, which changes the rotation and normal these axes come from. A
  // uniform scale by 3 turns a spacing of 5 into 15; a move or a turn gives the factor 1.
  const double sx = (xform * x).length(), sy = (xform * y).length();
  const OdResult res = OdDbBlockReference::subTransformBy(xform);
  // After a refused transform the spacings stay as they were, in step with the unchanged
  // reference.
  if (res == eOk)
  {
    m_columnSpacing *= sx;
    m_rowSpacing *= sy;
  }
  return res;
}

void OdDbMInsertBlock::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbBlockReference::dwgOutFields(pFiler);
  pFiler->wrInt16(kBlockReferenceVersion);
  pFiler->wrUInt16(m_columns);
  pFiler->wrUInt16(m_rows);
  pFiler->wrDouble(m_columnSpacing);
  pFiler->wrDouble(m_rowSpacing);
}

OdResult OdDbMInsertBlock::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbBlockReference::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The grid part has a version word of its own, separate from the one the base class has just
  // read.
  if (!rdVersion(pFiler, kBlockReferenceVersion, OD_T("OdDbMInsertBlock")))
    return status(pFiler);
  m_columns = pFiler->rdUInt16();
  m_rows = pFiler->rdUInt16();
  m_columnSpacing = pFiler->rdDouble();
  m_rowSpacing = pFiler->rdDouble();
  return status(pFiler);
}

void OdDbMInsertBlock::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  writeReferenceDxf(pFiler);
  // The grid groups form a section of their own behind the reference's section, the order in which
  // dxfInFields reads the two.
  pFiler->wrSubclassMarker(OD_T("AcDbMInsertBlock"));
  pFiler->wrInt16(70, OdInt16(m_columns));
  pFiler->wrInt16(71, OdInt16(m_rows));
  pFiler->wrDouble(44, m_columnSpacing);
  pFiler->wrDouble(45, m_rowSpacing);
}

OdResult OdDbMInsertBlock::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  res = readReferenceDxf(pFiler);
  if (res != eOk)
    return res;
  // Starting from the present grid lets absent groups keep their values, and the members change
  // after both counts have been checked.
  OdInt16 cols = OdInt16(m_columns), rows = OdInt16(m_rows);
  double cs = m_columnSpacing, rs = m_rowSpacing;
  res = rdDxfSection(pFiler, OD_T("AcDbMInsertBlock"), [&](int code) {
    switch (code)
    {
    case 70: cols = pFiler->rdInt16(); break;
    case 71: rows = pFiler->rdInt16(); break;
    case 44: cs = pFiler->rdDouble(); break;
    case 45: rs = pFiler->rdDouble(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // Stricter than setColumns and setRows: a count of 0 is an error here and is not turned into 1.
  // Values below 1 must stop before the casts to unsigned that follow.
  if (cols < 1 || rows < 1)
    return eInvalidInput;
  m_columns = OdUInt16(cols);
  m_rows = OdUInt16(rows);
  m_columnSpacing = cs;
  m_rowSpacing = rs;
  return eOk;
}
