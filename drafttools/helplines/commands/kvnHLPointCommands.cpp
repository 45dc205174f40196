// Help points, rectangles, overlays and ticks: "hlpoint", "hlpm", "hlrect",
// "hlover", "hls2p" and "hlpro".
#include "kvnDraftToolsCommands.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLCommandKit.h"
#include "kvnHLCurveProbing.h"
#include "kvnHLScopes.h"
#include "kvnHLViewModel.h"
#include "kvnHelpLineSupport.h"
#include "kvnStretchTracker.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeTol.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace HL {

namespace {

// Written as unsigned and cast, because the value has the top bit set and does not fit a positive
// int. The second set differs by one more bit and serves only the second corner of the rectangle.
constexpr int kRectPointOptions = int(0x80000000u);
constexpr int kRectSecondOptions = int(0x80000004u);

using namespace kvn::drafttools;

} // namespace

// Puts one help point at each point picked. The guard is made after the prompt, so no change is
// open while the user is being asked.
void runHlpoint(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x8007, OD_T("hlpoint"), true, true);
  command.place = [](kvnHLViewModel&, OdDbCommandContext* ctx) {
    const OdGePoint3d p = standardPrompt("Select point").getPoint(ctx->dbUserIO(), kFirstPointOptions, nullptr, nullptr);
    DbStateGuard guard(ctx->database());
    createHelpPoint(ctx->database(), p, guard);
    return true;
  };
  runHelpLineCommand(context, command);
}

// Help points at the centres and insertion points of the selected entities;
// an entity used once in the run is not picked again until "Reset".
void runHlpm(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x8007, OD_T("hlpm"), true, true);
  // Lives as long as the callback, so entities used in earlier passes stay excluded in later ones.
  auto processed = std::make_shared<OdDbObjectIdArray>();
  command.place = [processed](kvnHLViewModel&, OdDbCommandContext* ctx) {
    KeywordPrompt prompt;
    prompt.prompt = hlText("Select entity");
    prompt.keywords = {keywordExit(), keywordReset(), keywordDeleteAll()};
    prompt.defaultKeyword = keywordExit();
    OdDbSelectionSetPtr selection;
    try
    {
      // The exclusion holds only for this selection; leaving the try block, normally or by a
      // keyword, ends the scope.
      SelectionExclusionScope exclusion(*processed);
      selection = prompt.select(ctx->dbUserIO(), OdEd::kSelSinglePass, {0, 1, 2});
    }
    catch (const OdEdKeyword& keyword)
    {
      // Only "Reset" is handled in place. The other keywords go on to the caller, as does a
      // cancel.
      if (keyword.keyword() != keywordReset())
        throw;
      processed->clear();
      return false;
    }
    if (selection.isNull())
      return true;
    OdDbDatabase* db = ctx->database();
    for (const OdDbObjectId& id : selection->objectIdArray())
    {
      // Without the application's filter the list keeps them out.
      if (processed->contains(id))
        continue;
      // Recorded before the entity is opened, so one that cannot be opened or has no such points
      // is not tried again either. It also drops an id that occurs twice in the selection.
      processed->append(id);
      OdDbEntityPtr entity = openEntity(id);
      if (entity.isNull())
        continue;
      OdGePoint3dArray points;
      // Both calls collect into the same array, so an entity with a centre and an insertion point
      // gives help points for both.
      for (OdDb::OsnapMode mode : {OdDb::kOsModeCen, OdDb::kOsModeIns})
        entity->getOsnapPoints(mode, 0, OdGePoint3d::kOrigin, OdGePoint3d::kOrigin, OdGeMatrix3d::kIdentity, points);
      // The entity is let go before the drawing is edited; from here on only the collected points
      // are needed.
      entity.release();
      // One guard for each entity, so the points of one entity form one change. For an entity
      // without points no creator runs and the armed guard starts nothing.
      DbStateGuard guard(db);
      for (const OdGePoint3d& p : points)
        createHelpPoint(db, p, guard);
    }
    return true;
  };
  runHelpLineCommand(context, command);
}

