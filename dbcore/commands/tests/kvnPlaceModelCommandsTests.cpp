// The model placement commands with scripted answers, on a temporary project
// and model files inside and outside it.
#include "kvnXBlockTestFixture.h"

#include "kvnInsertCommandSet.h"
#include "kvnScriptedOutput.h"
#include "kvnFakeConsole.h"
#include "kvnTestFifo.h"
#include "kvnPlaceModelCommands.h"
#include "kvnProjectFileDialog.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdDbGroup.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdDbXRefMan.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "kvnTestApplication.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Both switches start as true, the state of a script that answers keyword prompts. A test flips
// them before it runs a command, and the fixture builds a new console for each test, so nothing
// needs resetting.
class PromptingConsole : public kvnFakeConsole
{
public:
  bool keywords = true;
  bool keywordPromptMode() const override { return keywords; }
  // False: the answers are typed at the window's command line, not a script's.
  bool textInput = true;
  bool hasTextInput(OdEdCommandContext*) const override { return textInput; }
};

// The file dialog of the project, answered by the test.
class ChoosingProjectManager : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  QString answer;
  // Holds the folders offered at the latest call. It keeps them when a later command opens no
  // dialog, so a test that expects no call must clear it first.
  QStringList places;
  bool dialog = false;  // the project's own dialog, answered by its handler
  // Notes the offered places before either way of answering, so they can be checked even when the
  // choice is cancelled. With the dialog flag off, the canned answer is returned as it is.
  QString selectFile(const QString& proposed, const QString& folder, const QString& filter, const QStringList& offered,
                     const QMetaObject* proxy, bool save) override
  {
    places = offered;
    if (dialog)
      return kvnProjectFileDialog::selectFile(this, nullptr, proposed, folder, filter, offered, proxy, save);
    return answer;
  }
};

using CommandBody = void (*)(OdEdCommandContext*);

