/*
 * Samples a curve into an outline, lowers chosen spans of it, and derives from it the offset lines
 * where the terrain is pinned. Control runs from setCurve through addTerrainEdge, once per span,
 * to buildProfiles. The outline's vertices carry the state between these steps: the curve
 * parameter places samples and spans, and the value says how far the profile lies from that
 * vertex. Profiles are copies taken from the outline, so changes made to it later need another
 * buildProfiles.
 */
#include "CObjectTerrainConstrain.h"

#include "TMeshConversions.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <vector>

namespace {

void transformPoints(TPolyline& polyline, const OdGeMatrix3d& matrix)
{
  for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
  {
    OdGePoint3d p = v->getPoint();
    p.transformBy(matrix);
    v->setPoint(p);
  }
}

} // namespace

double CObjectTerrainConstrain::deflectionIn(OdDbDatabase* pDb)
{
  return kvnFieldEntityUnitTransform::getDefaultDistance(pDb, kDefaultDeflection);
}

CObjectTerrainConstrain::CObjectTerrainConstrain(const opencascade::handle<Geom_BSplineCurve>& curve, double distance,
                                                 double deflection)
{
  setCurve(curve, distance, deflection);
}

void CObjectTerrainConstrain::setCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double distance,
                                       double deflection)
{
  m_profiles.clear();
  m_slopeDistance = distance;
  m_edgeCount = 0;
  // The curve is copied, so later edits of the caller's curve do not reach insertSample.
  m_curve = curve.IsNull() ? opencascade::handle<Geom_BSplineCurve>()
                           : opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
  // The polyline object is reused, so holders of the pointer from outline() see the new points.
  if (m_outline)
    m_outline->clear();
  else
    m_outline = std::make_shared<TPolyline>();
  if (m_curve.IsNull())
    return;
  OdGePoint3dArray points;
  std::vector<double> parameters;
  kvnOCTools::ocCurveToPolyline(m_curve, points, deflection, &parameters);
  // Each point is sampled at its parameter: no search on the curve, whatever the unit.
  for (unsigned int i = 0; i < points.size(); ++i)
  {
    TVertex* v = m_outline->appendPoint(points[i]);
    v->setCurveParameter(parameters[i]);
    v->setValue(m_slopeDistance);
  }
  m_outline->closeIfEndsMeet();
}

void CObjectTerrainConstrain::setOutline(const TPolyline& polyline)
{
  m_profiles.clear();
  if (m_outline)
    m_outline->clear();
  else
    m_outline = std::make_shared<TPolyline>();
  m_outline->copyFrom(polyline);
}

// Adds the curve's point at t before the first vertex with a greater parameter, which relies on
// parameters rising along the outline. With vertices at 0, 1 and 2, a t of 1.5 goes between the
// last two; a t of 2 or more adds nothing.
void CObjectTerrainConstrain::insertSample(double t)
{
  if (m_curve.IsNull())
    return;
  for (TVertex* v = m_outline->firstVertex(); v; v = m_outline->nextVertex(v))
    if (v->curveParameter() > t)
    {
      const gp_Pnt p = m_curve->Value(t);
      TVertex* added = m_outline->insertEmptyVertexBefore(v);
      added->setPoint(OdGePoint3d(p.X(), p.Y(), p.Z()));
      added->setCurveParameter(t);
      added->setValue(m_slopeDistance);
      return;
    }
}

void CObjectTerrainConstrain::addTerrainEdge(double start, double end, double rampIn, double rampOut, double depth,
                                             double distance)
{
  if (!m_outline)
    return;
  TVertex* first = m_outline->firstVertex();
  // A ramp of zero length would divide by zero below, so it becomes a fortieth of the span: for 0
  // to 40 the ramp is 1 long.
  const double step = std::fabs(end - start) / 40.0;
  insertSample(start);
  if (std::fabs(rampIn) < 1e-6)
    rampIn = step;
  insertSample(start + rampIn);
  if (std::fabs(rampOut) < 1e-6)
    rampOut = step;
  insertSample(end - rampOut);
  insertSample(end);
  // Samples inserted before the remembered vertex lie before the span's start.
  for (TVertex* v = first ? first : m_outline->firstVertex(); v; v = m_outline->nextVertex(v))
  {
    const double u = v->curveParameter();
    // The span's two ends are excluded, so they keep their height and distance. With start 0,
    // rampIn 10 and depth 2, a vertex at 5 drops by 1, and one at exactly 10 falls through to the
    // last branch and drops by the full 2.
    if (start < u && u < start + rampIn)
    {
      v->addZ(-depth * std::fabs(start - u) / std::fabs(rampIn));
      v->setValue(distance);
    }
    else if (end - rampOut < u && u < end)
    {
      v->addZ(-depth * std::fabs(end - u) / std::fabs(rampOut));
      v->setValue(distance);
    }
    else if (start < u && u < end)
    {
      v->addZ(-depth);
      v->setValue(distance);
    }
  }
  // A count above 0 makes buildProfiles cut the outline into runs instead of offsetting it whole.
  ++m_edgeCount;
}

