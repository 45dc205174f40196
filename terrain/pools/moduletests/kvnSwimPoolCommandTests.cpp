// "Swimpool" typed at the console as a user types it: a drawn outline, a
// picked curve, cancelled and refused outlines, and the command's tool panel.
#include "kvnSwimPoolModuleFixture.h"

#include "OdPropServices.h"


#include "CBillOfMaterials.h"
#include "kvnDbSwimPool.h"
#include "kvnIndexedPropKeys.h"
#include "kvnPoolsCommands.h"

#include "IkvnAppSettings.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdEdCommandStack.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbXSpline.h"

#include <cmath>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The store the command reads its panel from and writes it back to, so a test can plant values
// before a run and check them after it.
QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

// A script cannot click on an entity, so selection prompts are answered with its handle as text.
QString handleOf(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }

// Two things outlive a run of the command: the stored panel group and the command's static state.
// The fixture clears both, so a test sees no values left by an earlier one.
class SwimPoolCommandTest : public SwimPoolModuleTest
{
protected:
  void SetUp() override
  {
    SwimPoolModuleTest::SetUp();
    // Without the stored group the panel falls back to its defaults, which the tests count on,
    // such as a depth of 2.0 and a water level of 0.4.
    settings().remove(kvnDbSwimPool::getIniSectionName());
    kvnSwimPoolCommand::state() = kvnSwimPoolCommand::State();
  }
  void TearDown() override
  {
    // Cleared while the drawing of the base fixture still exists, before its own teardown runs.
    kvnSwimPoolCommand::state() = kvnSwimPoolCommand::State();
    SwimPoolModuleTest::TearDown();
  }

  // The entity stays open after the append. A caller that hands it to the console must release it
  // first, because the command opens it again by its id.
  OdDbObjectId addToSpace(OdDbEntity* entity)
  {
    // The defaults overwrite layer and colour, so a test that wants its own traits sets them after
    // this call.
    entity->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }

  // An 8 x 6 pool with one pole drawn out 3.5e16 m along its back side,
  // read from its record as a file can bring it (the commands refuse such an
  // outline) into a pool of the drawing, which builds it when it closes: the
  // kernel's sweeps of a build of it never end.
  OdDbObjectId addFarPool()
  {
    // Declared outside the block because the bytes must outlast the pool that wrote them, which is
    // never added to the drawing.
    std::vector<OdUInt8> record;
    {
      OdGePoint3dArray corners;
      for (const OdGePoint3d& p :
           {OdGePoint3d(0, 0, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(8, 6, 0), OdGePoint3d(0, 6, 0)})
        corners.append(p);
      OdSmartPtr<kvnDbXSpline> outline = kvnDbXSpline::fromPassingPoints(corners, kvnOdDbSplineStaticEx::Sharp);
      outline->toggleOpenClosed();
      // Four sides of three control points each plus the closing one make 13. With another count,
      // index 8 below would not lie on the third side, from (8,6) to (0,6), so the helper gives up
      // with a null id.
      if (outline->numControlPoints() != 13)
        return OdDbObjectId();
      outline->setControlPointAt(8, OdGePoint3d(35397219008432324.0, 6.066602, 0));
      kvnDbSwimPoolPtr far = kvnDbSwimPool::createObject();
      far->setDatabaseDefaults(m_pDb);
      far->setCurve(OdDbCurvePtr(outline.get()));
      // A filer of the file kind makes the pool write the record it would write into a drawing
      // file, far pole included.
      OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
      far->dwgOutFields(out);
      record = out->takeData();
    }
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    // Appended before its fields are read, so that it already belongs to the drawing when the
    // pointer goes out of scope at the return and the pool closes.
    const OdDbObjectId id = addToSpace(pool);
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    in->openForRead(record.data(), record.size());
    // A record that cannot be read gives a null id; the callers assert against it before they go
    // on.
    return pool->dwgInFields(in) == eOk ? id : OdDbObjectId();
  }

  OdDbObjectId addLayer(const char* name)
  {
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString::fromQString(QLatin1String(name)));
    return layers->add(layer);
  }

  // Holds the whole console history, so counts made on it cover all runs since the history was
  // last cleared.
  QString transcript() const { return m_console->history().join(QLatin1Char('\n')); }

