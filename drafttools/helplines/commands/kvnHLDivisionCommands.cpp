// Marks along a curve: "hldiv" at equal divisions, or a divider that keeps
// them on the curve, and "hldist" at equal distances from its start or end.
#include "kvnDbHelpEntityDevider.h"
#include "kvnDraftToolsCommands.h"
#include "kvnHLCommandKit.h"
#include "kvnHLDivideMeasure.h"
#include "kvnHLViewModel.h"
#include "kvnHelpLineSupport.h"

#include "OdDbCurve.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <algorithm>

namespace HL {

namespace {

// The curve under the cursor at the pick; null without one, an error for an
// entity that is no curve.
bool pickCurve(kvnHLViewModel& vm, OdDbCommandContext* ctx, const char* text, OdInt32 mode, OdDbCurvePtr& curve)
{
  kvnHLViewModel::kvnHLPerpendicularDrawableManagerInfo info;
  info.mode = mode;
  info.distance = mode == 1 ? vm.distance() : -1.0;
  info.useDistance = true;
  OdDbEntityPtr entity = pickWithPreview(vm, ctx, text, false, kFirstPointOptions, TrackerPerpendicular, &info);
  if (entity.isNull())
    return false;
  curve = OdDbCurve::cast(entity);
  if (curve.isNull())
    throw OdError_NotThatKindOfClass(entity->isA(), OdDbCurve::desc());
  return true;
}

void createMarks(OdDbDatabase* db, const HLDivisionRequest& request)
{
  HLSegmentList marks;
  CurveDivision::build(request, marks);
  DbStateGuard guard(db);
  createSegments(db, marks, guard);
}

} // namespace

void runHldist(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x547, OD_T("hldist"), true, false);
  command.setup = [](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    vm.setDistance(1.0);
    vm.setNumber(1);
  };
  command.place = [](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdDbCurvePtr curve;
    if (!pickCurve(vm, ctx, "Select point on entity", 1, curve))
      return true;
    createMarks(ctx->database(),
                CurveDivision::byDistance(curve, vm.distance(), vm.number(), vm.rightSide(), 1.0, true));
    return true;
  };
  runHelpLineCommand(context, command);
}

void runHldiv(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0xc7, OD_T("hldiv"), true, false);
  command.setup = [](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    vm.setNumber(2);
  };
  command.place = [](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdDbCurvePtr curve;
    if (!pickCurve(vm, ctx, "Select point", 0, curve))
      return true;
    OdDbDatabase* db = ctx->database();
    if (!vm.assocEntity())
    {
      createMarks(db, CurveDivision::byCount(curve, vm.number(), 1.0, true));
      return true;
    }
    // One change: undo takes the divider, its link and its marks back together.
    DbStateGuard guard(db);
    guard.begin();
    kvnDbHelpEntityDeviderPtr devider = kvnDbHelpEntityDevider::createObject();
    devider->set(int(std::min<OdUInt32>(vm.number(), OdUInt32(kvnDbHelpEntityDevider::kMaxNumber))), 1.0, true);
    kvn::helplines::appendToCurrentSpace(db, devider);
    devider->setDatabaseDefaults(db, true);
    devider->attach(curve);
    curve.release();
    // Its marks show at once, not with the curve's next change.
    devider->rebuild(false);
    return true;
  };
  runHelpLineCommand(context, command);
}

} // namespace HL

void _hldist_func(OdEdCommandContext* pCmdCtx) { HL::runHldist(pCmdCtx); }
void _hldiv_func(OdEdCommandContext* pCmdCtx) { HL::runHldiv(pCmdCtx); }