// Each test gets its own drawing, project folder, outside folder and services. A test writes model
// files, runs command bodies through run(), and then looks at the drawing, the Objects folder and
// the text the command printed.
class PlaceModelTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    // The base goes first, because the lines below use its drawing and its registered project
    // manager.
    XBlockTest::SetUp();
    odedInitialize();
    // The chooser takes the place of the base fixture's manager under the same service id, so the
    // old one is taken out first. It keeps the same root folder, which the base has already set.
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    m_chooser.m_root = m_projects.m_root;
    // The folder must exist before the drawing is saved into it at the end of this method.
    QDir().mkpath(m_chooser.m_root + QStringLiteral("/Models"));
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_chooser);
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_console.current = m_pDb.get();
    // The current drawing lies in the project's Models folder.
    m_pDb->saveAs(OdString::fromQString(m_chooser.m_root + QStringLiteral("/Models/site.dwg")));
  }
  // Undoes the setup in reverse: the base's project manager is registered again before the base's
  // own TearDown runs.
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_chooser);
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    // The context was built on the source, so it goes first. Both are let go while the command
    // library is still initialised.
    m_context.release();
    m_source.release();
    odedUninitialize();
    XBlockTest::TearDown();
  }
  // A model drawing of one line from the origin to (1, 0, 0).
  QString model(const QString& path, OdDb::UnitsValue units)
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    drawing->setINSUNITS(units);
    OdDbLinePtr line = OdDbLine::createObject();
    // A new line starts at the origin, so its end point's x is the model's length. After a scaled
    // import that x equals the scale factor itself.
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    OdDbBlockTableRecordPtr ms = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(line);
    // Lets a test name a file in a folder that does not exist yet, such as Objects, which SetUp
    // does not create.
    QDir().mkpath(QFileInfo(path).absolutePath());
    drawing->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT);
    return path;
  }
  QString outside(const char* name) const { return m_outside.filePath(QString::fromLatin1(name)); }
  // Builds the path without creating anything, so it can also be used to check that a file is
  // absent.
  QString objects(const char* name) const
  {
    return m_chooser.m_root + QStringLiteral("/Objects/") + QString::fromLatin1(name);
  }
  // Every run gets a new source and context, so answers left unread by one run can't reach the
  // next. An exception from the command goes on to the caller, and because the source is a member,
  // its output can be read after the return.
  void run(CommandBody body, std::initializer_list<OdString> script)
  {
    m_source = OdEdScriptedInputSource::createObject();
    for (const OdString& line : script)
      m_source->appendScript(line);
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    body(m_context.get());
  }
  // The lines and errors the last run wrote.
  QString output() const { return scriptedOutput(*m_source); }
  static OdString path(const QString& file) { return OdString::fromQString(QLatin1Char('"') + file + QLatin1Char('"')); }
  // The block records other than the spaces, by name.
  QMap<QString, OdDbObjectId> blocks()
  {
    // The map is sorted by name, so keys() and first() do not depend on the order in the block
    // table.
    QMap<QString, OdDbObjectId> found;
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      const OdDbObjectId id = it->getRecordId();
      // A block that a cancelled run erased may still have its record in the table; it counts as
      // gone here.
      if (id.isErased() || id == m_pDb->getModelSpaceId() || id == m_pDb->getPaperSpaceId())
        continue;
      OdDbBlockTableRecordPtr record = id.safeOpenObject();
      // Names starting with an asterisk belong to anonymous blocks and to the spaces of further
      // layouts, which no placement here is meant to add.
      if (!record->getName().toQString().startsWith(QLatin1Char('*')))
        found.insert(record->getName().toQString(), id);
    }
    return found;
  }
  // Without an argument it looks in model space; a layout test must pass the layout's space. The
  // result follows the order of the space, so new inserts come last and a test can find them by
  // the count it took before.
  std::vector<OdDbBlockReferencePtr> references(const OdDbObjectId& space = OdDbObjectId())
  {
    std::vector<OdDbBlockReferencePtr> found;
    OdDbBlockTableRecordPtr ms = (space.isNull() ? m_pDb->getModelSpaceId() : space).safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        if (OdDbBlockReferencePtr r = OdDbBlockReference::cast(it->objectId().openObject()))
          found.push_back(r);
    return found;
  }
  int frameVariable(const OdChar* name) { return m_pDb->getSysVar(name)->getInt16(); }
  // The three variables are set and checked together. Tests start them at a value other than 0, as
  // a finished reference placement leaves 0 and a refused or cancelled one leaves them as they
  // were.
  void setFrameVariables(OdInt16 value)
  {
    for (const OdChar* name : {OD_T("XDWGFADECTL"), OD_T("XCLIPFRAME"), OD_T("IMAGEFRAME")})
      m_pDb->setSysVar(name, OdResBuf::newRb(OdResBuf::kRtInt16, value));
  }
  void expectFrameVariables(int value)
  {
    for (const OdChar* name : {OD_T("XDWGFADECTL"), OD_T("XCLIPFRAME"), OD_T("IMAGEFRAME")})
      EXPECT_EQ(frameVariable(name), value) << OdString(name).toQString().toStdString();
  }

  QTemporaryDir m_outside;
  ChoosingProjectManager m_chooser;
  PromptingConsole m_console;
  // Replaced by each run, so output() tells about the latest one.
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
};

