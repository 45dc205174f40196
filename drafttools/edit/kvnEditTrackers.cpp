/*
 * Turns cursor points into the transforms of the edit commands and previews the selection under
 * them. TransformTracker moves clones or subentities by the difference between successive
 * transforms; the other trackers leave the entities alone and draw them once per matrix through
 * subWorldDraw. For those, setValue recomputes the matrices from the point and the options and
 * then calls refresh. Results go through pointers to the caller's matrix or matrix list, so what
 * those pointers refer to must outlive the tracker. Both kinds of preview are thinned to the
 * selection preview limit.
 */
#include "kvnEditTrackers.h"

#include "kvnDrawingHelpers.h"

#include "IkvnAppProps.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGePlane.h"
#include "OdGeScale3d.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"

#include <algorithm>
#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

const double kTiny = 1e-10;
const double k2Pi = 6.28318530717958647692;

OdDbLinePtr rubberLine(OdDbDatabase* pDb, const OdGePoint3d& from, const OdGePoint3d& to)
{
  // A null database is allowed and only skips the database defaults; the copy and rotate trackers
  // make their lines that way.
  OdDbLinePtr line = OdDbLine::createObject();
  if (pDb)
    line->setDatabaseDefaults(pDb);
  line->setColorIndex(3);
  line->setStartPoint(from);
  line->setEndPoint(to);
  return line;
}

// Fills or overwrites the n matrices of the list; rebuild empties it first.
template <class Make>
void fillMatrices(OdArray<OdGeMatrix3d>& list, unsigned n, bool rebuild, Make make)
{
  // When only the cursor moved, the matrices are overwritten in place. The size test also refills
  // a list that was emptied elsewhere, for example after a point that gave no direction. Numbering
  // starts at 1 because k = 0 would be the source itself.
  if (rebuild || list.size() != n)
  {
    list.clear();
    list.reserve(n);
    for (unsigned k = 1; k <= n; ++k)
      list.append(make(k));
    return;
  }
  for (unsigned k = 1; k <= n; ++k)
    list[k - 1] = make(k);
}

} // namespace

unsigned selectionPreviewLimit()
{
  // Without the properties service the limit is 2000. A result below 1 becomes 1, so callers can
  // divide by it and a negative value never turns into a huge unsigned one.
  OdInt32 limit = 2000;
  if (IkvnAppProps* props = getAppProps())
    limit = props->intValue(OD_T("Vars/SELECTIONPREVIEWLIMIT"), 2000);
  return limit < 1 ? 1u : unsigned(limit);
}

PreviewSample previewSample(unsigned n, unsigned images, unsigned limit)
{
  PreviewSample sample;
  // The limit covers drawn images, not entities: with a limit of 2000 and 10 matrices, 200
  // entities may be drawn. The inner max guards the division when there are no matrices yet, and
  // the outer one keeps at least one entity.
  const unsigned allowed = std::max(1u, limit / std::max(1u, images));
  if (n <= allowed)
  {
    sample.count = n;
    return sample;
  }
  // With n = 5000 and 2000 allowed, the step is 2 and the count is min(2000, 2500) = 2000, so
  // indexes 0 to 3998 are used. The rounded-up quotient keeps (count - 1) * step below n.
  sample.step = n / allowed;
  sample.count = std::min(allowed, (n + sample.step - 1) / sample.step);
  return sample;
}

OdDbObjectIdArray previewIds(const OdDbSelectionSet* set)
{
  OdDbObjectIdArray ids;
  if (!set)
    return ids;
  ids.reserve(set->numEntities());
  for (const OdDbObjectId& id : set->objectIdArray())
    if (id.isValid() && !id.isErased())
      ids.append(id);
  return ids;
}

