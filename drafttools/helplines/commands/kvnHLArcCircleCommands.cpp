// Help arcs through three points ("hlarc123", "hlarc132", "hlat13") and
// help circles by points and radius ("hlc2p", "hlc3p", "hlc2pr") and by
// tangents ("hlc2pe", "hlc2ep", "hlc2er", "hlc3e").
#include "kvnDraftToolsCommands.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLArcCircleConstructions.h"
#include "kvnHLCommandKit.h"
#include "kvnHLCurveProbing.h"
#include "kvnHLViewModel.h"
#include "kvnHelpLineSupport.h"

#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeTol.h"

namespace HL {

namespace {

using Info = kvnHLViewModel::kvnHLCircleDrawableManagerInfo;
using Block = kvnHLViewModel::CircleBlock;

// One number serves twice, as the sub-kind and as the index of the block that gets filled, so the
// preview finds its data in the block of its own kind. The other blocks keep their defaults.
Info circleInfo(int subKind, const Block& block)
{
  Info info;
  info.subKind = subKind;
  info.blocks[subKind] = block;
  return info;
}

// Sets nothing but a and b; placements whose preview also needs a normal, a flag or picked
// entities fill a Block by hand instead.
Block points(const OdGePoint3d& a, const OdGePoint3d& b)
{
  Block block;
  block.a = a;
  block.b = b;
  return block;
}

// A point prompt of the placement: its text, keywords with "Restart" or
// not, options, default point and preview.
OdGePoint3d ask(OdDbCommandContext* ctx, const char* text, bool restart, int options,
                const OdGePoint3d* defaultPoint = nullptr, OdEdPointTracker* tracker = nullptr)
{
  // Restart has to be requested here: without it the prompt offers just Exit and DeleteAll.
  return standardPrompt(text, restart).getPoint(ctx->dbUserIO(), options, defaultPoint, tracker);
}

// ---- Arcs

struct ArcCommand
{
  // The prompts stand in the order of asking, which is not always the order along the arc; mode
  // tells placeArc how to sort the answers.
  const OdChar* name;
  const char* prompts[3];
  OdInt32 mode;  // 0 first, second, third; 1 start, end, middle; 2 start, tangent point, end
};

const ArcCommand kArc123 = {
    OD_T("hlarc123"), {"Select first point or", "Select second point or", "Select third point or"}, 0};
const ArcCommand kArc132 = {
    OD_T("hlarc132"), {"Select start point or", "Select end point or", "Select middle point or"}, 1};
const ArcCommand kArcTangent = {
    OD_T("hlat13"), {"Select start point or", "Select tangent point or", "Select end point or"}, 2};

// Asks for three points, previews the arc during the third and creates what the construction
// gives. It returns true even when no arc or line came out.
bool placeArc(const ArcCommand& arcCommand, kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  const OdGePoint3d p1 = ask(ctx, arcCommand.prompts[0], false, kFirstPointOptions);
  const OdGePoint3d p2 = ask(ctx, arcCommand.prompts[1], false, kNextPointOptions);
  kvnHLViewModel::kvnHLCreateArcDrawableManagerInfo info;
  info.first = p1;
  info.second = p2;
  info.mode = arcCommand.mode;
  KeywordPrompt third = standardPrompt(arcCommand.prompts[2]);
  if (arcCommand.mode == 0)
    third.keywords = {third.keywords[0] + OD_T(" ") + third.keywords[1]};
  // The tracker is given the address of the local info, so info must stay alive and unchanged
  // until the third point is answered and the tracker is let go.
  OdEdPointTrackerPtr tracker = vm.createTracker(TrackerArc, &info);
  const OdGePoint3d p3 = third.getPoint(ctx->dbUserIO(), kFirstPointOptions, nullptr, tracker);
  tracker.release();

  // The method is read after the last prompt, so a change made in the view model while the points
  // were being asked still counts.
  double length = 0.0, angle = 0.0;
  const int method = vm.arcMethod(length, angle);
  HLLineData line;
  HLArcData arc;
  bool built = false;
  // Both three-point modes use one construction that wants start, middle, end. In mode 1 the end
  // is asked second, so p2 and p3 change places: start (0,0), end (2,0), middle (1,1) go in as
  // (0,0), (1,1), (2,0).
  if (arcCommand.mode == 0)
    built = arcThroughThreePoints(p1, p2, p3, method, length, angle, line, arc);
  else if (arcCommand.mode == 1)
    built = arcThroughThreePoints(p1, p3, p2, method, length, angle, line, arc);
  else
    built = arcFromStartTangentEnd(p1, p2, p3, method, length, angle, line, arc);

  OdDbDatabase* db = ctx->database();
  // The guard is made after the last prompt, so leaving a prompt by an exception opens no undo
  // record. All entities created below share this guard and thus one undo record.
  DbStateGuard guard(db);
  // The tangent from start to tangent point is drawn as a segment of its own, even if the arc
  // cannot be built.
  if (arcCommand.mode == 2)
    createLinearHelpEntity(db, p1, p2, 2, guard);
  // A valid line wins over the arc. The segment starts at the line's point and is as long as its
  // direction vector, since the direction is added unscaled.
  if (built && line.valid)
    createLinearHelpEntity(db, line.point, line.point + line.direction, 2, guard);
  else if (built && arc.valid)
    createHelpArc(db, arc.centre, arc.radius, arc.xAxis, arc.yAxis, arc.startAngle, arc.endAngle, guard);
  return true;
}

// The lambda keeps a reference to arcCommand, so the record must outlive the command; the
// namespace constants passed by the entry points do.
void runArc(OdEdCommandContext* context, const ArcCommand& arcCommand)
{
  HelpLineCommand command = helpLineCommand(0x2007, OdString(arcCommand.name), true, true);
  command.place = [&arcCommand](kvnHLViewModel& vm, OdDbCommandContext* ctx) { return placeArc(arcCommand, vm, ctx); };
  runHelpLineCommand(context, command);
}

// ---- Circles by points and radius

bool placeCircleByTwoPoints(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  // Two points do not fix the plane of a circle, so the normal of the current view supplies it for
  // the previews and for the result.
  const OdGeVector3d n = kvn::helplines::viewPlaneNormal(ctx->database());
  Block first;
  first.normal = n;
  // Both previews use sub-kind 2. The flag marks the one shown before any point is known; the
  // second block leaves it unset and carries p1 instead.
  first.flag = true;
  const Info firstInfo = circleInfo(2, first);
  const OdGePoint3d p1 =
      askWithPreview(vm, ctx, "Select first point or", false, kFirstPointOptions, nullptr, TrackerCircle, &firstInfo);
  double value = 0.0;
  const OdInt32 method = vm.circleMethod(value);
  HLCircleData circle;
  // Methods 1 and 3 take the size from the view model and need no second point: p1 is the centre,
  // and the value is the radius for 1 and the diameter for 3. A value of 10 gives radius 10 or 5.
  if (method == 1 || method == 3)
    circle = HLCircleData{p1, n, method == 1 ? value : value / 2.0, true};
  else
  {
    Block second;
    second.a = p1;
    second.normal = n;
    const Info secondInfo = circleInfo(2, second);
    const OdGePoint3d p2 = askWithPreview(vm, ctx, "Select second point or", true, kNextPointOptions, nullptr,
                                          TrackerCircle, &secondInfo);
    // The other methods ask for a second point; the flag passed here separates method 0 from the
    // rest.
    circleFromTwoPoints(p1, p2, method == 0, n, circle);
  }
  DbStateGuard guard(ctx->database());
  if (circle.valid)
    createCircles(ctx->database(), {circle}, guard);
  return true;
}

// The two points a circle through points starts from; the preview's record
// of the circle kind through them.
Info askFirstTwoPoints(OdDbCommandContext* ctx, int subKind, OdGePoint3d& p1, OdGePoint3d& p2)
{
  p1 = ask(ctx, "Select first point or", true, kFirstPointOptions);
  p2 = ask(ctx, "Select second point or", true, kNextPointOptions, &p1);
  return circleInfo(subKind, points(p1, p2));
}

// The construction can answer with a line as well as a circle, but just a valid circle is created;
// a line result is dropped, unlike in placeArc.
bool placeCircleByThreePoints(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdGePoint3d p1, p2;
  const Info info = askFirstTwoPoints(ctx, 3, p1, p2);
  const OdGePoint3d p3 =
      askWithPreview(vm, ctx, "Select third point or", true, kNextPointOptions, nullptr, TrackerCircle, &info);
  HLLineData line;
  HLCircleData circle;
  circleThroughThreePoints(p1, p2, p3, line, circle);
  DbStateGuard guard(ctx->database());
  if (circle.valid)
    createCircles(ctx->database(), {circle}, guard);
  return true;
}

// Two points and a radius generally allow two circles, one on each side of the chord, so a third
// point selects the side. The radius comes from the picker that setRadiusPicker installs.
bool placeCircleByRadius(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  const OdGeVector3d n = kvn::helplines::viewPlaneNormal(ctx->database());
  const OdGePoint3d p1 = ask(ctx, "Select first point or", true, kFirstPointOptions);
  Block around;
  around.a = p1;
  around.normal = n;
  const Info aroundInfo = circleInfo(6, around);
  const OdGePoint3d p2 =
      askWithPreview(vm, ctx, "Select second point or", true, kNextPointOptions, &p1, TrackerCircle, &aroundInfo);
  // Points on a circle are at most one diameter apart. With radius 5, points 12 apart fail because
  // 12 > 10, while exactly 10 passes.
  if (p1.distanceTo(p2) > 2.0 * vm.distance())
  {
    warn("HLC2PR", "Radius is too short!");
    // Throwing the keyword has the effect of the user typing Restart. The index 2 must match the
    // place of Restart in the list that standardPrompt builds, after Exit and DeleteAll.
    throw OdEdKeyword(2, kvn::drafttools::keywordRestart());
  }
  const Info sideInfo = circleInfo(5, points(p1, p2));
  const OdGePoint3d d =
      askWithPreview(vm, ctx, "Select circle direction or", true, kNextPointOptions, nullptr, TrackerCircle, &sideInfo);
  HLCircleList circles;
  circlesThrough2PointsWithRadius(p1, p2, vm.distance(), d, circles);
  // Keeps the first circle of the construction's answer; an empty list stays empty and creates
  // nothing.
  if (circles.size() > 1)
    circles.resize(1);
  DbStateGuard guard(ctx->database());
  createCircles(ctx->database(), circles, guard);
  return true;
}

// Setup hook of the two commands whose placements read vm.distance(): hlc2pr and hlc2er.
void setRadiusPicker(kvnHLViewModel& vm)
{
  vm.setDistancePicker(hlText("Radius"), hlText("Radius of circle"), 0.0001, 100000.0, 1.0);
}

// ---- Circles by tangents

HLCircleData circleOf(const HLArcData& arc)
{
  // The angles of the arc are dropped, so tangency is sought on its full circle and the touching
  // point may lie outside the drawn arc. Axes (1,0,0) and (0,1,0) give the normal (0,0,1).
  return HLCircleData{arc.centre, arc.xAxis.crossProduct(arc.yAxis), arc.radius, true};
}

// Asks until the entity under the point is a line or an arc; the point is
// left in point.
struct Picked
{
  HLLineData line;
  HLArcData arc;
  OdGePoint3d point;
};
// Repeats the prompt while no entity lies under the point. An entity of another shape is still
// returned, so callers must test line.valid and arc.valid before using either.
Picked pickTangent(kvnHLViewModel& vm, OdDbCommandContext* ctx, const char* text, const Info& info)
{
  for (;;)
  {
    // Made anew in each round so that nothing from an earlier pick carries over.
    Picked picked;
    OdDbEntityPtr entity =
        pickWithPreview(vm, ctx, text, true, kFirstPointOptions, TrackerCircle, &info, &picked.point);
    if (entity.isNull())
      continue;
    curveLinearOrArcData(entity, &picked.line, &picked.arc);
    return picked;
  }
}

// Opposite directions count as parallel too, such as (1,0,0) and (-2,0,0). An empty list gives
// false, so the first line is never refused.
bool parallelToAny(const HLLineList& lines, const HLLineData& line)
{
  for (const HLLineData& l : lines)
    if (l.direction.isParallelTo(line.direction, OdGeContext::gTol))
      return true;
  return false;
}

bool placeCircleThroughTwoPointsTangent(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  OdGePoint3d p1, p2;
  const Info info = askFirstTwoPoints(ctx, 4, p1, p2);
  const OdDbEntityPtr entity =
      pickWithPreview(vm, ctx, "Select point on tangent line", true, kNextPointOptions, TrackerCircle, &info);
  HLLineData line;
  // No arc record is requested, so a picked arc ends the placement without creating anything, as
  // does an entity that is no line.
  if (!curveLinearOrArcData(entity, &line, nullptr) || !line.valid)
    return true;
  HLLineData straight;
  HLCircleData circle;
  if (!circleThroughTwoPointsTangentToLine(p1, p2, line.point, line.direction, straight, circle))
    return true;
  OdDbDatabase* db = ctx->database();
  DbStateGuard guard(db);
  // Here the circle comes first, and the straight solution is created as a help line of type 0
  // when there is no valid circle.
  if (circle.valid)
    createCircles(db, {circle}, guard);
  else if (straight.valid)
    createLinearHelpEntity(db, straight.point, straight.point + straight.direction, 0, guard);
  return true;
}

// Collects two lines that are not parallel, then a point, and creates every circle the
// construction returns.
bool placeCircleTangentToTwoLinesThroughPoint(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  HLLineList lines;
  // A refused pick leaves the list as it was, so the same prompt returns after the warning. The
  // preview block is rebuilt in each round to carry the lines accepted so far.
  while (lines.size() < 2)
  {
    Block block;
    block.lines = lines;
    const Picked picked = pickTangent(
        vm, ctx, lines.empty() ? "Select point on first tangent line or" : "Select point on second tangent line or",
        circleInfo(9, block));
    if (!picked.line.valid)
      warn("Tangent line", "Selected entity isn't a line");
    else if (parallelToAny(lines, picked.line))
      warn("Tangent line", "Selected line is parallel");
    else
      lines.push_back(picked.line);
  }
  Block block;
  block.lines = lines;
  const Info info = circleInfo(9, block);
  const OdGePoint3d p =
      askWithPreview(vm, ctx, "Select point on second tangent line or", true, kFirstPointOptions, nullptr,
                     TrackerCircle, &info);
  HLCircleList circles;
  circlesTangentToTwoLinesThroughPoint(lines, p, circles);
  DbStateGuard guard(ctx->database());
  createCircles(ctx->database(), circles, guard);
  return true;
}

// Takes lines and arcs in any mix until there are two. Each kind goes into its own list, so the
// order of picking between a line and an arc is lost: arc then line ends the same as line then
// arc.
bool placeCircleTangentToTwoWithRadius(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  HLLineList lines;
  HLCircleList circles;
  while (lines.size() + circles.size() < 2)
  {
    Block block;
    block.lines = lines;
    block.circles = circles;
    const Picked picked = pickTangent(vm, ctx,
                                      lines.empty() && circles.empty() ? "Select point on first tangent line or arc or"
                                                                       : "Select point on second tangent line or arc or",
                                      circleInfo(7, block));
    if (picked.line.valid)
    {
      // The parallel test compares lines with lines; arcs are accepted without a comparison.
      if (parallelToAny(lines, picked.line))
        warn("Tangent line", "Selected line is parallel");
      else
        lines.push_back(picked.line);
    }
    else if (picked.arc.valid)
      circles.push_back(circleOf(picked.arc));
    else
      warn("Tangent line", "Selected entity isn't a line or a arc");
  }
  HLCircleList result;
  const double r = vm.distance();
  // The lists hold exactly two entries together, so the number of lines decides the case and keeps
  // the indexes valid: 2 lines, 1 line with 1 circle, or 2 circles.
  if (lines.size() == 2)
    circlesTangentToTwoLinesWithRadius(lines, r, std::nullopt, result);
  else if (lines.size() == 1)
    circlesTangentToCircleAndLineWithRadius(circles[0], lines[0], r, 3, 3, result);
  else
    circlesTangentTo2CirclesWithRadius(circles[0], circles[1], r, 3, 3, result);
  DbStateGuard guard(ctx->database());
  createCircles(ctx->database(), result, guard);
  return true;
}

bool placeCircleTangentToThreeLines(kvnHLViewModel& vm, OdDbCommandContext* ctx)
{
  static const char* const kPrompts[] = {"Select point on first tangent line or",
                                         "Select point on second tangent line or",
                                         "Select point on third tangent line or"};
  HLLineList lines;
  // Picks that are no line are passed over without a warning and the same prompt returns. The
  // count of accepted lines, 0 to 2 inside the loop, also selects the prompt text.
  while (lines.size() < 3)
  {
    Block block;
    block.lines = lines;
    const Picked picked = pickTangent(vm, ctx, kPrompts[lines.size()], circleInfo(8, block));
    if (!picked.line.valid)
      continue;
    // Two parallel lines are allowed here, but not three: directions x, x, y are accepted, while a
    // third x is refused because no circle touches three parallel lines.
    if (lines.size() == 2 && picked.line.direction.isParallelTo(lines[0].direction, OdGeContext::gTol) &&
        picked.line.direction.isParallelTo(lines[1].direction, OdGeContext::gTol))
      continue;
    lines.push_back(picked.line);
  }
  HLCircleList circles;
  circlesTangentTo3Lines(lines, circles);
  DbStateGuard guard(ctx->database());
  createCircles(ctx->database(), circles, guard);
  return true;
}

// The circle commands: guarded, each its own placement.
void runCircle(OdEdCommandContext* context, OdUInt32 kind, const OdChar* name,
               bool (*place)(kvnHLViewModel&, OdDbCommandContext*), bool radiusPicker = false)
{
  // The kind is handed on unchanged; the radius picker is a separate switch, to be turned on for
  // placements that read vm.distance().
  HelpLineCommand command = helpLineCommand(kind, OdString(name), true, true);
  if (radiusPicker)
    command.setup = setRadiusPicker;
  command.place = place;
  runHelpLineCommand(context, command);
}

} // namespace

} // namespace HL