TEST_F(PlaceModelTest, AModelFromOutsideIsCopiedReferencedRelativelyAndReusedTheSecondTime)
{
  const QString house = model(outside("house.dwg"), OdDb::kUnitsMeters);
  setFrameVariables(1);
  // The answers are the quoted file, a 0 for a single placement and the insertion point.
  run(&_placemodel_func, {path(house), OD_T("0"), OD_T("5,5")});
  ASSERT_TRUE(QFileInfo(objects("house.dwg")).isFile());
  ASSERT_TRUE(blocks().contains(QStringLiteral("Objects_house.dwg"))) << blocks().keys().join(' ').toStdString();
  {
    // The record is held in a block of its own, so it is closed before the second run works on the
    // same definition.
    OdDbBlockTableRecordPtr record = blocks().value(QStringLiteral("Objects_house.dwg")).safeOpenObject();
    EXPECT_TRUE(record->isFromExternalReference());
    // The path is relative to the folder of the current drawing: from Models/site.dwg, one step up
    // and then into Objects.
    EXPECT_EQ(record->pathName().toQString(), QStringLiteral("../Objects/house.dwg"));
    EXPECT_TRUE(OdDbXRefMan::isResolved(record));
  }
  ASSERT_EQ(references().size(), 1u);
  EXPECT_TRUE(references()[0]->position().isEqualTo(OdGePoint3d(5, 5, 0)));
  expectFrameVariables(0);

  // The second run names the outside file again, although its copy is already in Objects. It must
  // find that copy's definition and add just an insert.
  run(&_placemodel_func, {path(house), OD_T("0"), OD_T("7,7")});
  EXPECT_EQ(blocks().size(), 1) << "the definition of the first run is used again";
  ASSERT_EQ(references().size(), 2u);
  EXPECT_EQ(references()[0]->blockTableRecord(), references()[1]->blockTableRecord());
}

// The block way copies the model scaled into the drawing's unit and inserts
// it unscaled; the reference way scales its insert.
TEST_F(PlaceModelTest, TheModelIsScaledByTheRatioOfTheUnits)
{
  struct Case
  {
    const char* name;
    OdDb::UnitsValue model, drawing;
    double scale;
  };
  // Scale is the model's unit divided by the drawing's. With 39.37008 inches to the metre, one
  // inch is 1000 / 39.37008, about 25.4 millimetres; an undefined model unit taken as a metre
  // gives 100 centimetres.
  const Case cases[] = {
    {"millimetres into metres", OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 0.001},
    {"inches into millimetres", OdDb::kUnitsInches, OdDb::kUnitsMillimeters, 1000.0 / 39.37008},
    {"undefined counts as metres", OdDb::kUnitsUndefined, OdDb::kUnitsCentimeters, 100.0},
    {"metres into undefined", OdDb::kUnitsMeters, OdDb::kUnitsUndefined, 1.0},
  };
  int n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The tolerance is relative, since the factors run from 0.001 to 100.
    EXPECT_NEAR(kvnPlacementUnitsScale(c.model, c.drawing), c.scale, 1e-6 * c.scale);
    m_pDb->setINSUNITS(c.drawing);
    // A new file name for each case (m1.dwg, m2.dwg and so on) keeps the reference way from
    // meeting the definition of an earlier case.
    const QString file = model(objects("m") + QString::number(++n) + QStringLiteral(".dwg"), c.model);
    // The cases share one drawing and their inserts pile up, so this case's are at before (the
    // block way) and before + 1 (the reference way).
    const size_t before = references().size();
    run(&_importtoblock_func, {path(file), OD_T("0"), OD_T("1,1")});
    run(&_placemodel_func, {path(file), OD_T("0"), OD_T("2,2")});
    const std::vector<OdDbBlockReferencePtr> placed = references();
    ASSERT_EQ(placed.size(), before + 2);
    EXPECT_NEAR(placed[before]->scaleFactors().sx, 1.0, 1e-12);
    OdDbBlockTableRecordPtr copy = placed[before]->blockTableRecord().safeOpenObject();
    OdDbLinePtr line = OdDbLine::cast(copy->newIterator()->entity());
    ASSERT_FALSE(line.isNull());
    EXPECT_NEAR(line->endPoint().x, c.scale, 1e-6 * c.scale) << "the model's line in the drawing's unit";
    EXPECT_NEAR(placed[before + 1]->scaleFactors().sx, c.scale, 1e-6 * c.scale);
  }
}

