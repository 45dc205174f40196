// The help lines from points, along the axes and at an angle to a curve:
// "hl2p", "hlx", "hly", "hlz", "hltp", "haxis", "hlo", "hlang" and "hlrad".
#include "kvnDraftToolsCommands.h"
#include "kvnHLCommandKit.h"
#include "kvnHLCurveProbing.h"
#include "kvnHLViewModel.h"
#include "kvnHelpLineSupport.h"

#include "kvnDbCoreDrawing.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <cmath>
#include <memory>

namespace HL {

namespace {

// The linear family: one placement of straight help lines a pass.
struct LinearCommand
{
  // One row of the table of axis commands; runLinear copies what it needs into the callbacks, so
  // the row itself is not read again once the command runs.
  const OdChar* name;
  OdUInt32 kind;
  OdInt32 axisMode;
  bool keepLastPoint;  // the next placement may start at the last point
  bool guardErrors;
};

// Wraps one table row as a HelpLineCommand. The setup callback sets the axis mode, and each call
// of the place callback makes one placement through placeLinearHelpLines.
void runLinear(OdEdCommandContext* context, const LinearCommand& linear)
{
  HelpLineCommand command = helpLineCommand(linear.kind, OdString(linear.name), linear.guardErrors, true);
  const OdInt32 axisMode = linear.axisMode;
  command.setup = [axisMode](kvnHLViewModel& vm) { vm.setAxisMode(axisMode); };
  // Held by shared pointer because the callback is stored by value: copies of it still see the
  // same last point from one pass to the next.
  auto lastPoint = std::make_shared<LastPoint>();
  const bool keep = linear.keepLastPoint;
  command.place = [lastPoint, keep](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    // Forgets the end of the previous placement, so the start point is asked again. With keep set,
    // the stored point stays available to placeLinearHelpLines.
    if (!keep)
      *lastPoint = LastPoint();
    return placeLinearHelpLines(ctx->dbUserIO(), ctx->database(), vm, *lastPoint);
  };
  runHelpLineCommand(context, command);
}

// The one row that keeps the last point, so its lines can be chained; the axis rows below start
// afresh at each pass.
const LinearCommand kHl2p = {OD_T("hl2p"), 0x37, TwoPoints, true, true};
const LinearCommand kHlx = {OD_T("hlx"), 0x17, AxisX, false, false};
const LinearCommand kHly = {OD_T("hly"), 0x17, AxisY, false, false};
const LinearCommand kHlz = {OD_T("hlz"), 0x17, AxisZ, false, false};
const LinearCommand kHltp = {OD_T("hltp"), 0x17, AllAxes, false, false};

} // namespace

// One placement along the axis chosen by keyword, without a panel; a keyword
// or a cancel at its point prompts ends it.
void runHAxis(OdEdCommandContext* context)
{
  OdDbCommandContextPtr dbContext = kvnDbCommandContextOf(context);
  OdDbUserIO* io = dbContext->dbUserIO();
  KeywordPrompt choice;
  choice.prompt = OD_T("HAxis option");
  choice.keywords = {OD_T("AlongXAxis"), OD_T("AlongYAxis"), OD_T("AlongZAxis"), OD_T("CrossbarSystem"), OD_T("Exit")};
  choice.defaultKeyword = OD_T("AlongXAxis");
  // Stays -1 when the prompt is answered with empty input, which the mode choice below turns into
  // AxisX, the same result as the default keyword.
  int answer = -1;
  try
  {
    // Only empty input is caught here. A cancel at this prompt leaves the function as an
    // exception, before the view model is made.
    answer = io->getKeyword(choice.fullText(), choice.keywordList(), -1, 0);
  }
  catch (const OdEdEmptyInput&)
  {
  }
  // Answers are indexes into choice.keywords, so 4 is "Exit"; adding or moving a keyword means
  // changing this test and kModes as well.
  if (answer == 4)
    return;
  // In the order of the first four keywords: answer 2, "AlongZAxis", gives AxisZ, and answer 3,
  // "CrossbarSystem", gives AllAxes.
  static const OdInt32 kModes[] = {AxisX, AxisY, AxisZ, AllAxes};
  kvnHLViewModel vm(dbContext->database(), 0x17, OD_T("haxis"));
  vm.setAxisMode(answer >= 0 && answer < 4 ? kModes[answer] : AxisX);
  vm.loadSettings();
  LastPoint lastPoint;
  // There is no command loop around this placement, so the input exceptions that
  // placeLinearHelpLines passes on have to end here; each simply finishes the command.
  try
  {
    placeLinearHelpLines(io, dbContext->database(), vm, lastPoint);
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdOtherInput&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdEmptyInput&)
  {
  }
}

// The three axes through the origin as unbounded help lines, one change.
void runHlo(OdEdCommandContext* context)
{
  // No point is asked. An exception from the setup or a creator ends the command without a
  // message, and unwinding runs the guard's destructor, which releases a change already started.
  try
  {
    OdDbCommandContextPtr dbContext = kvnDbCommandContextOf(context);
    OdDbDatabase* db = dbContext->database();
    kvnHLViewModel vm(db, 0x17, OD_T("hlo"));
    vm.setAxisMode(AllAxes);
    vm.loadSettings();
    DbStateGuard guard(db);
    // Type 0 is an unbounded line, so the second point, one unit from the origin, only gives the
    // direction. The first creator starts the change and the other two join it.
    for (const OdGeVector3d& axis : {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis})
      createLinearHelpEntity(db, OdGePoint3d::kOrigin, OdGePoint3d::kOrigin + axis, 0, guard);
  }
  catch (...)
  {
  }
}

// Draws lines through a picked point of a curve at a chosen angle to it. The angle comes from the
// view model, either as an angle or as a percentage.
void runHlang(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x1017, OD_T("hlang"), true, true);
  command.setup = [](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    // The angle limits are radians: 0 to pi/2 with pi/4 to start, although the labels shown to the
    // user speak of degrees.
    vm.setAnglePicker(hlText("Type"), hlText("Angle"), hlText("Angle in degrees"), hlText("%"),
                      hlText("Angle in percentage"), true, 0.0, 1.5707963267948966, 2, 0.01, 10000.0, 2,
                      0.7853981633974483, hlText("Angle value in degrees"), hlText("Angle value in percentage"));
  };
  command.place = [](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdDbDatabase* db = ctx->database();
    const OdGeVector3d n = kvn::helplines::viewPlaneNormal(db);
    vm.setInputStep(0);
    kvnHLViewModel::kvnHLAngleDrawableManagerInfo info;
    info.normal = n;
    OdGePoint3d p;
    OdDbEntityPtr entity =
        pickWithPreview(vm, ctx, "Select point on entity or", false, kFirstPointOptions, TrackerAngle, &info, &p);
    if (entity.isNull())
      return false;
    OdGeVector3d tangent;
    HLCurvatureCentre centre;
    // Returns the side direction and fills in the tangent; linesAtAngle needs both, together with
    // the view normal, to place the lines.
    const OdGeVector3d side = curveFrameAt(p, entity, tangent, centre);
    bool kind = true;
    const double value = vm.angle(kind);
    HLSegmentList lines;
    // A percentage is a slope and is turned into radians first: 100 gives atan(1), about 0.785 or
    // 45 degrees. When kind is true the value is passed on as it is.
    linesAtAngle(kind ? value : std::atan(value / 100.0), p, tangent, side, n, vm.lineType(), lines);
    DbStateGuard guard(db);
    createSegments(db, lines, guard);
    return true;
  };
  runHelpLineCommand(context, command);
}

