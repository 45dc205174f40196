// The xBlock authoring, export and maintenance commands and the export of a
// selection, driven with scripted answers on a temporary project.
#include "kvnXBlockScriptedTest.h"
#include "kvnModelSpaceOf.h"

#include "kvnExportSelectionCommand.h"
#include "kvnSelectionConsole.h"
#include "kvnXBlockAuthoringCommands.h"
#include "kvnXBlockDefinitionPanels.h"
#include "kvnXBlockMaintenanceCommands.h"

#include "kvnArchiveWriter.h"
#include "kvnSafeArchive.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdError.h"
#include "kvnTestApplication.h"
#include "OdRxClass.h"

#include <QImage>
#include <QUuid>

namespace {

// A file that cannot be opened reads as empty bytes.
QByteArray bytesOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The body that the test console runs for the erase command. The selection is cleared afterwards
// so that it holds no ids of erased objects.
void eraseSelection(OdEdCommandContext* context)
{
  IkvnConsole* console = getConsole();
  OdDbDatabase* db = OdDbDatabase::cast(context->baseDatabase()).get();
  for (const OdDbObjectId& id : console->workingSelectionSet(db)->objectIdArray())
    id.safeOpenObject(OdDb::kForWrite)->erase();
  console->clearSelection(db);
}

// Adds a console to the scripted project. Commands that send other commands find that console
// through the application, and it runs them from a table of functions, so a chain such as export,
// erase and create runs inside one test.
class XBlockCommandTest : public XBlockScriptedTest
{
protected:
  void SetUp() override
  {
    XBlockScriptedTest::SetUp();
    m_console.drawing = m_pDb.get();
    m_console.current = m_pDb.get();
    m_console.open = {m_pDb.get()};
    // The keys are the command names as they appear at the start of a sent line. A command under
    // test that sends further ones needs its followers listed here.
    m_console.bodies = {{QStringLiteral("exportselection"), &_exportselection_func},
                        {QStringLiteral("erase"), &eraseSelection},
                        {QStringLiteral("createmultiblock"), &_createmultiblock_func}};
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The application object outlives a single test, so messages left by an earlier one would
    // spoil the exact comparisons below.
    kvnTestApplication::instance()->messageBoxes.clear();
  }
  void TearDown() override
  {
    // The runners set by the tests capture local variables by reference. Dropping the runner here
    // keeps a later test from calling one whose variables are gone.
    kvnXBlockDefinition::setDialogRunner(nullptr);
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    XBlockScriptedTest::TearDown();
  }
  // Counts whole lines that equal the text; a line that merely contains it is not counted.
  int countOf(const std::vector<OdString>& lines, const QString& text) const
  {
    int n = 0;
    for (const OdString& line : lines)
      n += line.toQString() == text;
    return n;
  }
  QString errorText() const
  {
    QStringList all;
    for (const OdString& line : m_source->errors())
      all << line.toQString();
    return all.join(QLatin1Char('\n'));
  }

