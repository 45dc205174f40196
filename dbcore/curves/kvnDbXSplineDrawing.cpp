// kvnDbXSpline: drawing, extents and plane.
#include "kvnDbXSplineShared.h"
#include "IkvnGraphics.h"
#include "IkvnTerrainPoints.h"

namespace {

// The spline as an Open CASCADE B-spline. The knots are sorted, so their
// multiplicities come from one run over them; null when it cannot be built.
Handle(Geom_BSplineCurve) geomCurveOf(const OdDbSpline* spline)
{
  kvnOCSplineNurbs d;
  if (!d.read(spline) || d.points.size() < 2 || d.knots.isEmpty())
    return Handle(Geom_BSplineCurve)();
  // Each run of equal knots becomes one value with a count. Three passing points give 11 knots
  // 0,0,0,0,t,t,t,1,1,1,1, so values 0,t,1 with counts 4,3,4.
  std::vector<double> values;
  std::vector<int> mults;
  for (double k : d.knots)
  {
    // Compares with the first knot of the run, not with the one just before, so a chain of tiny
    // steps cannot drift into one long run.
    if (!values.empty() && std::fabs(k - values.back()) <= 1e-10)
      ++mults.back();
    else
    {
      values.push_back(k);
      mults.push_back(1);
    }
  }
  // Open CASCADE reports unusable poles, knots or multiplicities by throwing; turning that into a
  // null handle lets callers test IsNull() only.
  try
  {
    // Open CASCADE arrays are declared here from 1, hence the i + 1 and j + 1 below.
    TColStd_Array1OfReal knots(1, int(values.size()));
    TColStd_Array1OfInteger multiplicities(1, int(values.size()));
    for (int i = 0; i < int(values.size()); ++i)
    {
      knots(i + 1) = values[i];
      multiplicities(i + 1) = mults[i];
    }
    TColgp_Array1OfPnt poles(1, int(d.points.size()));
    TColStd_Array1OfReal weights(1, int(d.points.size()));
    for (int j = 0; j < int(d.points.size()); ++j)
    {
      poles(j + 1) = gp_Pnt(d.points[j].x, d.points[j].y, d.points[j].z);
      // A non-rational spline, or a weight list that is too short, gets weight 1, which leaves the
      // pole's influence unchanged.
      weights(j + 1) = d.rational && j < int(d.weights.size()) ? d.weights[j] : 1.0;
    }
    // Built as non-periodic even for a closed spline, whose ends then simply meet. The last
    // argument lets Open CASCADE treat equal weights as non-rational.
    return new Geom_BSplineCurve(poles, weights, knots, multiplicities, d.degree, false, true);
  }
  catch (const Standard_Failure&)
  {
    return Handle(Geom_BSplineCurve)();
  }
}

} // namespace

// Drawing, extents, plane ---------------------------------------------------

bool kvnDbXSpline::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  drawCurve(draw);
  // False makes the framework go on to subViewportDraw for each viewport; with true the segment
  // labels would not be drawn.
  return false;
}

void kvnDbXSpline::subViewportDraw(OdGiViewportDraw* draw) const
{
  assertReadEnabled();
  drawAdditionalSymbols(draw);
}

void kvnDbXSpline::drawCurve(OdGiCommonDraw* draw) const
{
  // With a modify interface set, that interface draws a spline that has no object id yet, and the
  // plain curve below appears only when it reports no terrain for the drawing.
  if (m_modifyInterface)
  {
    if (!objectId().isValid())
      m_modifyInterface->draw(draw, false);
    if (!m_modifyInterface->hasNoTerrain(OdDbDatabasePtr(database())))
      return;
  }
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setTrueColor(entityColor());
  traits.setLineType(linetypeId());
  traits.setLineWeight(lineWeight());
  traits.setLineTypeScale(linetypeScale());
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 2)
    return;
  OdGeNurbCurve3d curve;
  OdGeKnotVector kv(d.knots, OdGeKnotVector::globalKnotTolerance);
  // Weights are passed on only for a rational spline; the empty array in the other branch marks
  // the curve as non-rational.
  if (d.rational)
    curve.set(d.degree, kv, d.points, d.weights, d.periodic);
  else
    curve.set(d.degree, kv, d.points, OdGeDoubleArray(), d.periodic);
  draw->rawGeometry().nurbs(curve);
}