  // The pool builds the console reports, one timing line each.
  int poolBuilds() const
  {
    // The pattern is anchored at the start of a line, so a typed command or a prompt that mentions
    // the pool is not counted as a build.
    return m_console->history().filter(QRegularExpression(QStringLiteral("^SwimPool time = "))).size();
  }

  // A 10 x 5 pool drawn at the console, open for write.
  kvnDbSwimPoolPtr drawnPool()
  {
    // The empty last line is a bare Enter. It ends the point input, and the outline closes from
    // (0,5) back to (0,0).
    m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                          QStringLiteral("10,5"), QStringLiteral("0,5"), QString()});
    const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
    // Null unless the drawing holds exactly one pool, so callers check it before use. The pool was
    // already built once when the command closed it; changes made through this pointer need a
    // build of their own.
    return pools.size() == 1 ? kvnDbSwimPool::cast(pools[0].safeOpenObject(OdDb::kForWrite)) : kvnDbSwimPoolPtr();
  }
};

} // namespace

// Follows one run with default settings from the typed points to the pool in the drawing, and then
// to the values the run leaves in the settings for the next one.
TEST_F(SwimPoolCommandTest, ADrawnClosedOutlineBecomesABuiltPoolAndThePanelIsStored)
{
  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                        QStringLiteral("10,5"), QStringLiteral("0,5"), QString()});
  const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
  ASSERT_EQ(pools.size(), 1u) << transcript().toStdString();
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(pools[0].safeOpenObject());
  // The panel's defaults, not a new pool's own (its water level is 0.1).
  EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 2.0);
  EXPECT_DOUBLE_EQ(pool->getParameters().WaterLevel, 0.4);
  EXPECT_GT(pool->meshes().getMeshCount(), 0) << "built when it was closed";
  EXPECT_EQ(poolBuilds(), 1) << "a new pool is built once";
  EXPECT_TRUE(pool->materialManager() != nullptr);
  EXPECT_EQ(pool->unitTransform().getLastUnit(), OdDb::kUnitsMeters);
  // Counts entities of any kind, so a temporary outline left in model space would make it two.
  EXPECT_EQ(entities<OdDbEntity>().size(), 1u) << "the drawn outline is the pool's, nothing is left beside it";
  const QString g = kvnDbSwimPool::getIniSectionName();
  EXPECT_DOUBLE_EQ(settings().value(g + QStringLiteral("/Depth")).toDouble(), 2.0);
  // The unit is stored beside the lengths because a stored length means nothing without it; the
  // next load converts from this unit.
  EXPECT_EQ(settings().value(g + QStringLiteral("/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings().value(g + QStringLiteral("/InsertMode")).toInt(), 1);
  // A multiple insert would queue the command again. The filter ignores case because the command
  // is spelled "Swimpool".
  EXPECT_TRUE(takeQueued().filter(QStringLiteral("SwimPool"), Qt::CaseInsensitive).isEmpty()) << "single insert";
}

// Loading has to convert first and clamp afterwards: 9000 mm of water becomes 9.0 m and is then
// cut to the depth of 3.5 m. Clamping the raw numbers against ranges in metres would spoil the
// depth as well.
TEST_F(SwimPoolCommandTest, StoredMillimetresComeBackConvertedAndHeldToTheirRangesAndMultiInsertRunsAgain)
{
  const QString g = kvnDbSwimPool::getIniSectionName();
  settings().setValue(g + QStringLiteral("/Depth"), 3500.0);
  settings().setValue(g + QStringLiteral("/WaterLevel"), 9000.0);
  // The settings key is spelled CopingTickness while the field is CopingThickness. Both sides must
  // keep this spelling, or values already stored are no longer found.
  settings().setValue(g + QStringLiteral("/CopingTickness"), 50.0);
  // A choice and not a length, so it must come back unscaled from a group stored in millimetres.
  settings().setValue(g + QStringLiteral("/BuildMode"), int(SWIMPOOL_BUILD_DRAFT));
  settings().setValue(g + QStringLiteral("/DisplaysUnit"), int(OdDb::kUnitsMillimeters));
  settings().setValue(g + QStringLiteral("/InsertMode"), 2);
  // With insert mode 2 the command asks for another pool after the first one; the final "Exit"
  // answers that second prompt and ends the input.
  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                        QStringLiteral("10,5"), QStringLiteral("0,5"), QString(), QStringLiteral("Exit")});
  const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
  ASSERT_EQ(pools.size(), 1u) << transcript().toStdString();
  const SSwimPoolParameters p = kvnDbSwimPool::cast(pools[0].safeOpenObject())->getParameters();
  EXPECT_NEAR(p.Depth, 3.5, 1e-9);
  EXPECT_NEAR(p.WaterLevel, 3.5, 1e-9) << "held to the depth";
  EXPECT_NEAR(p.CopingThickness, 0.05, 1e-9);
  EXPECT_EQ(p.BuildMode, int(SWIMPOOL_BUILD_DRAFT));
  // The run writes the group back in the drawing's unit, value and unit together. If one of them
  // stayed behind, the next load would scale the depth a second time.
  EXPECT_NEAR(settings().value(g + QStringLiteral("/Depth")).toDouble(), 3.5, 1e-9) << "stored again in metres";
  EXPECT_EQ(settings().value(g + QStringLiteral("/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(transcript().count(QStringLiteral("Specify first point")), 2)
    << "the next pool is asked for until the input is left";
  // The first pool asks four times, for the three points after the first and for the closing
  // Enter. The second round ends at its first point and adds none.
  EXPECT_EQ(transcript().count(QStringLiteral("Specify next point: ")), 4) << "a prompt ends with its colon";
}

// Two points enclose no area, so three are the least that make a pool. The shorter inputs must
// leave neither a pool, nor the outline drawn so far, nor stored settings.
TEST_F(SwimPoolCommandTest, ThreePointsMakeAPoolAndCancelledOrShorterOutlinesLeaveNothing)
{
  struct Case
  {
    const char* name;
    QStringList lines;
    // Serves three checks: the number of pools, the number of entities of any kind, and, when
    // above zero, that the panel was stored.
    size_t pools;
  };
  // The cases share one drawing, so pools add up from case to case. The one that makes a pool
  // stands last; a case added after it would have to count that pool too.
  const Case cases[] = {
    {"exit at the first point", {QStringLiteral("Swimpool"), QStringLiteral("Exit")}, 0},
    {"two points only", {QStringLiteral("Swimpool"), QStringLiteral("0,0"), QStringLiteral("4,0"), QString()}, 0},
    {"three points",
     {QStringLiteral("Swimpool"), QStringLiteral("20,0"), QStringLiteral("26,0"), QStringLiteral("23,4"), QString()},
     1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Without this, a group stored by an earlier case would hide whether the present one stored
    // anything.
    settings().remove(kvnDbSwimPool::getIniSectionName());
    m_console->runScript(c.lines);
    EXPECT_EQ(entities<kvnDbSwimPool>().size(), c.pools) << transcript().toStdString();
    EXPECT_EQ(entities<OdDbEntity>().size(), c.pools) << "no outline is left in the drawing";
    // Only a finished input stores the panel.
    EXPECT_EQ(settings().contains(kvnDbSwimPool::getIniSectionName() + QStringLiteral("/Depth")), c.pools > 0);
    EXPECT_FALSE(kvnSwimPoolCommand::state().buildPending);
  }
}

// Takes the other way into the command: an existing curve is selected, its outline, layer and
// colour pass to the pool, and the curve itself is erased.
TEST_F(SwimPoolCommandTest, APickedPolylineBecomesThePoolWithItsTraitsAndLeavesTheDrawing)
{
  const OdDbObjectId layer = addLayer("Pools");
  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  const double corners[4][2] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}};
  for (unsigned i = 0; i < 4; ++i)
    outline->addVertexAt(i, OdGePoint2d(corners[i][0], corners[i][1]));
  outline->setClosed(true);
  const OdDbObjectId outlineId = addToSpace(outline);
  // Layer and colour are set after addToSpace, whose database defaults would otherwise replace
  // them.
  outline->setLayer(layer);
  outline->setColorIndex(3);
  // Closes the polyline. The command has to open it for writing to erase it, which it could not do
  // while the test held it open.
  outline.release();

  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("Select"), handleOf(outlineId)});
  const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
  ASSERT_EQ(pools.size(), 1u) << transcript().toStdString();
  // An erased entity keeps its id, so the check can still be made after the run.
  EXPECT_TRUE(outlineId.isErased()) << "the picked curve is consumed";
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(pools[0].safeOpenObject());
  EXPECT_EQ(pool->layerId(), layer);
  EXPECT_EQ(pool->color().colorIndex(), 3);
  EXPECT_GT(pool->meshes().getMeshCount(), 0);
  EXPECT_EQ(poolBuilds(), 1) << "a new pool is built once";
  double area = 0.0;
  ASSERT_EQ(pool->getCurve()->getArea(area), eOk);
  // 8 by 4 gives 32. The area is taken from the pool's own curve, which shows that the closing
  // side came over with the rest.
  EXPECT_NEAR(area, 32.0, 1e-6) << "the polyline's outline";
  // The flag lives in the static state and carries the picked outline's build from one run to the
  // next. Left set, it would still be there for a later Swimpool.
  EXPECT_FALSE(kvnSwimPoolCommand::state().buildPending) << "the second run took it";
}