TEST_F(PlaceModelTest, InALayoutTheModelIsScaledToThePaperUnitsOrRefusedFirst)
{
  const QString house = model(objects("house.dwg"), OdDb::kUnitsMeters);
  // Turning TILEMODE off makes a paper layout current; the check below makes sure it is not the
  // model layout.
  m_pDb->setTILEMODE(false);
  OdDbLayoutPtr layout = m_pDb->currentLayoutId().safeOpenObject(OdDb::kForWrite);
  ASSERT_NE(layout->getBlockTableRecordId(), m_pDb->getModelSpaceId());
  // A pixel is not a length, so no ratio to the model's metres can be formed.
  layout->setPlotPaperUnits(OdDbLayout::kPixels);
  // The layout is open for writing and must be closed before the command reads it.
  layout.release();
  setFrameVariables(1);
  EXPECT_THROW(run(&_placemodelex_func, {path(house), OD_T("0"), OD_T("5,5")}), OdError);
  EXPECT_TRUE(blocks().isEmpty()) << "nothing is attached before the paper units are checked";
  expectFrameVariables(1);

  layout = m_pDb->currentLayoutId().safeOpenObject(OdDb::kForWrite);
  layout->setPlotPaperUnits(OdDbLayout::kMillimeters);
  layout.release();
  run(&_placemodelex_func, {path(house), OD_T("0"), OD_T("5,5")});
  // The insert lands in the layout's space, so the search must be told to look there. One metre is
  // 1000 paper millimetres.
  const std::vector<OdDbBlockReferencePtr> placed = references(m_pDb->currentSpaceId());
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NEAR(placed[0]->scaleFactors().sx, 1000.0, 1e-9);
}

TEST_F(PlaceModelTest, ImportToBlockMakesANewGuidNamedBlockEachTime)
{
  const QString house = model(outside("house.dwg"), OdDb::kUnitsMeters);
  run(&_importtoblock_func, {path(house), OD_T("0"), OD_T("5,5")});
  run(&_importtoblock_func, {path(house), OD_T("0"), OD_T("6,6")});
  const QStringList names = blocks().keys();
  ASSERT_EQ(names.size(), 2);
  // Lower-case hexadecimal digits in groups of 8-4-4-4-12, with no braces around them. Both names
  // must match, and as they are keys of a map, two entries mean two different names.
  const QRegularExpression guid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  for (const QString& name : names)
    EXPECT_TRUE(guid.match(name).hasMatch()) << name.toStdString();
  EXPECT_EQ(references().size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(objects("house.dwg"))) << "the block way copies no drawing into the project";
  OdDbBlockTableRecordPtr block = blocks().first().safeOpenObject();
  EXPECT_FALSE(block->isFromExternalReference());
  EXPECT_EQ(OdDbLine::cast(block->newIterator()->entity()).isNull(), false) << "the model's line is in the block";
}

TEST_F(PlaceModelTest, AsAGroupTheExplodedModelIsGroupedAndACancelLeavesNothing)
{
  const QString house = model(outside("house.dwg"), OdDb::kUnitsMeters);
  run(&_placemodelasgroup_func, {path(house), OD_T("1"), OD_T("5,5")});
  // The model's entities stand in the space themselves, so no insert remains, while the block they
  // came from is still defined.
  EXPECT_TRUE(references().empty());
  // The false asks for the dictionary without creating it, so opening it fails if the command made
  // no group.
  OdDbDictionaryPtr groups = m_pDb->getGroupDictionaryId(false).safeOpenObject();
  ASSERT_EQ(groups->numEntries(), 1u);
  EXPECT_EQ(blocks().size(), 1);

  run(&_placemodelasgroup_func, {path(house), OD_T("0"), OD_T("^C")});
  EXPECT_EQ(groups->numEntries(), 1u);
  EXPECT_EQ(blocks().size(), 1) << "the block of the cancelled run is taken back";
}