  // A project xBlock whose drawing lies in its content folder.
  OdDbObjectId makeXBlock(const char* name)
  {
    // The folder carries the xBlock's name and the drawing inside it the same name with .dwg, so
    // "Oak" gives Oak/Oak.dwg below the xBlocks folder.
    const QString folder = xBlocks() + QLatin1Char('/') + QString::fromLatin1(name);
    const QString file = QString::fromLatin1(name) + QStringLiteral(".dwg");
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    QDir().mkpath(folder);
    drawing->writeFile(OdString::fromQString(folder + QLatin1Char('/') + file), OdDb::kDwg, OdDb::kDHL_CURRENT);
    OdDbObjectId blockId, containerId;
    // The file is passed by its bare name and not as a full path, so the drawing has to be written
    // into the folder first. The container's id is returned because block references are made to
    // that record.
    kvnOdDbXBlocksManager::createXBlock(m_pDb, OdString::fromQString(file), OdString(name), false, blockId,
                                        containerId);
    return containerId;
  }
  // Places a reference to the given block record in model space and returns its id. The record may
  // be an xBlock's container or an ordinary block.
  OdDbObjectId instance(const OdDbObjectId& container, const OdGePoint3d& at)
  {
    OdDbBlockReferencePtr p = OdDbBlockReference::createObject();
    p->setDatabaseDefaults(m_pDb);
    p->setBlockTableRecord(container);
    p->setPosition(at);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(p);
  }
  // The names come in table order, so comparing two lists shows an added, removed or renamed
  // record.
  QStringList blockNames()
  {
    QStringList names;
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      names << OdDbBlockTableRecordPtr(it->getRecord())->getName().toQString();
    return names;
  }
  int modelSpaceCount() { return kvnModelSpaceEntityCount(m_pDb); }
  kvnXBlockInfo packageInfo(const QString& package)
  {
    // A new folder for each call keeps the files of one unpacked package from mixing with those of
    // another.
    const QString folder = m_dir.filePath(QStringLiteral("unpacked/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(folder + QStringLiteral("/Oak"));
    // A failed extraction is reported here and the descriptor is still read afterwards, so look at
    // this failure first when later values are wrong.
    EXPECT_TRUE(kvnExtractArchive(package, folder + QStringLiteral("/Oak"), nullptr, nullptr, nullptr));
    return readInfo(folder + QStringLiteral("/Oak/xBlockInfo.dat"));
  }

  kvnSelectionConsole m_console;
};

TEST(ExportSelectionNameTest, TheSuggestionKeepsTheFolderAndCutsOnlyTheFileName)
{
  struct Case
  {
    const char* drawing;
    const char* suggested;
  };
  // Only the last suffix of the file name goes: plan.backup.dwg becomes plan.backup_subset. The
  // dot in the folder v1.2 is no suffix, and an empty drawing name leaves just _subset.
  for (const Case& c : {Case{"/site/plans/plan.dwg", "/site/plans/plan_subset"}, Case{"", "_subset"},
                        Case{"/site/v1.2/plan", "/site/v1.2/plan_subset"},
                        Case{"/site/plan.backup.dwg", "/site/plan.backup_subset"}})
    EXPECT_EQ(exportSelectionDefaultName(QString::fromLatin1(c.drawing)), QString::fromLatin1(c.suggested))
      << c.drawing;
  // The origin is written with at most six significant digits, so 1234567 turns into 1.23457e+06,
  // while 1.5 and 2 carry no trailing zeros.
  EXPECT_EQ(xBlockOriginText(1.5, 2, 0), QStringLiteral("1.5,2,0"));
  EXPECT_EQ(xBlockOriginText(1234567.0, -0.25, 1e-7), QStringLiteral("1.23457e+06,-0.25,1e-07"));
}

TEST_F(XBlockCommandTest, ExportSelectionWritesTheSelectionMovedToTheNewOrigin)
{
  // Nothing is selected yet, and the command answers that with an error rather than an empty file.
  source();
  EXPECT_THROW(_exportselection_func(context()), OdError);

  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The table and the record are held only inside the lambda. They are closed again when it
  // returns, before the next line adds a line to the record.
  const OdDbObjectId tree = [&] {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(OD_T("Tree"));
    return table->add(record);
  }();
  line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 3), tree);
  const OdDbObjectId a = line(OdGePoint3d(10, 5, 0), OdGePoint3d(12, 5, 0));
  const OdDbObjectId planted = instance(tree, OdGePoint3d(20, 5, 0));
  line(OdGePoint3d(99, 99, 0), OdGePoint3d(98, 98, 0));  // not selected
  m_console.select(m_pDb, OdDbObjectIdArray({a, planted}));

  const QString path = m_dir.filePath(QStringLiteral("out/subset.dwg"));
  QDir().mkpath(QFileInfo(path).path());
  // A cancel at the file request writes nothing.
  source().appendScript({OD_T("10,5,0"), OD_T("^C")});
  // The cancel reaches the caller as an exception, and the check after it shows that the base
  // point alone writes no file.
  EXPECT_THROW(_exportselection_func(context()), OdEdCancel);
  EXPECT_FALSE(QFileInfo::exists(path));