// The four sides of a rectangle through three points, previewed at the third.
void runHlrect(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(7, OD_T("hlrect"), true, false);
  command.setup = [](kvnHLViewModel& vm) { vm.setAxisMode(TwoPoints); };
  command.place = [](kvnHLViewModel&, OdDbCommandContext* ctx) {
    OdEdUserIO* io = ctx->dbUserIO();
    const OdGePoint3d a = standardPrompt("Select first point of rectangle").getPoint(io, kRectPointOptions, nullptr, nullptr);
    const OdGePoint3d b =
        standardPrompt("Select second point of rectangle").getPoint(io, kRectSecondOptions, nullptr, nullptr);
    kvnRectDrawableBasePtr preview =
        kvnRectDrawableBase::create(a, b, std::unique_ptr<IRectCalculator>(new RectCalculator));
    // A placeholder for the third corner until the tracker supplies the cursor position.
    preview->setThirdPoint(OdGePoint3d::kOrigin);
    // The tracker holds a pointer to this source, so the source must be declared first and thus be
    // destroyed last.
    RectDrawableSource source(preview);
    kvnStretchTracker tracker(&source);
    const OdGePoint3d c =
        standardPrompt("Select third point of rectangle").getPoint(io, kRectPointOptions, nullptr, &tracker);
    // The fallback when no rectangle can be formed: just the side from a to b.
    std::vector<OdGePoint3d> corners = {a, b};
    const OdGeVector3d d = b - a;
    // Keeps the division by d.dotProduct(d) below away from zero when the first two points
    // coincide.
    if (d.length() >= 1e-4)
    {
      // The part of c - a at right angles to the first side, so c sets only the height and need
      // not lie above a corner. With a (0,0), b (4,0) and c (1,3), the factor is 4 / 16 = 0.25 and
      // h is (0,3), giving the corners (0,0), (4,0), (4,3) and (0,3).
      const OdGeVector3d h = (c - a) - d * ((c - a).dotProduct(d) / d.dotProduct(d));
      // A third point on the line through a and b gives no height, and the fallback stays.
      if (h.length() >= 1e-4)
        corners = {a, b, b + h, a + h};
    }
    OdDbDatabase* db = ctx->database();
    DbStateGuard guard(db);
    if (corners.size() == 2)
      createLinearHelpEntity(db, a, b, 2, guard);
    else
      for (std::size_t i = 0; i < 4; ++i)
        createLinearHelpEntity(db, corners[i], corners[(i + 1) % 4], 2, guard);
    return true;
  };
  runHelpLineCommand(context, command);
}

// The circle of curvature of the curve at the picked point, or its tangent
// line where it is straight.
void runHlover(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(7, OD_T("hlover"), true, false);
  command.setup = [](kvnHLViewModel& vm) { vm.setAxisMode(TwoPoints); };
  command.place = [](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdGePoint3d p;
    OdDbEntityPtr entity =
        pickWithPreview(vm, ctx, "Select point on entity", false, kRectPointOptions, TrackerOver, nullptr, &p);
    if (entity.isNull())
      return false;
    HLLineData line;
    HLArcData circle;
    // Nothing has been edited yet when the geometry cannot be found, so the pass can simply be
    // given up.
    if (!osculatingGeometryAt(p, entity, line, circle))
      return false;
    entity.release();
    OdDbDatabase* db = ctx->database();
    DbStateGuard guard(db);
    // The circle has no normal of its own here; it comes from the cross product of its two axes.
    // Otherwise the line record is used, with its direction giving the second point of an
    // unbounded line.
    if (circle.valid)
      createHelpCircle(db, circle.centre, circle.radius, circle.xAxis.crossProduct(circle.yAxis), guard);
    else
      createLinearHelpEntity(db, line.point, line.point + line.direction, 0, guard);
    return true;
  };
  runHelpLineCommand(context, command);
}

namespace {

const char* const kErrorTitle = "Error";

// The unit vector across the direction in the view plane; the plane's own
// first axis when the view looks along the direction.
OdGeVector3d acrossInView(const OdGeVector3d& viewNormal, const OdGeVector3d& direction)
{
  // For a view normal (0,0,1) and a direction (1,0,0) this is (0,1,0). It shrinks towards zero as
  // the direction nears the normal, and normalising it then would give no usable vector, hence the
  // test below.
  const OdGeVector3d across = viewNormal.crossProduct(direction);
  if (projectOnPlane(direction, viewNormal).length() < OdGeContext::gTol.equalVector() ||
      across.length() < OdGeContext::gTol.equalVector())
  {
    OdGeVector3d u, v;
    getPlaneAxes(direction, u, v);
    return u;
  }
  return across.normal();
}

} // namespace