// Lines from one start point, asked once, through each further point.
void runHlrad(OdEdCommandContext* context)
{
  HelpLineCommand command = helpLineCommand(0x17, OD_T("hlrad"), true, true);
  command.setup = [](kvnHLViewModel& vm) {
    vm.setAxisMode(TwoPoints);
    vm.setConnected(true);
    vm.setInsertMode(1);
    vm.setLineType(1);
  };
  // Shared by all passes of the command, so the start point is asked in the first one and reused
  // afterwards.
  auto start = std::make_shared<LastPoint>();
  command.place = [start](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    if (!start->hasValue)
    {
      // The flag is set only after the prompt returns, so a keyword or cancel here leaves the
      // start point unset.
      start->point = standardPrompt("Start point").getPoint(ctx->dbUserIO(), kFirstPointOptions, nullptr, nullptr);
      start->hasValue = true;
    }
    // placeLinearHelpLines stores its last point in the argument. Working on a copy keeps the
    // start fixed; passing *start itself would chain the rays instead of fanning them out.
    LastPoint from = *start;
    return placeLinearHelpLines(ctx->dbUserIO(), ctx->database(), vm, from);
  };
  runHelpLineCommand(context, command);
}

} // namespace HL

void _hl2p_func(OdEdCommandContext* pCmdCtx) { HL::runLinear(pCmdCtx, HL::kHl2p); }
void _hlx_func(OdEdCommandContext* pCmdCtx) { HL::runLinear(pCmdCtx, HL::kHlx); }
void _hly_func(OdEdCommandContext* pCmdCtx) { HL::runLinear(pCmdCtx, HL::kHly); }
void _hlz_func(OdEdCommandContext* pCmdCtx) { HL::runLinear(pCmdCtx, HL::kHlz); }
void _hltp_func(OdEdCommandContext* pCmdCtx) { HL::runLinear(pCmdCtx, HL::kHltp); }
void _haxis_func(OdEdCommandContext* pCmdCtx) { HL::runHAxis(pCmdCtx); }
void _hlo_func(OdEdCommandContext* pCmdCtx) { HL::runHlo(pCmdCtx); }
void _hlang_func(OdEdCommandContext* pCmdCtx) { HL::runHlang(pCmdCtx); }
void _hlrad_func(OdEdCommandContext* pCmdCtx) { HL::runHlrad(pCmdCtx); }