void kvnDbXSpline::drawAdditionalSymbols(OdGiCommonDraw* draw) const
{
  if (m_distancesTextDisabled || !draw)
    return;
  // A spline with neither an id nor an owner is still being created, so it skips these checks and
  // is labelled straight away.
  if (objectId().isValid() || !ownerId().isNull())
  {
    // In a drawing: only while this spline is dragged as part of the selection.
    IkvnConsole* console = getConsole();
    OdDbDatabase* db = database();
    if (!console || !db || !console->segmentLengthsEnabled(db))
      return;
    // The stored status is 0 from construction on, so 0 alone does not prove a drag; isDragging()
    // has to hold as well.
    if (!draw->isDragging() || m_lastDragStatus != 0)
      return;
    OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
    if (selection.isNull() || !selection->isMember(objectId()))
      return;
  }
  // Labels are sized in pixels and so need a viewport; any other kind of draw object gets none.
  if (OdGiViewportDraw* viewportDraw = dynamic_cast<OdGiViewportDraw*>(draw))
    drawSegmentDistances(viewportDraw);
}

namespace {

// The application's cached label style; without an application (converter,
// tests) one style per size kept here for the life of the process.
const OdGiTextStyle* labelStyle(double height)
{
  if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
    if (const OdGiTextStyle* cached = app->cachedTextStyle(OD_T("Arial"), height, true, false, 32, 0, 2))
      return cached;
  // Map nodes do not move when further sizes are added, so the pointers returned earlier stay
  // valid.
  static std::map<double, OdGiTextStyle> styles;
  auto it = styles.find(height);
  if (it == styles.end())
  {
    OdGiTextStyle style;
    style.setFont(OD_T("Arial"), true, false, 0, 32 | 2);
    style.setTextSize(height);
    it = styles.emplace(height, style).first;
  }
  return &it->second;
}

} // namespace

