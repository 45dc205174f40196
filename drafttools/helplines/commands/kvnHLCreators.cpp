/*
 * Turns points into help entities in the current space and groups them into undo records. A
 * placement asks for one or two points, linearHelpLineGeometry turns them into start and end
 * pairs, and each pair goes through the common create template. DbStateGuard opens its undo record
 * at the first creation and closes it on release, so entities made with the same guard are undone
 * together. Creators report failure by a null pointer or false, not by an exception from the
 * entity work.
 */
#include "kvnHLCreators.h"

#include "kvnDbHelpArc.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLPrompt.h"
#include "kvnHLViewModel.h"
#include "kvnHelpLineSupport.h"

#include "OdError.h"

#include <QCoreApplication>

#include <cmath>

namespace HL {

// Without a database the guard starts Idle, which turns begin and release into no-ops on the undo
// record.
DbStateGuard::DbStateGuard(OdDbDatabasePtr db, State state) : m_db(db), m_state(db.isNull() ? Idle : state) {}

DbStateGuard::~DbStateGuard() { release(); }

// Acts once: the first call moves Armed to Open, and later calls for the same guard return at
// once.
void DbStateGuard::begin()
{
  if (m_state != Armed)
    return;
  m_db->startUndoRecord();
  m_state = Open;
}

// May be called early and again by the destructor, since Idle ends nothing twice. A released guard
// cannot be opened again.
void DbStateGuard::release()
{
  if (m_state == Open)
    m_db->endUndoRecord();
  m_state = Idle;
  m_db.release();
}

std::vector<LinearHelpLineRecord> linearHelpLineGeometry(const OdGePoint3d& p, const OdGePoint3d* q,
                                                         OdInt32 axisMode, OdInt32 lineType, bool flip,
                                                         OdInt32 alignment)
{
  std::vector<LinearHelpLineRecord> records;
  // The flip applies to rays alone; lines and segments ignore it.
  const bool flippedRay = lineType == 1 && flip;
  const bool segmentWithQ = lineType == 2 && q;
  for (int i = 0; i < 3; ++i)
  {
    // Two-point mode is served in the first round, so it gives one record, as a single axis does;
    // all axes give three.
    const bool wanted = axisMode == AllAxes || (i == 0 && (axisMode == AxisX || axisMode == TwoPoints)) ||
                        (i == 1 && axisMode == AxisY) || (i == 2 && axisMode == AxisZ);
    if (!wanted)
      continue;
    LinearHelpLineRecord record;
    record.start = p;
    record.lineType = lineType;
    if (axisMode == TwoPoints)
    {
      // Points closer than 0.0001 give no direction, so a unit step along X takes the place of q.
      if (q && q->distanceTo(p) >= 0.0001)
        record.end = *q;
      else
        record.end = p + OdGeVector3d::kXAxis * (flippedRay ? -1.0 : 1.0);
    }
    else
    {
      record.end = p;
      // Just the coordinate of the axis is taken from q. For p (1,2,0), q (4,6,0) and axis X the
      // end is (4,2,0); on Z both are 0, so the end becomes (1,2,1) instead of a segment without
      // length.
      if (segmentWithQ)
        record.end[i] = std::fabs((*q)[i] - p[i]) < 0.0001 ? p[i] + 1.0 : (*q)[i];
      else
        record.end[i] = p[i] + (flippedRay ? -1.0 : 1.0);
    }
    // Mirrors the end about p, making p the midpoint: p (1,2,0) and end (4,2,0) give the start
    // (-2,2,0).
    if (lineType == 2 && alignment == 1)
      record.start = p + (p - record.end);
    records.push_back(record);
  }
  return records;
}

namespace {

// The creators' common steps 2 to 4; null when any failed.
template <class Entity, class Setter>
OdSmartPtr<Entity> create(OdDbDatabase* db, DbStateGuard& guard, Setter setter)
{
  guard.begin();
  try
  {
    OdSmartPtr<Entity> entity = Entity::createObject();
    // The geometry is set before appending, so a refused shape never reaches the database.
    if (!setter(entity.get()))
      return OdSmartPtr<Entity>();
    kvn::helplines::appendToCurrentSpace(db, entity);
    if (entity->objectId().isNull())
      return OdSmartPtr<Entity>();
    entity->setDatabaseDefaults(db, true);
    return entity;
  }
  catch (...)
  {
    return OdSmartPtr<Entity>();
  }
}

} // namespace

OdDbEntityPtr createLinearHelpEntity(OdDbDatabase* db, const OdGePoint3d& start, const OdGePoint3d& end,
                                     OdInt32 lineType, DbStateGuard& guard)
{
  auto place = [&](auto* entity) {
    entity->set(start, end);
    return true;
  };
  // Type 2 is a segment, 0 a line, and any other value becomes a ray.
  if (lineType == 2)
    return create<kvnDbHelpSegment>(db, guard, place);
  if (lineType != 0)
    return create<kvnDbHelpRay>(db, guard, place);
  return create<kvnDbHelpLine>(db, guard, place);
}

bool createHelpArc(OdDbDatabase* db, const OdGePoint3d& centre, double radius, const OdGeVector3d& xDirection,
                   const OdGeVector3d& yDirection, double startAngle, double endAngle, DbStateGuard& guard)
{
  return !create<kvnDbHelpArc>(db, guard, [&](kvnDbHelpArc* arc) {
            return arc->set(centre, radius, xDirection, yDirection, startAngle, endAngle) == eOk;
          }).isNull();
}

// The negated comparisons also catch NaN, which fails every comparison. Adding the coordinates
// tests them at once, because one infinite or NaN part spoils the sum.
bool createHelpCircle(OdDbDatabase* db, const OdGePoint3d& centre, double radius, const OdGeVector3d& normal,
                      DbStateGuard& guard)
{
  // A copy that shrank to nothing, or a construction that gave no number, is no circle.
  if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(centre.x + centre.y + centre.z) ||
      !(normal.length() >= 1e-12))
    return false;
  return !create<kvnDbHelpCircle>(db, guard, [&](kvnDbHelpCircle* circle) {
            circle->set(centre, radius, normal);
            return true;
          }).isNull();
}