  // The first answer is the new origin and the second the target file.
  source().appendScript({OD_T("10,5,0"), OdString::fromQString(path).c_str()});
  _exportselection_func(context());
  // The result is read back from disk, so the checks see what was saved.
  OdDbDatabasePtr written = m_runtime->services().readFile(OdString::fromQString(path));
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written->getINSUNITS(), OdDb::kUnitsMillimeters);
  OdDbBlockTableRecordPtr space = written->getModelSpaceId().safeOpenObject();
  // The base point (10,5,0) is taken off each selected object: the line's start goes to the
  // origin, and the reference goes from (20,5,0) to (10,0,0). The counts at the end also show that
  // the unselected line stayed behind.
  int lines = 0, references = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    if (OdDbLinePtr l = OdDbLine::cast(entity))
    {
      ++lines;
      EXPECT_TRUE(l->startPoint().isEqualTo(OdGePoint3d::kOrigin));
    }
    else if (OdDbBlockReferencePtr r = OdDbBlockReference::cast(entity))
    {
      ++references;
      EXPECT_TRUE(r->position().isEqualTo(OdGePoint3d(10, 0, 0)));
      OdDbBlockTableRecordPtr block = r->blockTableRecord().safeOpenObject();
      EXPECT_EQ(block->getName().toQString(), QStringLiteral("Tree"));
      // The definition is not moved.
      OdDbObjectIteratorPtr inside = block->newIterator();
      // Without this check an empty definition would make the next line ask a finished iterator
      // for an entity.
      ASSERT_FALSE(inside->done());
      OdDbLinePtr trunk = OdDbLine::cast(inside->entity());
      ASSERT_FALSE(trunk.isNull()) << inside->entity()->isA()->name().toUtf8();
      EXPECT_TRUE(trunk->startPoint().isEqualTo(OdGePoint3d::kOrigin));
    }
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(references, 1);
  // The source is as it was.
  OdDbLinePtr source = a.safeOpenObject();
  EXPECT_TRUE(source->startPoint().isEqualTo(OdGePoint3d(10, 5, 0)));
}

TEST_F(XBlockCommandTest, AssemblingMakesAnXBlockOfTheSelectionUnderAFreeFolderName)
{
  // An empty folder is enough to take the name, so the xBlock has to become Tree_1.
  QDir().mkpath(xBlocks() + QStringLiteral("/Tree"));
  const OdDbObjectId a = line(OdGePoint3d(1.5, 2, 0), OdGePoint3d(3, 2, 0));
  m_console.select(m_pDb, OdDbObjectIdArray({a}));
  // The name comes first, then the base point, which is also where the instance must stand at the
  // end.
  source().appendScript({OD_T("Tree"), OD_T("1.5,2,0")});
  _assemblexblockfile_func(context());
  EXPECT_TRUE(m_console.errors.isEmpty()) << m_console.errors.join(QLatin1Char('\n')).toStdString();
  // The list is indexed up to 2 below, so a shorter history has to end the test here. The order of
  // its entries matters: the selection must be exported before it is erased, and the file must
  // exist before a block is made of it.
  ASSERT_GE(m_console.history.size(), 3);
  EXPECT_TRUE(m_console.history[0].startsWith(QStringLiteral("exportselection 1.5,2,0 \"")));
  EXPECT_EQ(m_console.history[1], QStringLiteral("erase"));
  // The xBlock takes the free folder's name, so that the folder is its own.
  EXPECT_TRUE(m_console.history[2].startsWith(QStringLiteral("createmultiblock \"Tree_1\" \"")));
  // Only the folder and the xBlock take the suffix; the drawing inside keeps the typed name.
  EXPECT_TRUE(QFileInfo(xBlocks() + QStringLiteral("/Tree_1/Tree.dwg")).isFile());
  EXPECT_TRUE(a.isErased());
  // The flag is shared by all commands, so one left raised would change how the next command
  // behaves.
  EXPECT_FALSE(assemblingXBlock());
  // The instance stands at the origin, where the selection was.
  const QMap<QString, OdDbObjectId> made = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ');
  ASSERT_EQ(made.keys(), QStringList({QStringLiteral("Tree_1")}));
  OdDbObjectIdArray references;
  OdDbBlockTableRecordPtr(made.first().safeOpenObject())->getBlockReferenceIds(references);
  // The commands started through the console found an answer for each of their questions, the
  // placement point included.
  EXPECT_FALSE(m_console.ranOut);
  ASSERT_EQ(references.size(), 1u);
  OdDbBlockReferencePtr reference = references[0].safeOpenObject();
  EXPECT_TRUE(reference->position().isEqualTo(OdGePoint3d(1.5, 2, 0)));

  // A name that would leave the xBlocks folder is refused.
  source().appendScript({OD_T(".."), OD_T("0,0")});
  // Two dots name the parent of the xBlocks folder, so the check has to reject more than names
  // with a slash.
  EXPECT_THROW(_assemblexblockfile_func(context()), OdError);
}