// Two help points at given distances from two points.
void runHls2p(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x8307, OD_T("hls2p"), true, true);
  command.setup = [](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    vm.setDistancePicker(hlText("Distance 1"), hlText("Distance from first point"), 0.0001, 100000.0, 1.0);
  };
  // Finds the two points where circles around a and b, with the two distances as radii, meet. The
  // tests come first, so that the triangle a, b, result exists before any angle is computed.
  command.place = [](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdEdUserIO* io = ctx->dbUserIO();
    KeywordPrompt start = standardPrompt("Start point");
    // Both prompts drop their default keyword; the rest of the standard prompt stays.
    start.defaultKeyword = OdString();
    KeywordPrompt end = standardPrompt("End point");
    end.defaultKeyword = OdString();
    vm.setInputStep(0);
    const OdGePoint3d a = start.getPoint(io, kFirstPointOptions, nullptr, nullptr);
    vm.setInputPoint(0, a);
    const OdGePoint3d b = end.getPoint(io, kNextPointOptions, nullptr, nullptr);
    const double l = a.distanceTo(b), d1 = vm.distance(), d2 = vm.distance2();
    // Tested before the other two because equal distances from one place would pass both of them:
    // 0 is neither above d1 + d2 nor below |d1 - d2|.
    if (l <= OdGeContext::gTol.equalPoint() && std::fabs(d1 - d2) <= OdGeContext::gTol.equalPoint())
    {
      // Every point of a circle would do: no pair is chosen.
      warn(kErrorTitle, "These points are identical");
      return false;
    }
    // The circles lie apart, for example distances 2 and 2 for points 5 apart.
    if (l > d1 + d2)
    {
      warn(kErrorTitle, "The distances inserted are not enough long to make an intersection");
      return false;
    }
    // One circle lies inside the other, for example distances 5 and 2 for points 1 apart. This
    // also catches coinciding points with unequal distances, so u and the division by l below have
    // a real length to work with.
    if (l < std::fabs(d1 - d2))
    {
      warn(kErrorTitle, "The distances inserted have big difference to make an intersection");
      return false;
    }
    OdDbDatabase* db = ctx->database();
    const OdGeVector3d n = kvn::helplines::viewPlaneNormal(db);
    const OdGeVector3d u = (b - a).normal();
    OdGeVector3d w = n.crossProduct(u), m;
    // The view looks along the line from a to b, so it gives no side direction; two axes derived
    // from u take over.
    if (w.length() < OdGeContext::gTol.equalVector())
      getPlaneAxes(u, w, m);
    else
    {
      w.normalize();
      // The rotation axis: the view normal without its part along u. It is at right angles to u,
      // so turning u about it keeps the full angle even when the line is tilted against the view
      // plane.
      m = u.crossProduct(w).normal();
    }
    // The law of cosines gives the angle at a. For d1 = 3, d2 = 4 and l = 5 it is acos(18 / 30) =
    // acos(0.6), about 53.1 degrees. Clamping keeps rounding from pushing the value just outside
    // -1 to 1, where acos gives NaN.
    const double alpha = std::acos(std::max(-1.0, std::min(1.0, (d1 * d1 + l * l - d2 * d2) / (2.0 * l * d1))));
    DbStateGuard guard(db);
    // Turning about m and about -m gives the two mirror images. In the example, with a at the
    // origin and b on the x axis, they are (1.8, 2.4) and (1.8, -2.4). Both belong to one change.
    for (const OdGeVector3d& axis : {m, -m})
    {
      OdGeVector3d v = u;
      v.rotateBy(alpha, axis);
      createHelpPoint(db, a + v * d1, guard);
    }
    return true;
  };
  runHelpLineCommand(context, command);
}