void kvnDbXSpline::drawSegmentDistances(OdGiViewportDraw* draw) const
{
  // Units come from the spline's own drawing; a spline not yet in one (being
  // created) takes the console's current drawing, else plain decimals.
  if (!draw)
    return;
  OdDbDatabase* db = database();
  if (!db)
    if (IkvnConsole* console = getConsole())
      db = dynamic_cast<OdDbDatabase*>(console->currentDatabase());
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 4)
    return;
  // Inverts the 3n - 2 layout: 7 control points give (7 + 2) / 3 = 3 passing points.
  const int n = (static_cast<int>(d.points.size()) + 2) / 3;
  // More than 50 passing points get no labels. The knot count check keeps the highest index read
  // below, 3(n - 1) + 1, inside the array.
  if (n > 50 || n < 2 || d.knots.size() < static_cast<unsigned>(3 * n + 2))
    return;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  // One size, taken at the centre of the cached box, serves all labels; e is both the text height
  // and the unit of the plate's measures.
  const double e =
    kvnGripPointUtils::getGripSize(draw, draw->viewport().getWorldToEyeTransform() * rotationCentre(), 11);
  const OdGiTextStyle* style = labelStyle(e);
  Handle(Geom_BSplineCurve) oc;
  try
  {
    oc = geomCurveOf(this);
  }
  catch (const Standard_Failure&)
  {
  }
  if (oc.IsNull())
    return;
  const GeomAdaptor_Curve curve(oc);
  OdCmEntityColor plate;
  {
    IkvnAppProps* props = kvnFindService<IkvnAppProps>();
    // A colour reference is stored as text ("0xFFFFFF"), which an integer read takes as 0.
    bool ok = false;
    // Base 0 lets toUInt accept the 0x prefix; text that is not a number clears ok and falls back
    // to white.
    const OdInt32 stored =
      props ? OdInt32(props->stringValue(OD_T("Options/Display/ModelBackground"), OD_T("0xFFFFFF")).toQString().toUInt(&ok, 0))
            : 0;
    const OdInt32 rgb = !props ? 197 : ok ? stored : 0xFFFFFF;
    // Red sits in the lowest byte, as in a colour reference: 0x0000FF is red, not blue.
    plate.setRGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  }
  // Span lengths are summed once from point to point, never measured from the start again.
  auto paramAt = [&d](int i) { return i == 0 ? d.knots[0] : d.knots[3 * i + 1]; };
  OdGePoint3d a = d.points[0];
  // Passing point 0 uses the first knot and point i the first knot of its group, index 3i + 1:
  // points 1 and 2 read knots 4 and 7. The values a, ta and da are the place, parameter and
  // running length where the next label's stretch starts.
  double ta = paramAt(0), da = 0.0, running = 0.0;
  const OdGeVector3d normal = OdGeVector3d::kZAxis;
  for (int i = 1; i < n; ++i)
  {
    const OdGePoint3d b = d.points[3 * i];
    // Added before the checks below, so the running length also counts spans that get no label.
    running += GCPnts_AbscissaPoint::Length(curve, paramAt(i - 1), paramAt(i));
    const OdGeVector3d chord = b - a;
    // Coinciding points give no direction, and normal() below needs one.
    if (chord.length() == 0.0)
    {
      a = b;
      ta = paramAt(i);
      continue;
    }
    const double db2 = running;
    const OdGeVector3d u = chord.normal();
    OdGePoint2d density;
    draw->viewport().getNumPixelsInUnitSquare(a + (b - a) * 0.5, density, true);
    // In doubles: a far or huge segment has more pixels than an int holds.
    const double pixels = std::sqrt(density.x * density.x + density.y * density.y) * chord.length();
    // The start values stay as they are here, so short spans join up: two spans of 30 pixels in
    // one line share a label with their summed length. Written as a negation, the test also
    // rejects NaN.
    if (!(pixels >= 50.0))
      continue;
    // The plate only needs to sit near the middle: the halfway point of a
    // few chords along the segment, no second measurement.
    const double tb = paramAt(i);
    const int samples = 8;
    gp_Pnt previous = curve.Value(ta);
    double chords[samples + 1] = {0.0};
    // Collects the summed chord lengths from the start of the stretch; chords[samples] becomes the
    // total.
    for (int j = 1; j <= samples; ++j)
    {
      const gp_Pnt next = curve.Value(ta + (tb - ta) * j / samples);
      chords[j] = chords[j - 1] + previous.Distance(next);
      previous = next;
    }
    double uMid = (ta + tb) / 2;
    for (int j = 1; j <= samples; ++j)
      if (chords[j] >= chords[samples] / 2)
      {
        // Interpolates inside the chord that reaches half the total. With sums 0,1,2,3,4,6,8,10,12
        // half is 6, reached at j = 5 with f = (6 - 4) / 2 = 1, so uMid lies at 5/8 of the range.
        // A chord of length zero takes f = 0 to avoid dividing by it.
        const double span = chords[j] - chords[j - 1];
        const double f = span > 0 ? (chords[samples] / 2 - chords[j - 1]) / span : 0.0;
        uMid = ta + (tb - ta) * (j - 1 + f) / samples;
        break;
      }
    const gp_Pnt mid = curve.Value(uMid);
    const OdGePoint3d m(mid.X(), mid.Y(), mid.Z());
    const double length = std::fabs(db2 - da);
    OdString text;
    try
    {
      text = db ? db->formatter().formatLinear(length) : OdUnitsFormatterTool::formatDecimal(length, 4);
    }
    catch (const OdError&)
    {
      text = OdUnitsFormatterTool::formatDecimal(length, db->getLUPREC());
    }
    // Points to the left of the direction of travel as seen from above: u along X gives side along
    // Y.
    const OdGeVector3d side = normal.crossProduct(u);
    const int k = text.getLength();
    OdGePoint3d t = m - u * (2 * e) + side * e;
    // The plate runs from 3e before the middle over (k + 1)e and is 1.4e high; six characters
    // reach from -3e to +4e. The text starts e inside its near end.
    OdGePoint3d p1 = m - u * (3 * e) + side * (0.8 * e);
    OdGePoint3d p2 = p1 + side * (1.4 * e);
    OdGePoint3d p3 = p2 + u * ((k + 1) * e);
    OdGePoint3d p4 = p1 + u * ((k + 1) * e);
    if (m_modifyInterface && db)
      if (IkvnTerrainPoints* app = kvnFindService<IkvnTerrainPoints>())
      {
        double z = 0;
        // One height, taken at the text's start, goes to the text and all four corners, so the
        // label stays level on sloping ground; if the lookup fails they keep the curve's height.
        if (app->terrainElevationAt(db, OdGePoint2d(t.x, t.y), z))
          t.z = p1.z = p2.z = p3.z = p4.z = z;
      }
    // The plate is drawn before the text so that the text ends up on top of it.
    traits.setTrueColor(plate);
    const OdGePoint3d corners[4] = {p1, p2, p3, p4};
    draw->geometry().polygon(4, corners);
    traits.setColor(7);
    drawReadableText(draw, t, normal, u, text, -1, false, style, true);
    a = b;
    da = db2;
    ta = paramAt(i);
  }
}

