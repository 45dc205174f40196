/*
 * Turns picked points and typed numbers into line and arc segments of a polyline, one small step
 * object at a time. The manager owns the current step and passes input to it; the step either
 * keeps a point for its successor or adds segments through the wrapper, then re-enters itself or
 * hands the manager a new step. Entering a step sets the prompt, which also rebuilds the keywords
 * from the vertex count, so vertices must change before a step is entered. Replacing a step
 * deletes the old one, often while its own onPoint or onValue is still running. The keyword table
 * decides whether a mode may run at the present vertex count, with line or start mode as the
 * fallback.
 */
#include "kvnActivityManager.h"

#include "kvnHLGeometryUtils.h"

#include "OdGeTol.h"

#include <QObject>

#include <cmath>

using HL::geo::finite;

namespace MacroPolygon {

namespace {

const double kPi = 3.14159265358979323846;

// The centre of the arc that leaves `from` along the tangent and ends at
// `from + 2 * half`, or nothing when no such arc exists (a zero tangent, an
// end on the tangent line, a zero chord).
bool tangentArcMiddle(const OdGePoint3d& from, const OdGeVector3d& half, const OdGeVector3d& tangent, OdGePoint3d& middle)
{
  // d is the part of the tangent perpendicular to the chord, scaled by the squared half chord, so
  // it points to the side on which the arc bulges.
  const OdGeVector3d n = half.crossProduct(tangent);
  const OdGeVector3d d = n.crossProduct(half);
  const double dt = d.dotProduct(tangent);
  // The test is relative to both lengths, so it measures the angle between chord and tangent
  // whatever the drawing's scale. Written as a negated comparison it also rejects NaN, and the
  // second test protects the division by d.length() below.
  if (!(std::fabs(dt) > 1e-12 * d.length() * tangent.length()) || d.length() < 1e-300)
    return false;
  // The centre lies on the chord's perpendicular bisector, and s places it so that the radius at
  // `from` is perpendicular to the tangent. From (0,0) to (2,0) with tangent (1,1): half (1,0), d
  // (0,1), s -1, centre (1,-1), radius 1.414, middle (1,0.414).
  const double s = -half.dotProduct(tangent) / dt;
  const OdGePoint3d centre = from + half + d * s;
  const double radius = centre.distanceTo(from);
  // The result is the point halfway along the arc, which addArcThrough takes as its second point.
  // Going from the centre towards d also holds for arcs longer than a semicircle, where the centre
  // itself lies on that side.
  middle = centre + d * (radius / d.length());
  return finite(middle);
}

// Gives steps empty input handlers, so a number sent to a step that wants a point is ignored, and
// the other way round.
class ActivityBase : public IActivity
{
public:
  explicit ActivityBase(CActivityManager* manager) : m_manager(manager) {}
  void onLeave() override {}
  void onValue(double) override {}
  void onPoint(const OdGePoint3d&) override {}
  int inputKind() const override { return 1; }

protected:
  PL::kvnIPolylineWrapper& wrapper() const { return m_manager->wrapper(); }
  OdGePoint3d last() const { return m_manager->wrapper().lastPoint(); }
  // The manager rebuilds its keyword list here too, so call this after the polyline has changed.
  void prompt(const char* text) { m_manager->setPrompt(QObject::tr(text)); }
  void rubberOff() { m_manager->setRubber(new CActivityManager::COffRubber()); }
  void lineRubber() { m_manager->setRubber(new CActivityManager::CLineRubber(last())); }

