// Help lines from picked curves: perpendiculars ("hlper"), parallels at a
// distance ("hlpara"), parallels dividing the space to a point ("hlparad")
// and bisectors ("hlb").
#include "kvnDraftToolsCommands.h"
#include "kvnHLCommandKit.h"
#include "kvnHLCurveProbing.h"
#include "kvnHLScopes.h"
#include "kvnHLViewModel.h"

#include "OdDbCurve.h"

#include <QCoreApplication>

#include <algorithm>

namespace HL {

namespace {

// The record of base point b and unit direction t for the line type: from
// b + z t to b + a t.
HLSegmentData directed(const kvnIHLViewModel& vm, const OdGePoint3d& b, const OdGeVector3d& t)
{
  // The defaults give b to b + t. A flipped ray gives b to b - t, and a segment with alignment 1
  // runs from b - t/2 to b + t/2, centred on b. The flip counts for rays only and the alignment
  // for segments only.
  double a = 1.0, z = 0.0;
  if (vm.lineType() == 1 && vm.flipDirection())
    a = -1.0;
  else if (vm.lineType() == 2 && vm.segmentAlignment() == 1)
  {
    a = 0.5;
    z = -0.5;
  }
  return HLSegmentData{b + t * z, b + t * a, vm.lineType()};
}

// The parallels' flip rule: from b along t, against it for a flipped ray.
HLSegmentData flipped(const kvnIHLViewModel& vm, const OdGePoint3d& b, const OdGeVector3d& t)
{
  // Unlike directed, this takes no account of the segment alignment: a segment starts at b in
  // either case.
  const bool back = vm.lineType() == 1 && vm.flipDirection();
  return HLSegmentData{b, b + (back ? -t : t), vm.lineType()};
}

// Straight copies of a curve that is no line are unbounded lines; the
// user's line type is put back after.
class LineTypeOverride
{
public:
  // The user's type is read in the initialiser list, before the body can overwrite it.
  LineTypeOverride(kvnIHLViewModel& vm, bool straight) : m_vm(vm), m_type(vm.lineType())
  {
    if (!straight)
      vm.setLineType(0);
  }
  // Runs on exceptions as well, so a failing creator does not leave the view model at type 0.
  ~LineTypeOverride() { m_vm.setLineType(m_type); }
  LineTypeOverride(const LineTypeOverride&) = delete;
  LineTypeOverride& operator=(const LineTypeOverride&) = delete;

private:
  // A reference: the view model has to outlive the override.
  kvnIHLViewModel& m_vm;
  OdInt32 m_type;
};

// Turns arc data into a full circle; the start and end of the arc are dropped, so parallels to an
// arc are whole circles.
HLCircleData circleOf(const HLArcData& arc)
{
  return HLCircleData{arc.centre, arc.xAxis.crossProduct(arc.yAxis), arc.radius, true};
}

// Asks for a point on a curve with the parallel preview. It returns only whether something was
// picked; the callers fetch the entity itself with pickedEntity.
bool askOnCurve(kvnHLViewModel& vm, OdDbCommandContext* ctx, OdGePoint3d& point)
{
  kvnHLViewModel::kvnHLParallelDrawableManagerInfo info;
  info.arcMode = info.lineRule = true;
  vm.setInputStep(0);
  return !pickWithPreview(vm, ctx, "Select point on curve", false, kFirstPointOptions, TrackerParallel, &info, &point)
              .isNull();
}

bool placePerpendicular(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdGePoint3d p;
  OdDbEntityPtr entity = pickFirstEntity(vm, ctx, TrackerPerpendicular, p);
  if (entity.isNull())
    return true;
  OdGeVector3d tangent;
  HLCurvatureCentre centre;
  const OdGeVector3d side = curveFrameAt(p, entity, tangent, centre);
  DbStateGuard guard(ctx->database());
  // The line runs along the side direction, not the tangent, which is what makes it perpendicular
  // to the curve at p.
  createSegments(ctx->database(), {directed(vm, p, side)}, guard);
  return true;
}

bool placeParallels(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdGePoint3d p;
  if (!askOnCurve(vm, ctx, p))
    return true;
  OdDbCurvePtr curve = OdDbCurve::cast(pickedEntity(vm));
  if (curve.isNull())
    return false;
  OdGePoint3d q;
  // The copies are measured from q, the point of the curve nearest to the pick, so a pick slightly
  // off the curve does not shift the distances.
  if (closestPointOnCurve(curve, p, q) != eOk)
    return true;
  const OdUInt32 n = vm.number();
  const double d = vm.distance();
  // -1 only when the command has the side option and the right side is switched off; without the
  // option the copies go to the positive side.
  const double s = !vm.hasOption(OptSide) || vm.rightSide() ? 1.0 : -1.0;
  OdDbDatabase* db = ctx->database();
  HLLineData line;
  HLArcData arc;
  curveLinearOrArcData(curve, &line, &arc);
  DbStateGuard guard(db);
  if (arc.valid)
  {
    HLCircleList circles;
    for (OdUInt32 i = 1; i <= n; ++i)
    {
      HLCircleData circle = circleOf(arc);
      // Each radius is taken from the original, not from the previous copy: radius 5, distance 1
      // and s = -1 give 4, 3 and 2 for three copies.
      circle.radius += double(i) * s * d;
      circles.push_back(circle);
    }
    createCircles(db, circles, guard);
    return true;
  }
  OdGeVector3d tangent;
  HLCurvatureCentre centre;
  const OdGeVector3d side = curveFrameAt(p, curve, tangent, centre);
  // Must stand before the loop, because directed reads the line type from the view model. It lasts
  // until the function returns, so createSegments still runs under it.
  LineTypeOverride type(vm, line.valid);
  HLSegmentList lines;
  // Counting from 1 leaves out offset 0, where the copy would lie on the picked curve.
  for (OdUInt32 i = 1; i <= n; ++i)
    lines.push_back(directed(vm, q + side * (double(i) * s * d), tangent));
  createSegments(db, lines, guard);
  return true;
}

bool placeDividingParallels(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdGePoint3d p1;
  if (!askOnCurve(vm, ctx, p1))
    return true;
  OdDbEntityPtr entity = pickedEntity(vm);
  HLLineData line;
  HLArcData arc;
  curveLinearOrArcData(entity, &line, &arc);
  const OdUInt32 n = vm.number();
  OdDbDatabase* db = ctx->database();
  const KeywordPrompt prompt = standardPrompt("Select point");
  if (arc.valid)
  {
    const HLCircleData circle = circleOf(arc);
    kvnHLViewModel::kvnHLCircleDrawableManagerInfo info;
    info.subKind = 1;
    kvnHLViewModel::CircleBlock block;
    block.a = circle.centre;
    block.normal = circle.normal;
    block.value = circle.radius;
    info.blocks[1] = block;
    OdEdPointTrackerPtr tracker = vm.createTracker(TrackerCircle, &info);
    const OdGePoint3d p2 = prompt.getPoint(ctx->dbUserIO(), kFirstPointOptions, nullptr, tracker);
    tracker.release();
    const OdGeVector3d v = p2 - circle.centre;
    const OdGeVector3d m = circle.normal;
    // The part of v in the plane of the circle; v - w is the part along the normal. A normal of
    // zero length would divide by zero, so v is then used whole.
    const OdGeVector3d w = m.length() > 0.0 ? v - m * (v.dotProduct(m) / m.dotProduct(m)) : v;
    const double r = circle.radius, big = w.length();
    HLCircleList circles;
    for (OdUInt32 i = 1; i <= n; ++i)
    {
      // The radius and the shift along the normal grow together. With the centre at the origin,
      // normal z, r = 2, p2 = (6,0,3) and n = 2, the first circle has its centre at z = 1.5 and
      // radius 4, the second has z = 3 and radius 6 and passes through p2. For n = 0 the loop
      // never runs, so nothing is divided by zero.
      const double f = double(i) / double(n);
      circles.push_back(HLCircleData{circle.centre + (v - w) * f, m, r + (big - r) * f, true});
    }
    DbStateGuard guard(db);
    createCircles(db, circles, guard);
    return true;
  }
  OdGeVector3d tangent;
  HLCurvatureCentre centre;
  const OdGeVector3d side = curveFrameAt(p1, entity, tangent, centre);
  kvnHLViewModel::kvnHLLineDrawableManagerInfo info;
  info.direction = tangent;
  info.offsetDirection = side;
  info.startPoint = p1;
  info.division = true;
  if (!line.valid)
    info.fixedLineMode = 0;
  OdEdPointTrackerPtr tracker = vm.createTracker(TrackerLine, &info);
  const OdGePoint3d p2 = prompt.getPoint(ctx->dbUserIO(), kFirstPointOptions, nullptr, tracker);
  tracker.release();
  // Made only after the prompt, so the user's own line type is in force while the point is asked.
  LineTypeOverride type(vm, line.valid);
  HLSegmentList lines;
  // The last line passes through p2 and none is drawn at p1. From (0,0) to (6,0) with n = 3 the
  // lines go through x = 2, 4 and 6.
  for (OdUInt32 i = 1; i <= n; ++i)
    lines.push_back(flipped(vm, p1 + (p2 - p1) * (double(i) / double(n)), tangent));
  DbStateGuard guard(db);
  createSegments(db, lines, guard);
  return true;
}

bool placeBisector(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdDbObjectIdArray ids;
  HLLineList lines;
  HLArcData arc;
  // Two lines or one arc complete the input. An arc picked after a first line ends the loop too,
  // so bisectorLines can receive one line together with an arc.
  while (lines.size() < 2 && !arc.valid)
  {
    kvnHLViewModel::kvnHLBisectorDrawableManagerInfo info;
    if (!lines.empty())
      info.firstLine = lines.front();
    // Clears the previous pick; otherwise a click that hits nothing would find the old entity
    // again below.
    vm.setPickedEntity(OdRxObjectPtr());
    {
      // Keeps entities already accepted out of this pick. The test on ids below also rejects them,
      // since a line paired with itself has no second direction to offer.
      SelectionExclusionScope exclusion(ids);
      OdEdPointTrackerPtr tracker = vm.createTracker(TrackerBisector, &info);
      standardPrompt(ids.empty() ? "Select line or arc entity" : "Select second line entity")
          .getPoint(ctx->dbUserIO(), kFirstPointOptions, nullptr, tracker);
    }
    OdDbCurvePtr curve = OdDbCurve::cast(pickedEntity(vm));
    if (curve.isNull() || std::find(ids.begin(), ids.end(), curve->objectId()) != ids.end())
      continue;
    HLLineData line;
    HLArcData picked;
    // A curve that is neither line nor arc is ignored and the same prompt comes again; its id is
    // not recorded.
    if (!curveLinearOrArcData(curve, &line, &picked))
      continue;
    ids.push_back(curve->objectId());
    if (line.valid)
      lines.push_back(line);
    else
      arc = picked;
  }
  HLLineList results;
  OdString message;
  // A message that is not empty means failure. It is shown as a warning and the function returns
  // before the guard is made, leaving the drawing unchanged.
  bisectorLines(lines, arc, vm.lineType(), results, message);
  if (!message.isEmpty())
  {
    warn("Lines bisector", message);
    return false;
  }
  HLSegmentList segments;
  for (const HLLineData& r : results)
    segments.push_back(HLSegmentData{r.point, r.point + r.direction, vm.lineType()});
  DbStateGuard guard(ctx->database());
  createSegments(ctx->database(), segments, guard);
  return true;
}

// Common start of the four commands here: sets the axis mode first, then runs the command's own
// setup, which may therefore override it. A null setup is allowed.
void run(OdEdCommandContext* context, OdUInt32 kind, const OdChar* name, std::function<void(kvnHLViewModel&)> setup,
         std::function<bool(kvnHLViewModel&, OdDbCommandContext*)> place)
{
  HelpLineCommand command = helpLineCommand(kind, OdString(name), true, true);
  command.setup = [setup](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    if (setup)
      setup(vm);
  };
  command.place = std::move(place);
  runHelpLineCommand(context, command);
}

// Starting values for the copying commands: unbounded lines at distance 1, with the count given by
// the caller.
void presetCopies(kvnHLViewModel& vm, OdUInt32 number)
{
  vm.setLineType(0);
  vm.setNumber(number);
  vm.setDistance(1.0);
}

} // namespace

} // namespace HL

void _hlper_func(OdEdCommandContext* pCmdCtx) { HL::run(pCmdCtx, 0x17, OD_T("hlper"), nullptr, HL::placePerpendicular); }
void _hlpara_func(OdEdCommandContext* pCmdCtx)
{
  HL::run(pCmdCtx, 0x557, OD_T("hlpara"), [](HL::kvnHLViewModel& vm) { HL::presetCopies(vm, 1); }, HL::placeParallels);
}
void _hlparad_func(OdEdCommandContext* pCmdCtx)
{
  // Two divisions to start with: one copy halfway to the picked point and one through it.
  HL::run(pCmdCtx, 0x457, OD_T("hlparad"), [](HL::kvnHLViewModel& vm) { HL::presetCopies(vm, 2); },
          HL::placeDividingParallels);
}
void _hlb_func(OdEdCommandContext* pCmdCtx)
{
  HL::run(pCmdCtx, 0x17, OD_T("hlb"), [](HL::kvnHLViewModel& vm) { vm.setLineType(0); }, HL::placeBisector);
}