// An xBlock assembled in place of a selection in a metre and in a millimetre
// drawing, its file read without a unit: every representation is in the
// drawing's unit, so it keeps its size where it stands and is scaled by the
// ratio of the units in a drawing of the other unit.
TEST_F(XBlockCommandTest, AnXBlockAssembledInPlaceIsInTheDrawingsUnit)
{
  // The last column is the size of the row's unit divided by that of the other unit: a metre is
  // 1000 millimetres, and a millimetre is 0.001 metre.
  const struct
  {
    const char* name;
    OdDb::UnitsValue units;
    OdDb::UnitsValue other;
    double otherScale;
  } rows[] = {{"Metre", OdDb::kUnitsMeters, OdDb::kUnitsMillimeters, 1000.0},
              {"Millimetre", OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 0.001}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Both rows use the same drawing, and the first leaves it in the other unit, so the unit is
    // set anew before anything is drawn.
    m_pDb->setINSUNITS(row.units);
    const OdDbObjectId a = line(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
    m_console.select(m_pDb, OdDbObjectIdArray({a}));
    source().appendScript({OdString(row.name).c_str(), OD_T("0,0,0")});
    _assemblexblockfile_func(context());
    EXPECT_TRUE(m_console.errors.isEmpty()) << m_console.errors.join(QLatin1Char('\n')).toStdString();
    const QMap<QString, OdDbObjectId> made = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ');
    // The first row's xBlock is still in the drawing during the second, so the result is looked up
    // by name and not by count.
    ASSERT_TRUE(made.contains(QString::fromLatin1(row.name)));
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(made.value(QString::fromLatin1(row.name)));
    ASSERT_FALSE(block.isNull());
    for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    {
      const kvnDbXBlock::RepresentationType type = kvnDbXBlock::RepresentationType(r);
      EXPECT_EQ(block->getUnitForRepr(type), row.units) << r;
      EXPECT_DOUBLE_EQ(block->getScaleForRepr(type, true), 1.0) << r;
    }
    // Only the drawing's unit changes here. The block keeps its own, and the scale is worked out
    // from the two when it is asked for.
    m_pDb->setINSUNITS(row.other);
    EXPECT_DOUBLE_EQ(block->getScaleForRepr(kvnDbXBlock::kCAD3D, true), row.otherScale);
  }
}

// "definexblockprj" over a drawing that gives no unit, in a millimetre
// drawing: the unit chosen on its page, else the drawing's, for every
// representation (each shows the one file).
TEST_F(XBlockCommandTest, DefineTakesTheChosenUnitElseTheDrawingsUnit)
{
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnTestApplication* app = kvnTestApplication::instance();
  app->hostServices = &m_runtime->services();
  app->identifyEveryDrawing = true;
  // These settings belong to the shared application object. The destructor puts them back even
  // when an ASSERT leaves the test early.
  struct Reset
  {
    kvnTestApplication* app;
    ~Reset()
    {
      app->hostServices = nullptr;
      app->identifyEveryDrawing = false;
      app->missingTexture.clear();
    }
  } reset{app};
  // The drawing is copied into the xBlock's folder, an image standing for a missing one.
  app->missingTexture = m_dir.filePath(QStringLiteral("missing.png"));
  QImage(4, 4, QImage::Format_RGB32).save(app->missingTexture);
  const QString file = m_dir.filePath(QStringLiteral("Models/Elm.dwg"));
  QDir().mkpath(QFileInfo(file).path());
  OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
  drawing->writeFile(OdString::fromQString(file), OdDb::kDwg, OdDb::kDHL_CURRENT);
  // Elm leaves the unit alone and gets the drawing's millimetres. Ash chooses feet, which wins
  // over the drawing's unit.
  const struct
  {
    const char* name;
    const char* chosen;
    OdDb::UnitsValue units;
  } rows[] = {{"Elm", nullptr, OdDb::kUnitsMillimeters}, {"Ash", "Feet", OdDb::kUnitsFeet}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The runner takes the place of the dialog: it edits the panel by property path and returns
    // true for OK. It captures the row by reference, so each turn of the loop sets a new one.
    kvnXBlockDefinition::setDialogRunner([&](ConfigurablePropBase* panel) {
      OdPropSource::Action_t action = OdPropSource::Action_t();
      EXPECT_TRUE(panel->setPropertyValue(OD_T("xBlock Identity/Name"), OdString(row.name), action));
      EXPECT_TRUE(panel->setPropertyValue(OD_T("xBlock Representations/3D CAD"), OdString::fromQString(file), action));
      if (row.chosen)
      {
        EXPECT_TRUE(panel->setPropertyValue(OD_T("xBlock Scale/3D CAD Unit"), OdString(row.chosen), action));
      }
      return true;
    });
    // The placement point is the only scripted answer, since the name, file and unit come from the
    // panel.
    source().appendScript({OD_T("0,0,0")});
    _definexblockprj_func(context());
    const QMap<QString, OdDbObjectId> made = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ');
    ASSERT_TRUE(made.contains(QString::fromLatin1(row.name)));
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(made.value(QString::fromLatin1(row.name)));
    ASSERT_FALSE(block.isNull());
    // Just the 3D CAD file was given, yet each representation must report the unit, because all of
    // them show that file.
    for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
      EXPECT_EQ(block->getUnitForRepr(kvnDbXBlock::RepresentationType(r)), row.units) << r;
  }
}

TEST_F(XBlockCommandTest, CreateMultiBlockRefusesAMissingFileAndTakesBackACancelledPlacement)
{
  // The name is valid and only the file is missing, so the error can come from nothing else in the
  // script.
  source().appendScript({OD_T("Oak"), OdString::fromQString(m_dir.filePath(QStringLiteral("none.dwg"))).c_str()});
  EXPECT_THROW(_createmultiblock_func(context()), OdError);

  const QString folder = xBlocks() + QStringLiteral("/Oak");
  OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
  QDir().mkpath(folder);
  drawing->writeFile(OdString::fromQString(folder + QStringLiteral("/Oak.dwg")), OdDb::kDwg, OdDb::kDHL_CURRENT);
  // Raised by hand, as if an assembly were under way, to show that the command lowers the flag
  // even when the placement is cancelled.
  assemblingXBlock() = true;
  // The name and the file are accepted, and the cancel comes at the placement point. The call
  // returns normally, so unlike the export of a selection it throws nothing.
  source().appendScript({OD_T("Oak"), OdString::fromQString(folder + QStringLiteral("/Oak.dwg")).c_str(), OD_T("^C")});
  _createmultiblock_func(context());
  EXPECT_FALSE(assemblingXBlock());
  // The definition was made before the point was asked for, so the cancel has to remove it again
  // and not just leave out the instance.
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size(), 0);
  EXPECT_EQ(modelSpaceCount(), 0);
  // The folder was there before: it stays.
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Oak.dwg")).isFile());

  // A drawing from outside the project that cannot be brought in (this
  // application has no image for missing files): nothing is left, neither in
  // the drawing nor in the project.
  const QString outside = m_dir.filePath(QStringLiteral("Models/Pine.dwg"));
  QDir().mkpath(QFileInfo(outside).path());
  drawing->writeFile(OdString::fromQString(outside), OdDb::kDwg, OdDb::kDHL_CURRENT);
  // The folders and the block records are both noted, since bringing in an outside drawing touches
  // the project as well as the drawing. A failure must undo both.
  const QStringList before = QDir(xBlocks()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  const QStringList records = blockNames();
  source().appendScript({OD_T("Pine"), OdString::fromQString(outside).c_str(), OD_T("0,0")});
  EXPECT_THROW(_createmultiblock_func(context()), OdError);
  EXPECT_EQ(blockNames(), records);
  EXPECT_EQ(QDir(xBlocks()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

TEST_F(XBlockCommandTest, DefineWithoutAValidFirstFileOrCancelledMakesNothing)
{
  // This xBlock lends the cases a valid drawing file. It is also already in the drawing, so the
  // cases compare counts with an earlier value and not with zero.
  const OdDbObjectId oak = makeXBlock("Oak");
  (void)oak;
  const QString file = xBlocks() + QStringLiteral("/Oak/Oak.dwg");
  struct Case
  {
    const char* name;
    std::vector<std::pair<const char*, QString>> edits;
    bool accept;
    bool error;
  };
  const QString missing = m_dir.filePath(QStringLiteral("missing.dwg"));
  const QString noDrawing = m_dir.filePath(QStringLiteral("text.dwg"));
  {
    // The braces close the file before the command reads it. Its suffix is right and its content
    // is not, so a check of the name alone would let it through.
    QFile text(noDrawing);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no drawing\n");
  }
  const QStringList foldersBefore = QDir(xBlocks()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // In the last case the 3D CAD file is valid, but the 2D CAD file comes before it and is missing.
  // The command must fail on the first file given and not move on to the next one.
  for (const Case& c :
       {Case{"cancelled", {{"xBlock Representations/3D CAD", file}}, false, false},
        Case{"a first file that is no drawing", {{"xBlock Representations/2D CAD", noDrawing}}, true, true},
        Case{"no file", {}, true, true},
        Case{"first missing", {{"xBlock Representations/2D CAD", missing}, {"xBlock Representations/3D CAD", file}}, true,
             true}})
  {
    SCOPED_TRACE(c.name);
    kvnXBlockDefinition::setDialogRunner([&](ConfigurablePropBase* panel) {
      OdPropSource::Action_t action = OdPropSource::Action_t();
      for (const auto& edit : c.edits)
        panel->setPropertyValue(OdString(edit.first), OdString::fromQString(edit.second), action);
      return c.accept;
    });
    const int before = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size();
    source();
    // A cancelled dialog is an ordinary end without an exception; a bad choice that was accepted
    // is an error. Both must leave the xBlocks and their folders unchanged.
    if (c.error)
      EXPECT_THROW(_definexblockprj_func(context()), OdError);
    else
      _definexblockprj_func(context());
    EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size(), before);
    EXPECT_EQ(QDir(xBlocks()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
  }

}

TEST_F(XBlockCommandTest, ExportMultiBlockNamesEachObjectThatIsNoXBlock)
{
  const OdDbObjectId oak = makeXBlock("Oak");
  const OdDbObjectId a = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId placed = instance(oak, OdGePoint3d(5, 5, 0));
  const QString package = m_dir.filePath(QStringLiteral("packages/Oak.kvnObj"));
  // The plain line and the xBlock instance are selected together. The line costs one error message
  // and is passed over, and the instance is still exported, hence one message of each kind.
  source().appendSelect(OdDbObjectIdArray({a, placed})).appendText(OD_T("")).appendText(OdString::fromQString(package));
  _exportmultiblock_func(context());
  EXPECT_EQ(countOf(m_source->errors(), QStringLiteral("Not a Multi Representation Block Object!")), 1);
  EXPECT_EQ(countOf(m_source->output(), QStringLiteral("Block Object Exported!")), 1);
  EXPECT_TRUE(QFileInfo(package).isFile());
  // A cancel ends it quietly.
  source().appendCancel();
  // Returning without an exception is the whole check here: one thrown by the cancel would fail
  // the test.
  _exportmultiblock_func(context());
}

TEST_F(XBlockCommandTest, ExportingAProjectOnlyXBlockLeavesTheDrawingAsItWas)
{
  makeXBlock("Oak");
  // Into a fresh drawing that defines no xBlock.
  m_context.release();
  // The xBlock was defined in the old drawing, but its folder lies in the project and outlives it.
  // The context goes first because it was made for the drawing replaced here.
  m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
  stampKvnDbVersion(m_pDb);
  // The console holds a plain pointer, which would otherwise still point to the drawing just
  // replaced.
  m_console.drawing = m_pDb.get();
  const QStringList before = blockNames();
  const QString package = m_dir.filePath(QStringLiteral("packages/Oak.kvnObj"));
  // A file already at the target shows that a successful export replaces it.
  write(package, "old package");
  source().appendScript({OD_T("Oak"), OdString::fromQString(package).c_str()});
  _exportxblockprj_func(context());
  // The whole list is compared, so a second message box would fail the test too.
  EXPECT_EQ(kvnTestApplication::instance()->messageBoxes,
            QStringList({QStringLiteral("Export results: xBlock Export Succeeded")}));
  EXPECT_NE(bytesOf(package), QByteArray("old package"));
  // The path in the package is relative to the xBlock's folder and holds no part of the project's
  // path.
  EXPECT_EQ(packageInfo(package).subObjectPaths[0].toQString(), QStringLiteral("Oak.dwg"));
  // The drawing did not define the xBlock, so any record the export needed along the way must be
  // gone again.
  EXPECT_EQ(blockNames(), before);
  EXPECT_EQ(modelSpaceCount(), 0);

  source().appendScript({OD_T("Pine")});
  EXPECT_THROW(_exportxblockprj_func(context()), OdError);

  // A package that cannot be written whole (each file fits the limit, the
  // package does not): the export fails and the package there stays.
  for (const char* name : {"/Oak/leaf.png", "/Oak/moss.png"})
    write(xBlocks() + QLatin1String(name), noise(64 * 1024));
  // Taken from the good export above, so that the failed one can be compared with it byte for
  // byte.
  const QByteArray exported = bytesOf(package);
  kvnTestApplication::instance()->messageBoxes.clear();
  {
    // Each image has 64 KiB and fits the limit of 96 KiB, but noise hardly compresses, so the two
    // together need about 128 KiB. The braces end the limit before later steps write files.
    const FileSizeLimit limit(96 * 1024);
    source().appendScript({OD_T("Oak"), OdString::fromQString(package).c_str()});
    _exportxblockprj_func(context());
  }
  // A failed write is told in a message box and not thrown, unlike the unknown name above.
  EXPECT_EQ(kvnTestApplication::instance()->messageBoxes,
            QStringList({QStringLiteral("Export results: xBlock Export Failed")}));
  EXPECT_EQ(bytesOf(package), exported);
  EXPECT_EQ(blockNames(), before);
}

TEST_F(XBlockCommandTest, ModifyWritesTheEditedDescriptorOnlyWhenAccepted)
{
  makeXBlock("Oak");
  const QString descriptor = infoFile(QStringLiteral("Oak"));
  source().appendScript({OD_T("Pine")});
  // The exception is caught by hand because its text is checked as well as its type.
  try
  {
    _modifyxblockprj_func(context());
    ADD_FAILURE() << "an unknown xBlock was taken";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.description().toQString(), QStringLiteral("Unable to find xBlockPine"));
  }

  const QByteArray before = bytesOf(descriptor);
  // The runner captures this by reference, so the same edits are refused in the first run and
  // accepted in the second once the value changes.
  bool accept = false;
  kvnXBlockDefinition::setDialogRunner([&](ConfigurablePropBase* panel) {
    OdPropSource::Action_t action = OdPropSource::Action_t();
    EXPECT_TRUE(panel->setPropertyValue(OD_T("xBlock Scale/3D CAD Scale"), OD_T("4"), action));
    EXPECT_TRUE(panel->setPropertyValue(OD_T("xBlock Scale/2D CAD Unit"), OD_T("Feet"), action));
    return accept;
  });
  source().appendScript({OD_T("Oak")});
  _modifyxblockprj_func(context());
  // The edits were made on the panel before it was refused, so this shows that they do not reach
  // the file on their own.
  EXPECT_EQ(bytesOf(descriptor), before);

  accept = true;
  source().appendScript({OD_T("Oak")});
  _modifyxblockprj_func(context());
  const kvnXBlockInfo info = readInfo(descriptor);
  // The arrays follow the order of the representations: 2D CAD is at index 0 and 3D CAD at index
  // 2, which matches the two properties edited above.
  EXPECT_EQ(info.scales[2], 4.0);
  EXPECT_EQ(info.units[0], OdDb::kUnitsFeet);
  // The open drawing's block took the descriptor.
  kvnDbXBlockPtr oak = kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Oak"));
  ASSERT_FALSE(oak.isNull());
  EXPECT_EQ(oak->getScaleForRepr(kvnDbXBlock::kCAD3D, false), 4.0);
}

TEST_F(XBlockCommandTest, DuplicateCopiesAProjectXBlockUnderTheNextFreeName)
{
  source();
  EXPECT_THROW(_duplicatexblock_func(context()), OdError);  // no xBlocks
  // Each file has its own content, so the copies below show which folder they came from.
  write(xBlocks() + QStringLiteral("/Tree/Tree.dwg"), "tree");
  write(xBlocks() + QStringLiteral("/Tree/.hidden"), "not copied");
  write(xBlocks() + QStringLiteral("/Tree_1/Tree.dwg"), "first copy");
  write(xBlocks() + QStringLiteral("/Oak Tree/Oak.dwg"), "oak");

  // Only the source is named. Tree_1 is taken, so the copy becomes Tree_2, and its content must be
  // that of Tree and not of the first copy.
  source().appendScript({OD_T("Tree")});
  _duplicatexblock_func(context());
  EXPECT_EQ(bytesOf(xBlocks() + QStringLiteral("/Tree_2/Tree.dwg")), QByteArray("tree"));
  // Hidden files stay behind when the folder is copied.
  EXPECT_FALSE(QFileInfo::exists(xBlocks() + QStringLiteral("/Tree_2/.hidden")));

  // In this mode the xBlock is chosen by keyword. A keyword holds no space, so the folder "Oak
  // Tree" is answered as Oak_Tree and has to be mapped back to its real name. The second answer
  // names the copy, where a space is allowed.
  m_console.keywordMode = true;
  source().appendScript({OD_T("Oak_Tree"), OD_T("Oak Copy")});
  _duplicatexblock_func(context());
  EXPECT_EQ(bytesOf(xBlocks() + QStringLiteral("/Oak Copy/Oak.dwg")), QByteArray("oak"));
  // A name that matches nothing, then Enter at the keyword prompt.
  source().appendScript({OD_T("Birch"), OD_T("")});
  EXPECT_THROW(_duplicatexblock_func(context()), OdError);
  // A target that leaves the folder is refused.
  source().appendScript({OD_T("Tree"), OD_T("../escape")});
  EXPECT_THROW(_duplicatexblock_func(context()), OdError);
  // The path "../escape" would end up beside the xBlocks folder, so that is where a copy would
  // have appeared.
  EXPECT_FALSE(QFileInfo::exists(m_projects.m_root + QStringLiteral("/Objects/escape")));
}

TEST_F(XBlockCommandTest, BindMultiBlockNamesEachObjectThatIsNoXBlock)
{
  const OdDbObjectId oak = makeXBlock("Oak");
  const OdDbObjectId a = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId placed = instance(oak, OdGePoint3d(5, 5, 0));
  // The selection mixes a plain line with an instance, as in the export test. The cancel ends the
  // command at a later question, after the line has been reported.
  source().appendSelect(OdDbObjectIdArray({a, placed})).appendText(OD_T("")).appendCancel();
  _bindmultiblock_func(context());
  EXPECT_EQ(countOf(m_source->errors(), QStringLiteral("Not a Multi Representation Block Object!")), 1);
}

TEST_F(XBlockCommandTest, XBlockFixRepairsEachChosenPackageWithTheDrawingsUnits)
{
  const OdDbObjectId oak = makeXBlock("Oak");
  const QString package = m_dir.filePath(QStringLiteral("packages/Oak.kvnObj"));
  {
    // The block is open only inside these braces and is closed again before the repair runs.
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(oak);
    block->exportToFile(OdString::fromQString(package));
  }
  const QString broken = write(m_dir.filePath(QStringLiteral("packages/Broken.kvnObj")), "no zip");
  // Set after the export, so that the package already exists when the drawing changes to the unit
  // expected in it below.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The chooser is a replaceable function that takes the place of the file dialog. The broken
  // package comes first, so the good one is repaired only if a failure does not stop the loop.
  xBlockFixPackageChooser() = [&](const QString& caption) {
    EXPECT_EQ(caption, QStringLiteral("Select one or multiple xBlock files to reset"));
    return QStringList({broken, package});
  };
  source();
  _xblockfix_func(context());
  // The function above captures local variables by reference, so it is replaced as soon as the
  // command has returned.
  xBlockFixPackageChooser() = [](const QString&) { return QStringList(); };
  EXPECT_TRUE(errorText().contains(QStringLiteral("Broken.kvnObj")));
  // A package that cannot be read is reported by name and left byte for byte as it was.
  EXPECT_EQ(bytesOf(broken), QByteArray("no zip"));
  const kvnXBlockInfo info = packageInfo(package);
  // The repair resets each representation, not just the one with a file: the unit becomes the
  // drawing's and the scale goes back to 1.
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    EXPECT_EQ(info.units[r], OdDb::kUnitsMillimeters) << r;
    EXPECT_EQ(info.scales[r], 1.0) << r;
  }
  QByteArray marker;
  // The repair also leaves a marker member in the package, read here straight from the archive
  // because it is not part of the descriptor.
  EXPECT_TRUE(kvnReadArchiveMember(package, QStringLiteral("xBlockFix.info"), marker));
  EXPECT_EQ(marker, QByteArray("1"));
}

TEST_F(XBlockCommandTest, WithoutAViewTheViewCommandsDoNothing)
{
  const OdDbObjectId oak = makeXBlock("Oak");
  // The height of 9 gives the relocation something to change, so an unchanged position at the end
  // shows that it did nothing.
  const OdDbObjectId placed = instance(oak, OdGePoint3d(5, 5, 9));
  source();
  _relocatexblocks_func(context());
  // The answer is in lower case although the prompt offers Render3D.
  source().appendScript({OD_T("render3d")});
  _setmultiblocksrepresentation_func(context());
  // The command still asks its question when there is no view. The last prompt is the one to check
  // because the source keeps all of them in order.
  EXPECT_EQ(m_source->prompts().back().prompt.toQString(),
            QStringLiteral("Select a representation type [CAD2D/Artistic2D/CAD3D/Render3D/Navigation3D]"));
  OdDbBlockReferencePtr reference = placed.safeOpenObject();
  EXPECT_TRUE(reference->position().isEqualTo(OdGePoint3d(5, 5, 9)));
}

} // namespace