// A wrong pick has to end quietly: no pool, no erased entity, no build left pending and no error
// text at the console.
TEST_F(SwimPoolCommandTest, APickedEntityThatIsNoCurveMakesNoPoolAndSaysNothing)
{
  OdDbTextPtr text = OdDbText::createObject();
  const OdDbObjectId textId = addToSpace(text);
  text.release();
  // Marks where the run's own output begins, so that messages from setting up the drawing are not
  // searched.
  const int linesBefore = m_console->history().size();
  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("Select"), handleOf(textId)});
  EXPECT_TRUE(entities<kvnDbSwimPool>().empty());
  EXPECT_FALSE(textId.isErased());
  EXPECT_FALSE(kvnSwimPoolCommand::state().buildPending);
  // The text searched for lacks its first letter so that it matches both "Error" and "error".
  for (const QString& line : m_console->history().mid(linesBefore))
    EXPECT_FALSE(line.contains(QStringLiteral("rror"))) << line.toStdString();
}

namespace {

// The module's command with a hook that runs while it runs, with its panel shown.
class PanelProbe : public kvnSwimPoolCommand
{
public:
  // A name of its own lets the probe be registered beside the module's command without replacing
  // it.
  OdString globalName() const override { return OD_T("SwimpoolPanelProbe"); }
  // The hook comes before the command's own work but inside its execution, the time in which the
  // panel answers. The edits it makes are therefore in place when the first prompt appears.
  void executeCommand(OdEdCommandContext* pCmdCtx) override
  {
    if (hook)
      hook(*this);
    kvnSwimPoolCommand::executeCommand(pCmdCtx);
  }
  // When empty, the probe behaves like the module's command.
  std::function<void(PanelProbe&)> hook;
};

} // namespace