bool createHelpPoint(OdDbDatabase* db, const OdGePoint3d& position, DbStateGuard& guard)
{
  if (!db)
    return false;
  OdGePlane plane(position, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  const double size = kvn::helplines::pointPlaneAndSize(db, position, plane);
  const unsigned int mode = unsigned(OdInt32(db->getPDMODE()));
  return !create<kvnDbHelpPoint>(db, guard, [&](kvnDbHelpPoint* point) {
            point->set(plane, mode, size);
            return true;
          }).isNull();
}

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("HL", text)); }

OdGeVector3d axisOf(OdInt32 mode)
{
  switch (mode)
  {
  case AxisY:
    return OdGeVector3d::kYAxis;
  case AxisZ:
    return OdGeVector3d::kZAxis;
  default:
    return OdGeVector3d::kXAxis;
  }
}

} // namespace

bool placeLinearHelpLines(OdEdUserIO* userIO, OdDbDatabase* db, kvnIHLViewModel& viewModel, LastPoint& lastPoint)
{
  const OdGeVector3d n = kvn::helplines::viewPlaneNormal(db);
  viewModel.setInputStep(0);
  const OdInt32 mode = viewModel.axisMode();

  KeywordPrompt prompt;
  prompt.keywords = {kvn::drafttools::keywordExit(), kvn::drafttools::keywordDeleteAll()};
  prompt.defaultKeyword = kvn::drafttools::keywordExit();
  const int options = int(0xC0000000u);

  OdGePoint3d p;
  // In connected mode the last point of the previous placement becomes the start, and the first
  // prompt is skipped.
  if (lastPoint.hasValue && viewModel.connected())
    p = lastPoint.point;
  else
  {
    prompt.prompt = viewModel.lineType() == 0 ? tr("Through point") : tr("Start point");
    OdEdPointTrackerPtr tracker = mode == TwoPoints ? OdEdPointTrackerPtr() : viewModel.createTracker(0, nullptr);
    p = prompt.getPoint(userIO, options, nullptr, tracker.get());
  }
  viewModel.setInputPoint(0, p);
  // The line type as the panel left it while the first point was asked.
  const OdInt32 type = viewModel.lineType();

  bool askSecond = mode == TwoPoints;
  // A segment along one axis needs an end point unless the axis runs along the view direction,
  // where a picked point cannot show a length. With n (0,0,1), axis Z gives a cross product of
  // length 0 and is not asked; axis X gives 1 and is.
  if (type == 2)
    askSecond = askSecond || mode == AllAxes ||
                ((mode == AxisX || mode == AxisY || mode == AxisZ) && n.crossProduct(axisOf(mode)).length() > 0.0001);
  OdGePoint3d q;
  if (askSecond)
  {
    viewModel.setInputStep(1);
    prompt.prompt = type == 2 ? tr("End point") : tr("Through point");
    OdEdPointTrackerPtr tracker = viewModel.createTracker(0, nullptr);
    q = prompt.getPoint(userIO, options, nullptr, tracker.get());
  }

  // Passing null for q makes a segment one unit long along each wanted axis.
  const std::vector<LinearHelpLineRecord> records = linearHelpLineGeometry(
      p, askSecond ? &q : nullptr, mode, type, viewModel.flipDirection(), viewModel.segmentAlignment());
  if (!records.empty())
  {
    DbStateGuard guard(db);
    for (const LinearHelpLineRecord& record : records)
      createLinearHelpEntity(db, record.start, record.end, record.lineType, guard);
    guard.release();
  }
  // Remembers the answered point itself, not the end computed along an axis, as the start for
  // connected mode.
  lastPoint.point = askSecond ? q : p;
  lastPoint.hasValue = true;
  return true;
}

} // namespace HL
