// The view model: the settings keys of several kind masks, first-use
// defaults, keys missing or of the wrong type, the pickers, the add-segment
// object, the linetypes, and a tracker for every kind and circle sub-kind.
#include "kvnHLViewTestFixture.h"

#include "kvnHLDrawableManagers.h"
#include "kvnHLViewModel.h"

#include "OdDbSymbolTable.h"
#include "OdEdException.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace HL;

// The settings object is shared, so each beginGroup needs its endGroup; a group left open would
// prefix every later read and write. childKeys lists only the keys directly in the group, and
// sorting makes the comparison independent of storage order.
QStringList keysOf(const QString& command)
{
  QSettings& s = kvnFindService<IkvnAppSettings>()->settings();
  s.beginGroup(QStringLiteral("kvnDbHLVM/") + command);
  QStringList keys = s.childKeys();
  s.endGroup();
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Works on its own copy, so the case table stays as written.
QStringList sorted(QStringList list)
{
  std::sort(list.begin(), list.end());
  return list;
}

class HLViewModelTest : public HLViewTest
{
};

// Each mask gets a command name of its own (cmd0, cmd1 and so on), so a case sees only the keys
// its own model wrote.
TEST_F(HLViewModelTest, TheKeysOfEachKindMaskAreWrittenUnderTheCommandsPrefix)
{
  struct Case
  {
    OdUInt32 kind;
    QStringList keys;
  };
  // 0x557 is 0x17 plus 0x40, 0x100 and 0x400, and it expects the four keys of 0x17 plus three
  // more. Bits and keys do not pair one to one: the three bits of 0x7000 give seven keys, while
  // 0x880E has five bits set and gives none.
  const Case cases[] = {
      {0x17, {"InsertMode", "LineType", "FlipDir", "SegAlign"}},
      {0x557, {"InsertMode", "LineType", "FlipDir", "SegAlign", "Number", "Distance", "RightSide"}},
      {0x82A6, {"Connected", "AssocEntity", "Distance2"}},
      {0x7000, {"AngleValue", "AngleType", "CAAngleValue", "CADistanceValue", "CAMethod", "CCDistanceValue", "CCMethod"}},
      {0x880E, {}},
  };
  int n = 0;
  for (const Case& c : cases)
  {
    const QString name = QStringLiteral("cmd%1").arg(n++);
    {
      // The model lives in an inner scope and the keys are read after it is gone, so the check
      // holds whether loading or destruction writes them.
      kvnHLViewModel vm(m_db, c.kind, OdString::fromQString(name));
      vm.loadSettings();
      EXPECT_EQ(vm.settingsPrefix(), QStringLiteral("kvnDbHLVM/") + name + QLatin1Char('/'));
    }
    // The mask is printed in hexadecimal on failure, to match the table above.
    EXPECT_EQ(keysOf(name), sorted(c.keys)) << std::hex << c.kind;
  }
}

// Two models share the command name, and the first is destroyed before the second loads. What the
// setters stored can therefore reach the second model only through the settings.
TEST_F(HLViewModelTest, FirstUseDefaultsAndOptionsReadBackAtTheNextRun)
{
  {
    kvnHLViewModel vm(m_db, 0x7FFF, OD_T("hlfirst"));
    vm.loadSettings();
    EXPECT_EQ(vm.insertMode(), 0);
    EXPECT_EQ(vm.lineType(), 0);
    EXPECT_FALSE(vm.flipDirection());
    EXPECT_EQ(vm.segmentAlignment(), 0);
    EXPECT_TRUE(vm.connected());
    EXPECT_EQ(vm.number(), 1u);
    EXPECT_FALSE(vm.assocEntity());
    EXPECT_DOUBLE_EQ(vm.distance(), 1.0);
    EXPECT_DOUBLE_EQ(vm.distance2(), 1.0);
    EXPECT_TRUE(vm.rightSide());
    // arcMethod and circleMethod return the method's index and fill the values that go with it
    // through their reference arguments.
    double length = 0, angle = 0, value = 0;
    EXPECT_EQ(vm.arcMethod(length, angle), 0);
    EXPECT_DOUBLE_EQ(length, 1.0);
    // Angles are in radians: this is pi / 6, or 30 degrees.
    EXPECT_DOUBLE_EQ(angle, 0.5235987755982988);
    EXPECT_EQ(vm.circleMethod(value), 0);
    EXPECT_DOUBLE_EQ(value, 1.0);

    // Apart from the angle, whose default is not checked above, each value differs from the
    // default just read. A setting that failed to persist would come back as the default and fail
    // below.
    vm.setInsertMode(1);
    vm.setLineType(2);
    vm.setFlipDirection(true);
    vm.setNumber(7);
    vm.setDistance(2.5);
    vm.setRightSide(false);
    vm.setAngle(false, 12.0);
    vm.setArcMethod(9, 3.0, 1.0);
    vm.setCircleMethod(3, 4.0);
  }
  kvnHLViewModel again(m_db, 0x7FFF, OD_T("hlfirst"));
  again.loadSettings();
  EXPECT_EQ(again.insertMode(), 1);
  EXPECT_EQ(again.lineType(), 2);
  EXPECT_TRUE(again.flipDirection());
  EXPECT_EQ(again.number(), 7u);
  EXPECT_DOUBLE_EQ(again.distance(), 2.5);
  EXPECT_FALSE(again.rightSide());
  // Starts as true, the opposite of what was stored, so the false checked below shows that the
  // call really set it.
  bool kind = true;
  EXPECT_DOUBLE_EQ(again.angle(kind), 12.0);
  EXPECT_FALSE(kind);
  double length = 0, angle = 0, value = 0;
  EXPECT_EQ(again.arcMethod(length, angle), 9);
  EXPECT_DOUBLE_EQ(length, 3.0);
  EXPECT_EQ(again.circleMethod(value), 3);
  EXPECT_DOUBLE_EQ(value, 4.0);
}

// The raw values are put into the settings before a model exists, as a damaged or hand-edited file
// would have them.
TEST_F(HLViewModelTest, MissingKeysKeepTheCommandsValuesAndWrongTypesConvertAsQtDoes)
{
  QSettings& s = kvnFindService<IkvnAppSettings>()->settings();
  s.setValue(QStringLiteral("kvnDbHLVM/hlbad/Number"), QStringLiteral("many"));
  s.setValue(QStringLiteral("kvnDbHLVM/hlbad/RightSide"), QStringLiteral("maybe"));
  s.setValue(QStringLiteral("kvnDbHLVM/hlbad/Distance"), QStringLiteral("far"));
  // A number of the right type but out of range: 99999 must come back as 32767, the upper limit,
  // and not as a default.
  s.setValue(QStringLiteral("kvnDbHLVM/hlbig/Number"), 99999);
  {
    kvnHLViewModel vm(m_db, OptLineType | OptNumber | OptSide | OptDistance, OD_T("hlbad"));
    // Set before loading, because there is no LineType key under hlbad: loading must leave the 2
    // alone instead of resetting it to 0.
    vm.setLineType(2);
    vm.loadSettings();
    EXPECT_EQ(vm.lineType(), 2) << "no key: the command's own value";
    // QVariant turns text that is not a number into 0, so the result is 0 and not the first-use
    // default of 1.
    EXPECT_EQ(vm.number(), 0u);
    // Compared with Qt's own conversion rather than a literal. QVariant takes a string as true
    // unless it is empty, "0" or "false", so "maybe" reads as true.
    EXPECT_EQ(vm.rightSide(), QVariant(QStringLiteral("maybe")).toBool());
    EXPECT_DOUBLE_EQ(vm.distance(), 0.0);
  }
  kvnHLViewModel big(m_db, OptNumber, OD_T("hlbig"));
  big.loadSettings();
  EXPECT_EQ(big.number(), 32767u) << "above the division's limit";
  // An option whose bit is not set keeps the command's value and writes nothing.
  kvnHLViewModel other(m_db, OptLineType, OD_T("hlbig"));
  // hlbig still has a stored Number, so getting 5 back shows that the key was not read for a model
  // without OptNumber.
  other.setNumber(5);
  other.loadSettings();
  EXPECT_EQ(other.number(), 5u);
}

TEST_F(HLViewModelTest, PickersDefaultsAndTheAddSegmentObject)
{
  kvnHLViewModel vm(m_db, OptAddSegment | OptDistance, OD_T("hlpick"));
  const ArcMethodPicker arc = vm.arcPicker();
  EXPECT_EQ(arc.name, OdString("Zid method"));
  EXPECT_EQ(arc.methodNames[0], OdString("By Points"));
  EXPECT_EQ(arc.methodNames[6], OdString("By angle from middle"));
  // A full turn in radians, 2 * pi.
  EXPECT_DOUBLE_EQ(arc.angleMax, 6.283185307179586);
  EXPECT_EQ(arc.angleDecimals, 2);
  const CircleMethodPicker circle = vm.circlePicker();
  EXPECT_EQ(circle.methodNames[3], OdString("By Diameter value"));
  EXPECT_EQ(circle.comment, OdString("Select the circle creation method"));
  const DistancePicker distance = vm.distancePicker();
  EXPECT_EQ(distance.comment, OdString("Distance between lines"));
  EXPECT_DOUBLE_EQ(distance.minimum, 0.0001);
  EXPECT_DOUBLE_EQ(distance.maximum, 100000.0);
  // The last argument becomes the current distance at once, as the check two lines down shows.
  vm.setDistancePicker(OD_T("Gap"), OD_T("Gap between"), 1.0, 5.0, 2.0);
  EXPECT_EQ(vm.distancePicker().name, OdString("Gap"));
  EXPECT_DOUBLE_EQ(vm.distance(), 2.0);

  // The callback records the point and length of each call. Its return value tests the direction
  // too: add() is expected to return true below, which needs the X axis to have been passed on.
  std::vector<std::pair<OdGePoint3d, double>> calls;
  IAddSegment& add = vm.addSegment();
  add.setCallback([&](const OdGePoint3d& p, const OdGeVector3d& d, double length) {
    calls.push_back({p, length});
    return d.isEqualTo(OdGeVector3d::kXAxis);
  });
  EXPECT_FALSE(add.add()) << "not started";
  // The vector has length 2. A refused start must leave the object unset, which the next line
  // checks.
  EXPECT_FALSE(add.start(OdGePoint3d(1, 1, 0), OdGeVector3d(2, 0, 0))) << "not a unit direction";
  EXPECT_FALSE(add.isSet());
  ASSERT_TRUE(add.start(OdGePoint3d(1, 1, 0), OdGeVector3d::kXAxis));
  // Set after start() on purpose: the callback must receive 2.5, so with OptAddSegment the length
  // follows the model's distance up to the moment of add().
  vm.setDistance(2.5);
  EXPECT_TRUE(add.add());
  EXPECT_TRUE(add.add());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, OdGePoint3d(1, 1, 0));
  EXPECT_DOUBLE_EQ(calls[0].second, 2.5);
  // The first segment runs 2.5 along X from (1, 1, 0), so the second begins at x = 1 + 2.5 = 3.5.
  EXPECT_EQ(calls[1].first, OdGePoint3d(3.5, 1, 0)) << "the next one starts where the last ended";
  // Clearing returns the object to its state before start(), where add() refuses again.
  add.clear();
  EXPECT_FALSE(add.add());

  // Without OptAddSegment the object can still be started, but a change of the model's distance
  // does not reach it: the length stays 1.0 although the distance is 4.0. The cast is needed
  // because length() is read from the concrete class.
  kvnHLViewModel plain(m_db, OptDistance, OD_T("hlpick2"));
  ASSERT_TRUE(plain.addSegment().start(OdGePoint3d(), OdGeVector3d::kYAxis));
  plain.setDistance(4.0);
  EXPECT_DOUBLE_EQ(static_cast<AddSegment&>(plain.addSegment()).length(), 1.0) << "without the add-segment option";
}