TransformTracker::TransformTracker(const OdGePoint3d& base, const OdDbSelectionSet* set) : m_base(base)
{
  OdDbDatabase* pDb = set ? set->database() : nullptr;
  m_line = rubberLine(pDb, base, base);
  const OdDbObjectIdArray ids = previewIds(set);
  const unsigned limit = selectionPreviewLimit();
  const unsigned n = ids.size();
  // Large selections are sampled evenly: 5000 ids with a limit of 2000 give every second one. A
  // null set yields no ids, so the loop does not run and set is not dereferenced below.
  const unsigned step = n <= limit ? 1 : n / limit;
  for (unsigned k = step; k <= n && m_preview.size() < limit; k += step)
  {
    const OdDbObjectId& id = ids[k - 1];
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    if (entity.isNull())
      continue;
    const OdUInt32 subents = set->subentCount(id);
    OdDbEntityPtr dragged;
    // The limit is tested here as well, because one entity can contribute many subentities.
    for (OdUInt32 j = 0; j < subents && m_preview.size() < limit; ++j)
    {
      OdDbFullSubentPath path;
      if (!set->getSubentity(id, j, path))
        continue;
      OdDbEntityPtr part = entity->subentPtr(path);
      if (part.isNull())
        continue;
      m_preview.append(part);
      dragged = part;
    }
    // An entity selected as a whole is previewed by a clone, so the transforms in setValue do not
    // touch the drawing's own object.
    if (subents == 0)
    {
      dragged = OdDbEntity::cast(entity->clone());
      if (!dragged.isNull())
        m_preview.append(dragged);
    }
    if (dragged.isNull())
      continue;
    // One drawable per selected entity gets the drag start, the clone or the last part taken. It
    // is kept in m_dragged so that the destructor sends the matching drag end.
    dragged->dragStatus(OdDb::kDragStart);
    m_dragged.append(dragged);
  }
}

TransformTracker::~TransformTracker()
{
  for (const OdDbEntityPtr& entity : m_dragged)
    entity->dragStatus(OdDb::kDragEnd);
}

int TransformTracker::addDrawables(OdGsView* pView)
{
  if (!pView)
    return 1;
  pView->add(m_line.get(), nullptr);
  for (unsigned i = m_preview.size(); i-- > 0;)
    pView->add(m_preview[i].get(), nullptr);
  return 1;
}

void TransformTracker::removeDrawables(OdGsView* pView)
{
  if (!pView)
    return;
  // Takes out exactly what addDrawables put in, so a drawable added there has to be erased here
  // too.
  for (unsigned i = m_preview.size(); i-- > 0;)
    pView->erase(m_preview[i].get());
  pView->erase(m_line.get());
}

void TransformTracker::setValue(const OdGePoint3d& point)
{
  m_line->setEndPoint(point);
  // The base point defines no transform, so only the rubber line follows and the preview keeps its
  // last position.
  if (point.isEqualTo(m_base))
    return;
  const OdGeMatrix3d next = transformFor(point);
  // The previews already carry m_current, so they are moved only by the difference. From a shift
  // of 3 to a shift of 5 the step is 5 - 3 = 2. This needs transformFor to give invertible
  // matrices.
  const OdGeMatrix3d step = next * m_current.inverse();
  m_current = next;
  for (unsigned i = m_preview.size(); i-- > 0;)
    m_preview[i]->transformBy(step);
}

template <class Base>
SelectionDrawingTracker<Base>::SelectionDrawingTracker(OdDbDatabase* pDb, const OdDbSelectionSet* set)
  : Base(pDb), m_set(const_cast<OdDbSelectionSet*>(set)), m_ids(previewIds(set)), m_limit(selectionPreviewLimit())
{
}

template <class Base> bool SelectionDrawingTracker<Base>::subWorldDraw(OdGiWorldDraw* pWd) const
{
  const OdArray<OdGeMatrix3d>* list = matrices();
  if (!list)
    return true;
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdUInt32 flags = traits.drawFlags();
  // The flag bit is added only if it was missing, and the old flags are put back under the same
  // condition at the end, so the caller's traits leave unchanged.
  if (!(flags & 0x80))
    traits.setDrawFlags(flags | 0x80);
  drawOwnItems(pWd);
  const PreviewSample sample = previewSample(m_ids.size(), list->size(), m_limit);
  // With an empty matrix list the loop is skipped, so no entity is opened for nothing.
  for (unsigned i = 0; i < sample.count && !list->isEmpty(); ++i)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(m_ids[i * sample.step].openObject());
    if (entity.isNull())
      continue;
    for (const OdGeMatrix3d& matrix : *list)
    {
      // The entity itself is not changed: the matrix applies only between push and pop, which must
      // stay paired or later drawing would be displaced.
      pWd->geometry().pushModelTransform(matrix);
      pWd->geometry().draw(entity.get());
      pWd->geometry().popModelTransform();
    }
  }
  if (!(flags & 0x80))
    traits.setDrawFlags(flags);
  return true;
}

// The member templates are defined in this source file, so other sources can link only against the
// two bases instantiated here. A tracker on another base needs its own line.
template class SelectionDrawingTracker<utils::tracker::BasePointDefTracker>;
template class SelectionDrawingTracker<utils::tracker::BasePointTracker>;