TEST_F(PlaceModelTest, MultiInsertInKeywordModeAndTheProjectDialogOtherwise)
{
  const QString house = model(objects("house.dwg"), OdDb::kUnitsMeters);
  // With 1 the command goes on asking for points. The ^C ends the repetition and keeps the two
  // inserts already made.
  run(&_placemodel_func, {path(house), OD_T("1"), OD_T("1,1"), OD_T("2,2"), OD_T("^C")});
  EXPECT_EQ(references().size(), 2u);
  // With 0 the command stops after the first point: "4,4" is never used and the count rises from 2
  // to 3.
  run(&_placemodel_func, {path(house), OD_T("0"), OD_T("3,3"), OD_T("4,4")});
  EXPECT_EQ(references().size(), 3u);

  // Outside keyword mode the file comes from the project's dialog and the placement repeats.
  m_console.keywords = false;
  m_chooser.answer = house;
  // No file and no repeat flag are scripted here, just points; two of them bring the count from 3
  // to 5.
  run(&_placemodel_func, {OD_T("5,5"), OD_T("6,6"), OD_T("^C")});
  EXPECT_EQ(references().size(), 5u);
  EXPECT_EQ(m_chooser.places, QStringList({m_chooser.m_root + QStringLiteral("/Models"),
                                           m_chooser.m_root + QStringLiteral("/Objects"), QString()}));
  // The list still holds the places of the run above, which would hide that the next command
  // offers none.
  m_chooser.places.clear();
  run(&_importtoblock_func, {OD_T("^C")});
  EXPECT_TRUE(m_chooser.places.isEmpty()) << "the block way offers no places";
}

TEST_F(PlaceModelTest, TheDrawingChosenInTheProjectsDialogIsPlacedAndACancelPlacesNothingAndSaysSo)
{
  const QString house = model(m_chooser.m_root + QStringLiteral("/Models/house.dwg"), OdDb::kUnitsMeters);
  m_console.keywords = false;
  m_chooser.dialog = true;
  // The rejected run goes first, so the drawing must hold no insert after it and exactly one after
  // the accepted run.
  for (bool accept : {false, true})
  {
    // The handler stands in for the user: it checks what the dialog shows and returns the dialog's
    // result code.
    kvnProjectFileDialog::setDialogHandler([&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->sidebarUrls().value(0), QUrl::fromLocalFile(m_chooser.m_root + QStringLiteral("/Models")));
      EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.dwg")});
      // The file is selected in both runs, so the difference between them comes from the result
      // code and not from an empty selection.
      dialog->selectFile(house);
      return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    run(&_placemodel_func, {OD_T("5,5"), OD_T("^C")});
    // The handler refers to locals of this test. It is removed before the ASSERT below, which may
    // leave the function at once.
    kvnProjectFileDialog::setDialogHandler(nullptr);
    ASSERT_EQ(references().size(), accept ? 1u : 0u) << accept;
    EXPECT_EQ(output().contains(QLatin1String("No drawing was chosen: nothing was placed.")), !accept)
      << output().toStdString();
  }
  EXPECT_TRUE(references()[0]->position().isEqualTo(OdGePoint3d(5, 5, 0)));
}

TEST_F(PlaceModelTest, ACancelledOrFailedPlacementLeavesNothingBehind)
{
  const QString house = model(outside("house.dwg"), OdDb::kUnitsMeters);
  const QString broken = outside("broken.dwg");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no drawing at all");
  }
  struct Case
  {
    const char* name;
    CommandBody body;
    QString file;
    const OdChar* answer;
    // True when the command must throw an OdError. A cancel, an empty answer and a missing file
    // have to return normally instead.
    bool fails;
    // Null for the block way, which makes no copy to look for.
    const char* copy;  // the copy in the Objects folder a run would make
    const char* said = nullptr;
  };
  const Case cases[] = {
    {"placemodel cancelled", &_placemodel_func, house, OD_T("^C"), false, "house.dwg"},
    {"placemodel ended empty", &_placemodel_func, house, OD_T(""), false, "house.dwg"},
    {"placemodelex cancelled", &_placemodelex_func, house, OD_T("^C"), false, "house.dwg"},
    {"placemodel of no drawing", &_placemodel_func, broken, OD_T("5,5"), true, "broken.dwg"},
    {"importtoblock cancelled", &_importtoblock_func, house, OD_T("^C"), false, nullptr},
    {"importtoblock of no drawing", &_importtoblock_func, broken, OD_T("5,5"), true, nullptr},
    {"a file that does not exist", &_placemodel_func, outside("none.dwg"), OD_T("5,5"), false, "none.dwg",
     "There is no drawing"},
  };
  // Neither 0, which a finished placement leaves, nor the 1 of other tests, so a change that was
  // not undone shows up.
  setFrameVariables(2);
  // All cases work on one drawing and one project, so each must leave both as it found them or the
  // following checks fail too.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.fails)
    {
      EXPECT_THROW(run(c.body, {path(c.file), OD_T("0"), c.answer}), OdError);
    }
    else
      run(c.body, {path(c.file), OD_T("0"), c.answer});
    EXPECT_TRUE(blocks().isEmpty()) << blocks().keys().join(' ').toStdString();
    EXPECT_TRUE(references().empty());
    expectFrameVariables(2);
    if (c.copy)
    {
      EXPECT_FALSE(QFileInfo::exists(objects(c.copy)));
    }
    if (c.said)
    {
      EXPECT_TRUE(output().contains(QLatin1String(c.said))) << output().toStdString();
    }
  }

  // A FIFO is refused before it is opened (the open would block for good).
  const QString fifo = outside("pipe.dwg");
  // The command runs while the FIFO exists. It has to return with a message, not an exception, and
  // leave neither a block nor a copy.
  kvn::testing::withFifo(fifo, QByteArray(), [&]() { run(&_placemodel_func, {path(fifo), OD_T("0"), OD_T("5,5")}); });
  EXPECT_TRUE(blocks().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(objects("pipe.dwg")));
  EXPECT_TRUE(output().contains(QStringLiteral("The drawing \"%1\" cannot be read (it is not a regular file)").arg(fifo)))
    << output().toStdString();

  // A file the project already had stays when its placement is cancelled.
  const QString own = model(objects("shed.dwg"), OdDb::kUnitsMeters);
  // The model already lies in Objects, so this run made no copy. The clean-up after the cancel
  // must not remove the project's file along with the definition.
  run(&_placemodel_func, {path(own), OD_T("0"), OD_T("^C")});
  EXPECT_TRUE(QFileInfo(own).isFile());
  EXPECT_TRUE(blocks().isEmpty());
}

} // namespace