TEST_F(HLViewModelTest, LinetypesPresentLoadedOrFallingBackWithOneMessagePerDrawing)
{
  QTemporaryDir folder;
  // The templates folder is an empty temporary one, so there is no linetype file to find until the
  // test writes it further down.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), folder.path());
  {
    kvnHLViewModel vm(m_db, 0, OD_T("hllt"));
    ASSERT_EQ(vm.linetypeIds().size(), 2u);
    EXPECT_EQ(vm.linetypeIds()[0], m_db->getLinetypeContinuousId());
    EXPECT_EQ(vm.previewLinetypeId(), m_db->getLinetypeContinuousId()) << "no file: the Continuous id";
    ASSERT_EQ(m_console.lines.size(), 1);
    EXPECT_TRUE(m_console.lines[0].startsWith(QStringLiteral("Fail to load : "))) << m_console.lines[0].toStdString();
  }
  kvnHLViewModel second(m_db, 0, OD_T("hllt"));
  EXPECT_EQ(m_console.lines.size(), 1) << "said once per drawing";
  {
    // The message is tied to the drawing and not to the command name, which is the same hllt here.
    OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    kvnHLViewModel elsewhere(other, 0, OD_T("hllt"));
    EXPECT_EQ(m_console.lines.size(), 2) << "and once for another drawing";
  }
  for (int i = 0; i < 3; ++i)
  {
    // Drawings that come and go, maybe at one address: each is told.
    OdDbDatabasePtr fresh = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    kvnHLViewModel vm(fresh, 0, OD_T("hllt"));
  }
  // Two messages from before plus one for each of the three short-lived drawings.
  EXPECT_EQ(m_console.lines.size(), 5);

  // Until now m_db has only had failed loads. Writing the file shows that a failure is not
  // remembered: the next model on the same drawing tries again and succeeds without a message.
  QFile lin(QDir(folder.path()).filePath(QStringLiteral("acadiso.lin")));
  ASSERT_TRUE(lin.open(QIODevice::WriteOnly));
  lin.write("*DASHED,Dashed __ __ __\nA,.5,-.25\n");
  // Closing flushes the text to disk; the model below reads the file by its path.
  lin.close();
  kvnHLViewModel loaded(m_db, 0, OD_T("hllt"));
  OdDbSymbolTablePtr table = m_db->getLinetypeTableId().safeOpenObject();
  ASSERT_TRUE(table->has(OD_T("DASHED")));
  EXPECT_EQ(loaded.previewLinetypeId(), table->getAt(OD_T("DASHED")));
  EXPECT_EQ(m_console.lines.size(), 5);

  kvnHLViewModel present(m_db, 0, OD_T("hllt"));
  EXPECT_EQ(present.previewLinetypeId(), table->getAt(OD_T("DASHED"))) << "present: nothing to load";

  // The linetype file shipped with the program has it.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"),
                             QString::fromUtf8(KVN_SHIPPED_TEMPLATES));
  // A new drawing is needed because m_db already has DASHED and would not show whether the shipped
  // file was read.
  OdDbDatabasePtr shipped = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  kvnHLViewModel fromShipped(shipped, 0, OD_T("hllt"));
  OdDbSymbolTablePtr shippedTable = shipped->getLinetypeTableId().safeOpenObject();
  ASSERT_TRUE(shippedTable->has(OD_T("DASHED")));
  EXPECT_EQ(fromShipped.previewLinetypeId(), shippedTable->getAt(OD_T("DASHED")));
  EXPECT_EQ(m_console.lines.size(), 5);

  // A null drawing is accepted and gives a null linetype id instead of failing.
  kvnHLViewModel none(OdDbDatabasePtr(), 0, OD_T("hllt"));
  EXPECT_TRUE(none.previewLinetypeId().isNull());
}