bool kvnDbXSpline::computeCurveExtent(bool flag)
{
  assertWriteEnabled();
  bool boxed = false;
  try
  {
    Handle(Geom_BSplineCurve) oc = geomCurveOf(this);
    if (!oc.IsNull())
    {
      // The box BRepBndLib gives an edge of the curve, without building the edge.
      Bnd_Box box;
      BndLib_Add3dCurve::Add(GeomAdaptor_Curve(oc), Precision::Confusion(), box);
      if (!box.IsVoid())
      {
        const gp_Pnt lo = box.CornerMin();
        const gp_Pnt hi = box.CornerMax();
        m_curveExtent.set(OdGePoint3d(lo.X(), lo.Y(), lo.Z()), OdGePoint3d(hi.X(), hi.Y(), hi.Z()));
        boxed = true;
      }
    }
  }
  catch (const Standard_Failure&)
  {
    boxed = false;
  }
  // An empty box counts as a failure too, so the cache is replaced on both paths.
  if (!boxed)
  {
    // Without a B-spline, the control polygon bounds the curve.
    OdGeExtents3d ext;
    // With no control points the box stays empty, its minimum above its maximum, which
    // rotationCentre() tests for.
    const int c = numControlPoints();
    for (int k = 0; k < c; ++k)
    {
      OdGePoint3d p;
      getControlPointAt(k, p);
      ext.addPoint(p);
    }
    m_curveExtent = ext;
  }
  // Only a call with true marks the cache as valid; a call with false refreshes the box but leaves
  // the mark alone and returns true.
  if (flag)
    m_curveExtentInvalid = false;
  return !flag;
}

// Hands out the cached box without computing it; isCurveExtentValid() tells whether it has been
// marked as valid.
OdGeExtents3d kvnDbXSpline::curveExtent() const { assertReadEnabled(); return m_curveExtent; }
bool kvnDbXSpline::isCurveExtentValid() const { assertReadEnabled(); return !m_curveExtentInvalid; }

OdGePoint3d kvnDbXSpline::rotationCentre() const
{
  assertReadEnabled();
  // An outdated box still gives a usable centre; only one that was never filled falls back to the
  // origin.
  if (m_curveExtentInvalid && m_curveExtent.minPoint().x > m_curveExtent.maxPoint().x)
    return OdGePoint3d::kOrigin;
  return m_curveExtent.minPoint() + (m_curveExtent.maxPoint() - m_curveExtent.minPoint()) * 0.5;
}

OdResult kvnDbXSpline::computePlane(OdGePlane& plane) const
{
  assertReadEnabled();
  double t0 = 0, t1 = 0;
  OdGePoint3d q0, q1, q2;
  // Samples at 0, 35 and 70 percent rather than at the end, because on a closed curve the end
  // coincides with the start and would leave only two distinct points.
  if (getStartParam(t0) == eOk && getEndParam(t1) == eOk && getPointAtParam(t0, q0) == eOk
      && getPointAtParam(t0 + 0.35 * (t1 - t0), q1) == eOk && getPointAtParam(t0 + 0.7 * (t1 - t0), q2) == eOk)
  {
    OdGeVector3d a = q0 - q1;
    OdGeVector3d b = q2 - q1;
    if (a.length() > pointTol() && b.length() > pointTol())
    {
      // With unit vectors the cross product's length is the sine of the angle between them, so the
      // collinearity test does not depend on the spline's size.
      OdGeVector3d normal = (a / a.length()).crossProduct(b / b.length());
      // Collinear samples have no normal: the horizontal plane below.
      if (normal.length() > OdGeContext::gTol.equalVector())
      {
        plane = OdGePlane(rotationCentre(), normal / normal.length());
        return eOk;
      }
    }
  }
  // The plane is set even though an error is returned, so a caller may ignore the result and work
  // with the horizontal one.
  plane = OdGePlane(rotationCentre(), OdGeVector3d::kZAxis);
  return eInvalidInput;
}

OdResult kvnDbXSpline::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = OdDbSpline::subTransformBy(xform);
  // Recomputed from the moved curve, since a rotated axis-aligned box would no longer fit it
  // tightly.
  if (res == eOk)
    computeCurveExtent(true);
  return res;
}

OdResult kvnDbXSpline::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  // The result is a standard spline, not this class, and the array's own smart pointer keeps it
  // alive after the local one is gone.
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->copyFrom(this);
  entitySet.append(OdRxObjectPtr(spline.get()));
  return eOk;
}

void kvnDbXSpline::subDragStatus(const OdDb::DragStat status)
{
  OdDbSpline::subDragStatus(status);
  // drawAdditionalSymbols() reads this to decide whether the labels of a spline in a drawing are
  // shown.
  m_lastDragStatus = static_cast<int>(status);
}

void kvnDbXSpline::subGripStatus(const OdDb::GripStat status)
{
  OdDbSpline::subGripStatus(status);
  m_lastGripStatus = static_cast<int>(status);
}