namespace copy {

CopyPointTracker::CopyPointTracker(const OdDbSelectionSet* set, const OdGePoint3d* base,
                                   OdArray<OdGeMatrix3d>* offsets, const CopyOptions* options)
  : SelectionDrawingTracker(set ? set->database() : nullptr, set), m_base(base), m_offsets(offsets),
    m_options(options), m_current(*base)
{
  m_line = rubberLine(nullptr, *base, *base);
}

void CopyPointTracker::setValue(const OdGePoint3d& point)
{
  if (point.isEqualTo(*m_base))
    return;
  m_line->setEndPoint(point);
  m_current = point;
  rebuildOffsets();
}

void CopyPointTracker::rebuildOffsets()
{
  bool rebuild = false;
  // The mode and count are compared with those of the last build, since the panel can change the
  // options between two cursor moves. A change empties the list so that no matrix of the old mode
  // remains.
  if (m_options->doCopyBy != m_mode || m_options->copiesCount != m_count)
  {
    m_offsets->clear();
    m_mode = m_options->doCopyBy;
    m_count = m_options->copiesCount;
    rebuild = true;
  }
  // A count the panel took unchecked is held to the records' bound.
  const unsigned count = std::min(m_count, 1000u);
  OdGeVector3d u = m_current - *m_base;
  const double d = u.length();
  if (!(d > kTiny))
    return;
  u /= d;
  const bool fit = m_mode == 0;
  // Fit spreads the copies up to the cursor and counts the source: count 3 over a distance of 10
  // gives two offsets, 5 and 10. Multiple repeats the full distance: count 3 gives 10, 20 and 30.
  // A Fit count below 2 gets step 0 and returns before n is used.
  const unsigned n = fit ? count - 1 : count;
  const double step = fit ? (count > 1 ? d / double(count - 1) : 0.0) : d;
  if (!(step > kTiny))
    return;
  fillMatrices(*m_offsets, n, rebuild, [&](unsigned k) { return OdGeMatrix3d::translation(u * (step * k)); });
  refresh();
}

void CopyPointTracker::drawOwnItems(OdGiWorldDraw* pWd) const { pWd->geometry().draw(m_line.get()); }

} // namespace copy