// Checks the panel in three situations: with no command running, where edits are refused; during a
// run; and in a second drawing, which must get a materials state of its own.
TEST_F(SwimPoolCommandTest, ThePanelTakesPoolOptionsAndMaterialsAndEachDrawingHasItsOwnMaterials)
{
  // Lives on the stack, so the command stack must let go of it before the test returns; removeCmd
  // at the end does that.
  OdStaticRxObject<PanelProbe> probe;
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(probe.setPropertyValue(SSwimPoolParameters::pagePath("Depth"), OD_T("3"), action))
    << "no panel while the command does not run";
  odedRegCmds()->addCommand(&probe);
  // The first run makes the Materials-tab state.
  m_console->runScript({QStringLiteral("SwimpoolPanelProbe"), QStringLiteral("Exit")});
  ASSERT_TRUE(probe.materialCollector() && probe.materialCollector()->hasMaterialManager());
  EXPECT_EQ(probe.materialCollectorDatabase(), m_pDb.get());

  // Set by the hook and checked after the run. If the hook were never called, its expectations
  // would be skipped and the test would pass without testing the panel.
  bool ran = false;
  probe.hook = [&](PanelProbe& p) {
    ran = true;
    OdString xml;
    // An ASSERT inside the lambda leaves only the lambda; the command then goes on, and the
    // script's "Exit" still ends it.
    ASSERT_TRUE(p.getPropertyValuesXml(xml));
    EXPECT_TRUE(xml.toQString().contains(QStringLiteral("Swim Pool Params")));
    EXPECT_TRUE(xml.toQString().contains(QStringLiteral("BuildMode"))) << "the panel shows the build mode";
    OdPropSource::Action_t a = OdPropSource::Action_t(0);
    EXPECT_TRUE(p.setPropertyValue(SSwimPoolParameters::pagePath("Depth"), OD_T("3.5"), a));
    EXPECT_EQ(int(a), 0) << "a pool option leaves the action";
    EXPECT_DOUBLE_EQ(kvnSwimPoolCommand::state().params.Depth, 3.5);
    EXPECT_FALSE(p.setPropertyValue(SSwimPoolParameters::pagePath("Depth"), OD_T("deep"), a))
      << "a length the formatter cannot read is refused";
    // The refused text must leave the 3.5 of the edit before it, neither zero nor the default of
    // 2.0.
    EXPECT_DOUBLE_EQ(kvnSwimPoolCommand::state().params.Depth, 3.5);
    // The prefix is set before the key is built, since the Materials rows are addressed by prefix,
    // name and index together.
    setPropKeyPrefix(OD_T("MUIC"));
    EXPECT_TRUE(p.setPropertyValue(makeIndexedPropKey(OD_T("MUIC"), OD_T("Rotation"), OdChar('0'), 0), OD_T("90"), a));
    EXPECT_EQ(int(a), 12) << "a Materials edit asks for the panel again";
    OdStringArray values, icons;
    EXPECT_TRUE(p.getPropertyPossibleValues(SSwimPoolParameters::pagePath("CopingType"), values, icons));
    EXPECT_EQ(values.size(), 13u);
  };
  m_console->runScript({QStringLiteral("SwimpoolPanelProbe"), QStringLiteral("Exit")});
  EXPECT_TRUE(ran);

  // Another drawing: a new state with that drawing's material manager.
  probe.hook = nullptr;
  // Holding the first collector keeps it alive, so the second one cannot be given the same address
  // and the comparison of the two pointers means something.
  const std::shared_ptr<kvnMaterialUICollector> first = probe.materialCollector();
  OdDbDatabasePtr second = newDrawing();
  m_console->runScript({QStringLiteral("SwimpoolPanelProbe"), QStringLiteral("Exit")});
  EXPECT_EQ(probe.materialCollectorDatabase(), second.get());
  EXPECT_NE(probe.materialCollector(), first);
  odedRegCmds()->removeCmd(probe.groupName(), probe.globalName());
}