// Rebuilds the profiles from the outline in stages: cut it into runs of equal distance, merge the
// run across the start, offset each run and note the lines between old and new ends, then join on
// request. The outline itself is only read.
void CObjectTerrainConstrain::buildProfiles(bool join)
{
  m_profiles.clear();
  if (!m_outline)
    return;
  // With no spans every vertex shares one distance, so a single offset copy is enough, and a
  // distance near zero gives no profile.
  if (m_edgeCount == 0)
  {
    if (std::fabs(m_slopeDistance) > 0.001)
    {
      TPolyline* profile = TPolyline::clone(*m_outline);
      profile->offset(-m_slopeDistance);
      m_profiles.pushBack(profile);
    }
    return;
  }

  // Belongs to this method until pushBack hands it to the list, which is why a leftover run that
  // is too short is deleted by hand.
  auto* current = new TPolyline;
  bool fresh = true;
  double run = 0.0;
  const auto append = [&](const TVertex* v) {
    TVertex* added = current->appendPoint(v->getPoint());
    added->setValue(v->value());
    fresh = false;
    run = v->value();
  };
  for (TVertex* v = m_outline->firstVertex(); v; v = m_outline->nextVertex(v))
  {
    const double p = v->value();
    // Values 0, 5, 5, 5, 3, 3, 0 give two runs, one of three vertices and one of two. The exact
    // comparison works because run is a copy of a vertex's value.
    if (std::fabs(p) > 0.01 && (fresh || p == run))
    {
      append(v);
      continue;
    }
    // A single vertex makes no line, so a run that short is dropped and its polyline reused.
    if (current->vertexCount() >= 2)
    {
      m_profiles.pushBack(current);
      current = new TPolyline;
    }
    else
      current->clear();
    fresh = true;
    run = 0.0;
    if (std::fabs(p) > 0.01)
      append(v);
  }
  if (current->vertexCount() < 2)
    delete current;
  else
  {
    const TVertex* head = m_outline->firstVertex();
    // On a closed outline the last run also takes the start point if its distance matches;
    // otherwise the stretch back to the start would be left out.
    if (m_outline->isClosed() && head && std::fabs(head->value()) > 0.01 && (fresh || head->value() == run))
    {
      TVertex* added = current->appendPoint(head->getPoint());
      added->setValue(head->value());
    }
    m_profiles.pushBack(current);
  }

  // A run that crosses the outline's start is one profile.
  if (m_profiles.count() >= 2)
  {
    TPolyline* firstProfile = m_profiles.first();
    TPolyline* lastProfile = m_profiles.last();
    if (firstProfile->firstVertex()->getPoint().distanceTo(lastProfile->lastVertex()->getPoint()) < 0.03)
    {
      // Both runs hold the meeting point, so one copy goes before the points are appended.
      firstProfile->removeVertex(firstProfile->firstVertex());
      lastProfile->appendPointsOf(*firstProfile, false);
      m_profiles.remove(firstProfile);
    }
  }
  if (m_profiles.count() == 1)
  {
    TPolyline* only = m_profiles.first();
    only->closeIfEndsMeet();
    only->setClosed(m_outline->isClosed());
  }

  std::vector<TPolyline*> connectors;
  for (TPolyline* profile = m_profiles.first(); profile; profile = m_profiles.next(profile))
  {
    if (profile->firstVertex() == profile->lastVertex())
      continue;
    // The vertices of a run share one distance, so the first one's value serves for the whole
    // offset.
    const double d = profile->firstVertex()->value();
    auto* startConnector = new TPolyline;
    auto* endConnector = new TPolyline;
    startConnector->appendPoint(profile->firstVertex()->getPoint());
    endConnector->appendPoint(profile->lastVertex()->getPoint());
    // The offset moves the profile itself, so the connectors must take its ends once before this
    // call and once after it.
    profile->offset(-d);
    startConnector->appendPoint(profile->firstVertex()->getPoint());
    endConnector->appendPoint(profile->lastVertex()->getPoint());
    connectors.push_back(startConnector);
    connectors.push_back(endConnector);
  }

  if (join && m_profiles.count() > 1)
  {
    TPolyline* joined = m_profiles.first();
    // Detached rather than removed, so that the list's clear() below cannot delete the polyline
    // that collects the points.
    m_profiles.detach(joined);
    for (TPolyline* other = m_profiles.first(); other; other = m_profiles.next(other))
      joined->appendPointsOf(*other, false);
    m_profiles.clear();
    m_profiles.pushBack(joined);
  }

  // Added after the join so that connectors stay separate lines. For two profiles the order is end
  // 2, start 2, end 1, start 1.
  for (auto it = connectors.rbegin(); it != connectors.rend(); ++it)
    m_profiles.pushBack(*it);
}

void CObjectTerrainConstrain::offsetOutline(double distance)
{
  if (m_outline)
    m_outline->offset(distance);
}

// Profiles already built keep their heights.
void CObjectTerrainConstrain::shiftElevation(double height)
{
  if (!m_outline)
    return;
  for (TVertex* v = m_outline->firstVertex(); v; v = m_outline->nextVertex(v))
    v->addZ(height);
}

void CObjectTerrainConstrain::addProfile(const TPolyline& polyline)
{
  // The list owns a clone, and the caller keeps its polyline. The next buildProfiles, setCurve or
  // setOutline discards the clone.
  m_profiles.pushBack(TPolyline::clone(polyline));
}

// Outline and built profiles move together, so they stay aligned without a rebuild.
void CObjectTerrainConstrain::transformBy(const OdGeMatrix3d& matrix)
{
  if (m_outline)
    transformPoints(*m_outline, matrix);
  for (TPolyline* profile = m_profiles.first(); profile; profile = m_profiles.next(profile))
    transformPoints(*profile, matrix);
}

TopoDS_Wire CObjectTerrainConstrain::outlineWire() const
{
  // A default-constructed object has no outline before setCurve or setOutline, so callers must
  // expect a null wire.
  if (!m_outline)
    return TopoDS_Wire();
  return polylineToWire(*m_outline, false);
}
