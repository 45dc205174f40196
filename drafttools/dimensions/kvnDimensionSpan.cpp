/*
 * Measures how far a set of linear dimensions reaches along the first one and makes a copy of that
 * first one over the whole reach. The points of the others are carried along the extension
 * direction onto the first one's line, and those lying beyond an end move it. The copy is a deep
 * clone in the same block, whose points are then set to the span's ends. The order of the ids
 * matters, because the first live linear dimension decides kind, direction and block.
 */
#include "kvnDimensionSpan.h"

#include "kvnDimensionAssociation.h"

#include "kvnDimBreakTrackers.h"
#include "kvnDimEntityHelpers.h"
#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbIdMapping.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

std::optional<OdGeVector3d> dimensionExtensionDirection(const OdDbDimension* pDim, OdDbDatabase* pDb,
                                                        const OdGeLine3d& line)
{
  // Rotated is tested before aligned because the aligned cast accepts rotated dimensions too, as
  // spanOfDimensions relies on. With UCS Y (0,1,0) and a quarter turn about Z the result is
  // (-1,0,0).
  if (const OdDbRotatedDimension* rotated = OdDbRotatedDimension::cast(pDim).get())
  {
    const std::optional<OdGeVector3d> y = utils::currentUcsYAxis(pDb);
    if (!y)
      throw OdEdCancel();
    return OdGeMatrix3d::rotation(rotated->rotation(), utils::currentUcsNormal(pDb)) * *y;
  }
  if (OdDbAlignedDimension::cast(pDim).get())
  {
    // Normal (0,0,1) and line direction (1,0,0) give (0,1,0). A line parallel to the normal gives
    // a zero vector, which the caller has to check for.
    OdGeVector3d dir = utils::currentUcsNormal(pDb).crossProduct(line.direction());
    if (!dir.isZeroLength())
      dir.normalize();
    return dir;
  }
  return std::nullopt;
}

bool extendSegmentToPoint(OdGePoint3d& start, OdGePoint3d& end, const OdGePoint3d& candidate,
                          const OdGePoint3d& replacement)
{
  if (candidate.isEqualTo(start) || candidate.isEqualTo(end))
    return false;
  const double eps = 1e-10;
  // Squared lengths suffice for comparing. For a segment from 0 to 10, candidate 20 gives h 100, a
  // 400, b 100 and moves the end; candidate -5 gives a 25, b 225 and moves the start; candidate 4
  // gives 16 and 36 and moves nothing.
  const double h = (start - end).lengthSqrd();
  const double a = (start - candidate).lengthSqrd();
  const double b = (end - candidate).lengthSqrd();
  // Farther from the end than the start is, and nearer the start than the
  // end: beyond the start. A candidate as far from the start as the end is
  // (the next bay of a chain of equal bays) counts too.
  if (h < b - eps && a < b - eps)
  {
    start = replacement;
    return true;
  }
  if (h < a - eps && b < a - eps)
  {
    end = replacement;
    return true;
  }
  return false;
}

std::optional<DimensionSpan> spanOfDimensions(OdDbDatabase* pDb, const OdDbObjectIdArray& ids)
{
  DimensionSpan span;
  std::vector<OdDbAlignedDimensionPtr> dims;
  for (const OdDbObjectId& id : ids)
  {
    if (id.isNull() || !id.isValid() || id.isErased())
      continue;
    OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::cast(id.openObject());
    if (dim.isNull())
      continue;
    dims.push_back(dim);
    span.ids.append(id);
  }
  if (dims.size() < 2)
    return std::nullopt;
  const OdDbAlignedDimension* first = dims.front().get();
  const bool alignedFirst = OdDbRotatedDimension::cast(first).isNull();
  span.start = first->xLine1Point();
  span.end = first->xLine2Point();
  // A first dimension without length has no line to span along.
  if (span.start.isEqualTo(span.end))
    return span;
  OdGeLine3d line(span.start, span.end);
  // The optional has a value here, since the list holds only aligned and rotated dimensions.
  span.extensionDir = *dimensionExtensionDirection(first, pDb, line);
  for (size_t i = 1; i < dims.size(); ++i)
  {
    const OdGePoint3d q[2] = {dims[i]->xLine1Point(), dims[i]->xLine2Point()};
    OdGePoint3d foot[2];
    bool meets[2] = {false, false};
    // Both feet are found on the same line before either end moves. A point whose extension line
    // does not meet the span's line is left out.
    for (int k = 0; k < 2; ++k)
      meets[k] = !span.extensionDir.isZeroLength() &&
                 OdGeLine3d(q[k], span.extensionDir).intersectWith(line, foot[k]);
    bool changed = false;
    for (int k = 0; k < 2; ++k)
      if (meets[k])
        changed = extendSegmentToPoint(span.start, span.end, foot[k], alignedFirst ? foot[k] : q[k]) || changed;
    if (changed && !span.start.isEqualTo(span.end))
    {
      // The next dimension is measured against the widened span, so line and direction have to
      // follow the moved ends.
      line = OdGeLine3d(span.start, span.end);
      span.extensionDir = *dimensionExtensionDirection(first, pDb, line);
    }
  }
  return span;
}

OdDbDimensionPtr cloneDimensionInItsBlock(OdDbDatabase* pDb, const OdDbDimension* pDim)
{
  const OdDbObjectId id = pDim->objectId();
  const OdDbObjectIdArray one{id};
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  pDb->deepCloneObjects(one, pDim->blockId(), *map);
  OdDbIdPair pair(id);
  // The mapping tells which object the clone became; without a cloned entry there is no copy to
  // open.
  if (!map->compute(pair) || !pair.isCloned() || pair.value().isNull())
    throw OdError(eNotApplicable);
  OdDbDimensionPtr copy = OdDbDimension::cast(pair.value().openObject(OdDb::kForWrite));
  if (copy.isNull())
    throw OdError(eNotThatKindOfClass);
  followCurvesOfCopy(copy);
  return copy;
}

OdDbDimensionPtr copyWithSpan(OdDbDatabase* pDb, const DimensionSpan& span)
{
  OdDbDimensionPtr first = span.ids.first().safeOpenObject();
  OdDbDimensionPtr copy = cloneDimensionInItsBlock(pDb, first);
  // Compared before the setters run; afterwards both points would equal the span's ends and no
  // reference would be dropped.
  const bool moves1 = !utils::dimXLine1Point(copy)->isEqualTo(span.start);
  const bool moves2 = !utils::dimXLine2Point(copy)->isEqualTo(span.end);
  utils::setDimXLine1Point(copy, span.start);
  utils::setDimXLine2Point(copy, span.end);
  copy->recomputeDimBlock(true);
  dropPointReferences(copy, moves1, moves2);
  return copy;
}

bool selectLinearDimensions(OdDbUserIO* io, const OdString& prompt, OdDbSelectionSetPtr& set)
{
  const int kSelectOptions = 64;
  OdSmartPtr<kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase> filter =
      kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase::create(
          {OdDbAlignedDimension::desc(), OdDbRotatedDimension::desc()});
  try
  {
    set = io->select(prompt, kSelectOptions, nullptr, OdString::kEmpty, filter);
    return true;
  }
  catch (const OdEdEmptyInput&)
  {
    return false;
  }
}

void eraseDimensions(OdDbObjectIdArray& ids)
{
  // Objects already erased are skipped, so an id listed twice is erased once.
  for (const OdDbObjectId& id : ids)
    if (!id.isNull() && id.isValid() && !id.isErased())
      id.safeOpenObject(OdDb::kForWrite)->erase();
  ids.clear();
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