namespace {

OdStringArray poolClasses()
{
  OdStringArray classes;
  classes.append(OD_T("kvnDbSwimPool"));
  return classes;
}

// An edit as the palette hands it to the property services: the message of a refusal, empty when taken.
QString serviceEdit(const OdDbObjectId& id, const char* path, const char* value)
{
  OdString result;
  OdPropSource::Action_t action = 0;
  getPropServices()->setValueXmlProps(result, id, poolClasses(), OdString(path), OdString(value), OdString(), action);
  return result.toQString();
}

// Returns the value of the first row with that name, or -1.0 when there is none, which no volume
// can equal. The pool is opened for the call and closed on return, so a caller must not hold it
// open for write.
double bomRow(const OdDbObjectId& id, const char* name)
{
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(id.safeOpenObject());
  const CBillOfMaterials& bom = pool->getBOMForRead();
  for (int i = 0; i < bom.rowCount(); ++i)
    if (bom.rowAt(i)->name == OdString(name))
      return bom.rowAt(i)->value;
  return -1.0;
}

} // namespace

// Edits the depth the way the palette does and checks that parameters, point depths and bill of
// materials change together, then that one undo restores them all.
TEST_F(SwimPoolCommandTest, AnEditThroughThePropertyServicesRebuildsThePoolAndUndoTakesItBack)
{
  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                        QStringLiteral("10,5"), QStringLiteral("0,5"), QString()});
  const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
  ASSERT_EQ(pools.size(), 1u);
  const OdDbObjectId id = pools[0];
  // 50 m² of water, 2 m deep with the water 0.4 m below the top.
  EXPECT_NEAR(bomRow(id, "Water volume"), 80.0, 1e-6);

  // Starts a record of its own for the edit, so that the undo below takes back the new depth and
  // not the drawing of the pool.
  m_pDb->startUndoRecord();
  EXPECT_EQ(serviceEdit(id, "Pages/SwimPool/Swim Pool Params/Depth", "3"), QString());
  {
    // The inner block closes the pool again before the bill of materials is read and before the
    // undo has to write to it.
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(id.safeOpenObject());
    EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 3.0);
    OdGeDoubleArray depths;
    pool->getDepths(depths);
    // Without points the loop below would check nothing and still pass.
    ASSERT_FALSE(depths.isEmpty());
    for (double d : depths)
      EXPECT_DOUBLE_EQ(d, 3.0) << "every point takes the new depth";
    EXPECT_FALSE(pool->needsRebuild()) << "rebuilt when the edit closed it";
  }
  // 50 m² times 3.0 less the 0.4 m left free at the top gives 130 m³; a bill that was not rebuilt
  // would still say 80.
  EXPECT_NEAR(bomRow(id, "Water volume"), 130.0, 1e-6);

  m_pDb->undo();
  {
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(id.safeOpenObject());
    EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 2.0);
    OdGeDoubleArray depths;
    pool->getDepths(depths);
    for (double d : depths)
      EXPECT_DOUBLE_EQ(d, 2.0);
  }
  EXPECT_NEAR(bomRow(id, "Water volume"), 80.0, 1e-6) << "the meshes and rows of before come back with it";

  // Refusals change nothing.
  EXPECT_NE(serviceEdit(id, "Pages/SwimPool/Swim Pool Params/Depth", "deep"), QString());
  EXPECT_DOUBLE_EQ(kvnDbSwimPool::cast(id.safeOpenObject())->getParameters().Depth, 2.0);
}