  // Not owned: the manager owns the step and must outlive it.
  CActivityManager* m_manager;
};

// Steps whose leaving switches the rubber band off.
class RubberStep : public ActivityBase
{
public:
  using ActivityBase::ActivityBase;
  void onLeave() override { rubberOff(); }
};

class CLinearActivity : public RubberStep
{
public:
  using RubberStep::RubberStep;
  OdInt32 kind() const override { return PL::LineActivity; }
  void onEnter() override
  {
    lineRubber();
    prompt("<Line>Next");
  }
  void onPoint(const OdGePoint3d& point) override
  {
    rubberOff();
    wrapper().addLineVertex(point);
    // The step stays current and enters again, so the rubber band starts at the new last vertex
    // and the keywords follow the new count.
    onEnter();
  }
};

class CStartPolygon : public ActivityBase
{
public:
  using ActivityBase::ActivityBase;
  OdInt32 kind() const override { return PL::StartActivity; }
  void onEnter() override { prompt("First Point of the polygon"); }
  void onPoint(const OdGePoint3d& point) override
  {
    wrapper().start(point);
    // This deletes the current step, so no member may be used after it. The same holds for the
    // other steps that end with setActivity.
    m_manager->setActivity(new CLinearActivity(m_manager));
  }
};

class CArc23_2_Activity;
class CArc32_2_Activity;

// Second half of the mode: the point on the arc is known and the next point is the end. The
// polyline stays unchanged until then.
class CArc23_3_Activity : public RubberStep
{
public:
  CArc23_3_Activity(CActivityManager* manager, const OdGePoint3d& onArc) : RubberStep(manager), m_onArc(onArc) {}
  OdInt32 kind() const override { return PL::Arc23Activity; }
  void onEnter() override
  {
    m_manager->setRubber(new CActivityManager::CArcRubber(last(), m_onArc, true));
    prompt("<Tng> End");
  }
  void onPoint(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_onArc;
};

class CArc23_2_Activity : public RubberStep
{
public:
  using RubberStep::RubberStep;
  OdInt32 kind() const override { return PL::Arc23Activity; }
  void onEnter() override
  {
    lineRubber();
    prompt("Point on the arc");
  }
  void onPoint(const OdGePoint3d& point) override { m_manager->setActivity(new CArc23_3_Activity(m_manager, point)); }
};

void CArc23_3_Activity::onPoint(const OdGePoint3d& point)
{
  rubberOff();
  wrapper().addArcThrough(last(), m_onArc, point);
  m_manager->setActivity(new CArc23_2_Activity(m_manager));
}

// Mirror of the step above: the end is known and the next point lies on the arc, hence the false
// flag for the rubber band and the swapped arguments in addArcThrough.
class CArc32_3_Activity : public RubberStep
{
public:
  CArc32_3_Activity(CActivityManager* manager, const OdGePoint3d& end) : RubberStep(manager), m_end(end) {}
  OdInt32 kind() const override { return PL::Arc32Activity; }
  void onEnter() override
  {
    m_manager->setRubber(new CActivityManager::CArcRubber(last(), m_end, false));
    prompt("Point on the arc");
  }
  void onPoint(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_end;
};

class CArc32_2_Activity : public RubberStep
{
public:
  using RubberStep::RubberStep;
  OdInt32 kind() const override { return PL::Arc32Activity; }
  void onEnter() override
  {
    lineRubber();
    prompt("<Tng> End");
  }
  void onPoint(const OdGePoint3d& point) override { m_manager->setActivity(new CArc32_3_Activity(m_manager, point)); }
};

void CArc32_3_Activity::onPoint(const OdGePoint3d& point)
{
  rubberOff();
  wrapper().addArcThrough(last(), point, m_end);
  m_manager->setActivity(new CArc32_2_Activity(m_manager));
}

// First of three steps: centre, then direction, then angle, after which the mode starts again with
// a new centre.
class CArcCenterAngle_Activity : public ActivityBase
{
public:
  using ActivityBase::ActivityBase;
  OdInt32 kind() const override { return PL::ArcCenterAngleActivity; }
  void onEnter() override { prompt("<Zid C-A> Center point of arc"); }
  void onPoint(const OdGePoint3d& point) override;
};

class CArcCenterAngle_A_Activity : public ActivityBase
{
public:
  CArcCenterAngle_A_Activity(CActivityManager* manager, const OdGePoint3d& centre, const OdGePoint3d& direction)
    : ActivityBase(manager), m_centre(centre), m_direction(direction)
  {
  }
  OdInt32 kind() const override { return PL::ArcCenterAngleActivity; }
  // Makes a driving loop ask for a number, which arrives in onValue instead of onPoint.
  int inputKind() const override { return 2; }
  void onEnter() override { prompt("<Zid C-A> Angle of arc"); }
  // Degrees; outside 1 to 360 either way the step stays.
  void onValue(double degrees) override
  {
    // The sign is kept and passed on: -90 becomes -1.5708 radians, while 0.5, 400 and NaN leave
    // the step waiting for another number.
    if (!(std::fabs(degrees) >= 1.0 && std::fabs(degrees) <= 360.0))
      return;
    rubberOff();
    wrapper().addArcByAngle(m_centre, m_direction, degrees / 180.0 * kPi);
    m_manager->setActivity(new CArcCenterAngle_Activity(m_manager));
  }

private:
  OdGePoint3d m_centre, m_direction;
};

class CArcCenterAngle_P_Activity : public ActivityBase
{
public:
  CArcCenterAngle_P_Activity(CActivityManager* manager, const OdGePoint3d& centre) : ActivityBase(manager), m_centre(centre) {}
  OdInt32 kind() const override { return PL::ArcCenterAngleActivity; }
  void onEnter() override { prompt("<Zid C-A> Point on plane (arc direction)"); }
  // The point pulled onto the circle through the last vertex; a point at the
  // centre gives no direction and is passed over.
  void onPoint(const OdGePoint3d& point) override
  {
    const OdGeVector3d towards = point - m_centre;
    if (towards.length() <= OdGeContext::gTol.equalPoint())
      return;
    const double radius = m_centre.distanceTo(last());
    // With centre (0,0), last vertex (2,0) and a pick at (0,5), the radius is 2 and the direction
    // point becomes (0,2).
    const OdGePoint3d direction = m_centre + towards * (radius / towards.length());
    m_manager->setActivity(new CArcCenterAngle_A_Activity(m_manager, m_centre, direction));
  }

private:
  OdGePoint3d m_centre;
};

// A centre on the last vertex gives no circle and is passed over.
void CArcCenterAngle_Activity::onPoint(const OdGePoint3d& point)
{
  if (point.distanceTo(last()) <= OdGeContext::gTol.equalPoint())
    return;
  m_manager->setActivity(new CArcCenterAngle_P_Activity(m_manager, point));
}

class CArcTangent_Activity : public RubberStep
{
public:
  using RubberStep::RubberStep;
  OdInt32 kind() const override { return PL::ArcTangentActivity; }
  void onEnter() override
  {
    // Read again on each entry, so every new arc continues from the end of the segment just added.
    const OdGeVector3d tangent = wrapper().endTangent();
    if (tangent.length() < OdGeContext::gTol.equalPoint())
      rubberOff();
    else
      m_manager->setRubber(new CActivityManager::CArcTanRubber(last(), tangent));
    prompt("<Tng> End");
  }
  // Without a tangent arc (no end tangent, the point on the tangent line) a
  // straight segment to the point.
  void onPoint(const OdGePoint3d& point) override
  {
    rubberOff();
    // Taken before anything is added, because last() moves with each new vertex.
    const OdGePoint3d from = last();
    OdGePoint3d middle;
    if (tangentArcMiddle(from, (point - from) / 2.0, wrapper().endTangent(), middle))
      wrapper().addArcThrough(from, middle, point);
    else
      wrapper().addLineVertex(point);
    onEnter();
  }
};

class CArcTangent2Segments_2_Activity;

// Only remembers the segment's start; arc and segment are added together once the second point is
// known.
class CArcTangent2Segments_Activity : public RubberStep
{
public:
  using RubberStep::RubberStep;
  OdInt32 kind() const override { return PL::ArcTangentToSegmentActivity; }
  void onEnter() override
  {
    lineRubber();
    prompt("<Zid tangent to next segment> First point of segment");
  }
  void onPoint(const OdGePoint3d& point) override;
};

class CArcTangent2Segments_2_Activity : public RubberStep
{
public:
  CArcTangent2Segments_2_Activity(CActivityManager* manager, const OdGePoint3d& segmentStart)
    : RubberStep(manager), m_segmentStart(segmentStart)
  {
  }
  OdInt32 kind() const override { return PL::ArcTangentToSegmentActivity; }
  void onEnter() override
  {
    m_manager->setRubber(new CActivityManager::CArcTanToSegmentRubber(last(), m_segmentStart));
    prompt("<Zid tangent to next segment> Last point of segment");
  }
  // The arc from the last vertex arriving at the segment's start along the
  // segment, then the segment; for collinear points straight segments. An
  // end on the start is passed over.
  void onPoint(const OdGePoint3d& point) override
  {
    const OdGePoint3d start = m_segmentStart;
    // A segment without length has no direction for the arc to meet.
    if (!(start.distanceTo(point) > OdGeContext::gTol.equalVector()))
      return;
    rubberOff();
    const OdGePoint3d from = last();
    OdGePoint3d middle;
    // Solved backwards: the arc leaves the segment's start against the segment's direction and
    // ends at the last vertex. Its middle is the same either way, so it is then added in drawing
    // order. From (0,0) with segment (2,2) to (2,5), the centre is (0,2) and the middle
    // (1.414,0.586).
    if (tangentArcMiddle(start, (from - start) / 2.0, start - point, middle))
      wrapper().addArcThrough(from, middle, start);
    else if (from.distanceTo(start) > OdGeContext::gTol.equalPoint())
      wrapper().addLineVertex(start);
    wrapper().addLineVertex(point);
    m_manager->setActivity(new CArcTangent2Segments_Activity(m_manager));
  }

private:
  OdGePoint3d m_segmentStart;
};

void CArcTangent2Segments_Activity::onPoint(const OdGePoint3d& point)
{
  m_manager->setActivity(new CArcTangent2Segments_2_Activity(m_manager, point));
}

} // namespace

} // namespace MacroPolygon

using namespace MacroPolygon;

CActivityManager::CActivityManager(PL::kvnIPolyLineViewModel* viewModel) : m_viewModel(viewModel) {}

CActivityManager::~CActivityManager() = default;

// Changes the step in a fixed order: the old one leaves, the new one enters, then the old one is
// deleted.
void CActivityManager::setActivity(IActivity* activity)
{
  std::unique_ptr<IActivity> incoming(activity);
  // Leaving must come first: many steps switch the rubber band off there, which would wipe out the
  // one the new step sets in onEnter.
  if (m_activity)
    m_activity->onLeave();
  // While onEnter runs, m_activity is still the old step, so activity() and inputKind() do not yet
  // describe the new one.
  if (incoming)
    incoming->onEnter();
  // Passing the current step again only restarts it. Two owners then hold the same pointer, and
  // release() prevents a double delete.
  if (incoming.get() != m_activity.get())
    m_activity = std::move(incoming);
  else
    incoming.release();
}

// The caller owns the returned step, normally by passing it to setActivity.
IActivity* CActivityManager::createActivity(int kind)
{
  switch (kind)
  {
  case PL::StartActivity: return new CStartPolygon(this);
  case PL::LineActivity: return new CLinearActivity(this);
  case PL::Arc23Activity: return new CArc23_2_Activity(this);
  case PL::Arc32Activity: return new CArc32_2_Activity(this);
  case PL::ArcCenterAngleActivity: return new CArcCenterAngle_Activity(this);
  case PL::ArcTangentActivity: return new CArcTangent_Activity(this);
  case PL::ArcTangentToSegmentActivity: return new CArcTangent2Segments_Activity(this);
  // The count is read after the vertex is gone, so a mode that now has too few vertices is not
  // resumed.
  case PL::DeleteLastActivity:
    wrapper().removeLastVertices(1);
    return reselectActivity(int(vertexCount()));
  case PL::InvertActivity:
    wrapper().reverse();
    return reselectActivity(int(vertexCount()));
  default: return nullptr;
  }
}

// Gives a new first step of the current mode. Both halves of a mode report the same kind, so a
// point already stored by a later step is dropped.
IActivity* CActivityManager::reselectActivity(int vertexCount)
{
  if (!m_activity)
    return nullptr;
  const OdInt32 kind = m_activity->kind();
  const PL::ActivityKeyword* row = PL::activityKeywordRow(kind);
  if (!row || OdUInt32(vertexCount) < row->lowest)
    return createActivity(vertexCount > 0 ? PL::LineActivity : PL::StartActivity);
  return kind > 0 ? createActivity(kind) : nullptr;
}

// Applies the same fallback as reselectActivity but only returns the mode number and creates no
// step.
int CActivityManager::modeFor(int vertexCount, int kind) const
{
  if (kind == 0)
  {
    if (!m_activity)
      return 0;
    kind = m_activity->kind();
  }
  const PL::ActivityKeyword* row = PL::activityKeywordRow(kind);
  if (!row || OdUInt32(vertexCount) < row->lowest)
    return vertexCount > 0 ? PL::LineActivity : PL::StartActivity;
  return kind;
}

OdUInt32 CActivityManager::vertexCount() const
{
  const PL::kvnIPolylineWrapper& w = m_viewModel->wrapper();
  return w.hasPolyline() ? OdUInt32(w.numVerts()) : 0u;
}

bool CActivityManager::isModeAvailable(int kind) const
{
  const PL::ActivityKeyword* row = PL::activityKeywordRow(kind);
  return row && PL::keywordOffered(*row, vertexCount());
}

int CActivityManager::modeFromKeyword(const OdString& keyword) const
{
  for (const PL::ActivityKeyword& row : PL::activityKeywordTable())
    if (row.keyword == keyword)
      return row.kind;
  // 0 means no such keyword; modeFor reads 0 as the current mode, so check the result before
  // passing it on.
  return 0;
}

OdString CActivityManager::keywordOfMode(int kind) const
{
  const PL::ActivityKeyword* row = kind ? PL::activityKeywordRow(kind) : nullptr;
  return row ? row->keyword : OdString();
}

QString CActivityManager::currentKeyword() const
{
  if (!m_activity)
    return QString();
  const OdInt32 kind = m_activity->kind();
  const OdUInt32 n = vertexCount();
  const PL::ActivityKeyword* row = PL::activityKeywordRow(kind);
  // Below the mode's lowest vertex count, the keyword of the fallback mode is given instead.
  if (row && n >= row->lowest)
    return keywordOfMode(kind).toQString();
  return keywordOfMode(n < 1 ? PL::StartActivity : PL::LineActivity).toQString();
}

void CActivityManager::setPrompt(const QString& prompt)
{
  m_prompt = prompt;
  m_keywords.clear();
  const OdUInt32 n = vertexCount();
  for (const PL::ActivityKeyword& row : PL::activityKeywordTable())
    if (PL::keywordOffered(row, n))
      m_keywords.append(row.keyword.toQString());
  // Comes last, so that the view model finds prompt and keywords already matching.
  m_viewModel->promptChanged();
}

// Also changes state: without a step the flag is cleared and stays so until setRunning(), even if
// a step is set later.
bool CActivityManager::isRunning()
{
  if (!m_activity)
    m_running = false;
  return m_running;
}

int CActivityManager::inputKind() const { return m_activity ? m_activity->inputKind() : 0; }

void CActivityManager::onPoint(const OdGePoint3d& point)
{
  if (!m_activity)
    m_running = false;
  else if (m_running)
    m_activity->onPoint(point);
}

void CActivityManager::onValue(double value)
{
  if (!m_activity)
    m_running = false;
  else if (m_running)
    m_activity->onValue(value);
}