// A help point at the start point and ticks at the distances typed, one
// after the other along the direction to the end point.
void runHlpro(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x907, OD_T("hlpro"), true, false);
  command.setup = [](kvnHLViewModel& vm) { vm.setAxisMode(TwoPoints); };
  command.place = [](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdDbDatabase* db = ctx->database();
    OdEdUserIO* io = ctx->dbUserIO();
    const OdGeVector3d n = kvn::helplines::viewPlaneNormal(db);
    // One grouped change a tick; the first shares the help point's.
    auto guard = std::make_shared<std::unique_ptr<DbStateGuard>>(new DbStateGuard(db));
    // A reference into the view model, so it can hold segments and a callback from an earlier
    // placement; both are replaced before the first point is asked.
    IAddSegment& ticks = vm.addSegment();
    ticks.clear();
    // Makes one tick at distance x from the base. It captures the guard's shared holder, not the
    // guard, so it uses whichever guard is current when it runs.
    ticks.setCallback([db, n, guard](const OdGePoint3d& base, const OdGeVector3d& t, double x) {
      const OdGePoint3d centre = base + t * x;
      const OdGeVector3d s = acrossInView(n, t);
      // Half a unit to each side: every tick is a segment of length 1, whatever distance was
      // typed.
      createLinearHelpEntity(db, centre + s * 0.5, centre - s * 0.5, 2, **guard);
      // Ends this tick's change by destroying its guard. The new one is only armed, so it starts
      // nothing until the next tick is created.
      guard->reset(new DbStateGuard(db));
      // The command goes on prompting inside the same placement, so the views are refreshed here
      // for the tick to show.
      if (IkvnViewSystem* views = getViewSystem())
        views->updateViews(db);
      return true;
    });
    KeywordPrompt points = standardPrompt("Start point");
    vm.setInputStep(0);
    const OdGePoint3d a = points.getPointShowing(io, hlText("Start point") + OD_T("[") + keywordExit() + OD_T("]"),
                                                 kFirstPointOptions, nullptr);
    vm.setInputPoint(0, a);
    vm.setInputStep(1);
    const OdGePoint3d b = points.getPointShowing(io, hlText("End point") + OD_T("[") + keywordExit() + OD_T("]"),
                                                 kNextPointOptions, nullptr);
    // Must precede the creation of the help point and the normalising of b - a, which has no
    // direction for equal points.
    if (a.distanceTo(b) <= OdGeContext::gTol.equalPoint())
    {
      warn(kErrorTitle, "These points are identical");
      return false;
    }
    // Starts the change that the first tick then joins and ends; moving it behind ticks.add()
    // would give the point a change of its own.
    createHelpPoint(db, a, **guard);
    ticks.start(a, (b - a).normal());
    // The first tick takes its distance from the view model without asking; the loop below asks
    // for the further ones.
    ticks.setLength(vm.distance());
    ticks.add();
    KeywordPrompt distance;
    distance.prompt = hlText("Specify the distance or");
    distance.keywords = {keywordExit(), keywordContinue(), keywordDeleteAll()};
    distance.defaultKeyword = keywordExit();
    // Has no end condition of its own: it is left through a keyword or another exception from the
    // prompt.
    for (;;)
    {
      if (IkvnConsole* console = getConsole())
        console->promptChanged();
      double typed = 0.0;
      try
      {
        typed = distance.getReal(io, 0, 1.0, {1, 0});
      }
      catch (const OdEdKeyword& keyword)
      {
        // "Continue" finishes this placement as done. The other keywords are passed on to the
        // caller.
        if (keyword.keyword() == keywordContinue())
          return true;
        throw;
      }
      // Stored in the view model too, the place from which the first tick of a placement takes its
      // distance.
      vm.setDistance(typed);
      ticks.setLength(typed);
      ticks.add();
    }
  };
  runHelpLineCommand(context, command);
}

} // namespace HL

void _hlpoint_func(OdEdCommandContext* pCmdCtx) { HL::runHlpoint(pCmdCtx); }
void _hlpm_func(OdEdCommandContext* pCmdCtx) { HL::runHlpm(pCmdCtx); }
void _hlrect_func(OdEdCommandContext* pCmdCtx) { HL::runHlrect(pCmdCtx); }
void _hlover_func(OdEdCommandContext* pCmdCtx) { HL::runHlover(pCmdCtx); }
void _hls2p_func(OdEdCommandContext* pCmdCtx) { HL::runHls2p(pCmdCtx); }
void _hlpro_func(OdEdCommandContext* pCmdCtx) { HL::runHlpro(pCmdCtx); }