// At the window the model is chosen in the project's dialog and placed at the
// points typed until Enter or a point given twice; the first point may be
// the input's last point (a new drawing's origin). Nothing placed is said.
TEST_F(PlaceModelTest, AModelChosenInTheDialogGoesWhereTheUserTypes)
{
  const QString house = model(outside("house.dwg"), OdDb::kUnitsMeters);
  m_chooser.answer = house;
  // Keyword mode stays on, but with no script text the file comes from the dialog's canned answer;
  // the answers below are points alone.
  m_console.textInput = false;
  const struct
  {
    const char* name;
    // An empty string is a plain Enter. In the second row the repeated "5,5" ends the input and
    // places nothing, so three answers give two inserts.
    std::vector<const char*> answers;
    std::vector<OdGePoint3d> placed;
  } cases[] = {
    {"at the origin, Enter ends", {"0,0", ""}, {OdGePoint3d(0, 0, 0)}},
    {"a point given twice ends", {"3,3", "5,5", "5,5"}, {OdGePoint3d(3, 3, 0), OdGePoint3d(5, 5, 0)}},
    {"Enter at once", {""}, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Inserts of earlier rows stay in the drawing: the rows start with 0, 1 and 3 of them.
    const size_t before = references().size();
    // Does by hand what run() does, because run() takes a fixed list of strings and the answers
    // here come from the table.
    m_source = OdEdScriptedInputSource::createObject();
    for (const char* line : c.answers)
      m_source->appendScript(OdString(line));
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    _importtoblock_func(m_context.get());
    const std::vector<OdDbBlockReferencePtr> all = references();
    // Stops the test on a wrong count, since the loop below indexes up to before + placed.size().
    ASSERT_EQ(all.size(), before + c.placed.size()) << output().toStdString();
    for (size_t i = 0; i < c.placed.size(); ++i)
      EXPECT_TRUE(all[before + i]->position().isEqualTo(c.placed[i])) << i;
    // Checked in both directions: the message must appear when Enter came at once, and must be
    // absent as soon as one point was placed.
    EXPECT_EQ(output().contains(QStringLiteral("nothing was placed")), c.placed.empty()) << output().toStdString();
  }
}