// The three arc commands differ just in the record they pass, so a new order of asking needs a
// record and a mode in placeArc.
void _hlarc123_func(OdEdCommandContext* pCmdCtx) { HL::runArc(pCmdCtx, HL::kArc123); }
void _hlarc132_func(OdEdCommandContext* pCmdCtx) { HL::runArc(pCmdCtx, HL::kArc132); }
void _hlat13_func(OdEdCommandContext* pCmdCtx) { HL::runArc(pCmdCtx, HL::kArcTangent); }
void _hlc2p_func(OdEdCommandContext* pCmdCtx) { HL::runCircle(pCmdCtx, 0x4007, OD_T("hlc2p"), HL::placeCircleByTwoPoints); }
void _hlc3p_func(OdEdCommandContext* pCmdCtx) { HL::runCircle(pCmdCtx, 0x7, OD_T("hlc3p"), HL::placeCircleByThreePoints); }
void _hlc2pr_func(OdEdCommandContext* pCmdCtx)
{
  HL::runCircle(pCmdCtx, 0x107, OD_T("hlc2pr"), HL::placeCircleByRadius, true);
}
// Two points and one tangent line; the similarly named hlc2ep takes two tangent lines and one
// point.
void _hlc2pe_func(OdEdCommandContext* pCmdCtx)
{
  HL::runCircle(pCmdCtx, 0x7, OD_T("hlc2pe"), HL::placeCircleThroughTwoPointsTangent);
}
void _hlc2ep_func(OdEdCommandContext* pCmdCtx)
{
  HL::runCircle(pCmdCtx, 0x7, OD_T("hlc2ep"), HL::placeCircleTangentToTwoLinesThroughPoint);
}
void _hlc2er_func(OdEdCommandContext* pCmdCtx)
{
  HL::runCircle(pCmdCtx, 0x107, OD_T("hlc2er"), HL::placeCircleTangentToTwoWithRadius, true);
}
void _hlc3e_func(OdEdCommandContext* pCmdCtx)
{
  HL::runCircle(pCmdCtx, 0x7, OD_T("hlc3e"), HL::placeCircleTangentToThreeLines);
}