// True when the tracker is a help-line tracker whose manager is a Manager or derives from it. A
// null tracker gives false, since the first cast then yields null, so callers need no check of
// their own.
template <class Manager>
bool makes(const OdEdPointTrackerPtr& tracker)
{
  auto* t = dynamic_cast<kvnHLLinearPointTrackerBase*>(tracker.get());
  return t && dynamic_cast<Manager*>(t->manager()) != nullptr;
}

TEST_F(HLViewModelTest, ATrackerForEveryKindAndCircleSubKind)
{
  // The view has to exist first: perpendicular trackers, among others here, would otherwise
  // cancel, as the last test shows.
  ASSERT_NE(showInView(), nullptr);
  kvnHLViewModel vm(m_db, 0x7FFF, OD_T("hltrk"));
  using VM = kvnHLViewModel;

  EXPECT_TRUE(makes<kvnHLLinearDrawableManager>(vm.createTracker(0, nullptr)));
  EXPECT_TRUE(makes<kvnHLPerpendicularDrawableManager>(vm.createTracker(1, nullptr)));
  // For kind 1 the record is optional: without one the plain perpendicular manager is made, and
  // useDistance selects the DE variant.
  VM::kvnHLPerpendicularDrawableManagerInfo perpendicular;
  perpendicular.useDistance = true;
  EXPECT_TRUE(makes<kvnHLPerpendicularDEDrawableManager>(vm.createTracker(1, &perpendicular)));
  EXPECT_TRUE(makes<kvnHLParallelDrawableManager>(vm.createTracker(2, nullptr)));
  EXPECT_TRUE(makes<kvnHLCircleDrawableManager>(vm.createTracker(3, nullptr)));
  EXPECT_TRUE(makes<kvnHLOverDrawableManager>(vm.createTracker(5, nullptr)));

  VM::kvnHLCircleDrawableManagerInfo circles;
  circles.subKind = 0;
  EXPECT_TRUE(makes<kvnHLCircleDrawableManager>(vm.createTracker(3, &circles)));
  // Each sub-kind is asked for before its own block is filled, while the blocks of the lower ones
  // already are. At sub-kind 5, blocks 1 to 4 are set and the result must still be null, so
  // another sub-kind's block does not stand in for it.
  for (int sub = 1; sub <= 9; ++sub)
  {
    circles.subKind = sub;
    EXPECT_TRUE(vm.createTracker(3, &circles).isNull()) << "sub-kind " << sub << " without its block";
    circles.blocks[sub] = VM::CircleBlock();
  }
  // Indexed by sub-kind. Entry 0 is empty and must not be called, since an empty std::function
  // throws; the loop below therefore starts at 1.
  const std::function<bool(const OdEdPointTrackerPtr&)> bySub[10] = {
      nullptr,
      makes<kvnHLCircleDSDrawableManager>,
      makes<kvnHLCreateCircleDrawableManager>,
      makes<kvnHLCircleBy3PointsDrawableManager>,
      makes<kvnHLCircleBy2PointsAndTangentDrawableManager>,
      makes<kvnHLCircleBy2PointsAndRadiusDrawableManager>,
      makes<kvnHLCircleBy1PointsAndRadiusDrawableManager>,
      makes<kvnHLCircleBy2TangentLinesAndRadiusDrawableManager>,
      makes<kvnHLCircleBy3TangentDrawableManager>,
      makes<kvnHLCircleBy2TangentAndPointDrawableManager>};
  for (int sub = 1; sub <= 9; ++sub)
  {
    circles.subKind = sub;
    EXPECT_TRUE(bySub[sub](vm.createTracker(3, &circles))) << "sub-kind " << sub;
  }

  VM::kvnHLLineDrawableManagerInfo line;
  EXPECT_TRUE(makes<kvnHLLineDrawableManager>(vm.createTracker(4, &line)));
  line.division = true;
  EXPECT_TRUE(makes<kvnHLLineDSDrawableManager>(vm.createTracker(4, &line)));
  VM::kvnHLTangentDrawableManagerInfo tangent;
  EXPECT_TRUE(makes<kvnHLTangentDrawableManager>(vm.createTracker(6, &tangent)));
  VM::kvnHLAngleDrawableManagerInfo angle;
  EXPECT_TRUE(makes<kvnHLAngleDrawableManager>(vm.createTracker(7, &angle)));
  VM::kvnHLCreateArcDrawableManagerInfo arc;
  EXPECT_TRUE(makes<kvnHLCreateArcDrawableManager>(vm.createTracker(8, &arc)));
  VM::kvnHLBisectorDrawableManagerInfo bisector;
  EXPECT_TRUE(makes<kvnHLBisectorDrawableManager>(vm.createTracker(9, &bisector)));

  // These kinds need a record of their own type. circles has its blocks filled by now, so it is
  // refused for its type and not for being empty.
  for (int kind : {4, 6, 7, 8, 9})
  {
    EXPECT_TRUE(vm.createTracker(kind, nullptr).isNull()) << "kind " << kind << " without its record";
    EXPECT_TRUE(vm.createTracker(kind, &circles).isNull()) << "kind " << kind << " with a record of another type";
  }
  // Kinds just outside 0 to 9 on either side give a null tracker and no exception.
  EXPECT_TRUE(vm.createTracker(10, nullptr).isNull());
  EXPECT_TRUE(vm.createTracker(-1, nullptr).isNull());
}

// showInView is not called here, so the drawing has no view. Kind 1 must then throw OdEdCancel,
// which ends a command like an Esc, and not return null; kind 0 must still work.
TEST_F(HLViewModelTest, HoverTrackersCancelWithoutAView)
{
  kvnHLViewModel vm(m_db, 0, OD_T("hlnoview"));
  EXPECT_THROW(vm.createTracker(1, nullptr), OdEdCancel);
  EXPECT_TRUE(makes<kvnHLLinearDrawableManager>(vm.createTracker(0, nullptr))) << "cursor previews need no view";
}

} // namespace
