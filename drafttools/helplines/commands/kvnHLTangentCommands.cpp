// Tangent help lines: to a curve at a picked point with parallel copies
// ("hltan"), from a point to an arc or circle ("hlta") and between two arcs
// or circles ("hltaa").
#include "kvnDraftToolsCommands.h"
#include "kvnHLCommandKit.h"
#include "kvnHLCurveProbing.h"
#include "kvnHLGeometryUtils.h"
#include "kvnHLScopes.h"
#include "kvnHLViewModel.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdDbCurve.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeTol.h"

#include <cmath>

namespace HL {

namespace {

const char* const kTangentTitle = "Tangent linear to 2 arcs";

bool placeTangents(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdGePoint3d picked;
  OdDbEntityPtr entity = pickFirstEntity(vm, ctx, TrackerParallel, picked);
  if (entity.isNull())
    return true;
  OdDbCurvePtr curve = OdDbCurve::cast(entity);
  if (curve.isNull())
    return false;
  OdGePoint3d p;
  if (closestPointOnCurve(curve, picked, p) != eOk)
    return true;
  OdGeVector3d tangent;
  HLCurvatureCentre centre;
  OdGeVector3d side = curveFrameAt(p, curve, tangent, centre);
  // The frame's side vector is the right side. For the circle about (50,50) with radius 20, picked
  // at (70,50), a second copy at distance 2 goes through x = 72, and with the side negated through
  // x = 68.
  if (!vm.rightSide())
    side = -side;
  // The line runs from base + tangent * a to base + tangent * b. A flipped ray swaps the second
  // point to the other side; a centred segment picked at x = 40 on a level line runs from 39.5 to
  // 40.5.
  double a = 0.0, b = 1.0;
  if (vm.lineType() == 1 && vm.flipDirection())
    b = -1.0;
  else if (vm.lineType() == 2 && vm.segmentAlignment() == 1)
  {
    a = -0.5;
    b = 0.5;
  }
  HLSegmentList lines;
  // Copy 0 goes through the picked point itself: number 3 and distance 2 on the line y = 10 give y
  // = 10, 8 and 6. Number 0 leaves the list empty.
  for (OdUInt32 i = 0; i < vm.number(); ++i)
  {
    const OdGePoint3d base = p + side * (double(i) * vm.distance());
    lines.push_back(HLSegmentData{base + tangent * a, base + tangent * b, vm.lineType()});
  }
  DbStateGuard guard(ctx->database());
  createSegments(ctx->database(), lines, guard);
  return true;
}

// Arcs and circles pass by class; another entity passes if its curve data hold a valid arc.
bool isArcEntity(const OdDbObjectId& id)
{
  OdDbEntityPtr entity = openEntity(id);
  if (entity.isNull())
    return false;
  if (entity->isKindOf(OdDbArc::desc()) || entity->isKindOf(OdDbCircle::desc()))
    return true;
  HLArcData arc;
  return curveLinearOrArcData(entity, nullptr, &arc) && arc.valid;
}

// Selections until count arcs or circles are chosen; an empty answer asks
// again, a keyword leaves.
OdDbObjectIdArray chooseArcs(OdDbCommandContext* ctx, unsigned int count, const char* const* prompts,
                             const std::vector<int>& shown)
{
  OdDbObjectIdArray ids;
  while (ids.size() < count)
  {
    // The count chosen so far picks the prompt, so the array needs one text for each of the count
    // entities.
    KeywordPrompt prompt = standardPrompt(prompts[ids.size()]);
    // With no default keyword, an empty answer arrives as OdEdEmptyInput and the loop asks again.
    prompt.defaultKeyword = OdString();
    OdDbSelectionSetPtr selection;
    try
    {
      SelectionExclusionScope exclusion(ids);
      selection = prompt.select(ctx->dbUserIO(), OdEd::kSelSinglePass, shown);
    }
    catch (const OdEdEmptyInput&)
    {
      continue;
    }
    for (const OdDbObjectId& id : selection->objectIdArray())
      if (isArcEntity(id) && !ids.contains(id))
        ids.push_back(id);
  }
  // One window can bring in more arcs than needed; the first count of them are kept.
  ids.resize(count);
  return ids;
}

bool placeTangentsFromPoint(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  static const char* const kPrompts[] = {"Select arc entity"};
  const OdDbObjectIdArray ids = chooseArcs(ctx, 1, kPrompts, {0});
  OdGePoint3d c;
  OdGeVector3d n;
  double r = 0.0;
  if (!getCircleData(ids[0], c, n, r))
  {
    warn(kTangentTitle, "Selected entity isn't a arc or a circle.");
    return false;
  }
  kvnHLViewModel::kvnHLTangentDrawableManagerInfo info;
  info.arc.centre = c;
  info.arc.radius = r;
  getPlaneAxes(n, info.arc.xAxis, info.arc.yAxis);
  // The preview gets the full circle even for an arc, matching the tangent points, which are
  // computed from centre, radius and normal alone.
  info.arc.startAngle = 0.0;
  info.arc.endAngle = 2.0 * 3.14159265358979323846;
  info.arc.valid = true;
  const OdGePoint3d q = askWithPreview(vm, ctx, "Select point", false, kFirstPointOptions, nullptr, TrackerTangent, &info);
  // The projection on the unit normal is the height over the circle's plane: a point at z = 5 over
  // a circle at z = 0 gives 5 and is refused.
  if (std::fabs((q - c).dotProduct(geo::unit(n))) > OdGeContext::gTol.equalPoint())
  {
    warn(kTangentTitle, "Point isn't in arc plane.");
    return false;
  }
  // On the circle both tangent points are the point itself: nothing to draw.
  if (std::fabs(q.distanceTo(c) - r) <= OdGeContext::gTol.equalPoint())
    return true;
  // From (90,50) to the circle about (50,50) with radius 20, the points are x = 60, y = 50 ± 10√3.
  // A point inside the circle has none.
  OdGePoint3d t1, t2;
  if (!tangentPointsFromPoint(c, r, q, n, t1, t2))
  {
    warn(kTangentTitle, "Tangent lines aren't exist");
    return false;
  }
  DbStateGuard guard(ctx->database());
  createSegments(ctx->database(), {{q, t1, vm.lineType()}, {q, t2, vm.lineType()}}, guard);
  return true;
}

bool placeTangentsBetweenCircles(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  static const char* const kPrompts[] = {"Select first arc entity", "Select second arc entity"};
  const OdDbObjectIdArray ids = chooseArcs(ctx, 2, kPrompts, {});
  OdGePoint3d c1, c2;
  OdGeVector3d n1, n2;
  double r1 = 0.0, r2 = 0.0;
  if (!getCircleData(ids[0], c1, n1, r1) || !getCircleData(ids[1], c2, n2, r2))
  {
    warn(kTangentTitle, "One or two selected entities are not arcs or circles.");
    return false;
  }
  if (!n1.isParallelTo(n2, OdGeContext::gTol))
  {
    warn(kTangentTitle, "Normals to arc entities aren't parallel.");
    return false;
  }
  if (std::fabs((c2 - c1).dotProduct(geo::unit(n1))) > OdGeContext::gTol.equalPoint())
  {
    warn(kTangentTitle, "Zid entities are in parallel planes.");
    return false;
  }
  // The smaller circle comes first, so the lines start on it. n1 still serves for both, since the
  // normals were found parallel above.
  if (r2 < r1)
  {
    std::swap(c1, c2);
    std::swap(r1, r2);
  }
  HLSegmentList lines;
  HLSegmentData first, second;
  if (externalTangents(c1, r1, c2, r2, n1, first, second))
    lines.insert(lines.end(), {first, second});
  // The inner pair is tried apart from the outer one: separate circles give four lines,
  // overlapping ones of equal radius two, concentric ones none, which ends in the warning.
  if (internalTangents(c1, r1, c2, r2, n1, first, second))
    lines.insert(lines.end(), {first, second});
  if (lines.empty())
  {
    warn(kTangentTitle, "Tangent lines aren't exist");
    return false;
  }
  for (HLSegmentData& line : lines)
    line.lineMode = vm.lineType();
  DbStateGuard guard(ctx->database());
  createSegments(ctx->database(), lines, guard);
  return true;
}

// The three commands share this setup and differ in kind, name and place function. With segments
// set, the line type becomes 2; otherwise the user's own line type is kept.
void runTangent(OdEdCommandContext* context, OdUInt32 kind, const OdChar* name,
                bool (*place)(kvnHLViewModel&, OdDbCommandContext*), bool segments)
{
  HelpLineCommand command = helpLineCommand(kind, OdString(name), true, true);
  command.setup = [segments](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    if (segments)
      vm.setLineType(2);
  };
  command.place = place;
  runHelpLineCommand(context, command);
}

} // namespace

} // namespace HL

void _hltan_func(OdEdCommandContext* pCmdCtx) { HL::runTangent(pCmdCtx, 0x557, OD_T("hltan"), HL::placeTangents, false); }
void _hlta_func(OdEdCommandContext* pCmdCtx) { HL::runTangent(pCmdCtx, 0x7, OD_T("hlta"), HL::placeTangentsFromPoint, true); }
void _hltaa_func(OdEdCommandContext* pCmdCtx)
{
  HL::runTangent(pCmdCtx, 0x7, OD_T("hltaa"), HL::placeTangentsBetweenCircles, true);
}