// Depths no pool can be built with, typed into the palette of a pool drawn in
// metres and in millimetres (the values scaled): each is refused with its
// message and the pool keeps its depth, its depths and its water.
TEST_F(SwimPoolCommandTest, ADepthNoPoolCanHaveIsRefusedInThePalette)
{
  const struct
  {
    OdDb::UnitsValue units;
    // Drawing units to one metre. It multiplies lengths once and the volume three times: 80 m³
    // becomes 8e10 in the millimetre drawing.
    double unit;
  } drawings[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& d : drawings)
  {
    SCOPED_TRACE(d.unit);
    // A fresh drawing for each unit, so exactly one pool is expected in both rounds. The unit is
    // set before the command runs, because the command converts its defaults of 2.0 and 0.4 into
    // it.
    m_pDb = newDrawing();
    m_pDb->setINSUNITS(d.units);
    QStringList lines{QStringLiteral("Swimpool")};
    for (const char* xy : {"0,0", "10,0", "10,5", "0,5"})
    {
      const QStringList c = QString::fromLatin1(xy).split(QLatin1Char(','));
      lines << QStringLiteral("%1,%2").arg(c[0].toDouble() * d.unit).arg(c[1].toDouble() * d.unit);
    }
    lines << QString();
    m_console->runScript(lines);
    const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
    ASSERT_EQ(pools.size(), 1u) << transcript().toStdString();
    const OdDbObjectId id = pools[0];
    const double volume = bomRow(id, "Water volume");
    EXPECT_NEAR(volume, 80.0 * d.unit * d.unit * d.unit, 1e-6 * volume);
    // A negative depth, one that is not a number, one far too large and zero. Zero matters as a
    // case of its own, since a check for negative values alone would let it through.
    for (const double depth : {-2.0, std::nan(""), 1e9, 0.0})
    {
      SCOPED_TRACE(depth);
      // Twelve digits write each scaled value in full or with an exponent; 1e9 m becomes "1e+12"
      // in millimetres, and the missing number becomes "nan".
      const QByteArray typed = QString::number(depth * d.unit, 'g', 12).toLatin1();
      EXPECT_NE(serviceEdit(id, "Pages/SwimPool/Swim Pool Params/Depth", typed.constData()), QString());
      // The depth can also be typed for a single point, which is another way in for the same bad
      // values, so that row has to refuse them too.
      const QByteArray point = QStringLiteral("Pages/SwimPool/Points Depth/Pt.1").toLatin1();
      EXPECT_NE(serviceEdit(id, point.constData(), typed.constData()), QString());
      kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(id.safeOpenObject());
      EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 2.0 * d.unit);
      OdGeDoubleArray depths;
      pool->getDepths(depths);
      for (double each : depths)
        EXPECT_DOUBLE_EQ(each, 2.0 * d.unit);
      pool.release();
      // The tolerance is relative: a fixed 1e-6 could not be met by a volume of 8e10.
      EXPECT_NEAR(bomRow(id, "Water volume"), volume, 1e-6 * volume);
    }
  }
}