namespace rotate {

RotatePointTracker::RotatePointTracker(OdDbDatabase* pDb, const OdDbSelectionSet* set, const OdGePoint3d* center,
                                       const OdGePoint3d* reference, OdArray<OdGeMatrix3d>* rotations,
                                       const RotateOptions* options)
  : SelectionDrawingTracker(pDb, set), m_center(center), m_reference(reference), m_current(*reference),
    m_rotations(rotations), m_options(options)
{
  m_referenceLine = rubberLine(nullptr, *center, *reference);
  m_currentLine = rubberLine(nullptr, *center, *reference);
  const OdGeVector3d normal = utils::currentUcsNormal(pDb);
  const OdGeVector3d toReference = *reference - *center;
  // Angles are measured from the UCS X direction about the UCS normal, the same frame that
  // setValue uses, so pDb must not be null.
  m_referenceAngle = pDb->getUCSXDIR().angleTo(toReference, normal);
  const double radius = toReference.length() / 2.0;
  for (OdDbArcPtr& arc : m_arcs)
  {
    arc = OdDbArc::createObject();
    arc->setCenter(*center);
    // A reference on the centre has length 0, in which case the arc keeps the radius it was
    // created with.
    if (radius > 0.0)
      arc->setRadius(radius);
    arc->setNormal(normal);
    arc->setStartAngle(m_referenceAngle);
    arc->setEndAngle(m_referenceAngle);
  }
  m_firstArcEnd = m_secondArcStart = m_referenceAngle;
}

void RotatePointTracker::setValue(const OdGePoint3d& point)
{
  const OdGeVector3d toReference = *m_reference - *m_center, toPoint = point - *m_center;
  // On the base point there is no direction: no preview, and the prompt
  // goes on.
  if (!(toPoint.length() > kTiny))
  {
    if (!m_rotations->isEmpty())
    {
      m_rotations->clear();
      refresh();
    }
    return;
  }
  m_currentLine->setEndPoint(point);
  OdDbDatabase* pDb = this->database();
  const OdGeVector3d normal = utils::currentUcsNormal(pDb);
  for (OdDbArcPtr& arc : m_arcs)
    arc->setNormal(normal);
  // With the reference at 30 degrees and the cursor at 120, the sweep is 90. The first arc runs
  // from 30 to 120 and the second from 120 round to 30, the other 270 degrees, which is drawn when
  // the turn is flipped.
  m_sweep = toReference.angleTo(toPoint, normal);
  const double v = pDb->getUCSXDIR().angleTo(toPoint, normal);
  m_arcs[0]->setEndAngle(v);
  m_arcs[1]->setStartAngle(v);
  m_firstArcEnd = m_secondArcStart = m_sweep + m_referenceAngle;
  const double shorter = std::min(toPoint.length(), toReference.length());
  const double half = shorter / 2.0;
  // The arcs sit at half the shorter arm so that they cross both lines. If half is too small the
  // whole arm is used, and if that is too small as well the previous radius stays.
  const double radius = half > kTiny ? half : shorter;
  if (radius > kTiny)
    for (OdDbArcPtr& arc : m_arcs)
      arc->setRadius(radius);
  m_current = point;
  rebuildRotations();
}

void RotatePointTracker::rebuildRotations()
{
  const OdGeVector3d normal = utils::currentUcsNormal(this->database());
  const bool flip = m_options->doFlip;
  // A flipped turn goes the long way about the reversed normal and ends in the same direction.
  // What changes is the spacing in Fit: for a sweep of 90 degrees and count 3, the copies stand at
  // 45 and 90, but flipped at 135 and 270 the other way round.
  double a = flip ? k2Pi - m_sweep : m_sweep;
  const OdGeVector3d axis = flip ? -normal : normal;
  // No turn: nothing to show or to apply.
  if (!(a > kTiny))
  {
    if (!m_rotations->isEmpty())
    {
      m_rotations->clear();
      refresh();
    }
    return;
  }
  const int mode = m_options->doRotateBy;
  if (mode == 2)
  {
    m_rotations->clear();
    m_rotations->append(OdGeMatrix3d::rotation(a, axis, *m_center));
    // Recording mode 2 makes a later switch to Fit or Multiple count as a change, so the single
    // Move matrix is dropped and the list is built anew.
    m_mode = 2;
  }
  else
  {
    bool rebuild = false;
    if (mode != m_mode || m_options->copiesCount != m_count)
    {
      m_rotations->clear();
      m_mode = mode;
      m_count = m_options->copiesCount;
      rebuild = true;
    }
    unsigned n = std::min(m_count, 1000u);
    if (mode == 0)
    {
      // Fit divides by n - 1, so a count of 1 has to leave before the division.
      if (n < 2)
        return;
      a /= double(n - 1);
      n = n - 1;
    }
    if (!(a > kTiny))
      return;
    fillMatrices(*m_rotations, n, rebuild, [&](unsigned k) { return OdGeMatrix3d::rotation(a * k, axis, *m_center); });
  }
  refresh();
}

void RotatePointTracker::drawOwnItems(OdGiWorldDraw* pWd) const
{
  pWd->geometry().draw(m_referenceLine.get());
  pWd->geometry().draw(m_currentLine.get());
  pWd->geometry().draw(m_arcs[m_options->doFlip ? 1 : 0].get());
}

} // namespace rotate