// Both problems are reported and worked around: the wall is built thicker, the edge stays without
// objects, and the pool still gets its meshes.
TEST_F(SwimPoolCommandTest, AThinOverflowWallAndAnUnspacedObjectEdgeEachSayOneLinePerBuild)
{
  kvnDbSwimPoolPtr pool = drawnPool();
  ASSERT_FALSE(pool.isNull()) << transcript().toStdString();
  SSwimPoolParameters p = pool->getParameters();
  p.CopingType = SWIMPOOL_BORDER_INFINITY_SQUARE;
  // Below the 0.28 that the overflow channel needs, which brings up the first message.
  p.WallThickness = 0.15;
  p.BuildMode = SWIMPOOL_BUILD_DRAFT;
  pool->setParameters(p);
  SSwimPoolEdge edge;
  edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
  edge.StartParam = 0.0;
  edge.EndParam = 1.0;
  edge.opBlockName = OD_T("Lounger");
  // Zero lies under the least spacing of 0.001. Stepping along the edge by nothing would never
  // reach its end, so the build has to refuse it before placing objects.
  edge.opSpacing = 0.0;
  OdArray<SSwimPoolEdge> edges;
  edges.append(edge);
  pool->setEdges(edges, false, false);
  // Taken after the pool was drawn, so only the two builds below are counted; one line per build
  // makes two of each message.
  const int before = m_console->history().size();
  pool->build(true);
  pool->build(true);
  const QStringList said = m_console->history().mid(before);
  EXPECT_EQ(said.filter(QStringLiteral("thinner than the overflow channel; it is built 0.28 thick")).size(), 2)
    << said.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(said.filter(QStringLiteral("needs a spacing of at least 0.001; no objects placed")).size(), 2);
  pool->getEdges(edges, false);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_TRUE(edges[0].placedObjects.isEmpty());
  EXPECT_GT(pool->meshes().getMeshCount(), 0) << "the pool itself is built";
}

// Builds the same pool once for each edge type and looks in the console output for the three
// messages that would tell of a feature left out or failed.
TEST_F(SwimPoolCommandTest, EveryEdgeFeatureIsBuiltWithoutAnInterimLine)
{
  kvnDbSwimPoolPtr pool = drawnPool();
  ASSERT_FALSE(pool.isNull()) << transcript().toStdString();
  SSwimPoolParameters p = pool->getParameters();
  p.BuildMode = SWIMPOOL_BUILD_DRAFT;
  pool->setParameters(p);
  pool->build(true);
  // The mesh count without edges, against which each feature is compared.
  const int plain = pool->meshes().getMeshCount();
  // Walks the numeric values of the enum, so the types must stay consecutive from the safety step
  // to the pool; a type added after the last one is not covered until the bound is moved.
  for (int kind = SWIMPOOL_EDGE_SAFETY_STEP; kind <= SWIMPOOL_EDGE_POOL; ++kind)
  {
    SCOPED_TRACE(kind);
    SSwimPoolEdge edge;
    edge.EdgeType = kind;
    edge.StartParam = 1.0;
    edge.EndParam = 4.0;
    OdArray<SSwimPoolEdge> edges;
    edges.append(edge);
    // Replaces the whole list, so a feature is built alone and its meshes cannot be mistaken for
    // those of the type before it.
    pool->setEdges(edges, true, false);
    const int before = m_console->history().size();
    pool->build(true);
    const QStringList said = m_console->history().mid(before);
    EXPECT_TRUE(said.filter(QStringLiteral("not available")).isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("could not be built")).isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("the build failed")).isEmpty());
    EXPECT_GT(pool->meshes().getMeshCount(), 0);
    // The type without a top is left out of the comparison; for it the test asks only that there
    // are meshes and no failure message.
    if (kind != SWIMPOOL_EDGE_NO_TOP)
    {
      EXPECT_NE(pool->meshes().getMeshCount(), plain) << "the feature adds its own meshes";
    }
  }
}

// An outline that is already too far away may still be moved, but it must not reach the kernel,
// whose work on it would not end. The pool stays in the drawing without meshes.
TEST_F(SwimPoolCommandTest, AnOutlineBeyondTheSiteLimitsIsMovedAndNotBuiltSayingWhy)
{
  ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  stampKvnDbVersion(m_pDb);
  // Taken before the far pool is added, so the message counts whether it comes from closing the
  // pool after reading or from the move.
  const int before = m_console->history().size();
  const OdDbObjectId id = addFarPool();
  ASSERT_FALSE(id.isNull());
  // Lying beyond the site's reach already, it moves by a metre as it is.
  m_console->runScript({QStringLiteral("move"), handleOf(id), QString(), QStringLiteral("0,0"), QStringLiteral("1,0")});
  const QStringList said = m_console->history().mid(before);
  // Shows that the command came to its end and the console is not left waiting at a prompt.
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_FALSE(said.filter(QStringLiteral("A point lies farther than 10000 km from the origin")).isEmpty())
    << said.join(QLatin1Char('\n')).toStdString();
  kvnDbSwimPoolPtr moved = kvnDbSwimPool::cast(id.safeOpenObject());
  EXPECT_EQ(moved->meshes().getMeshCount(), 0) << "nothing is built of it";
  OdGePoint3d first;
  const OdDbCurvePtr movedOutline = moved->getCurve();
  ASSERT_FALSE(movedOutline.isNull());
  ASSERT_EQ(movedOutline->getStartPoint(first), eOk);
  // The start point is the one to check: near 3.5e16 neighbouring doubles lie 4 apart, so the far
  // pole could not show a move by 1.
  EXPECT_TRUE(first.isEqualTo(OdGePoint3d(1, 0, 0))) << "the move is made all the same";
}

// Moved with the far pool, a line within the site's reach is still kept
// there: a move that would take it beyond is refused and moves nothing.
TEST_F(SwimPoolCommandTest, AnObjectMovedWithOneBeyondTheSiteLimitsIsKeptWithinThem)
{
  ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  stampKvnDbVersion(m_pDb);
  const OdDbObjectId far = addFarPool();
  ASSERT_FALSE(far.isNull());
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(1, 0, 0));
  const OdDbObjectId near = addToSpace(line);
  line.release();
  m_console->clearHistory();
  // From -1e15 to 0 is a shift of 1e15 m, far past the limit of 10000 km, which is 1e7 m. The line
  // would be carried out of reach, while the pool is out of reach already.
  m_console->runScript({QStringLiteral("move"), handleOf(far), handleOf(near), QString(), QStringLiteral("-1e15,0"),
                        QStringLiteral("0,0")});
  EXPECT_TRUE(m_console->isIdle());
  // One message for the whole selection, not one for each object.
  EXPECT_EQ(
    m_console->history().filter(QStringLiteral("farther than 10000 km from the origin; nothing was moved")).size(), 1)
    << transcript().toStdString();
  OdDbLinePtr kept = near.safeOpenObject();
  EXPECT_TRUE(kept->startPoint().isEqualTo(OdGePoint3d(0, 0, 0)));
  OdGePoint3d first;
  ASSERT_EQ(kvnDbSwimPool::cast(far.safeOpenObject())->getCurve()->getStartPoint(first), eOk);
  // The refusal covers the selection as a whole; moving the pool alone would change how the two
  // lie to each other.
  EXPECT_TRUE(first.isEqualTo(OdGePoint3d(0, 0, 0))) << "the pool stays too";
}