namespace mirror {

namespace {

OdDbDatabase* requireMirrorInput(const OdDbSelectionSet* set, OdDbDatabase* pDb)
{
  // Called from the initializer list, so a null set or database throws before the base class
  // receives it.
  if (!set || !pDb)
    throw OdError(eNullPtr);
  return pDb;
}

} // namespace

MirrorPointTracker::MirrorPointTracker(const OdDbSelectionSet* set, OdDbDatabase* pDb, const OdGePoint3d& base,
                                       OdGeMatrix3d* mirror, const MirrorOptions* options)
  : SelectionDrawingTracker(requireMirrorInput(set, pDb), set), m_base(base), m_second(base), m_mirror(mirror),
    m_options(options)
{
  for (OdDbXlinePtr& line : m_lines)
  {
    line = OdDbXline::createObject();
    if (line.isNull())
      throw OdError(eNullPtr);
    line->setBasePoint(base);
  }
  // The list holds exactly one matrix from here on. It must exist before updateMatrix, which
  // overwrites element 0.
  m_list.append(OdGeMatrix3d::kIdentity);
  // The one-point modes have a plane as soon as the base is known. Two Points has none yet,
  // because m_second still equals m_base, so it waits for the first cursor move.
  if (m_options->doMirrorBy >= 1 && m_options->doMirrorBy <= 3)
  {
    if (!updateAxes())
      throw OdError(eInvalidAxis);
    updateMatrix();
  }
}

bool MirrorPointTracker::updateAxes()
{
  OdGeVector3d first, normal, third;
  switch (m_options->doMirrorBy)
  {
  case 0:
  {
    if (m_base.isEqualTo(m_second))
      return false;
    first = (m_second - m_base).normal();
    // The mirror plane holds the picked line and the UCS normal. With that normal along Z and the
    // line along X, the plane normal is Z x X = Y and the third axis is Y x X = -Z.
    normal = utils::currentUcsNormal(this->database()).crossProduct(first);
    third = normal.crossProduct(first);
    break;
  }
  case 1:
    // The one-point modes use world axes, not those of the UCS. Mode 1 mirrors across the plane
    // through the base with normal X: with the base at x = 5, a point at x = 2 goes to x = 8. The
    // two lines drawn lie in that plane.
    first = OdGeVector3d::kYAxis, normal = OdGeVector3d::kXAxis, third = OdGeVector3d::kZAxis;
    break;
  case 2:
    first = OdGeVector3d::kXAxis, normal = OdGeVector3d::kYAxis, third = OdGeVector3d::kZAxis;
    break;
  case 3:
    first = OdGeVector3d::kXAxis, normal = OdGeVector3d::kZAxis, third = OdGeVector3d::kYAxis;
    break;
  default:
    return false;
  }
  m_firstAxis = first, m_normal = normal, m_thirdAxis = third;
  // The construction lines are redirected and m_invalid is cleared only once the normal has passed
  // this test.
  if (!m_normal.isUnitLength())
    return false;
  m_lines[0]->setUnitDir(m_firstAxis);
  m_lines[1]->setUnitDir(m_thirdAxis);
  m_invalid = false;
  return true;
}

void MirrorPointTracker::updateMatrix()
{
  if (m_lines[0].isNull() || m_lines[1].isNull() || !m_firstAxis.isUnitLength() || !m_thirdAxis.isUnitLength())
    throw OdError(eNullPtr);
  *m_mirror = OdGeMatrix3d::mirroring(OdGePlane(m_base, m_normal));
  // The caller's matrix is the result and the list element feeds the preview, so both are set
  // together.
  m_list[0] = *m_mirror;
  refresh();
}

void MirrorPointTracker::setValue(const OdGePoint3d& point)
{
  if (m_lines[0].isNull() || m_lines[1].isNull())
    throw OdError(eNullPtr);
  // In the one-point modes the plane moves with the cursor and its axes stay, so only the base
  // changes. In Two Points the base is fixed and the axes must be worked out again for each new
  // second point.
  if (m_options->doMirrorBy != 0)
  {
    if (point.isEqualTo(m_base))
      return;
    m_base = point;
    for (OdDbXlinePtr& line : m_lines)
      line->setBasePoint(point);
  }
  else
  {
    if (point.isEqualTo(m_second))
      return;
    m_second = point;
    // On the base point or along the UCS normal there is no plane: the
    // preview shows nothing until the cursor leaves.
    m_invalid = !updateAxes();
    if (m_invalid)
    {
      refresh();
      return;
    }
  }
  updateMatrix();
}

void MirrorPointTracker::drawOwnItems(OdGiWorldDraw* pWd) const
{
  pWd->geometry().draw(m_lines[0].get());
  pWd->geometry().draw(m_lines[1].get());
}

} // namespace mirror

namespace scale {

ScaleOriginTracker::ScaleOriginTracker(OdDbDatabase* pDb, const OdDbSelectionSet* set, OdGeMatrix3d* scaling,
                                       ScaleOptions* options)
  : SelectionDrawingTracker(pDb, set), m_scaling(scaling), m_options(options)
{
  m_list.append(*scaling);
}

void ScaleOriginTracker::setValue(const OdGePoint3d& point)
{
  // An empty selection or an unmoved origin changes nothing. The comparison is with the options
  // record, where the picked origin is also left for the command.
  if (!selection() || selection()->numEntities() == 0 || point.isEqualTo(m_options->scaleOrigin))
    return;
  m_options->scaleOrigin = point;
  updateScaling();
}

void ScaleOriginTracker::updateScaling()
{
  *m_scaling = OdGeMatrix3d::scaling(OdGeScale3d(m_options->scale[0], m_options->scale[1], m_options->scale[2]),
                                     m_options->scaleOrigin);
  m_list[0] = *m_scaling;
  refresh();
}

} // namespace scale

} // namespace drafttools
} // namespace kvn
