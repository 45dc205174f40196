// The built program run as a user runs it: started, driven through the
// console's script, ended; its exit code and the files it leaves are checked.
#include "kvnApplication.h"
#include "kvnClaimedPictures.h"
#include "kvnDxfCheck.h"
#include "kvnModuleTable.h"
#include "kvnGltfCheck.h"
#include "kvnIfcCheck.h"
#include "kvnImageChecks.h"
#include "kvnModelFileTranslations.h"
#include "kvnModelSpaceOf.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnThumbnails.h"
#include "kvnViewDataCollector.h"
#include "kvnShellTestSupport.h"
#include "kvnTestSupport.h"

#include "OdAbstractViewPE.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdGiRecorder.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbProxyObject.h"
#include "OdDbPolyline.h"
#include "OdDbObjectIterator.h"
#include "OdDbMText.h"
#include "OdDbText.h"
#include "OdDbViewTable.h"
#include "OdPropServicesImpl.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "kvnArchiveWriter.h"
#include "kvnSafeArchive.h"
#include "OdPrcFile.h"
#include "OdPrcTestSupport.h"

#include "kvnHelpCommands.h"

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

struct RunResult
{
  bool finished = false;
  bool stillRunning = false;  // when ended on a text seen (ProgramRun::stopWhenSeen)
  int exitCode = -1;
  QString output;
};

// A PDF's bytes but for the time of writing and the identifier made with it.
QString pdfWithoutItsTimes(const QString& file)
{
  QString text = QString::fromLatin1(kvn::testing::readFile(file));
  text.replace(QRegularExpression(QStringLiteral("\\(D:[0-9]{14}[^)]*\\)")), QStringLiteral("(D:)"));
  text.replace(QRegularExpression(QStringLiteral("/ID *\\[<[0-9a-fA-F]*> *<[0-9a-fA-F]*>\\]")), QStringLiteral("/ID"));
  return text;
}

class ProgramRun
{
public:
  ProgramRun()
  {
    QDir().mkpath(config());
    QFile script(scriptPath());
    if (script.open(QIODevice::WriteOnly))
      script.write("quit\n");
  }

  // Replaces the console script (lines end with a newline each).
  void setScript(const QStringList& lines)
  {
    QFile script(scriptPath());
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
      script.write((lines.join('\n') + '\n').toUtf8());
  }

  QString home() const { return m_dir.path(); }
  // The folder the program starts in; empty: the test's own.
  QString workingFolder;
  QString config() const { return m_dir.path() + "/config"; }
  QString scriptPath() const { return m_dir.path() + "/quit.scr"; }
  QString journalPath() const { return m_dir.path() + "/calls.jsonl"; }

  // The journal's calls of one name, each with its arguments, in order.
  QList<QJsonObject> journalCalls(const QString& call) const
  {
    QList<QJsonObject> calls;
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
      return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value("call").toString() == call)
        calls.append(entry.value("args").toObject());
    }
    return calls;
  }
  QString settingsFile() const { return config() + "/MirrelOrbis/settings/MirrelOrbis.ini"; }

  // Runs program (or program through the wrapper script) and waits for it to end.
  RunResult run(const QString& program, const QStringList& arguments, const QString& platform,
                const QString& wrapper = QString())
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home());
    env.insert("XDG_CONFIG_HOME", config());
    env.insert("XDG_DATA_HOME", home() + "/data");
    env.insert("XDG_CACHE_HOME", home() + "/cache");
    env.insert("XDG_DOCUMENTS_DIR", home() + "/Documents");
    QDir().mkpath(home() + "/tmp");
    env.insert("TMPDIR", temporaryFolder.isEmpty() ? home() + "/tmp" : temporaryFolder);
    if (!runtimeFolder.isNull() && runtimeFolder.isEmpty())
      env.remove("XDG_RUNTIME_DIR");
    else if (!runtimeFolder.isNull())
      env.insert("XDG_RUNTIME_DIR", runtimeFolder);
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("KVN_CONSOLE_SCRIPT", scriptPath());
    env.insert("KVN_CALL_JOURNAL", journalPath());
    if (headless)
      env.insert("KVN_HEADLESS", "1");
    else
      env.remove("KVN_HEADLESS");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
      process.setWorkingDirectory(workingFolder);
    if (wrapper.isEmpty())
      process.start(program, arguments);
    else
      process.start(QStringLiteral("sh"), QStringList({ wrapper, program }) + arguments);
    RunResult result;
    if (!process.waitForStarted(10000))
      return result;
    if (!stopWhenSeen.isEmpty()) {
      // A program left waiting for input: ended once it said the text.
      QByteArray seen;
      QElapsedTimer clock;
      clock.start();
      while (process.state() == QProcess::Running && clock.elapsed() < 120000 &&
             !QString::fromLocal8Bit(seen).contains(stopWhenSeen))
        if (process.waitForReadyRead(1000))
          seen += process.readAll();
      if (lingerAfterSeen > 0 && process.state() == QProcess::Running)
        process.waitForFinished(lingerAfterSeen);
      result.stillRunning = process.state() == QProcess::Running;
      process.kill();
      process.waitForFinished(5000);
      result.output = QString::fromLocal8Bit(seen + process.readAll());
      return result;
    }
    // Only a guard against a program that never ends: a loaded machine runs a
    // whole site script in minutes.
    result.finished = process.waitForFinished(limitMs);
    if (!result.finished) {
      process.kill();
      process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
  }
  // With stopWhenSeen set, run ends the program once its output holds that
  // text (stillRunning: it had not ended by itself).
  QString stopWhenSeen;
  // How long the program is given after that text to end by itself (ms).
  int lingerAfterSeen = 0;
  // Run without a window at all (KVN_HEADLESS set), as scripted batch runs are.
  bool headless = false;
  // TMPDIR of the run; empty: a folder of the home.
  QString temporaryFolder;
  // XDG_RUNTIME_DIR of the run; null: the test's own, empty: none.
  QString runtimeFolder;
  // How long a run may take before it counts as waiting for ever (ms).
  int limitMs = 300000;

  // The lines the console said, in order (the journal has them, on a display too).
  QStringList consoleLines() const
  {
    QStringList lines;
    for (const QJsonObject& line : journalCalls("consoleLine"))
      lines << line.value("text").toString();
    return lines;
  }
  // The command the console started last: the one a run that did not end waits in.
  QString lastCommand() const
  {
    QString last;
    for (const QString& line : consoleLines())
      if (line.startsWith("Command: "))
        last = line.mid(9);
    return last;
  }

  // The working folders runs left, each with the records beside it
  // ("<name>.kept", "<name>.run", "<name>.lock").
  QStringList workingFoldersLeft() const
  {
    return QDir(workingFolders()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  }
  // Where the user's working folders are: the user's own data folder.
  QString workingFolders() const { return home() + "/data/MirrelOrbis/Working"; }

  // The program folder without some files: the program copied (it finds its
  // modules beside itself), the other files linked, not copied.
  QString programFolderWithout(const QStringList& left) const
  {
    const QString folder = m_dir.path() + "/bin";
    QDir().mkpath(folder);
    const QFileInfo program(QStringLiteral(KVN_PROGRAM_PATH));
    const QDir bin = program.dir();
    for (const QFileInfo& entry : bin.entryInfoList(QDir::Files)) {
      if (left.contains(entry.fileName()))
        continue;
      const QString to = folder + "/" + entry.fileName();
      const bool made = entry.fileName() == program.fileName() ? QFile::copy(entry.absoluteFilePath(), to)
                                                               : QFile::link(entry.absoluteFilePath(), to);
      EXPECT_TRUE(made) << "cannot place " << to.toStdString();
    }
    return folder + "/" + program.fileName();
  }

  // The default project's drawing as the program saved it into the project,
  // read after the modules named are loaded; null (with a failure) when the
  // project holds none or a module does not load.
  OdDbDatabasePtr readProjectDrawing(std::initializer_list<const char*> modules) const
  {
    QByteArray drawing;
    if (!kvnReadArchiveMember(home() + "/MirrelOrbis/Projects/Default.kvnPrj", "Models/model.dwg", drawing)) {
      ADD_FAILURE() << "the project holds no drawing";
      return OdDbDatabasePtr();
    }
    return readDrawing(kvn::testing::writeFile(home() + "/model.dwg", drawing), modules);
  }

  // A drawing the program saved, read after the modules named are loaded.
  OdDbDatabasePtr readDrawing(const QString& path, std::initializer_list<const char*> modules) const
  {
    for (const char* module : modules)
      if (odrxDynamicLinker()
            ->loadModule(OdString::fromQString(kvn::testing::binDir() + "/" + module + ".tx"), false)
            .isNull()) {
        ADD_FAILURE() << "the module " << module << " does not load";
        return OdDbDatabasePtr();
      }
    return kvnFindService<IkvnDocuments>()->hostAppServices()->readFile(OdString::fromQString(path));
  }

private:
  QTemporaryDir m_dir;
};

// The switch scripts/run starts the program with when given no arguments.
QString scriptsRunDefaultSwitch()
{
  QFile script(QStringLiteral(KVN_SCRIPTS_RUN));
  if (!script.open(QIODevice::ReadOnly))
    return QString();
  for (const QByteArray& line : script.readAll().split('\n'))
    if (line.startsWith("DEFAULT_PROJECT_SWITCH=")) {
      QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
      if (value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
      return QString::fromUtf8(value);
    }
  return QString();
}

using kvn::testing::entriesBelow;

// A new user's first site: the program started as scripts/run starts it, with
// a fresh home and no prepared file, draws a small site in the default
// project's metre drawing, exports its bill of materials, saves and ends; the
// next start reopens the project and exports the same bill. The quantities
// are those of the drawn geometry; the runs leave no working folder behind
// and no file in the folder they were started in.
TEST(QuillonOrbisProgram, aSmallSiteOnTheDefaultProjectOfScriptsRunKeepsItsBillOfMaterials)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  const QString projectSwitch = scriptsRunDefaultSwitch();
  ASSERT_EQ(projectSwitch, QString("/project:Default.kvnPrj"));
  ProgramRun run;
  run.workingFolder = run.home() + "/started-here";
  QDir().mkpath(run.workingFolder);
  const QString first = run.home() + "/first.csv";
  const QString second = run.home() + "/second.csv";
  // A 120 x 80 m lot; every outline is closed by its first point or ended by Enter.
  run.setScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0",
                 "Road", "Road", "10,40", "60,40", "110,40", "",
                 "Building", "20,55", "40,55", "40,70", "20,70", "20,55",
                 "Patio", "L", "40,55", "48,55", "48,63", "40,63", "",
                 "wall", "5,75", "35,75", "",
                 "Fence", "60,75", "100,75", "",
                 "FenceGate", "L", "80,75", "",
                 "Swimpool", "70,50", "85,50", "85,60", "70,60", "",
                 "Stair", "", "62,5", "66,5", "",
                 "Curb", "10,30", "60,30", "",
                 "Hedge", "10,20", "60,20", "",
                 "lawn", "5,5", "25,5", "25,15", "5,15", "5,5",
                 "Cone 100,10,0",
                 "exportBom \"" + first + "\"", "qsave", "quit"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {projectSwitch}, "xcb", QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  const QString project = run.home() + "/MirrelOrbis/Projects/Default.kvnPrj";
  ASSERT_TRUE(QFileInfo(project).isFile()) << result.output.toStdString();
  EXPECT_TRUE(entriesBelow(run.workingFolder).isEmpty()) << entriesBelow(run.workingFolder).join(' ').toStdString();
  const QStringList leftInTemp = entriesBelow(run.home() + "/tmp").filter("ProjectInfo.json");
  EXPECT_TRUE(leftInTemp.isEmpty()) << leftInTemp.join(' ').toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_GT(settings.value("24.1/w").toInt(), 0) << "with a project the window's geometry is kept";

  // A working folder an ended run left behind goes at the next start.
  const QString stale = run.workingFolders() + "/0123456789abcdef0123456789abcdef";
  kvn::testing::writeFile(stale + "/Models/left.dwg", "x");
  run.setScript({"exportBom \"" + second + "\"", "quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {projectSwitch}, "xcb", QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_TRUE(entriesBelow(run.workingFolder).isEmpty()) << entriesBelow(run.workingFolder).join(' ').toStdString();
  EXPECT_FALSE(QFileInfo::exists(stale));

  const QByteArray bom = kvn::testing::readFile(first);
  EXPECT_EQ(kvn::testing::readFile(second), bom) << "the reopened project's bill of materials";
  // Rows whose quantities follow from the drawn outlines alone.
  for (const char* row : {",,Summary,Length,100,m", ",,Asfalt area,Area,600,m", ",,Foot print area,Area,300,m",
                          ",,Perimeter,Length,70,m", ",,Surface,Area,64,m", ",,Perimeter,Length,32,m",
                          ",,Length on terrain,Length,30,m", ",,Coping length,Length,30,m",
                          ",,Length on terrain,Length,40,m", ",,Opening(1) Length,Length,2,m",
                          ",,Water area,Area,150,m", ",,Bottom surface,Area,150,m", ",,Length,Length,4,m"})
    EXPECT_TRUE(bom.contains(row)) << row << "\n" << bom.constData();
  for (const char* kind : {"Terrain,", "Road,", "Building,", "Patio,", "Wall,", "Fence,", "SwimPool,", "Stair,"})
    EXPECT_TRUE(bom.contains(QByteArray("\n") + kind) || bom.startsWith(kind)) << kind << "\n" << bom.constData();
  EXPECT_FALSE(bom.contains("nan") || bom.contains("inf")) << bom.constData();

  // The project's drawing holds one object of every kind drawn.
  OdDbDatabasePtr pDb = run.readProjectDrawing({"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
  ASSERT_FALSE(pDb.isNull());
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
  QMap<QString, int> kinds;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  ASSERT_FALSE(space.isNull());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    ++kinds[it->entity()->isA()->name().toQString()];
  for (const char* kind : {"kvnDbBorder", "kvnDbRoad", "kvnDbBuilding", "kvnDbPatio", "kvnDbWall", "kvnDbFence",
                           "kvnDbSwimPool", "kvnDbStair", "kvnDbCurb", "kvnDbHedge", "kvnDbLawn", "kvnDbCone"})
    EXPECT_EQ(kinds.value(kind), 1) << kind << " " << QStringList(kinds.keys()).join(' ').toStdString();
}

namespace {

// The numbers of a bill of materials in CSV, row by row, and the texts
// around them.
struct BillNumbers
{
  QStringList texts;
  QVector<double> numbers;
};
BillNumbers billNumbers(const QByteArray& csv)
{
  BillNumbers bill;
  for (const QByteArray& line : csv.split('\n'))
    for (const QByteArray& cell : line.split(','))
    {
      bool ok = false;
      const double value = cell.trimmed().toDouble(&ok);
      if (ok)
        bill.numbers << value;
      else if (!QRegularExpression(QStringLiteral("^[A-Z]\\.[0-9]+$")).match(QString::fromUtf8(cell)).hasMatch())
        bill.texts << QString::fromUtf8(cell); // ids count on over the run's drawings
    }
  return bill;
}

// Each model-space entity's extents, in the order of the drawing.
QVector<OdGeExtents3d> entityExtents(OdDbDatabase* pDb)
{
  QVector<OdGeExtents3d> all;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdGeExtents3d extents;
    it->entity()->getGeomExtents(extents);
    all << extents;
  }
  return all;
}

bool nearlyEqual(double a, double b)
{
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

// The console's "units" converts the model as the units dialog does: a road,
// a building and a pool taken from metres to millimetres and back, or to
// millimetres and undone, are the metre site again, in geometry and bill;
// in millimetres the same site is a thousand times larger.
TEST(QuillonOrbisProgram, theConsolesUnitsConvertsTheSiteAndUndoTakesItBack)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  const QStringList site = {"border_create", "0,0", "120,0", "120,80", "0,80", "0,0",
                            "Road", "Road", "10,40", "60,40", "110,40", "",
                            "Building", "20,55", "40,55", "40,70", "20,70", "20,55",
                            "Swimpool", "70,50", "85,50", "85,60", "70,60", ""};
  const struct
  {
    const char* name;
    QStringList change;
  } cases[] = {{"metres", {}},
               {"there and back", {"units", "Millimeters", "units", "Meters"}},
               {"undone", {"units", "Millimeters", "undo"}},
               {"millimetres", {"units", "Millimeters"}}};
  QStringList script;
  for (const auto& c : cases)
  {
    const QString base = run.home() + "/" + c.name;
    // A new drawing is in millimetres: the site is drawn in metres.
    script << "qnew" << "units" << "Meters" << site << c.change << "exportBom \"" + base + ".csv\"" << "qsave \"" + base + ".dwg\"";
  }
  script << "quit";
  run.setScript(script);
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                                   QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

  const BillNumbers reference = billNumbers(kvn::testing::readFile(run.home() + "/metres.csv"));
  ASSERT_FALSE(reference.numbers.isEmpty()) << result.output.toStdString();
  OdDbDatabasePtr metres = run.readDrawing(run.home() + "/metres.dwg", {"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
  ASSERT_FALSE(metres.isNull());
  EXPECT_EQ(metres->getINSUNITS(), OdDb::kUnitsMeters);
  const QVector<OdGeExtents3d> drawn = entityExtents(metres);
  ASSERT_EQ(drawn.size(), 4);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const bool millimetres = QByteArray(c.name) == "millimetres";
    const double scale = millimetres ? 1000.0 : 1.0;
    OdDbDatabasePtr pDb = run.readDrawing(run.home() + "/" + c.name + ".dwg", {});
    ASSERT_FALSE(pDb.isNull());
    EXPECT_EQ(pDb->getINSUNITS(), millimetres ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters);
    const QVector<OdGeExtents3d> other = entityExtents(pDb);
    ASSERT_EQ(other.size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i)
      if (drawn[i].isValidExtents() || other[i].isValidExtents())
        for (int k = 0; k < 3; ++k)
        {
          EXPECT_TRUE(nearlyEqual(other[i].minPoint()[k], drawn[i].minPoint()[k] * scale))
            << i << " " << k << ": " << other[i].minPoint()[k] << " " << drawn[i].minPoint()[k];
          EXPECT_TRUE(nearlyEqual(other[i].maxPoint()[k], drawn[i].maxPoint()[k] * scale))
            << i << " " << k << ": " << other[i].maxPoint()[k] << " " << drawn[i].maxPoint()[k];
        }
    if (millimetres)
      continue;
    const BillNumbers bill = billNumbers(kvn::testing::readFile(run.home() + "/" + c.name + ".csv"));
    EXPECT_EQ(bill.texts, reference.texts);
    ASSERT_EQ(bill.numbers.size(), reference.numbers.size());
    for (int i = 0; i < bill.numbers.size(); ++i)
      EXPECT_TRUE(nearlyEqual(bill.numbers[i], reference.numbers[i])) << i << ": " << bill.numbers[i] << " "
                                                                        << reference.numbers[i];
  }
}

namespace {
// The BIM records' page rows a test sets and reads: the storey, building and
// site of a drawing's BIM dictionary, each row a length of the drawing.
struct BimRow
{
  const char* record;
  const char* path;
  double metres;
};
const BimRow kBimRows[] = {
  {"kvnDbBimBuildingStorey", "TabCtx/Base/Elevation/_elevation", 3.0},
  {"kvnDbBimBuildingStorey", "TabCtx/Base/Position/translation/translationZ", 0.5},
  {"kvnDbBimBuilding", "TabCtx/Base/Elevations/ElevationOfRefHeightValue", 1.5},
  {"kvnDbBimBuilding", "TabCtx/Base/Elevations/ElevationOfTerrainValue", -0.25},
  {"kvnDbBimBuilding", "TabCtx/Base/Position/translation/translationX", 2.0},
  {"kvnDbBimSite", "TabCtx/Location/WGS84/Elevation", 420.0},
  {"kvnDbBimSite", "TabCtx/Location/CadWcs/CadWcsOrigin/WcsY", 12.0},
};

// The drawing's first BIM record of the class; null without one.
OdDbObjectId bimRecord(OdDbDatabase* pDb, const char* className)
{
  OdDbDictionaryPtr named = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbDictionaryPtr bim = OdDbDictionary::cast(named->getAt(OD_T("KVN_BIM_DICT")).openObject().get());
  if (bim.isNull())
    return OdDbObjectId();
  for (OdDbDictionaryIteratorPtr it = bim->newIterator(); !it->done(); it->next())
  {
    OdDbObjectPtr object = it->objectId().openObject();
    if (!object.isNull() && object->isA()->name() == OdString(className))
      return it->objectId();
  }
  return OdDbObjectId();
}

// The value a record's page shows in the row; NaN when the page has no such row.
double bimPageValue(OdDbDatabase* pDb, const BimRow& row)
{
  OdString xml;
  getPropServices()->getObjectPropertiesXml(xml, OD_T("Entity"), bimRecord(pDb, row.record),
                                            OdStringArray{OdString(row.record)});
  const QString name = QString::fromLatin1(row.path).section(QLatin1Char('/'), -1);
  const QRegularExpressionMatch match =
    QRegularExpression(QStringLiteral("Name=\"%1\" Value=\"([^\"]*)\"").arg(name)).match(xml.toQString());
  bool ok = false;
  const double value = match.captured(1).toDouble(&ok);
  return ok ? value : std::nan("");
}

// The box of the products a linked IFC file draws in the drawing, in metres.
OdGeExtents3d linkedProductsBox(OdDbDatabase* pDb, double unitsPerMetre)
{
  OdGeExtents3d box;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdGeExtents3d extents;
    if (it->entity()->isA()->name() == OdString(OD_T("kvnDbIfcRepresentationInstance")) &&
        it->entity()->getGeomExtents(extents) == eOk)
      box.addExt(extents);
  }
  if (box.isValidExtents())
    box.set(box.minPoint() * (1.0 / unitsPerMetre), box.maxPoint() * (1.0 / unitsPerMetre));
  return box;
}
} // namespace

// The BIM structure's lengths (the storey's elevation, the building's
// elevations, their placements, the site's altitude and CAD origin: records of
// the drawing's BIM dictionary, not of model space) convert with the model when
// "units" changes the drawing's unit, and undo takes them back with it: their
// pages show the lengths in the new unit and the IFC file, in metres, holds the
// storey and building at their true heights. A linked IFC file's products keep
// their place and size as well.
TEST(QuillonOrbisProgram, theBimStructuresLengthsConvertWithTheDrawingsUnit)
{
  ProgramRun run;
  // Drawings in metres and millimetres, each with its BIM structure and an IFC file linked.
  const QString linked = QStringLiteral(KVN_FUZZ_CORPUS "/ifcgeometry/building.ifc");
  run.setScript({"qnew", "units", "Meters", "ifc_load", linked, "qsave \"" + run.home() + "/metres.dwg\"", "qnew",
                 "units", "Millimeters", "ifc_load", linked, "qsave \"" + run.home() + "/millimetres.dwg\"", "quit"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  if (!getPropServices())
    registerPropServices();
  // The rows set on the records' pages as a user types them, in the drawing's unit.
  OdGeExtents3d linkedBox;
  for (const char* unit : {"metres", "millimetres"})
  {
    const double scale = QByteArray(unit) == "metres" ? 1.0 : 1000.0;
    OdDbDatabasePtr pDb = run.readDrawing(run.home() + "/" + unit + ".dwg", {"kvnDbCore", "kvnBimKit"});
    ASSERT_FALSE(pDb.isNull()) << unit;
    const OdGeExtents3d box = linkedProductsBox(pDb, scale);
    ASSERT_TRUE(box.isValidExtents()) << unit << result.output.toStdString();
    if (!linkedBox.isValidExtents())
      linkedBox = box;
    for (int k = 0; k < 3; ++k)
      ASSERT_NEAR(box.maxPoint()[k] - box.minPoint()[k], linkedBox.maxPoint()[k] - linkedBox.minPoint()[k], 1e-6)
        << unit << ": the linked file drawn at its size";
    for (const BimRow& row : kBimRows)
    {
      OdString refused;
      OdPropSource::Action_t action = 0;
      getPropServices()->setValueXmlProps(refused, bimRecord(pDb, row.record), OdStringArray{OdString(row.record)},
                                          OdString(row.path), OdString::fromQString(QString::number(row.metres * scale)),
                                          OdString(), action);
      ASSERT_TRUE(refused.isEmpty()) << row.path << ": " << refused.toQString().toStdString();
      ASSERT_EQ(bimPageValue(pDb, row), row.metres * scale) << row.path;
    }
    pDb->writeFile(OdString::fromQString(run.home() + "/" + unit + "-set.dwg"), OdDb::kDwg, OdDb::kDHL_CURRENT);
  }

  const struct
  {
    const char* name;
    const char* from;     // the drawing set above
    QStringList changes;  // typed after opening it; "exportIfc" lines name a file of the case
    double unitsPerMetre; // of the drawing at the end
  } cases[] = {{"m to mm", "metres", {"units", "Millimeters"}, 1000.0},
               {"mm to m", "millimetres", {"units", "Meters"}, 1.0},
               {"m to mm to m", "metres", {"units", "Millimeters", "exportIfc", "between", "units", "Meters"}, 1.0},
               {"m to mm undone", "metres", {"units", "Millimeters", "exportIfc", "before undo", "undo"}, 1.0}};
  QStringList script;
  for (const auto& c : cases)
  {
    const QString base = run.home() + "/" + c.name;
    QFile::copy(run.home() + "/" + c.from + "-set.dwg", base + " opened.dwg");
    script << "open \"" + base + " opened.dwg\"";
    for (int i = 0; i < c.changes.size(); ++i)
      script << (i > 0 && c.changes[i - 1] == "exportIfc" ? base + " " + c.changes[i] + ".ifc" : c.changes[i]);
    script << "exportIfc" << base + ".ifc" << "saveas" << base + ".dwg";
  }
  script << "quit";
  run.setScript(script);
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString base = run.home() + "/" + c.name;
    OdDbDatabasePtr pDb = run.readDrawing(base + ".dwg", {});
    ASSERT_FALSE(pDb.isNull()) << result.output.toStdString();
    for (const BimRow& row : kBimRows)
      EXPECT_NEAR(bimPageValue(pDb, row), row.metres * c.unitsPerMetre, 1e-9 * c.unitsPerMetre * 1000) << row.path;
    // The linked file's products stand where they stood, at their size.
    const OdGeExtents3d box = linkedProductsBox(pDb, c.unitsPerMetre);
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(box.minPoint()[k], linkedBox.minPoint()[k], 1e-6) << k;
      EXPECT_NEAR(box.maxPoint()[k], linkedBox.maxPoint()[k], 1e-6) << k;
    }
    // Every file of the case, read by the outside reader, in metres.
    QStringList files = {base + ".ifc"};
    for (int i = 1; i < c.changes.size(); ++i)
      if (c.changes[i - 1] == "exportIfc")
        files << base + " " + c.changes[i] + ".ifc";
    for (const QString& file : files)
    {
      SCOPED_TRACE(file.toStdString());
      const kvn::testing::IfcCheck check =
        kvn::testing::kvnIfcCheck(file, {"--types", "IFCBUILDING,IFCBUILDINGSTOREY", "--no-meshes"});
      KVN_IFC_CHECK_REQUIRED(check);
      ASSERT_TRUE(check.ok) << check.error.toStdString() << result.output.toStdString();
      QMap<QString, double> read;
      for (const QJsonValue& instance : check.json["instances"].toObject())
        for (const char* attribute : {"Elevation", "ElevationOfRefHeight", "ElevationOfTerrain"})
          if (instance.toObject()["attributes"].toObject().contains(attribute))
            read[attribute] = instance.toObject()["attributes"].toObject()[attribute].toDouble();
      EXPECT_NEAR(read.value("Elevation"), 3.0, 1e-9);
      EXPECT_NEAR(read.value("ElevationOfRefHeight"), 1.5, 1e-9);
      EXPECT_NEAR(read.value("ElevationOfTerrain"), -0.25, 1e-9);
    }
  }
}

namespace {
// An object of the user's own made at the console into a content package (a
// box saved as a drawing, defined as an xBlock, exported into work) and put
// into the content library as "Benches/Bench.kvnObj".
::testing::AssertionResult makeBenchInTheLibrary(ProgramRun& run, const QString& work)
{
  run.setScript({"Box", "0,0", "saveas", work + "/bench.dwg", "definexblockprj", "Name=Bench",
                 "3D CAD=" + work + "/bench.dwg", "OK", "60,60", "exportxblockprj", "Bench", work + "/Bench.kvnObj",
                 "quit", "No"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  const QString library = run.home() + "/data/MirrelOrbis/Documents/Dorvel Libraries/content_library/Objects/Benches";
  QDir().mkpath(library);
  if (!result.finished || !QFileInfo(work + "/Bench.kvnObj").isFile() ||
      !QFile::copy(work + "/Bench.kvnObj", library + "/Bench.kvnObj"))
    return ::testing::AssertionFailure() << "no package in the library\n" << result.output.toStdString();
  return ::testing::AssertionSuccess();
}

// The builds of each kind ("Road time = ...", materials left out) of each
// "units" that built anything: from the command (with the "view" it runs) to
// the next command typed; what it posted runs before that.
QList<QMap<QString, int>> buildsOfEachUnitChange(const QString& output)
{
  static const QRegularExpression build(QStringLiteral("^([A-Za-z][A-Za-z ]*) time = "));
  QList<QMap<QString, int>> changes;
  QMap<QString, int> builds;
  bool inUnits = false;
  QStringList lines = output.split(QLatin1Char('\n'));
  lines << QStringLiteral("Command: end");
  for (const QString& line : lines)
  {
    if (line.startsWith(QLatin1String("Command: ")))
    {
      const QString command = line.mid(9).trimmed();
      if (command == QLatin1String("view"))
        continue;
      if (inUnits && !builds.isEmpty())
        changes << builds;
      builds.clear();
      inUnits = command == QLatin1String("units");
      continue;
    }
    const QRegularExpressionMatch match = build.match(line);
    if (inUnits && match.hasMatch() && !match.captured(1).endsWith(QLatin1String(" Material")))
      ++builds[match.captured(1)];
  }
  return changes;
}
} // namespace

// A site with relief, a road, a zone, a maze, the kinds that stand on the
// terrain and a placed object, converted with "units": each object is rebuilt
// once, at its converted size on the converted terrain (the terrain and the
// road once too), so the bill is the one of the same site typed in the new
// unit. Metres to millimetres, millimetres to metres at survey coordinates,
// and there and back at survey coordinates.
TEST(QuillonOrbisProgram, aUnitChangeGivesTheBillOfTheSiteTypedInTheNewUnit)
{
  ProgramRun run;
  const QString work = run.home() + "/work";
  ASSERT_TRUE(QDir().mkpath(work));
  ASSERT_TRUE(makeBenchInTheLibrary(run, work));
  // Points in metres ("x,y[,z]"), moved by the case's origin and scaled into
  // the drawing's unit; "=" marks a size, only scaled.
  const QStringList site = {"border_create", "0,0", "120,0", "120,80", "0,80", "0,0",
                            "contourline", "30,70", "60,72", "90,70", "",
                            "constraincurve", "10,12,1", "50,14,2", "80,12", "",
                            "xzone", "5,50", "25,50", "25,70", "5,70", "5,50",
                            "Road", "Road 2", "10,10", "60,20", "110,10", "",
                            "Road", "Rural", "10,76", "50,77", "",
                            "RoadJunction", "90,64",
                            "mazecreate", "60,10", "90,30", "=3,3",
                            "Hedge", "30,30", "50,34", "",
                            "Curb", "30,40", "50,44", "",
                            "wall", "95,30", "110,36", "",
                            "Building", "40,52", "52,52", "52,62", "40,62", "",
                            "Fence", "70,60", "100,60", "",
                            "Swimpool", "10,30", "20,30", "20,35", "10,35", "",
                            "Stair", "", "60,40", "64,40", "",
                            "lawn", "80,40", "95,40", "95,55", "80,55", "",
                            "Pond", "2,18", "9,18", "9,26", "2,26", "2,18", "",
                            // Typed after the wall, 3 m from it: the wall's length on the terrain follows.
                            "Pond", "96,21", "103,21", "103,27", "96,27", "96,21", "",
                            "Patio", "", "22,22", "28,22", "28,27", "22,27", "",
                            "Cone", "100,70",
                            "Sweep", "100,44", "102,44", "102,46", "100,46", "",
                            "extrude_vertical", "104,46", "108,46", "108,48", "",
                            "fountain_create", "15,60,0",
                            "PlaceObjectOnSurface", "Benches/Bench.kvnObj", "", "70,75", ""};
  // Each object's one build in a unit change (the maze's eight hedges and one more).
  const QMap<QString, int> once = {{"Terrain", 1}, {"Road", 2}, {"Road Junction", 1}, {"Hedge", 9}, {"Curbe", 1},
                                   {"Wall", 1}, {"Building", 1}, {"Fence", 1}, {"SwimPool", 1}, {"Stair", 1},
                                   {"Pond", 2}, {"Cone", 1}, {"Sweep", 1}, {"Extrude", 1}};
  const struct
  {
    const char* name;
    const char* unit;
    QStringList changes;
    double x, y;
  } cases[] = {{"metres to millimetres", "Meters", {"Millimeters"}, 0.0, 0.0},
               {"millimetres to metres far out", "Millimeters", {"Meters"}, 2600000.0, 1200000.0},
               {"metres to millimetres and back far out", "Meters", {"Millimeters", "Meters"}, 2600000.0, 1200000.0}};
  const auto typedIn = [&site](const QString& unit, double x, double y) {
    const double scale = unit == QLatin1String("Millimeters") ? 1000.0 : 1.0;
    QStringList typed;
    for (const QString& line : site)
    {
      const bool size = line.startsWith(QLatin1Char('='));
      QStringList xyz = line.mid(size ? 1 : 0).split(QLatin1Char(','));
      if (xyz.size() < 2)
      {
        typed << line;
        continue;
      }
      for (int k = 0; k < xyz.size(); ++k)
        xyz[k] = QString::number((xyz[k].toDouble() + (size || k > 1 ? 0.0 : k == 0 ? x : y)) * scale, 'f', 6);
      typed << xyz.join(QLatin1Char(','));
    }
    return typed;
  };
  QStringList script;
  int conversions = 0;
  for (const auto& c : cases)
  {
    const QString base = work + "/" + c.name;
    script << "qnew" << "units" << c.unit << typedIn(c.unit, c.x, c.y);
    for (const QString& unit : c.changes)
      script << "units" << unit;
    conversions += c.changes.size();
    script << "exportBom \"" + base + " converted.csv\"" << "qsave \"" + base + " converted.dwg\"";
    script << "qnew" << "units" << c.changes.last() << typedIn(c.changes.last(), c.x, c.y)
           << "exportBom \"" + base + " typed.csv\"" << "qsave \"" + base + " typed.dwg\"";
  }
  script << "quit";
  run.setScript(script);
  // Headless: the console's lines, the builds' among them, come out on the output.
  run.headless = true;
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  const auto listed = [](const QMap<QString, int>& builds) {
    QStringList kinds;
    for (auto it = builds.begin(); it != builds.end(); ++it)
      kinds << it.key() + " " + QString::number(it.value());
    return kinds.join(", ").toStdString();
  };
  const QList<QMap<QString, int>> builds = buildsOfEachUnitChange(result.output);
  ASSERT_EQ(builds.size(), conversions) << result.output.toStdString();
  for (const QMap<QString, int>& change : builds)
    EXPECT_EQ(listed(change), listed(once));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString base = work + "/" + c.name;
    const QByteArray convertedCsv = kvn::testing::readFile(base + " converted.csv");
    const QByteArray typedCsv = kvn::testing::readFile(base + " typed.csv");
    const BillNumbers expected = billNumbers(typedCsv), bill = billNumbers(convertedCsv);
    ASSERT_FALSE(expected.numbers.isEmpty()) << result.output.toStdString();
    SCOPED_TRACE(("converted:\n" + convertedCsv + "typed:\n" + typedCsv).toStdString());
    EXPECT_EQ(bill.texts, expected.texts);
    ASSERT_EQ(bill.numbers.size(), expected.numbers.size());
    for (int i = 0; i < bill.numbers.size(); ++i)
      EXPECT_NEAR(bill.numbers[i], expected.numbers[i], 1e-4 * std::fabs(expected.numbers[i])) << "number " << i;
    // Every object where the typed site has it, within a millimetre (the placed object too).
    OdDbDatabasePtr converted = run.readDrawing(base + " converted.dwg", {"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
    OdDbDatabasePtr typed = run.readDrawing(base + " typed.dwg", {});
    ASSERT_FALSE(converted.isNull() || typed.isNull());
    const double millimetre = c.changes.last() == QLatin1String("Millimeters") ? 1.0 : 0.001;
    // A placed object by its insertion point (its extents need its package).
    const auto places = [](OdDbDatabase* pDb) {
      QVector<OdGeExtents3d> all = entityExtents(pDb);
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
      int i = 0;
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++i)
        if (OdDbBlockReferencePtr placed = OdDbBlockReference::cast(it->entity().get()))
          all[i] = OdGeExtents3d(placed->position(), placed->position());
      return all;
    };
    const QVector<OdGeExtents3d> at = places(converted), expectedAt = places(typed);
    ASSERT_EQ(at.size(), expectedAt.size());
    for (int i = 0; i < at.size(); ++i)
      for (int k = 0; k < 3; ++k)
      {
        EXPECT_NEAR(at[i].minPoint()[k], expectedAt[i].minPoint()[k], millimetre) << "entity " << i << " axis " << k;
        EXPECT_NEAR(at[i].maxPoint()[k], expectedAt[i].maxPoint()[k], millimetre) << "entity " << i << " axis " << k;
      }
  }
}

// A road and a curve raising the ground beside it, typed in either order in
// metres and in millimetres: the bill is the one of the same site rebuilt
// whole by a unit change there and back (a curve typed after the road rebuilds
// the road's side slopes over the raised ground).
TEST(QuillonOrbisProgram, aRoadFollowsTheGroundShapedAfterItAsWhenTheSiteIsRebuiltWhole)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  // Points in metres, scaled into the drawing's unit.
  const QStringList border = {"border_create", "0,0", "100,0", "100,60", "0,60", "0,0"};
  const QStringList road = {"Road", "Road", "5,30", "95,30", ""};
  const QStringList curve = {"constraincurve", "10,36,2", "50,38,3", "90,36,4", ""};
  const struct
  {
    const char* name;
    QStringList site;
  } orders[] = {{"road first", border + road + curve}, {"curve first", border + curve + road}};
  const struct
  {
    const char* name;
    const char* unit;
    const char* other;
    double scale;
  } units[] = {{"metres", "Meters", "Millimeters", 1.0}, {"millimetres", "Millimeters", "Meters", 1000.0}};
  QStringList script, names;
  for (const auto& u : units)
    for (const auto& o : orders)
    {
      const QString base = run.home() + "/" + u.name + " " + o.name;
      names << base;
      script << "qnew" << "units" << u.unit;
      for (const QString& line : o.site)
      {
        QStringList xyz = line.split(QLatin1Char(','));
        if (xyz.size() >= 2)
          for (QString& c : xyz)
            c = QString::number(c.toDouble() * u.scale, 'g', 15);
        script << (xyz.size() >= 2 ? xyz.join(QLatin1Char(',')) : line);
      }
      script << "exportBom \"" + base + " typed.csv\"" << "units" << u.other << "units" << u.unit
             << "exportBom \"" + base + " whole.csv\"";
    }
  script << "quit" << "No" << "No" << "No" << "No";
  run.setScript(script);
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                                   QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  for (const QString& base : names)
  {
    const QByteArray typedCsv = kvn::testing::readFile(base + " typed.csv"), wholeCsv = kvn::testing::readFile(base + " whole.csv");
    SCOPED_TRACE(("typed:\n" + typedCsv + "rebuilt whole:\n" + wholeCsv).toStdString());
    const BillNumbers typed = billNumbers(typedCsv), whole = billNumbers(wholeCsv);
    EXPECT_TRUE(typed.texts.contains(QStringLiteral("Left border area")));
    EXPECT_EQ(typed.texts, whole.texts);
    ASSERT_EQ(typed.numbers.size(), whole.numbers.size());
    for (int i = 0; i < typed.numbers.size(); ++i)
      EXPECT_NEAR(typed.numbers[i], whole.numbers[i], 1e-4 * std::fabs(whole.numbers[i])) << "number " << i;
  }
}

// The profile solids and a cutting shape drawn by their commands come back
// with the saved project, built from their filed meshes.
TEST(QuillonOrbisProgram, profileSolidsAndACuttingShapeComeBackWithTheProject)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  // The extrusion's and the revolution's profiles close on their first point; the
  // sweep's section and the cutting shape's outline close on Enter.
  run.setScript({"extrude_vertical", "0,0", "4,0", "4,2", "0,0",
                 "Revolve", "10,0", "14,0", "14,2", "10,0",
                 "Sweep", "20,0", "22,0", "22,2", "20,2", "",
                 "CuttingShape", "30,0", "30,2", "32,2", "32,0", "",
                 "qsave", "quit"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                             QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  OdDbDatabasePtr pDb = run.readProjectDrawing({"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
  ASSERT_FALSE(pDb.isNull());
  QMap<QString, int> kinds;
  QMap<QString, double> tops;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  ASSERT_FALSE(space.isNull());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    const QString kind = entity->isA()->name().toQString();
    ++kinds[kind];
    OdGeExtents3d extents;
    if (entity->getGeomExtents(extents) == eOk)
      tops[kind] = extents.maxPoint().z;
  }
  for (const char* kind : {"kvnDbExtrude", "kvnDbRevolve", "kvnDbSweep", "kvnDbCuttingShape"})
    EXPECT_EQ(kinds.value(kind), 1) << kind << " " << QStringList(kinds.keys()).join(' ').toStdString();
  // Their meshes stand above the drawn outlines: the extrusion 2 m high, the others about their middle.
  EXPECT_NEAR(tops.value("kvnDbExtrude"), 2.0, 1e-6) << result.output.toStdString();
  EXPECT_GT(tops.value("kvnDbRevolve"), 0.5);
  EXPECT_GT(tops.value("kvnDbSweep"), 0.5);
}

// A material applied as a user applies it: the pipette takes the pool's
// coping material (a library material its slot brought into the drawing) into
// the Materials Library, the basket puts it on the pool's water and on a
// solid; then another solid's, one the library listed from the start, onto
// the first. Each click says what it gave, and the project keeps the
// material's thumbnail, which its slots and the library show.
TEST(QuillonOrbisProgram, aMaterialPickedFromThePoolIsAppliedToItsWaterAndASolid)
{
  ProgramRun run;
  const QString library = run.home() + "/data/MirrelOrbis/Documents/Dorvel Libraries/content_library/Materials";
  const QString coping = library + "/SwimmingPool/Coping/Walltiles White";
  kvn::testing::writeFile(coping + ".jsinfo",
                          R"({"DisplayName": "Walltiles White", "PreviewGeometry": "texture",
                              "surface": [{"shaderType": 0}]})");
  QImage thumbnail(16, 16, QImage::Format_RGB32);
  thumbnail.fill(Qt::red);
  ASSERT_TRUE(thumbnail.save(coping + ".jpg"));
  run.setScript({"extrude_vertical", "0,0", "4,0", "4,2", "0,0",
                 "extrude_vertical", "10,0", "14,0", "14,2", "10,0",
                 "Swimpool", "70,50", "85,50", "85,60", "70,60", "",
                 "zoom", "e",
                 "pickmaterial", "69.8,55",
                 "applymaterial", "77,55", "3,1", "",
                 // A second solid keeps the drawing's global material: onto the first.
                 "pickmaterial", "13,1",
                 "applymaterial", "3,1", "",
                 "qsave", "quit"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  QStringList lines;
  for (const QJsonObject& line : run.journalCalls("consoleLine"))
    lines << line.value("text").toString();
  // The preview server, which draws the library's thumbnails, is built and started with the program.
  EXPECT_TRUE(result.output.contains("startMatsServer result: true")) << result.output.toStdString();
  EXPECT_EQ(lines.filter("Material \"Walltiles White\" applied.").size(), 2) << lines.join('\n').toStdString();
  EXPECT_EQ(lines.filter("Material \"Global\" applied.").size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.filter("No material selected!").isEmpty()) << lines.join('\n').toStdString();

  const QByteArray thumbnailBytes = kvn::testing::readFile(coping + ".jpg");
  int kept = 0;
  ASSERT_TRUE(kvnReadArchive(
    run.home() + "/MirrelOrbis/Projects/Default.kvnPrj",
    [&](const kvnArchiveMember& member) {
      kept += member.name.startsWith("Materials/") && member.name.endsWith(".jpg") && member.data == thumbnailBytes;
      return true;
    },
    nullptr, nullptr));
  EXPECT_EQ(kept, 1) << "the project keeps the library material's thumbnail";
}

// Texts typed at the console come back with the saved project: a single-line
// text, a multiline text and a rich text edited in the text editor.
TEST(QuillonOrbisProgram, textsTypedAtTheConsoleComeBackWithTheProject)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  run.setScript({"text", "0,0", "10,0", "Rose bed", "mtext", "0,5", "0,9", "Gravel path", "textrtf", "20,0", "24,0",
                 "", "qsave", "quit"});
  qputenv("KVN_TEXTEDITOR_SCRIPT", "s/Editing Text Contents.../Keep the oak/");
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                             QStringLiteral(KVN_RUN_UNDER_XVFB));
  qunsetenv("KVN_TEXTEDITOR_SCRIPT");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  OdDbDatabasePtr pDb = run.readProjectDrawing({"kvnDbCore"});
  ASSERT_FALSE(pDb.isNull());
  QMap<QString, QString> texts;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  ASSERT_FALSE(space.isNull());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    const QString kind = entity->isA()->name().toQString();
    if (OdDbTextPtr text = OdDbText::cast(entity))
      texts[kind] = text->textString().toQString();
    else if (OdDbMTextPtr mtext = OdDbMText::cast(entity))
      texts[kind] = mtext->contents().toQString();
  }
  EXPECT_EQ(texts.value("OdDbText"), QStringLiteral("Rose bed")) << result.output.toStdString();
  EXPECT_EQ(texts.value("OdDbMText"), QStringLiteral("Gravel path"));
  EXPECT_EQ(texts.value("kvnDbTextRTF"), QStringLiteral("Keep the oak"));
}

// A surveyor's plan of 20,000 point labels, opened in the program on a
// display (the OpenGL view under Xvfb, as users run it), shows and saves
// within a bounded memory: a label costs its glyphs, shared by all labels,
// not an outline of its own (230 KB a label once, 4.7 GB in all).
TEST(QuillonOrbisProgram, aPlanOfManyLabelsOpensShowsAndSavesOnADisplayWithinItsMemory)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  QDir().mkpath(run.home() + "/Documents");
  const QString plan = run.home() + "/Documents/labels.dxf", saved = run.home() + "/Documents/labels again.dxf";
  constexpr int kLabels = 20000;
  {
    OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kLabels; ++i) {
      OdDbTextPtr pText = OdDbText::createObject();
      pText->setTextString(OdString::fromQString(QStringLiteral("Point %1 elev").arg(i, 6, 10, QLatin1Char('0'))));
      pText->setPosition(OdGePoint3d((i % 200) * 12.0, (i / 200) * 2.0, 0.0));
      pText->setHeight(1.0);
      space->appendOdDbEntity(pText);
    }
    pDb->writeFile(OdString::fromQString(plan), OdDb::kDxf);
  }
  run.setScript({"open \"" + plan + "\"", "zoom e", "saveas \"" + saved + "\"", "quit"});
  // The largest resident size of the children ended so far: the program's, when it is the largest yet.
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                                   QStringLiteral(KVN_RUN_UNDER_XVFB));
  getrusage(RUSAGE_CHILDREN, &after);
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  // The labels' drawing showed in the OpenGL view.
  bool shown = false;
  for (const QJsonObject& frame : run.journalCalls("IkvnView::glFrameShown"))
    shown = shown || frame.value("view").toString() == QStringLiteral("labels.dxf");
  EXPECT_TRUE(shown) << result.output.toStdString();
  // About 300 MB here (the program with an empty drawing: 250 MB).
  const qint64 kBound = 1200ll << 20;
  const qint64 peak = qint64(after.ru_maxrss) * 1024;
  if (after.ru_maxrss <= before.ru_maxrss && qint64(before.ru_maxrss) * 1024 >= kBound)
    GTEST_SKIP() << "an earlier child was larger than the bound: the program's peak is not known";
  EXPECT_LT(peak, kBound);
  OdDbDatabasePtr pDb = run.readDrawing(saved, {"kvnDbCore"});
  ASSERT_FALSE(pDb.isNull()) << result.output.toStdString();
  int labels = 0;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  ASSERT_FALSE(space.isNull());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    labels += OdDbText::cast(it->entity()).isNull() ? 0 : 1;
  EXPECT_EQ(labels, kLabels);
}

// The materials gallery and its preview server wait for the first drawing,
// yet a command typed at start finds the gallery; the server starts once.
TEST(QuillonOrbisProgram, theMaterialsGalleryTypedAtStartIsThereAndItsServerStartsOnce)
{
  ProgramRun run;
  run.setScript({"materials", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_FALSE(settings.value("materials_editor/gallery/visible", true).toBool()) << result.output.toStdString();
  EXPECT_EQ(result.output.count("startMatsServer result:"), 1) << result.output.toStdString();
}

// A DXF file with a record that cannot be read opens with the rest; the
// console says once, after the open, what was skipped and where, and the
// file stays as it was: with a window nobody sees and without any window.
TEST(QuillonOrbisProgram, aDxfFileWithAnUnreadableRecordOpensAndSaysWhatWasSkipped)
{
  for (const bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "without a window" : "offscreen");
    ProgramRun run;
    run.headless = headless;
    const QByteArray dxf("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"
                         "  0\nCIRCLE\n  8\n0\n 10\n1\n 20\n1\n 40\n0\n  0\nENDSEC\n  0\nEOF\n");
    const QString path = kvn::testing::writeFile(run.home() + "/survey.dxf", dxf);
    run.setScript({"open", path, "quit"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    const QString told = path + ": read with repairs: 1 CIRCLE records skipped. First at line 17:";
    EXPECT_EQ(result.output.count(told), 1) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
    EXPECT_EQ(kvn::testing::readFile(path), dxf);
  }
}

namespace {

// The console's open of a DXF file and its saveas copy: ezdxf reads at least
// so many entities of the copy, each as it read the original's.
RunResult expectSavedAgainAsEzdxfReadIt(ProgramRun& run, const QString& opened, const QString& original,
                                        const QString& copy, int atLeast)
{
  run.setScript({"open \"" + opened + "\"", "saveas \"" + copy + "\"", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  EXPECT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
  const kvn::testing::DxfCheck compared = kvn::testing::kvnDxfCompare(original, copy);
  EXPECT_TRUE(compared.available) << compared.skipMessage.toStdString();
  EXPECT_TRUE(compared.ok) << compared.error.toStdString() << result.output.toStdString();
  EXPECT_GE(compared.json.value("compared").toInt(), atLeast);
  EXPECT_EQ(compared.json.value("equal").toInt(), compared.json.value("compared").toInt())
    << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(3000).toStdString();
  return result;
}

} // namespace

// DXF files of entities the program keeps as they are (wipeouts, a
// multileader, TRACE and SHAPE of R12, modeller-geometry surfaces, a text in
// a code page, proxy graphics of entities read here, solids' data of ACDSDATA), opened
// and saved again at the console: ezdxf reads every entity of each copy as
// it read the original's.
TEST(QuillonOrbisProgram, keptEntitiesOfADxfFileComeBackWhole)
{
  for (const char* name : {"wipeouts.dxf", "multileader.dxf", "r12-trace-shape.dxf", "surfaces.dxf",
                           "code-page-R2000.dxf", "proxy-graphics.dxf", "solid-data.dxf"}) {
    SCOPED_TRACE(name);
    ProgramRun run;
    const QString original = QDir(QStringLiteral(KVN_KEPT_DXF_DIR)).filePath(QLatin1String(name));
    const QString copy = run.home() + "/copy.dxf";
    // The picture an image names, beside the drawing at its size (a missing one is replaced, the image resized).
    QImage photo(64, 32, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(run.home() + "/photo.png"));
    const QString opened = run.home() + "/" + name;
    ASSERT_TRUE(QFile::copy(original, opened));
    expectSavedAgainAsEzdxfReadIt(run, opened, original, copy, 2);
  }
}

// A DXF file of the 2013 generation with a solid's modeller data (ACDSDATA)
// and a mesh and a dimension with proxy graphics, saved at the console as a
// drawing, opened again in another session and saved as DXF: ezdxf reads
// the solid's data and the proxy graphics of the copy as in the original.
TEST(QuillonOrbisProgram, solidsDataAndProxyGraphicsOfADxfFileComeBackThroughADrawing)
{
  ProgramRun run;
  const QString original = QDir(QStringLiteral(KVN_KEPT_DXF_DIR)).filePath(QStringLiteral("solid-proxy-R2013.dxf"));
  const QString drawing = run.home() + "/kept.dwg";
  run.setScript({"open \"" + original + "\"", "saveas \"" + drawing + "\"", "quit"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo(drawing).isFile()) << result.output.toStdString();
  const QString copy = run.home() + "/copy.dxf";
  result = expectSavedAgainAsEzdxfReadIt(run, drawing, original, copy, 4);
  const kvn::testing::DxfCheck compared = kvn::testing::kvnDxfCompare(original, copy);
  EXPECT_EQ(compared.json.value("acisNotComparable").toInt(), 0);
  QStringList withGraphics;
  for (const QJsonValue& v : kvn::testing::kvnDxfCheck(copy).json.value("entities").toArray())
    if (!v.toObject().value("proxyGraphics").toArray().isEmpty())
      withGraphics << v.toObject().value("type").toString();
  EXPECT_EQ(withGraphics.join(' ').toStdString(), "MESH DIMENSION") << result.output.toStdString();
  EXPECT_TRUE(kvn::testing::readFile(copy).contains("ACDSDATA"));
}

// A solid and a region of DXF files of R2000 and R2010 (modeller data as text
// in the entity; ASCII and binary, in model space and in a block placed at
// survey coordinates; of the 2000 generation's modeller's version 400), and a cylinder, a sphere and a torus, opened at the console and saved as DXF (of the 2013
// generation, which keeps it as binary records of ACDSDATA): ezdxf reads the
// same bodies, faces and records of the copy; the copy opened again is read
// without repairs, and saved once more still gives them.
TEST(QuillonOrbisProgram, solidsOfOlderDxfFilesComeIntoTheCopysForm)
{
  const struct
  {
    const char* name;
    int entities;  // those ezdxf compares: the solids, in a block placed twice the references too
    int solids;    // of them those of modeller data
  } files[] = {{"solids-R2000.dxf", 2, 2},        {"solids-R2010.dxf", 2, 2},
               {"solids-binary-R2010.dxf", 2, 2}, {"solids-in-block-R2010.dxf", 4, 2},
               {"curved-solids-R2000.dxf", 3, 3}, {"curved-solids-binary-R2010.dxf", 3, 3},
               {"solids-400-R2000.dxf", 2, 2}};
  for (const auto& file : files) {
    const char* name = file.name;
    SCOPED_TRACE(name);
    ProgramRun run;
    const QString original = QDir(QStringLiteral(KVN_KEPT_DXF_DIR)).filePath(QLatin1String(name));
    const QString copy = run.home() + "/copy.dxf";
    const QString again = run.home() + "/again.dxf";
    run.setScript({"open \"" + original + "\"", "saveas \"" + copy + "\"", "open \"" + copy + "\"",
                   "saveas \"" + again + "\"", "quit"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("read with repairs")) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("modeller data")) << result.output.toStdString();
    for (const QString& saved : {copy, again}) {
      SCOPED_TRACE(saved.toStdString());
      const kvn::testing::DxfCheck compared = kvn::testing::kvnDxfCompare(original, saved);
      ASSERT_TRUE(compared.available) << compared.skipMessage.toStdString();
      ASSERT_TRUE(compared.ok) << compared.error.toStdString();
      EXPECT_EQ(compared.json.value("equal").toInt(), file.entities)
        << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(3000).toStdString();
      EXPECT_EQ(compared.json.value("acisShapes").toInt(), file.solids);
      EXPECT_EQ(compared.json.value("acisNotComparable").toInt(), 0);
      EXPECT_TRUE(kvn::testing::readFile(saved).contains("ACDSDATA"));
    }
  }
}

// A DXF file's clipped image, opened at the console and written to another
// folder by saveas (with the start-up project and without one) or by export:
// once the program has ended and its working folder is gone, the copy names
// a picture that is there, at the image's size and clip; the opened file
// still names its picture beside it.
TEST(QuillonOrbisProgram, anOpenedDrawingsImageNamesAPictureThatOutlivesTheProgram)
{
  const struct
  {
    const char* name;
    bool project, exported;
  } rows[] = {{"saveas in a project", true, false}, {"saveas without a project", false, false},
              {"export", true, true}};
  const QString fixture = QDir(QStringLiteral(KVN_KEPT_DXF_DIR)).filePath(QStringLiteral("clipped-image.dxf"));
  auto imageOf = [](const QString& file) {
    QJsonObject found;
    for (const QJsonValue& v : kvn::testing::kvnDxfCheck(file).json.value("entities").toArray())
      if (v.toObject().value("type").toString() == "IMAGE")
        found = v.toObject();
    return found;
  };
  const QJsonObject original = imageOf(fixture);
  ASSERT_FALSE(original.value("clip").toArray().isEmpty());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramRun run;
    const QString opened = run.home() + "/drawings/site.dxf";
    const QString copy = run.home() + "/out/copy.dxf";
    QDir().mkpath(run.home() + "/drawings");
    QDir().mkpath(run.home() + "/out");
    ASSERT_TRUE(QFile::copy(fixture, opened));
    QImage photo(64, 32, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(run.home() + "/drawings/photo.png"));
    QStringList script = {"open \"" + opened + "\""};
    script << (row.exported ? QStringList{"export", copy} : QStringList{"saveas \"" + copy + "\""});
    run.setScript(script << "quit");
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH),
                                     row.project ? QStringList{"/project:Default.kvnPrj"} : QStringList{}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The working folders went with the program.
    const QString working = run.home() + "/data/MirrelOrbis/Working";
    EXPECT_TRUE(QDir(working).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
      << QDir(working).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(' ').toStdString();
    const QJsonObject image = imageOf(copy);
    const QString name = image.value("image").toString();
    const QString picture = QDir(run.home() + "/out").absoluteFilePath(name);
    ASSERT_TRUE(QFileInfo(picture).isFile()) << name.toStdString() << result.output.toStdString();
    EXPECT_TRUE(kvn::testing::readFile(picture) == kvn::testing::readFile(run.home() + "/drawings/photo.png"))
      << name.toStdString();
    EXPECT_EQ(image.value("imageSize"), original.value("imageSize"));
    EXPECT_EQ(image.value("size"), original.value("size"));
    EXPECT_EQ(image.value("clip"), original.value("clip"));
    EXPECT_EQ(imageOf(opened).value("image").toString(), QStringLiteral("photo.png"));
  }
}

// A site with a building exported for other programs at the console, in a
// metre drawing, a millimetre one and at survey coordinates: the header's
// extents are those of what the file holds, the building's height included,
// and each edge is drawn once: no line lies on an edge a polyface mesh shows.
TEST(QuillonOrbisProgram, aSiteExportedForOtherProgramsGivesItsExtentsAndEachEdgeOnce)
{
  const struct
  {
    const char* name;
    double unit, x, y;  // drawing units a metre; the site's corner
  } rows[] = {{"metres", 1.0, 0.0, 0.0}, {"millimetres", 1000.0, 0.0, 0.0}, {"survey", 1.0, 500000.0, 5000000.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramRun run;
    const QString copy = run.home() + "/site.dxf";
    auto at = [&](double x, double y) {
      return QString("%1,%2").arg(row.x + x * row.unit, 0, 'f', 3).arg(row.y + y * row.unit, 0, 'f', 3);
    };
    QStringList script;
    if (row.unit != 1.0)
      script << "units" << "Millimeters" << "No";
    script << "border_create" << at(0, 0) << at(60, 0) << at(60, 40) << at(0, 40) << at(0, 0);
    script << "Building" << at(20, 10) << at(32, 10) << at(32, 20) << at(20, 20) << "";
    script << "saveas" << run.home() + "/site.dwg" << "export" << copy << "quit";
    run.setScript(script);
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(copy);
    KVN_DXF_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString() << result.output.toStdString();

    // Every point the blocks of the model space's references hold (each at 0,0, unscaled).
    const QJsonObject blocks = check.json.value("blocks").toObject();
    OdGeExtents3d held;
    int meshes = 0, lines = 0, onMeshEdges = 0;
    auto pointOf = [](const QJsonValue& v) {
      const QJsonArray p = v.toArray();
      return OdGePoint3d(p[0].toDouble(), p[1].toDouble(), p[2].toDouble());
    };
    for (const QJsonValue& reference : check.json.value("entities").toArray()) {
      ASSERT_EQ(reference.toObject().value("type").toString(), "INSERT");
      const QJsonArray parts = blocks.value(reference.toObject().value("name").toString()).toArray();
      std::set<std::pair<std::vector<double>, std::vector<double>>> shown;
      auto key = [](const OdGePoint3d& p) { return std::vector<double>{p.x, p.y, p.z}; };
      for (const QJsonValue& v : parts) {
        const QJsonObject part = v.toObject();
        const QJsonArray points = part.value("points").toArray();
        for (const QJsonValue& p : points)
          held.addPoint(pointOf(p));
        for (const QJsonValue& face : part.value("faces").toArray()) {
          std::vector<int> corners;
          for (const QJsonValue& c : face.toArray())
            if (c.toInt() != 0)
              corners.push_back(c.toInt());
          for (size_t i = 0; i < corners.size(); ++i)
            if (corners[i] > 0)
              shown.insert(std::minmax(key(pointOf(points[corners[i] - 1])),
                                       key(pointOf(points[std::abs(corners[(i + 1) % corners.size()]) - 1]))));
        }
        meshes += part.value("faces").toArray().isEmpty() ? 0 : 1;
      }
      for (const QJsonValue& v : parts)
        if (v.toObject().value("type").toString() == "LINE") {
          ++lines;
          const QJsonArray p = v.toObject().value("points").toArray();
          onMeshEdges += shown.count(std::minmax(key(pointOf(p[0])), key(pointOf(p[1])))) ? 1 : 0;
        }
    }
    EXPECT_GT(meshes, 1) << "the lot's terrain and the building as polyface meshes";
    EXPECT_GT(lines, 0) << "the edges that show";
    EXPECT_EQ(onMeshEdges, 0) << "of " << lines << " lines";

    ASSERT_TRUE(held.isValidExtents());
    const QJsonArray extents = check.json.value("extents").toArray();
    ASSERT_EQ(extents.size(), 2);
    const OdGePoint3d low = pointOf(extents[0]), high = pointOf(extents[1]);
    const double tolerance = 1e-6 * row.unit * 100.0;
    EXPECT_NEAR(low.z, held.minPoint().z, tolerance);
    EXPECT_NEAR(high.z, held.maxPoint().z, tolerance);
    EXPECT_GT(high.z - low.z, 5.0 * row.unit) << "the building stands in the extents";
    EXPECT_NEAR(low.x, held.minPoint().x, tolerance);
    EXPECT_NEAR(high.y, held.maxPoint().y, tolerance);
    EXPECT_NEAR(low.x, row.x, tolerance);
    EXPECT_NEAR(high.x, row.x + 60.0 * row.unit, tolerance);
  }
}

// A wall typed at the console in every direction (slanted, right to left,
// upright both ways, of three segments, across a road) in a metre drawing, a
// millimetre one and at survey coordinates in both: the bill gives the metre
// wall's length and volume, and the wall's block in the copy exported for
// other programs, as ezdxf reads it, is the metre wall's size.
TEST(QuillonOrbisProgram, aWallInEveryDirectionAndUnitBuildsTheMetreWall)
{
  const struct
  {
    const char* name;
    std::vector<std::pair<double, double>> points;  // in metres from the lot's corner
    bool road;                                      // a road drawn first, which the wall crosses
  } walls[] = {{"horizontal", {{30, 20}, {50, 20}}, false},
               {"slanted", {{30, 18}, {50, 22}}, false},
               {"right to left", {{50, 22}, {30, 18}}, false},
               {"upward", {{40, 10}, {40, 30}}, false},
               {"downward", {{40, 30}, {40, 10}}, false},
               {"three segments", {{30, 18}, {50, 22}, {60, 40}}, false},
               {"slanted across a road", {{30, 8}, {50, 30}}, true}};
  const struct
  {
    const char* name;
    const char* units;
    double unit, x, y;  // drawing units a metre; the lot's corner
  } drawings[] = {{"metres", "Meters", 1.0, 0.0, 0.0},
                  {"millimetres", "Millimeters", 1000.0, 0.0, 0.0},
                  {"survey metres", "Meters", 1.0, 500000.0, 5000000.0},
                  {"survey millimetres", "Millimeters", 1000.0, 500000.0, 5000000.0}};
  ProgramRun run;
  run.headless = true;
  QStringList script;
  int n = 0;
  for (const auto& wall : walls)
    for (const auto& d : drawings)
    {
      const auto at = [&](double x, double y) {
        return QString("%1,%2").arg((d.x + x) * d.unit, 0, 'f', 3).arg((d.y + y) * d.unit, 0, 'f', 3);
      };
      const QString base = QString("%1/%2").arg(run.home()).arg(n++);
      script << "qnew" << "units" << d.units;
      script << "border_create" << at(0, 0) << at(260, 0) << at(260, 90) << at(0, 90) << at(0, 0);
      if (wall.road)
        script << "Road" << "Road 2" << at(10, 10) << at(60, 20) << at(110, 10) << "";
      script << "Wall";
      for (const auto& p : wall.points)
        script << at(p.first, p.second);
      script << "" << "exportBom" << base + ".csv" << "saveas" << base + ".dwg" << "export" << base + ".dxf";
    }
  run.setScript(script << "quit" << "No");
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  QStringList exported;
  for (int i = 0; i < n; ++i)
    exported << QString("%1/%2.dxf").arg(run.home()).arg(i);
  const QMap<QString, kvn::testing::DxfCheck> checks = kvn::testing::kvnDxfCheckAll(exported);

  n = 0;
  for (const auto& wall : walls)
  {
    // The wall's length on terrain and volume in metres, and its block's diagonal.
    double reference[3] = {0.0, 0.0, 0.0};
    for (const auto& d : drawings)
    {
      SCOPED_TRACE(std::string(wall.name) + " in " + d.name);
      const QString base = QString("%1/%2").arg(run.home()).arg(n++);
      double measured[3] = {0.0, 0.0, 0.0};
      bool inWall = false;
      for (const QByteArray& line : kvn::testing::readFile(base + ".csv").split('\n'))
      {
        const QList<QByteArray> cells = line.split(',');
        if (!cells.isEmpty() && !cells[0].isEmpty())
          inWall = cells[0] == "Wall";
        if (!inWall || cells.size() < 5)
          continue;
        if (cells[2] == "Length on terrain")
          measured[0] = cells[4].toDouble() / d.unit;
        else if (cells[2] == "Volume")
          measured[1] = cells[4].toDouble() / (d.unit * d.unit * d.unit);
      }
      const kvn::testing::DxfCheck check = checks.value(base + ".dxf");
      KVN_DXF_CHECK_REQUIRED(check);
      ASSERT_TRUE(check.ok) << check.error.toStdString() << result.output.toStdString();
      const QJsonObject blocks = check.json.value("blocks").toObject();
      int references = 0, roads = 0;
      for (const QJsonValue& v : check.json.value("entities").toArray())
      {
        const QString name = v.toObject().value("name").toString();
        roads += name.startsWith(QLatin1String("kvnDbRoad")) ? 1 : 0;
        if (!name.startsWith(QLatin1String("kvnDbWall")))
          continue;
        ++references;
        OdGeExtents3d held;
        for (const QJsonValue& part : blocks.value(name).toArray())
          for (const QJsonValue& p : part.toObject().value("points").toArray())
            held.addPoint(OdGePoint3d(p.toArray()[0].toDouble(), p.toArray()[1].toDouble(), p.toArray()[2].toDouble()));
        EXPECT_TRUE(held.isValidExtents()) << "the wall's block is empty";
        if (held.isValidExtents())
          measured[2] = held.minPoint().distanceTo(held.maxPoint()) / d.unit;
      }
      EXPECT_EQ(references, 1);
      EXPECT_EQ(roads, wall.road ? 1 : 0);
      if (QByteArray(d.name) == "metres")
      {
        std::copy(measured, measured + 3, reference);
        EXPECT_GT(reference[1], 1.0) << "the metre wall's volume";
        continue;
      }
      const char* what[] = {"length on terrain", "volume", "exported block's diagonal"};
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(measured[k], reference[k], 1e-4 * reference[k]) << what[k];
    }
  }
}

// Settings other programs give that the entities' classes keep otherwise or
// have no field for (a viewport's snap and grid, a dimension's flipped arrow,
// a gradient's colours, an attribute's lock, a text's background, a spline's
// flags, a mesh's edge list; a layout whose block only the block names),
// opened and saved again at the console: ezdxf reads every entity of each
// copy as it read the original's, and what was repaired is told.
TEST(QuillonOrbisProgram, settingsOfOtherProgramsInADxfFileComeBack)
{
  const QDir fixtures(QStringLiteral(KVN_KEPT_DXF_DIR "/../attrs"));
  const struct
  {
    const char* name;
    const char* told;  // the repair the console tells, if any
  } files[] = {{"viewports.dxf", nullptr}, {"dimensions.dxf", nullptr}, {"hatches.dxf", nullptr},
               {"attributes.dxf", nullptr}, {"mtexts.dxf", nullptr}, {"splines.dxf", nullptr},
               {"meshes.dxf", nullptr},
               {"layouts.dxf", "the layout Sheet names no block, given *Paper_Space0, which names it"}};
  for (const auto& file : files) {
    const char* name = file.name;
    SCOPED_TRACE(name);
    ProgramRun run;
    const QString original = fixtures.absoluteFilePath(QLatin1String(name));
    const QString copy = run.home() + "/copy.dxf";
    const RunResult result = expectSavedAgainAsEzdxfReadIt(run, original, original, copy, 1);
    EXPECT_EQ(result.output.count("read with repairs"), file.told ? 1 : 0) << result.output.toStdString();
    if (file.told) {
      EXPECT_TRUE(result.output.contains(QLatin1String(file.told))) << result.output.toStdString();
    }
  }
}

// Files large in one way open, show and end: an entity with the highest
// handle, blocks that each insert the next twice over forty levels at
// overlapping places (each of the 41 places drawn once: whole, without a
// word), and one MTEXT of 10^7 characters painted.
TEST(QuillonOrbisProgram, drawingsLargeInOneWayOpenShowAndEnd)
{
  const auto g = [](int code, const QByteArray& value) {
    return QByteArray::number(code).rightJustified(3, ' ') + '\n' + value + '\n';
  };
  const QByteArray head = g(0, "SECTION") + g(2, "HEADER") + g(9, "$ACADVER") + g(1, "AC1015") + g(0, "ENDSEC");
  const QByteArray tail = g(0, "ENDSEC") + g(0, "EOF");
  QByteArray fanOut = head + g(0, "SECTION") + g(2, "BLOCKS");
  const auto block = [&](int i, const QByteArray& body) {
    const QByteArray name = "B" + QByteArray::number(i);
    return g(0, "BLOCK") + g(8, "0") + g(2, name) + g(70, "0") + g(10, "0") + g(20, "0") + g(30, "0") + g(3, name) +
           body + g(0, "ENDBLK") + g(8, "0");
  };
  const auto insert = [&](int i, const char* x) {
    return g(0, "INSERT") + g(8, "0") + g(2, "B" + QByteArray::number(i)) + g(10, x) + g(20, "0") + g(30, "0");
  };
  for (int i = 0; i < 40; ++i)
    fanOut += block(i, insert(i + 1, "0") + insert(i + 1, "1"));
  fanOut += block(40, g(0, "3DFACE") + g(8, "0") + g(10, "0") + g(20, "0") + g(30, "0") + g(11, "1") + g(21, "0") +
                        g(31, "0") + g(12, "1") + g(22, "1") + g(32, "0") + g(13, "0") + g(23, "1") + g(33, "0"));
  fanOut += g(0, "ENDSEC") + g(0, "SECTION") + g(2, "ENTITIES") + insert(0, "0") + tail;
  QByteArray mtext = head + g(0, "SECTION") + g(2, "ENTITIES") + g(0, "MTEXT") + g(8, "0") + g(10, "0") +
                     g(20, "0") + g(30, "0") + g(40, "1") + g(41, "100");
  const QByteArray chunk = QByteArray("abcdefghij").repeated(25);
  for (int i = 0; i < 10000000 / 250 - 1; ++i)
    mtext += g(3, chunk);
  mtext += g(1, chunk) + tail;
  const struct
  {
    const char* name;
    QByteArray dxf;
    int drawnInPart;
  } cases[] = {
    {"high handle", g(0, "SECTION") + g(2, "ENTITIES") + g(0, "LINE") + g(5, "FFFFFFFFFFFF") + g(8, "0") +
                      g(10, "0") + g(20, "0") + g(11, "1") + g(21, "1") + tail, 0},
    {"fan-out", fanOut, 0},
    {"long text", mtext, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.headless = true;
    const QString path = kvn::testing::writeFile(run.home() + "/" + c.name + ".dxf", c.dxf);
    run.setScript({"open \"" + path + "\"", "zoom e", "regen", "quit"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(result.output.count("Opened \"" + path + "\""), 1) << result.output.toStdString();
    EXPECT_EQ(result.output.count("is drawn in part"), c.drawnInPart) << result.output.toStdString();
  }
}

// A DXF file's preview picture, opened and saved as a drawing by the
// console, is the drawing file's preview for file lists; a file whose
// picture cannot be read opens all the same and the console says so once.
TEST(QuillonOrbisProgram, aDxfFilesPreviewPictureIsKeptBySaveAs)
{
  ProgramRun run;
  QImage picture(48, 24, QImage::Format_RGB32);
  picture.fill(QColor(30, 90, 200));
  picture.setPixel(0, 0, qRgb(250, 10, 10));
  const QByteArray bmp = kvn::testing::encodedImage(picture, "BMP");
  const QString plan = run.home() + "/plan.dxf", damaged = run.home() + "/damaged.dxf";
  const QString saved = run.home() + "/plan.dwg";
  {
    OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(5, 5, 0));
    OdDbBlockTableRecordPtr(pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pLine);
    pDb->setThumbnailBitmap(bmp.constData(), OdUInt32(bmp.size()));
    pDb->writeFile(OdString::fromQString(plan), OdDb::kDxf);
  }
  const QByteArray length = " 90\n" + QByteArray::number(bmp.size() - 14) + "\n";
  kvn::testing::writeFile(damaged, kvn::testing::readFile(plan).replace(length, " 90\n4000000000\n"));
  run.setScript({"open \"" + plan + "\"", "saveas \"" + saved + "\"", "open \"" + damaged + "\"", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_EQ(kvnDrawingFilePreview(saved).convertToFormat(QImage::Format_RGB32), picture);
  const QString told = damaged + ": read with repairs: 1 preview pictures skipped. First at line ";
  EXPECT_EQ(result.output.count(told), 1) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains(plan + ": read with repairs")) << result.output.toStdString();
}

// A project file that does not open is left exactly as it was.
// A scripted start on a project file of which nothing reads ends with the
// reason and an error status, the script unrun (no "saveproject" takes
// "quit" as a name). A damaged one (bytes appended, as a broken copy leaves
// it; cut at a member boundary; a member twice; the directory lost; a member
// encrypted or of a wrong size) opens with what reads and says what was
// skipped, and its save keeps the damaged file beside: nothing on disk is
// less after the save than before.
TEST(QuillonOrbisProgram, aProjectThatDoesNotOpenIsNeverWrittenOver)
{
  QTemporaryDir dir;
  const QByteArray info = "{\"Name\": \"Garden\"}", bark(6000, 'b'), notes = "plant the hedge in March";
  kvn::testing::writeFile(dir.filePath("site/ProjectInfo.json"), info);
  kvn::testing::writeFile(dir.filePath("site/Textures/bark.jpg"), bark);
  kvn::testing::writeFile(dir.filePath("site/Textures/barn.jpg"), bark);
  kvn::testing::writeFile(dir.filePath("site/Models/notes.txt"), notes);
  const QStringList order{"ProjectInfo.json", "Textures/bark.jpg", "Textures/barn.jpg", "Models/notes.txt"};
  QString error;
  ASSERT_TRUE(kvnWriteArchive(dir.filePath("good.kvnPrj"), dir.filePath("site"), order, &error)) << error.toStdString();
  const QByteArray good = kvn::testing::readFile(dir.filePath("good.kvnPrj"));
  QVector<int> local, central;
  for (int at = good.indexOf("PK\x03\x04"); at >= 0; at = good.indexOf("PK\x03\x04", at + 4))
    local.append(at);
  for (int at = good.indexOf("PK\x01\x02"); at >= 0; at = good.indexOf("PK\x01\x02", at + 4))
    central.append(at);
  ASSERT_EQ(local.size(), 4);
  ASSERT_EQ(central.size(), 4);
  // Both headers of member k changed at the same offsets from their fixed parts.
  const auto forged = [&](int k, int localAt, int centralAt, const QByteArray& value) {
    QByteArray bytes = good;
    bytes.replace(local[k] + localAt, value.size(), value);
    bytes.replace(central[k] + centralAt, value.size(), value);
    return bytes;
  };
  QByteArray lost = good;
  lost.replace(central[0], 4, "JUNK");
  const QStringList all = order;
  const struct
  {
    QString what;
    QByteArray bytes;
    QStringList kept;  // empty: refused
    QString said;
  } cases[] = {
    {"not an archive", "not an archive", {}, "not a zip archive"},
    {"an end record appended", good + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), all,
     "22 bytes after the end of the archive are not read"},
    {"cut before the second member", good.left(local[1]), {"ProjectInfo.json"}, "from their own headers"},
    {"cut before the directory", good.left(central[0]), all, "from their own headers"},
    {"the directory lost", lost, all, "its directory is damaged"},
    {"a member twice", forged(2, 30 + 12, 46 + 12, "k"),
     {"ProjectInfo.json", "Textures/bark.jpg", "Textures/bark (2).jpg", "Models/notes.txt"},
     "\"Textures/bark.jpg\" more than once"},
    {"an encrypted member", forged(3, 6, 8, QByteArray("\x01", 1)), all.mid(0, 3), "\"Models/notes.txt\" is encrypted"},
    {"a member of a wrong size", forged(1, 22, 24, QByteArray("\x10\x27\0\0", 4)),
     QStringList{all[0], all[2], all[3]}, "\"Textures/bark.jpg\" is damaged"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what.toStdString());
    ProgramRun run;
    run.headless = true;
    const QString projects = run.home() + "/MirrelOrbis/Projects";
    const QString project = kvn::testing::writeFile(projects + "/Broken.kvnPrj", c.bytes);
    run.setScript({"line", "0,0", "1,1", "", "qsave", "saveproject", "quit", "No"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Broken.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(projects + "/quit.kvnPrj")) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(c.said)) << result.output.toStdString();
    if (c.kept.isEmpty())
    {
      EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
      EXPECT_FALSE(result.output.contains("Command: line")) << result.output.toStdString();
      EXPECT_EQ(kvn::testing::readFile(project), c.bytes) << result.output.toStdString();
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(kvn::testing::readFile(projects + "/Broken.damaged.kvnPrj"), c.bytes) << result.output.toStdString();
    QMap<QString, QByteArray> members;
    EXPECT_TRUE(kvnReadArchive(project, [&](const kvnArchiveMember& m) { members.insert(m.name, m.data); return true; },
                               nullptr, &error)) << error.toStdString();
    for (const QString& name : c.kept)
      EXPECT_TRUE(members.contains(name)) << name.toStdString() << ": " << QStringList(members.keys()).join(", ").toStdString();
    EXPECT_EQ(members.value("Models/notes.txt", notes), notes);
    EXPECT_EQ(QStringList(members.keys()).filter(QRegularExpression("^Models/.*\\.dwg$")).size(), 1)
      << "the drawing of the run";
  }
}

TEST(QuillonOrbisProgram, startsUnderXvfbAndQuitsThroughTheConsole)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  // An X server of its own, on a display it picks itself, so parallel runs never share one.
  ProgramRun run;
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "xcb", QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Module Load Error")) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo::exists(run.settingsFile())) << result.output.toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_FALSE(settings.contains("24.1/w")) << "without a project the window's geometry is not kept";
  EXPECT_TRUE(settings.contains("24.1/vars/td/PICKBOX")) << "the platform's variables are";
  EXPECT_TRUE(QFileInfo::exists(run.config() + "/MirrelOrbis/settings/appProps.xml"));
}

// Started with "/title:Other" the program is named Other (its documents and
// data folders, where the start-up project is made) and still keeps
// its settings in the built-in name's file: a setting changed at the console
// is in MirrelOrbis.ini and no other settings file is written.
TEST(QuillonOrbisProgram, aTitleGivenAtStartNamesTheProgramAndKeepsTheBuiltInSettingsFile)
{
  ProgramRun run;
  run.setScript({"wipeout", "ByRect=true", "0,0", "4,0", "4,3", "quit", "No"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH),
                                   {QStringLiteral("/project:Default.kvnPrj"), QStringLiteral("/title:Other")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_TRUE(QFileInfo(run.home() + "/Other/Projects/Default.kvnPrj").isFile()) << entriesBelow(run.home()).join(' ').toStdString();
  ASSERT_TRUE(QFileInfo::exists(run.settingsFile())) << entriesBelow(run.config()).join(' ').toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_FALSE(settings.allKeys().filter("doWipoutBy").isEmpty()) << settings.allKeys().join(' ').toStdString();
  EXPECT_EQ(entriesBelow(run.config()).filter(".ini"), QStringList{"MirrelOrbis/settings/MirrelOrbis.ini"});
}

// The help page's web engine starts whoever runs the program (as root too,
// as on a fresh machine and in CI) and the program goes on to quit.
TEST(QuillonOrbisProgram, theHelpPageShowsAndTheProgramGoesOn)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  // "help", then an empty answer for the built-in page.
  run.setScript({"help", "", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                                   QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("without --no-sandbox is not supported")) << result.output.toStdString();
}

// "about" shows its page (as root too) and the program goes on.
TEST(QuillonOrbisProgram, aboutShowsItsPageAndTheProgramGoesOn)
{
  ProgramRun run;
  // The page's dialog takes the script's next line: its OK.
  run.setScript({"about", "OK", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("without --no-sandbox is not supported")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("shown as rich text")) << "the web view was there";
}

// The web view's library is loaded with the first page, never at start-up:
// without it the program starts and quits as ever, and "about" then shows
// its page as rich text and the script goes on.
TEST(QuillonOrbisProgram, theWebViewIsLoadedOnlyWithTheFirstPage)
{
  ProgramRun run;
  const QString program = run.programFolderWithout({"libkvnWebHelpView.so"});
  run.setScript({"quit"});
  RunResult result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("shown as rich text")) << result.output.toStdString();

  run.setScript({"about", "OK", "quit"});
  result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_EQ(result.output.count("shown as rich text"), 1) << result.output.toStdString();
}

// A PDF's first page rendered by poppler's pdftoppm at 20 dpi; null when it
// cannot be rendered.
QImage firstPageOf(const QString& pdf, const QString& folder)
{
  QProcess render;
  const QString prefix = folder + "/page";
  render.start(QStandardPaths::findExecutable("pdftoppm"), {"-r", "20", "-png", "-singlefile", pdf, prefix});
  if (!render.waitForFinished(30000) || render.exitCode() != 0)
    return QImage();
  const QImage page(prefix + ".png");
  QFile::remove(prefix + ".png");
  return page;
}

bool inked(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 200; }

// The pixels of a PDF's first page darker than light grey; -1 when it cannot
// be rendered.
int inkOfFirstPage(const QString& pdf, const QString& folder)
{
  const QImage page = firstPageOf(pdf, folder);
  if (page.isNull())
    return -1;
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      ink += inked(page, x, y) ? 1 : 0;
  return ink;
}

// How far the ink of a PDF's first page keeps from the page's edges, in
// pixels at 20 dpi, the least of its four sides; -1 without ink or page.
int inkMarginOfFirstPage(const QString& pdf, const QString& folder)
{
  const QImage page = firstPageOf(pdf, folder);
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (inked(page, x, y))
        box |= QRect(x, y, 1, 1);
  if (box.isNull())
    return -1;
  return std::min({box.left(), box.top(), page.width() - 1 - box.right(), page.height() - 1 - box.bottom()});
}

// Without a display nobody can answer the plot's and the PDF export's
// dialogs: a script goes on without them, with the settings they open with
// and the file names it types, and the PDF files pass an outside checker.
TEST(QuillonOrbisProgram, aScriptPlotsAndExportsPdfsToTheFilesItTypes)
{
  const QString qpdf = QStandardPaths::findExecutable("qpdf");
  ASSERT_FALSE(qpdf.isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    << "qpdf and poppler-utils are missing: scripts/install-deps installs them";
  ProgramRun run;
  const QString out = run.home() + "/out";
  QDir().mkpath(out);
  run.setScript({"line", "0,0", "100,50", "", "circle 0,0 5", "plot", out + "/plotted.pdf", "print",
                 out + "/printed", "exportpdf", out + "/exported.pdf", "qsave", "quit"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  for (const char* name : {"plotted.pdf", "printed.pdf", "exported.pdf"}) {
    SCOPED_TRACE(name);
    const QString pdf = out + "/" + name;
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << entriesBelow(run.home()).join(' ').toStdString();
    QProcess check;
    check.start(qpdf, {"--check", pdf});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    EXPECT_GT(inkOfFirstPage(pdf, run.home()), 0);
    // A plot fitted to the sheet keeps the sheet's border free (5 mm: about 4 px).
    if (QString(name) != "exported.pdf") {
      EXPECT_GE(inkMarginOfFirstPage(pdf, run.home()), 3);
    }
  }
  EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"exported.pdf", "plotted.pdf", "printed.pdf"}));
}

// DXF files of other writers' habits (platform/db/tests/fixtures/habits), opened
// at the console, exported to PDF and saved again: ezdxf reads every entity of
// each copy as it read the original's, the header's current records come
// back by name, the console tells what was repaired once, and the copy opens
// again without a repair. A root dictionary without layouts (the model and a
// paper layout given), common items before the AcDbEntity marker, a layer of
// a name no record may have (renamed, its entities on it; a text style, a
// linetype and a dimension style the same, their entities naming them), a y of extended
// data without its x (that item dropped), reactors before an entity's owner
// in a second paper layout with the layer table's extension dictionary, the
// current layer, linetype, text style, dimension style and arrows; the
// model's extents in the copy's header.
TEST(QuillonOrbisProgram, drawingsOfOtherWritersHabitsExportAndComeBackAsEzdxfReadsThem)
{
  ASSERT_FALSE(QStandardPaths::findExecutable("qpdf").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    << "qpdf and poppler-utils are missing: scripts/install-deps installs them";
  const QDir fixtures(QStringLiteral(KVN_DB_FIXTURES "/habits"));
  const struct
  {
    const char* name;
    int entities;      // ezdxf compares at least so many
    const char* told;  // the repair the console tells, if any
  } files[] = {
    {"no-layout-dict.dxf", 1, "1 drawings without layouts given the model and a paper layout. First at line 47: "
                              "the root dictionary has no ACAD_LAYOUT"},
    {"common-before-marker.dxf", 4, nullptr},
    {"layer-special-name.dxf", 3, "2 records renamed"},
    {"record-special-names.dxf", 4, "3 records renamed"},
    {"xdata-1021-r12.dxf", 3, "2 extended data items without their point dropped. First at line 63: the extended "
                              "data of ACAD_MATERIAL_MAPPER: a 1021 without its 1011"},
    {"reactors-in-layout2.dxf", 3, nullptr},
    {"header-records.dxf", 1, nullptr},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    ProgramRun run;
    const QString original = fixtures.absoluteFilePath(QLatin1String(file.name));
    const QString copy = run.home() + "/copy.dxf", pdf = run.home() + "/plan.pdf";
    run.setScript({"open \"" + original + "\"", "exportpdf", pdf, "saveas \"" + copy + "\"", "quit"});
    RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("exportPdf error")) << result.output.toStdString();
    EXPECT_EQ(result.output.count("read with repairs"), file.told ? 1 : 0) << result.output.toStdString();
    if (file.told) {
      EXPECT_TRUE(result.output.contains(QLatin1String(file.told))) << result.output.toStdString();
    }
    QProcess check;
    check.start(QStandardPaths::findExecutable("qpdf"), {"--check", pdf});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString() << result.output.toStdString();
    EXPECT_GT(inkOfFirstPage(pdf, run.home()), 0);

    const kvn::testing::DxfCheck compared = kvn::testing::kvnDxfCompare(original, copy);
    KVN_DXF_CHECK_REQUIRED(compared);
    ASSERT_TRUE(compared.ok) << compared.error.toStdString() << result.output.toStdString();
    EXPECT_GE(compared.json.value("compared").toInt(), file.entities);
    EXPECT_EQ(compared.json.value("equal").toInt(), compared.json.value("compared").toInt())
      << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(3000).toStdString();
    // The records the header names (ezdxf's drawings name a dimension style ISO-25 they lack, which goes).
    const QJsonObject named = kvn::testing::kvnDxfCheck(original).json.value("namedRecords").toObject();
    const QJsonObject namedInCopy = kvn::testing::kvnDxfCheck(copy).json.value("namedRecords").toObject();
    if (QLatin1String(file.name) == QLatin1String("header-records.dxf")) {
      EXPECT_EQ(QJsonDocument(namedInCopy).toJson().toStdString(), QJsonDocument(named).toJson().toStdString());
    }
    // The header gives the model's extents (its one line's here).
    if (QLatin1String(file.name) == QLatin1String("no-layout-dict.dxf")) {
      EXPECT_EQ(kvn::testing::kvnDxfCheck(copy).json.value("extents").toArray(),
                (QJsonArray{QJsonArray{0.0, 0.0, 0.0}, QJsonArray{100.0, 50.0, 0.0}}));
    }
    // The entities keep their extended data.
    if (QLatin1String(file.name) == QLatin1String("xdata-1021-r12.dxf")) {
      EXPECT_EQ(kvn::testing::readFile(copy).count("\nACAD_MATERIAL_MAPPER\n"), 3);  // the application and two entities'
    }

    // The copy opens again as it was written.
    run.setScript({"open \"" + copy + "\"", "quit"});
    result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("read with repairs")) << result.output.toStdString();
  }
}

// The pixels of the first page of a PDF (rendered by pdftoppm) that are
// dark, and those of a clear colour (one channel far from the others).
struct PageInk
{
  int dark = -1;
  int coloured = -1;
};
PageInk inkColoursOfFirstPage(const QString& pdf, const QString& folder)
{
  QProcess render;
  const QString prefix = folder + "/colours";
  render.start(QStandardPaths::findExecutable("pdftoppm"), {"-r", "100", "-png", "-singlefile", pdf, prefix});
  if (!render.waitForFinished(30000) || render.exitCode() != 0)
    return {};
  const QImage page(prefix + ".png");
  QFile::remove(prefix + ".png");
  if (page.isNull())
    return {};
  PageInk ink{0, 0};
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb pixel = page.pixel(x, y);
      const int spread = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
                         std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
      ink.coloured += spread > 80 ? 1 : 0;
      ink.dark += qGray(pixel) < 160 && spread < 40 ? 1 : 0;
    }
  return ink;
}

// The program ships plot style tables of its own: a fresh home has them in
// its plot style folder, and a drawing whose layout plots with the
// monochrome table is plotted black, with the object colour one in its colours.
TEST(QuillonOrbisProgram, theShippedPlotStyleTablesAreThereAndMonochromePlotsBlack)
{
  const QString qpdf = QStandardPaths::findExecutable("qpdf");
  ASSERT_FALSE(qpdf.isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    << "qpdf and poppler-utils are missing: scripts/install-deps installs them";
  for (const char* table : {"Monochrome.ctb", "Object Colour.ctb"}) {
    SCOPED_TRACE(table);
    ProgramRun run;
    // A red line and a green one across a 100 x 50 field.
    OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
    {
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (const auto& band : {std::make_pair(1, 10.0), std::make_pair(3, 35.0)}) {
        OdDbPolylinePtr polyline = OdDbPolyline::createObject();
        polyline->setDatabaseDefaults(pDb);
        polyline->addVertexAt(0, OdGePoint2d(0, band.second));
        polyline->addVertexAt(1, OdGePoint2d(100, band.second));
        polyline->setConstantWidth(8.0);
        polyline->setColorIndex(OdUInt16(band.first));
        space->appendOdDbEntity(polyline);
      }
      OdDbLayoutPtr layout = space->getLayoutId().safeOpenObject(OdDb::kForWrite);
      layout->setCurrentStyleSheet(OdString(table));
      layout->setPlotPlotStyles(true);
    }
    const QString drawing = run.home() + "/bands.dwg";
    pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
    const QString pdf = run.home() + "/bands.pdf";
    run.setScript({"open", drawing, "zoom e", "plot", pdf, "quit", "No"});
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(QDir(run.home() + "/MirrelOrbis/PlotStyles").entryList({"*.ctb", "*.stb"}, QDir::Files),
              (QStringList{"Grayscale.ctb", "Grayscale.stb", "Monochrome.ctb", "Monochrome.stb", "Object Colour.ctb",
                           "Object Colour.stb"}));
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << result.output.toStdString();
    QProcess check;
    check.start(qpdf, {"--check", pdf});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    const PageInk ink = inkColoursOfFirstPage(pdf, run.home());
    if (QString(table) == "Monochrome.ctb") {
      EXPECT_GT(ink.dark, 100);
      EXPECT_EQ(ink.coloured, 0);
    } else {
      EXPECT_GT(ink.coloured, 100);
    }
  }
}

TEST(QuillonOrbisProgram, withoutConsoleEndsWithAnErrorCode)
{
  ProgramRun run;
  const QString program = run.programFolderWithout({ "kvnConsole.tx" });
  const RunResult result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
  // One box for the missing module.
  EXPECT_EQ(result.output.count("kvnConsole"), 1) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("Fatal error: File \"kvnConsole.dll\" was not found."))
    << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Module Load Error")) << result.output.toStdString();
}

TEST(QuillonOrbisProgram, aMissingModuleIsSkippedAndStartUpGoesOn)
{
  ProgramRun run;
  const QString program = run.programFolderWithout({ "kvnExporter.tx" });
  const RunResult result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("Module Load Error")) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("kvnExporter")) << result.output.toStdString();
}

// The PRC library gone from the program folder: the exporter, which links
// it for the 3D PDF, does not load, start-up goes on, and "exportpdf3d"
// typed in a script says which module offers it and why that module is not
// there, and writes no file.
TEST(QuillonOrbisProgram, withoutThePrcLibraryExportPdf3dSaysWhyAndWritesNothing)
{
  ProgramRun run;
  const QString program = run.programFolderWithout({"libOdPrc.so"});
  const QString pdf = run.home() + "/site.pdf";
  run.setScript({"exportpdf3d", pdf, "quit"});
  const RunResult result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  // The script's commands failed: the program ends with its error code.
  EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
  const int said = result.output.indexOf("\"exportpdf3d\" is a command of the module kvnExporter, which did not load");
  ASSERT_GE(said, 0) << result.output.toStdString();
  const QString line = result.output.mid(said).section('\n', 0, 0);
  EXPECT_TRUE(line.contains("libOdPrc.so")) << line.toStdString();
  EXPECT_FALSE(result.output.contains("Unknown command \"EXPORTPDF3D\"")) << result.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_TRUE(QDir(run.home()).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

// "kvnFlatViewSaver" where it can make no lines says why, not that the view
// is empty, and writes nothing: without its library beside the program, and
// on a drawing of lines only, which have no surface to take lines from.
TEST(QuillonOrbisProgram, theFlatViewSaverSaysWhyItWritesNothing)
{
  const struct
  {
    const char* name;
    const char* left;  // a file left out of the program's folder
    QStringList drawn;
    const char* said;
  } rows[] = {
    {"without its library", "kvnFlatViewSaver.so", {"Box", "5,5"},
     "the hidden-line library kvnFlatViewSaver.so is not installed with the program"},
    {"lines only", nullptr, {"line", "0,0", "10,10", ""}, "nothing of the drawing has a surface"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    ProgramRun run;
    run.headless = true;
    const QString program =
      row.left ? run.programFolderWithout({QString::fromLatin1(row.left)}) : QStringLiteral(KVN_PROGRAM_PATH);
    run.setScript(row.drawn + QStringList{"zoom", "e", "kvnFlatViewSaver", "plan", "saveproject", "quit", "No"});
    const RunResult result = run.run(program, {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(row.said)) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("nothing of the drawing is in the current view")) << result.output.toStdString();
    QByteArray written;
    EXPECT_FALSE(kvnReadArchiveMember(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", "Objects/plan.dwg", written));
  }
}

// The platform's variables outlive the run, and one edited in the settings
// file between two runs is what the second run uses (and saves again).
TEST(QuillonOrbisProgram, systemVariablesPersistBetweenTwoRuns)
{
  ProgramRun run;
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  {
    QSettings settings(run.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("24.1/vars/td/PICKBOX").toString(), QString("3"));
    EXPECT_EQ(settings.value("24.1/vars/td/FONTALT").toString(), QString("simplex.shx"));
    settings.setValue("24.1/vars/td/PICKBOX", "9");
    settings.setValue("24.1/vars/td/GRIPSIZE", "not a number");
  }
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value("24.1/vars/td/PICKBOX").toString(), QString("9"));
  EXPECT_EQ(settings.value("24.1/vars/td/GRIPSIZE").toString(), QString("5"));
}

// A script ending the program over a changed drawing answers the save
// question on its next line, as a user types it.
TEST(QuillonOrbisProgram, aScriptAnswersTheSaveQuestionOfQuit)
{
  ProgramRun run;
  run.setScript({"qnew", "line", "0,0", "10,10", "", "quit", "No"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// An area fill whose object is in no catalog, in a script: the name is
// refused by name and the command ends; the outline's points are neither
// its options nor the catalog's item, and the run ends.
TEST(QuillonOrbisProgram, anAreaFillOfAnUnknownObjectIsRefusedByNameInAScript)
{
  ProgramRun run;
  run.headless = true;
  run.setScript({"qnew", "AreaFill", "Rose", "0,0", "10,0", "10,10", "0,10", "", "quit", "No"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("AreaFill: there is no object \"Rose\"")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("AdditionalParams:")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Item path")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Command: setob")) << result.output.toStdString();
}

// A warning noted without a display outlives the module whose text it shows:
// the program still ends cleanly once that module is gone.
TEST(QuillonOrbisProgram, aWarningOfAnUnloadedModuleLeavesACleanExit)
{
  ProgramRun run;
  // Without a window the console, which says the warning, prints to the output.
  run.headless = true;
  run.setScript({"pointmode", "7", "3", "qsave", "quit"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("Invalid point mode")) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// A start-up script far too large is refused up front with a message, and
// the program runs on without it.
TEST(QuillonOrbisProgram, aStartUpScriptTooLargeIsRefusedAndTheProgramRunsOn)
{
  ProgramRun run;
  {
    QFile script(run.scriptPath());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("quit\n");
    ASSERT_TRUE(script.resize(65 << 20));
  }
  run.stopWhenSeen = QStringLiteral("it is larger than 64 MB");
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  EXPECT_TRUE(result.output.contains(run.stopWhenSeen)) << result.output.toStdString();
  EXPECT_TRUE(result.stillRunning) << result.output.toStdString();
}

// A drawing made with "qnew" and saved with "qsave" carries the version entry
// in its named-objects dictionary, and "open" reads it back.
TEST(QuillonOrbisProgram, savedDrawingCarriesTheVersionEntryAndOpensAgain)
{
  ProgramRun run;
  const QString drawing = run.home() + "/Documents/site plan.dwg";
  QDir().mkpath(run.home() + "/Documents");
  run.setScript({"qnew", "qsave \"" + drawing + "\"", "quit"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << result.output.toStdString();
  EXPECT_TRUE(file.readAll().contains("kvnDbVersion"));
  file.close();

  run.setScript({"open \"" + drawing + "\"", "quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("rror")) << result.output.toStdString();
}

// What a user types: two lines and a circle drawn, the view zoomed to them
// and regenerated, one line picked by a point on it and erased, the drawing
// saved and the program ended. Each step leaves its trace: a frame with the
// drawing in it, and a saved drawing holding what was drawn and not what the
// pick erased.
TEST(QuillonOrbisProgram, drawsRendersPicksAndSavesThroughTheConsoleAndExitsWithZero)
{
  ProgramRun run;
  QDir().mkpath(run.home() + "/Documents");
  const QString drawing = run.home() + "/Documents/picked.dwg";
  run.setScript({"qnew", "line 0,0 10,0", "", "line 0,5 10,5", "", "circle 20,20 3", "zoom e", "regen",
                 "erase", "5,5", "", "saveas \"" + drawing + "\"", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();

  bool drawnFrame = false;
  for (const QJsonObject& frame : run.journalCalls("IkvnView::frameDrawn"))
    drawnFrame = drawnFrame || frame.value("drawnPixels").toDouble() > 0;
  EXPECT_TRUE(drawnFrame) << "no frame showed the drawing";
  EXPECT_FALSE(run.journalCalls("IkvnViewSystem::zoomExtents").isEmpty());

  ASSERT_TRUE(QFileInfo::exists(drawing)) << result.output.toStdString();
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->readFile(OdString::fromQString(drawing));
  ASSERT_FALSE(pDb.isNull());
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  ASSERT_FALSE(space.isNull());
  QStringList shown;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (OdDbLinePtr line = OdDbLine::cast(entity))
      shown << QString("line %1,%2 %3,%4")
                 .arg(line->startPoint().x)
                 .arg(line->startPoint().y)
                 .arg(line->endPoint().x)
                 .arg(line->endPoint().y);
    else if (OdDbCirclePtr circle = OdDbCircle::cast(entity))
      shown << QString("circle %1,%2 %3").arg(circle->center().x).arg(circle->center().y).arg(circle->radius());
    else
      shown << entity->isA()->name().toQString();
  }
  EXPECT_EQ(shown, QStringList({"line 0,0 10,0", "circle 20,20 3"})) << result.output.toStdString();
}

// The frames of a video decoded by ffmpeg, each scaled to 80 x 60 grey pixels.
QList<QByteArray> decodedFrames(const QString& video)
{
  const int size = 80 * 60;
  QProcess decode;
  decode.start(QStandardPaths::findExecutable("ffmpeg"),
               {"-v", "error", "-i", video, "-vf", "scale=80:60,format=gray", "-f", "rawvideo", "-"});
  if (!decode.waitForFinished(60000) || decode.exitCode() != 0)
    return {};
  const QByteArray all = decode.readAllStandardOutput();
  QList<QByteArray> frames;
  for (int at = 0; at + size <= all.size(); at += size)
    frames.append(all.mid(at, size));
  return frames;
}

// The pixels of two grey frames that differ by more than the encoder's noise.
int changedPixels(const QByteArray& a, const QByteArray& b)
{
  int changed = 0;
  for (int i = 0; i < a.size() && i < b.size(); ++i)
    changed += std::abs(int(uchar(a[i])) - int(uchar(b[i]))) > 24 ? 1 : 0;
  return changed;
}

// A camera animation made at the console becomes a video from the program: the
// cut of "createanimation" is produced by "produceanimation" with its size, rate
// and folder typed, and the video an independent reader opens has the cut's
// frame count, size, rate, codec (H.265, the cut's encoding) and proportions,
// and frames that follow the camera along its path over a small garden of
// posts of many heights, a fence on two sides and a path across, in no order
// a turn of the view would repeat.
TEST(QuillonOrbisProgram, aCameraCutMadeAtTheConsoleIsProducedToAVideo)
{
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  ASSERT_FALSE(ffprobe.isEmpty()) << "ffprobe (Debian's ffmpeg) is not installed";
  ASSERT_FALSE(QStandardPaths::findExecutable("ffmpeg").isEmpty()) << "ffmpeg is not installed";
  ProgramRun run;
  const QString videos = run.home() + "/videos";
  QStringList script{"line -7,-5,0 7,-5,0", "", "line 7,-5,0 7,5,0", "", "line -7,5,0 3,-2,0", ""};
  const int posts[][2] = {{-6, -3}, {-4, 2}, {-2, -4}, {0, 3},  {1, -1}, {3, 4},  {5, -3}, {6, 1},
                          {-5, 4},  {2, 2},  {-3, 0},  {4, -4}, {-1, -2}, {5, 3}, {-6, 0}, {0, -4}};
  for (int k = 0; k < 16; ++k)
    script << QString("line %1,%2,0 %1,%2,%3").arg(posts[k][0]).arg(posts[k][1]).arg(2 + k * 5 % 7) << "";
  const QString before = run.home() + "/before.dwg", after = run.home() + "/after.dwg";
  script << "saveas \"" + before + "\"" << "createanimation" << "produceanimation" << "1" << "320x240" << "4"
         << videos << "saveas \"" + after + "\"" << "quit";
  run.setScript(script);
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {scriptsRunDefaultSwitch()}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  // The drawing's view is given back once the cut is produced: the view saved
  // after is the one before, not the camera's last frame.
  {
    OdDbDatabasePtr first = run.readDrawing(before, {"kvnDbCore"});
    OdDbDatabasePtr second = run.readDrawing(after, {"kvnDbCore"});
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    const auto viewOf = [](OdDbDatabase* pDb) {
      OdDbObjectPtr viewport = pDb->activeViewportId().openObject();
      const OdDbAbstractViewTableRecord* record = dynamic_cast<const OdDbAbstractViewTableRecord*>(viewport.get());
      return record ? QStringLiteral("target %1 %2 %3, direction %4 %5 %6, height %7")
                        .arg(record->target().x, 0, 'f', 3).arg(record->target().y, 0, 'f', 3)
                        .arg(record->target().z, 0, 'f', 3).arg(record->viewDirection().x, 0, 'f', 4)
                        .arg(record->viewDirection().y, 0, 'f', 4).arg(record->viewDirection().z, 0, 'f', 4)
                        .arg(record->height(), 0, 'f', 3)
                    : QString();
    };
    EXPECT_FALSE(viewOf(first).isEmpty());
    EXPECT_EQ(viewOf(second).toStdString(), viewOf(first).toStdString());
  }
  // The cut films the camera track: its video and, in a folder of the same
  // name, its frames, numbered from 1 without a gap (one each 250 ms).
  const QString video = videos + "/Camera Track .mp4";
  ASSERT_TRUE(QFileInfo(video).isFile()) << entriesBelow(run.home()).join(' ').toStdString();
  const QStringList images = QDir(videos + "/Camera Track ").entryList({"*.jpg"}, QDir::Files);
  const int frames = images.size();
  ASSERT_GT(frames, 10) << result.output.toStdString();
  for (int n = 1; n <= frames; ++n)
    EXPECT_TRUE(images.contains(QString("Camera Track _%1.jpg").arg(n))) << n;
  EXPECT_EQ(QImage(videos + "/Camera Track /" + images.first()).size(), QSize(320, 240));

  QProcess probe;
  probe.start(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,width,height,sample_aspect_ratio,display_aspect_ratio,r_frame_rate,"
                        "nb_read_frames",
                        "-of", "default=noprint_wrappers=1", video});
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  QMap<QString, QString> stream;
  for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    stream.insert(line.section('=', 0, 0), line.section('=', 1).trimmed());
  EXPECT_EQ(stream.value("codec_name"), QString("hevc"));
  EXPECT_EQ(stream.value("width"), QString("320"));
  EXPECT_EQ(stream.value("height"), QString("240"));
  EXPECT_EQ(stream.value("sample_aspect_ratio"), QString("1:1"));
  EXPECT_EQ(stream.value("display_aspect_ratio"), QString("4:3"));
  EXPECT_EQ(stream.value("r_frame_rate"), QString("4/1"));
  EXPECT_EQ(stream.value("nb_read_frames").toInt(), frames);

  // The view moves all along the path: the start, the middle and the end
  // differ, and so do most neighbouring frames.
  const QList<QByteArray> decoded = decodedFrames(video);
  ASSERT_EQ(decoded.size(), frames);
  const QByteArray &first = decoded.first(), &middle = decoded.at(frames / 2), &last = decoded.last();
  EXPECT_GT(changedPixels(first, middle), 20);
  EXPECT_GT(changedPixels(middle, last), 20);
  EXPECT_GT(changedPixels(first, last), 20);
  // The garden is seen whole and large, no speck: what is drawn spans at
  // least a quarter of the frame's width, and nothing touches its edges.
  for (const QByteArray* frame : {&first, &middle, &last}) {
    int left = 80, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x)
        if (uchar(frame->at(y * 80 + x)) < 200) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_GE(right - left + 1, 20) << left << ".." << right;
    EXPECT_TRUE(left > 0 && right < 79 && top > 0 && bottom < 59) << left << ".." << right << ", " << top << ".." << bottom;
  }
  int moved = 0;
  for (int n = 1; n < frames; ++n)
    moved += changedPixels(decoded.at(n - 1), decoded.at(n)) > 0 ? 1 : 0;
  EXPECT_GT(moved, frames / 2) << "of " << frames - 1 << " steps";
}

// A script whose commands fail says so where the caller sees it and ends the
// program with an error code; the commands after a failure still run.
TEST(QuillonOrbisProgram, aScriptWithFailedCommandsEndsWithAnErrorCode)
{
  const struct
  {
    const char* failing;
    const char* reported;
  } cases[] = {
    {"nosuchcommand", "Unknown command \"NOSUCHCOMMAND\""},
    // Without a project the site commands are not loaded, and say so.
    {"Road", "\"Road\" is a command of the module kvnTerrainModeller, which is loaded only when the program "
             "starts on a project"},
    {"qsave", "There is no drawing to save."},
    {"line 0,0 1,0", "There is no drawing to draw in."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    ProgramRun run;
    QDir().mkpath(run.home() + "/Documents");
    const QString drawing = run.home() + "/Documents/after.dwg";
    run.setScript({c.failing, "qnew", "qsave \"" + drawing + "\"", "quit"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(c.reported)) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("failed script command")) << result.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(drawing)) << result.output.toStdString();
  }
}


// Every question of a command that asks in a dialog, a file chooser or a
// box is answered from the script's next lines in a run without a window: the
// file typed, the dialog's options as "name=value" and its buttons and a box's by name.
// A script with no line left for a question ends the program with an error
// that names the question; the changed drawing is kept in the working folder
// for the next start, and the project file is not written.
TEST(QuillonOrbisProgram, aScriptAnswersEveryDialogAndEndsWithAnErrorWhenItHasNoAnswerLeft)
{
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const QString png = files.filePath("photo.png");
  {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
  }
  const QString pdf = files.filePath("plan.pdf");
  {
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 20));
    painter.drawLine(100, 100, 2000, 1500);
    painter.fillRect(QRect(300, 300, 600, 400), Qt::blue);
  }
  const QString csv =
    kvn::testing::writeFile(files.filePath("survey.csv"), "X:mm,Y:mm,Z:mm\n0,0,0\n2000,0,0\n2000,1000,0\n");
  // One 3D face, which polymesh_convert converts once its type is ticked.
  const QString face = kvn::testing::writeFile(
    files.filePath("face.dxf"), "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                                "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nENDSEC\n0\nEOF\n");
  // A circle off the plane of the drawing, which moveto asks about.
  const QString tilted = kvn::testing::writeFile(
    files.filePath("tilted.dxf"), "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2\n210\n0\n"
                                  "220\n0.7071067811865476\n230\n0.7071067811865476\n0\nENDSEC\n0\nEOF\n");
  const QStringList aLine{"qnew", "line", "0,0", "10,0", ""};
  const struct
  {
    const char* what;
    QStringList script;
    int exitCode;
    QStringList said;
    // Run with its window on the offscreen platform, where nobody sees it.
    bool offscreenWindow = false;
    // A changed drawing is left for the next start.
    bool keeps = true;
  } cases[] = {
    {"quit over a changed drawing, answered", aLine + QStringList{"quit", "No"}, 0,
     {"Save changes to Drawing1? [Yes/No/Cancel]: No"}},
    {"quit over a changed drawing, no answer left", aLine + QStringList{"quit"}, 1,
     {"The script has no answer left for \"Save changes to Drawing1? [Yes/No/Cancel]:\"",
      "The changed drawings are kept in"}},
    {"quit over a changed drawing, no answer left, the window offscreen", aLine + QStringList{"quit"}, 1,
     {"The script has no answer left for \"Save changes to Drawing1? [Yes/No/Cancel]:\""}, true},
    {"imageinsert, the file typed", {"qnew", "imageinsert", png, "0,0", "10,5", "quit", "No"}, 0,
     {"Select Image: " + png, "Save changes to Drawing1?"}},
    {"imageinsert, no file", {"qnew", "imageinsert"}, 1, {"The script has no answer left for \"Select Image:\""}},
    {"pdfinsert, the file typed", {"qnew", "pdfinsert", pdf, "0,0", "quit", "No"}, 0,
     {"Select PDF File: " + pdf, "Imported "}},
    {"pdfinsert, no file", {"qnew", "pdfinsert"}, 1, {"The script has no answer left for \"Select PDF File:\""}},
    {"the points import, the file typed", {"qnew", "importmoasure", csv, "quit", "No"}, 0,
     {"A curve through 3 point(s)."}},
    {"the points import, no file", {"qnew", "importmoasure"}, 1, {"The script has no answer left for \"Import CSV:\""}},
    {"import, no file", {"qnew", "import"}, 1, {"The script has no answer left for \"File to import:\""}},
    {"ifc_load, no file", {"qnew", "ifc_load"}, 1, {"The script has no answer left for \"IFC file:\""}},
    {"layer, no option", {"qnew", "layer"}, 1,
     {"The script has no answer left for \"Layer option [Set/New/Make/Exit] <Exit>:\""}},
    {"xblockfix, no file", {"qnew", "xblockfix"}, 1,
     {"The script has no answer left for \"Select one or multiple xBlock files to reset:\""}},
    {"moveto's question box, answered", {"open", tilted, "moveto", "all", "", "2", "No", "quit"}, 0,
     {"Do you want to modify them? [Yes/No]: No"}},
    {"moveto's question box, no answer left", {"open", tilted, "moveto", "all", "", "2"}, 1,
     {"The script has no answer left for \"MOVETO: There are entities on not parallel planes to current UCS. Do "
      "you want to modify them? [Yes/No]:\""},
     false, false},
    {"select_by_polygon, its options typed",
     aLine + QStringList{"select_by_polygon", "Action=Intersections", "", "-5,-5", "20,-5", "20,5", "-5,5", "",
                         "quit", "No"},
     0,
     {"Action [m_data.selectiontypenames] = Inside Polygon",
      "Select by Polygon Options: name=value, or OK, Cancel <OK>: Action=Intersections",
      "Action [m_data.selectiontypenames] = Intersections", "Add point to selection polygon"}},
    {"select_by_polygon, no answer left", aLine + QStringList{"select_by_polygon"}, 1,
     {"The script has no answer left for \"Select by Polygon Options: name=value, or OK, Cancel <OK>:\""}},
    {"select_smart, a colour ticked and applied",
     aLine + QStringList{"select_smart", "", "color_filter_grid_select[0]=true", "Apply", "Close", "quit", "No"}, 0,
     {"Smart select: name=value, or Close, Apply <Close>: Apply"}},
    {"polymesh_convert, the face's type ticked",
     {"open", face, "polymesh_convert", "all", "", "data_grid_row_column_enabled[0]=true", "", "quit", "No"}, 0,
     {"Enabled (Face, 1) [data_grid_row_column_enabled[0]] = false", "Conversion done!",
      "Save changes to face.dxf? [Yes/No/Cancel]: No"}},
    // A typed point on a polyline is picked, its start at the origin too.
    {"pointoncurve, points typed on a polyline",
     {"qnew", "pline", "0,0", "10,0", "", "zoom", "e", "pointoncurve", "0,0", "pointoncurve", "4,0", "quit", "No"}, 0,
     {"0.000000,0.000000,0.000000", "4.000000,0.000000,0.000000"}},
    // The importer ends with its module, before the drawing library: the run ends well.
    {"a SketchUp model imported into a new file, then quit",
     {"import", QStringLiteral(KVN_FUZZ_CORPUS "/skpmodel/real.skp"), "Ok", "quit"}, 0,
     {"Import in a new file = true", "Command: quit"}},
    // The pick finds the mesh in the drawing's view: only its change leaves the saved drawing changed.
    {"polymeshSetSmoothAngle, the converted face picked",
     {"open", face, "polymesh_convert", "all", "", "data_grid_row_column_enabled[0]=true", "", "saveas",
      files.filePath("mesh.dwg"), "zoom", "e", "polymeshSetSmoothAngle", "", "0.5,0.5", "No", "quit", "No"},
     0, {"Select a polymesh:", "Continue to select?", "Save changes to mesh.dwg? [Yes/No/Cancel]: No"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.headless = !c.offscreenWindow;
    run.setScript(c.script);
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output.toStdString();
    for (const QString& said : c.said)
      EXPECT_TRUE(result.output.contains(said)) << said.toStdString() << "\n" << result.output.toStdString();
    if (c.exitCode == 0 || !c.keeps)
      continue;
    // Whatever was changed stays in a kept working folder; the project file
    // holds nothing of it.
    const QStringList left = run.workingFoldersLeft();
    ASSERT_EQ(left.filter(".kept").size(), 1) << left.join(' ').toStdString();
    const QString kept = run.workingFolders() + "/" + left.filter(".kept").first().chopped(5);
    EXPECT_TRUE(QFileInfo(kept + "/Models/Drawing1.dwg").isFile()) << entriesBelow(kept).join(' ').toStdString();
    QByteArray member;
    EXPECT_FALSE(
      kvnReadArchiveMember(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", "Models/Drawing1.dwg", member));
  }
}

// A path typed in double quotes, as a name with blanks is typed, is the path
// itself for the commands that take a file as a plain word.
TEST(QuillonOrbisProgram, aPathTypedInQuotesIsTakenAsThePath)
{
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  QDir().mkpath(files.filePath("my files"));
  const QString lin =
    kvn::testing::writeFile(files.filePath("my files/paths.lin"), "*PATH_EDGE,Path edge __ __\nA,.5,-.25\n");
  const QString pat =
    kvn::testing::writeFile(files.filePath("my files/stripes.pat"), "*STRIPES,Stripes\n45, 0,0, 0,.125\n");
  const QString exchange = files.filePath("my files/terrain.dwg");
  const auto quoted = [](const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); };
  ProgramRun run;
  run.headless = true;
  run.setScript({"qnew", "line", "0,0", "10,0", "", "linetypesload", quoted(lin), "PATH_EDGE", "patternsload",
                 quoted(pat), "STRIPES", "vozizazoexport", quoted(exchange), "quit", "No"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  for (const char* refused : {"cannot be read", "was not found", "is not in"})
    EXPECT_FALSE(result.output.contains(QLatin1String(refused))) << refused << "\n" << result.output.toStdString();
  EXPECT_TRUE(QFileInfo(exchange).isFile()) << result.output.toStdString();
}

// Every command that asks for a file or opens a dialog takes its answers
// from the script's next lines, headless and on a display (Xvfb): none opens
// a dialog the script cannot answer, and the line after its answers runs as
// the next command ("syswindow" names no window and says so).
TEST(QuillonOrbisProgram, fileAndDialogCommandsTakeTheirAnswersFromAScriptHeadlessAndOnADisplay)
{
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const QString png =
    kvn::testing::writeFile(files.filePath("photo.png"), kvn::testing::encodedPicture(Qt::red, QSize(40, 20), "PNG"));
  const QString missing = files.filePath("missing");
  const struct
  {
    const char* command;
    QStringList answers;
    const char* said;  // what the command says with its answers
  } cases[] = {
    {"import", {missing + ".obj"}, "No such file or directory"},
    {"ifc_load", {missing + ".ifc"}, "IFC file: "},
    {"ifc_merge", {missing + "-a.ifc", missing + "-b.ifc"}, "IFC file: "},
    {"export", {files.filePath("copy.dwg")}, "The drawing was never saved"},
    {"layer", {"Make", "Paths", "Exit"}, "Layer \"Paths\" is current."},
    {"setob", {"Objects/", "Objects/bench.dwg"}, "Item path"},
    {"imageinsert", {png, "0,0", "10,5"}, "Select Image: "},
    {"plot", {files.filePath("plan.pdf")}, "plan.pdf"},
  };
  QStringList script{"qnew"};
  for (const auto& c : cases)
    script << QString::fromLatin1(c.command) << c.answers << QStringLiteral("syswindow after-%1").arg(c.command);
  script << QStringList{"line", "0,0", "10,0", "", "quit", "No"};
  const bool display =
    !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xauth").isEmpty();
  for (const bool onDisplay : {false, true}) {
    SCOPED_TRACE(onDisplay ? "on a display" : "headless");
    if (onDisplay && !display)
      continue;
    ProgramRun run;
    run.headless = !onDisplay;
    run.setScript(script);
    QFile::remove(files.filePath("plan.pdf"));
    const RunResult result = onDisplay ? run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")},
                                                 "xcb", QStringLiteral(KVN_RUN_UNDER_XVFB))
                                       : run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")},
                                                 "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    // On a display the lines go to the dock: the journal has each.
    QStringList lines;
    for (const QJsonObject& line : run.journalCalls("consoleLine"))
      lines << line.value("text").toString();
    const QString said = lines.join('\n');
    for (const auto& c : cases) {
      EXPECT_TRUE(said.contains(QStringLiteral("No window \"after-%1\".").arg(c.command)))
        << c.command << "\n" << said.toStdString();
      EXPECT_TRUE(said.contains(QLatin1String(c.said))) << c.command << "\n" << said.toStdString();
    }
    EXPECT_TRUE(QFileInfo(files.filePath("plan.pdf")).isFile()) << said.toStdString();
    EXPECT_TRUE(said.contains("Save changes to Drawing1? [Yes/No/Cancel]: No")) << said.toStdString();
  }
}

// A dialog answered from a script shows its label rows and the values that
// cannot be set as text; a warning or a page (nothing to set, one button) is
// closed by its button without taking a line, so the next line runs as a
// command, unless that line names the button. Headless and on a display.
TEST(QuillonOrbisProgram, aDialogsTextRowsAreShownAndAWarningTakesNoAnswer)
{
  const struct
  {
    const char* name;
    QStringList lines;
    const char* said;
  } cases[] = {
    {"select_delete", {"select_delete"}, "Select delete:\n  No selection available!\nSelect delete: Close"},
    {"unselect_by_color", {"unselect_by_color"}, "Unselect by color:\n  No selection available!"},
    {"unselect_by_polygon", {"unselect_by_polygon"}, "  No selection available!"},
    {"scale2p", {"select_all", "scale2p", "0,0", "0,0", "5,0", "OK"}, "Scale by two points:\n  Old Size: 5\n"},
    {"scaleunits", {"scaleunits", "0,0", "0,0", "5,0", "OK"}, "Scale Units:\n  Old Size: 5\n"},
    {"about", {"about"}, "About MirrelOrbis:\nAbout MirrelOrbis: OK"},
    {"about-OK", {"about", "OK"}, "About MirrelOrbis: name=value, or OK <OK>: OK"},
  };
  QStringList script{"line", "0,0", "5,0", ""};
  for (const auto& c : cases)
    script << c.lines << QStringLiteral("syswindow after-%1").arg(c.name);
  script << "quit" << "No";
  const bool display =
    !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xauth").isEmpty();
  for (const bool onDisplay : {false, true})
  {
    SCOPED_TRACE(onDisplay ? "on a display" : "headless");
    if (onDisplay && !display)
      continue;
    ProgramRun run;
    run.headless = !onDisplay;
    run.setScript(script);
    const RunResult result =
      onDisplay ? run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                          QStringLiteral(KVN_RUN_UNDER_XVFB))
                : run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    const QString said = run.consoleLines().join('\n');
    for (const auto& c : cases)
    {
      EXPECT_TRUE(said.contains(QStringLiteral("No window \"after-%1\".").arg(c.name))) << c.name << "\n" << said.toStdString();
      EXPECT_TRUE(said.contains(QLatin1String(c.said))) << c.name << "\n" << said.toStdString();
    }
    EXPECT_EQ(result.exitCode, 0) << said.toStdString();
  }
}

// A command that only selects is no undo step in the program: the first "u"
// after it takes back the line drawn before; "select_delete" is one.
TEST(QuillonOrbisProgram, selectingIsNoUndoStep)
{
  const struct
  {
    const char* name;
    QStringList between;
    int linesAfterUndo;
  } cases[] = {
    {"select_all", {"select_all"}, 0},
    {"select_all, unselect_all", {"select_all", "unselect_all"}, 0},
    {"select_inverse", {"select_all", "select_inverse"}, 0},
    {"select_delete", {"select_all", "select_delete"}, 1},
  };
  ProgramRun run;
  run.headless = true;
  QStringList script;
  for (int i = 0; i < int(std::size(cases)); ++i)
    script << "qnew" << "line" << "0,0" << "5,5" << "" << cases[i].between << "u" << "saveas"
           << QStringLiteral("%1/%2.dxf").arg(run.home()).arg(i);
  run.setScript(script << "quit" << "No" << "No" << "No" << "No" << "No");
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  for (int i = 0; i < int(std::size(cases)); ++i)
  {
    SCOPED_TRACE(cases[i].name);
    const QByteArray dxf = kvn::testing::readFile(QStringLiteral("%1/%2.dxf").arg(run.home()).arg(i));
    ASSERT_FALSE(dxf.isEmpty()) << run.consoleLines().join('\n').toStdString();
    EXPECT_EQ(dxf.count("\nLINE\n"), cases[i].linesAfterUndo) << run.consoleLines().join('\n').toStdString();
  }
}

// What a drawing's activation adds (its IFC project shown) is no undo step:
// after an output and a switch to another drawing and back, the first "u"
// takes back the line drawn before.
TEST(QuillonOrbisProgram, theFirstUndoAfterASwitchOfDrawingsTakesBackTheLastEdit)
{
  ProgramRun run;
  run.headless = true;
  const QString d0 = run.home() + "/d0.dwg", d1 = run.home() + "/d1.dwg", out = run.home() + "/d0u.dxf";
  run.setScript({"saveas", d0, "qnew", "saveas", d1, "open", d0, "line", "0,0", "5,5", "",
                 "exportBom", run.home() + "/x.csv", "open", d1, "open", d0, "u", "saveas", out,
                 "quit", "No", "No"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  const QByteArray dxf = kvn::testing::readFile(out);
  ASSERT_FALSE(dxf.isEmpty()) << result.output.toStdString();
  EXPECT_EQ(dxf.count("\nLINE\n"), 0) << result.output.toStdString();
}

// Every command the program registers, run from the start-up script with
// real inputs (a real file where it asks for one, the dialog's options and
// buttons as lines) or cancelled at its first question, headless and on a
// display (Xvfb): none waits, and the line after its answers runs as the next
// command ("syswindow" names no window and says so). A run that does not end
// in time names the command it waits in; a registered command in none of the
// groups below fails the test by its name.
TEST(QuillonOrbisProgram, everyCommandRunsFromAStartupScriptWithItsAnswersAndNoneWaits)
{
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  // A model file as another program writes it: one square face.
  const QString model = kvn::testing::writeFile(files.filePath("square.obj"),
                                                "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
  // A drawing of no unit, which the program warns about in a box.
  const QString unitless = kvn::testing::writeFile(
    files.filePath("unitless.dxf"), "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n0\n0\nENDSEC\n0\nSECTION\n2\n"
                                    "ENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n5\n21\n5\n31\n0\n0\nENDSEC\n0\nEOF\n");
  const QString pdf = files.filePath("export.pdf");
  const QString plot = files.filePath("plot.pdf");
  const QString linetypes = kvn::testing::writeFile(files.filePath("paths.lin"), "*PATH_EDGE,Path edge __ __\nA,.5,-.25\n");
  const QString patterns = kvn::testing::writeFile(files.filePath("stripes.pat"), "*STRIPES,Stripes\n45, 0,0, 0,.125\n");
  // A wall in a site, as a BIM program writes it.
  const QString ifc = kvn::testing::writeFile(
    files.filePath("wall.ifc"),
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
    "FILE_NAME('wall.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
    "#3=IFCUNITASSIGNMENT((#1,#2));\n#4=IFCCARTESIANPOINT((0.,0.,0.));\n#5=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
    "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);\n"
    "#7=IFCPROJECT('0000000000000000000001',$,'Project',$,$,$,$,(#6),#3);\n#10=IFCLOCALPLACEMENT($,#5);\n"
    "#11=IFCSITE('0000000000000000000002',$,'Site',$,$,#10,$,$,.ELEMENT.,$,$,$,$,$);\n"
    "#16=IFCRELAGGREGATES('0000000000000000000004',$,$,$,#7,(#11));\n#20=IFCCARTESIANPOINT((0.6,0.05));\n"
    "#21=IFCAXIS2PLACEMENT2D(#20,$);\n#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,1.2,0.1);\n"
    "#23=IFCDIRECTION((0.,0.,1.));\n#24=IFCEXTRUDEDAREASOLID(#22,#5,#23,1.4);\n"
    "#25=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#24));\n#26=IFCPRODUCTDEFINITIONSHAPE($,$,(#25));\n"
    "#27=IFCWALL('0000000000000000000006',$,'Wall',$,$,#10,#26,$,$);\n"
    "#28=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000007',$,$,$,(#27),#11);\nENDSEC;\n"
    "END-ISO-10303-21;\n");
  const QString page = files.filePath("page.pdf");
  {
    QPdfWriter writer(page);
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 20));
    painter.drawLine(100, 100, 2000, 1500);
  }
  const QString copy = files.filePath("copy.dwg");
  const QString ifcOut = files.filePath("export.ifc");
  const QString pdf3d = files.filePath("export3d.pdf");
  const QString bom = files.filePath("bom.csv");
  const QString table = files.filePath("table.pdf");
  const QString terrain = files.filePath("terrain.txt");
  const QString datasmith = files.filePath("scene.udatasmith");
  const QString points =
    kvn::testing::writeFile(files.filePath("survey.csv"), "X:mm,Y:mm,Z:mm\n0,0,0\n2000,0,0\n2000,1000,0\n");
  const struct
  {
    const char* command;
    QStringList answers;
    QStringList said;  // what the command says with its answers
  } rows[] = {
    {"import", {model, "Units=Millimeters", "Ok"},
     {"  Units = Millimeters (", "Options: name=value, or Change file, Reset, Ok, Cancel <Ok>: Ok"}},
    // A line a dialog cannot take is passed over; a line that names a
    // command is refused as a prompt refuses it, which cancels the dialog.
    {"text_styles", {"Layer=Paths", "syswindow text_styles-left-open"},
     {"Text Styles: name=value, or New Style, Set Current Style, Cancel",
      "\"Layer=Paths\" is neither an option nor a button of Text Styles.",
      "\"syswindow text_styles-left-open\" is neither an option nor a button of Text Styles.",
      "The script's answer is refused: the command is cancelled."}},
    {"about", {"OK"}, {"name=value, or OK <OK>: OK"}},
    {"exportpdf", {pdf}, {"Enter the PDF file name"}},
    {"plot", {"OK", plot}, {"Plot to file OK", "Plot to file " + plot}},
    {"zoom", {"e"}, {"Zoom [Extents/All/Window] or scale factor (nX) <Extents>: e"}},
    {"layer", {"Make", "Paths", "Exit"}, {"Layer \"Paths\" is current."}},
    {"units", {"Meters"}, {}},
    {"linetypes", {"OK"}, {"Database Linetypes: name=value, or OK <OK>: OK"}},
    {"linetypesload", {linetypes, "PATH_EDGE"}, {}},
    {"patternsload", {patterns, "STRIPES"}, {}},
    {"regen_catalog", {"OK"}, {"The user catalog was rebuilt"}},
    {"polymeshManager", {"all", "", "Close"}, {"Explode and merge polymeshes by material, Convert to SubDMesh, Close"}},
    {"modelstatistics", {"Close"}, {"Flat block and merge polymeshes, Close <Close>: Close"}},
    {"reducemodeldialog", {"Cancel"}, {"Cancel, Apply, Execute Preview, Reset to Default <Cancel>: Cancel"}},
    // A warning is read, not answered: the next line is a command.
    {"select_delete", {}, {"Select delete:\n  No selection available!\nSelect delete: Close"}},
    {"circle", {"0,0", "2"}, {}},
    {"view", {"Top"}, {}},
    {"delay", {"10"}, {}},
    // Another module's commands that ask for a file, given one.
    {"export", {copy}, {"Enter the drawing file to export to (.dwg, or .dxf for other programs) " + copy}},
    {"placemodel", {copy, "1", "0,0", ""}, {"DWG path " + copy, "Insertion Point 0,0"}},
    {"importtoblock", {copy, "1", "0,0", ""}, {"DWG path " + copy}},
    {"ifc_load", {ifc}, {"IFC file: " + ifc}},
    {"importIfcAdv", {ifc}, {"1 products imported."}},
    {"exportIfc", {ifcOut}, {"Select an IFC file to export " + ifcOut}},
    // The page with every option as it is: Enter at each, then its place.
    {"pdfin", QStringList{"File", page, "Yes"} + QVector<QString>(31).toList() + QStringList{"0,0"},
     {"PDF file name: " + page, "Insertion point (the page's centre): 0,0"}},
    {"savetoproject", {model, "Objects/"}, {"Select Destination Folder Objects/"}},
    {"exportpdf3d", {pdf3d}, {"Enter the name of the PDF file to write " + pdf3d}},
    {"exportBom", {bom}, {"Save BOM " + bom}},
    {"exporttesttable", {table}, {"Enter the name of the PDF file to write " + table}},
    {"vozizazoexport", {terrain}, {"Insert Export File Name " + terrain}},
    {"exportdatasmith", {datasmith}, {"Select a Datasmith file to export to " + datasmith}},
    {"importmoasure", {points}, {"A curve through 3 point(s)."}},
    {"reducemodel", {"50"}, {"Percentage of Reduction (0 for auto): 50"}},
    {"open", {unitless}, {"Units out of target", "Opened \"" + unitless + "\""}},
  };
  // The registered commands outside the module table without a row of their
  // own, by group, each cancelled at what it asks.
  const char* const cancelled[] = {
    // the console's
    "audit", "dropgeom", "enginesettings", "erase", "line", "mredo", "mview", "purge", "redo", "regen", "regenall",
    "setprop", "u", "undo", "viewkind",
    // the shell's
    "cuiload", "cuiunload", "help", "invalidate_repdep", "menu", "pagesetup", "preview", "print",
    "purge_temp", "reloadxrefs", "resetvars", "setautohelplines", "setlargetoolbars", "setob", "setuidifficulty",
    "showhtml", "webengineworkaround",
    // the draft tools'
    "showUcsPlane", "ucs", "billboard", "explode", "polymesh_convert", "polymeshOrientFaces",
    "polymeshRecomputeFaceNormals", "polymeshReverseFaces", "polymeshSetSmoothAngle", "approxspline", "block",
    "hideNormals", "kvnFlatViewSaver", "projecttoxy", "purgeemptyblocks", "reduceselection",
    "rendercrossimages", "saveAbc", "setautorecomputespawners", "showNormals", "testPolyMeshBuildV3",
    "spawner_auto_recompute_do_disable", "spawner_auto_recompute_do_enable", "spawner_recompute_all",
    "CameraViewPlaceholder_create", "mtext", "text", "textrtf", "comprect", "spline", "bindmultiblock",
    "createmultiblock", "exportmultiblock", "insertmultiblock", "setmultiblocksrepresentation",
    "assemblexblockfile", "definexblockprj", "duplicatexblock", "exportselection", "exportxblockprj",
    "insertxblockcatalog", "insertxblockfile", "insertxblockinstance", "insertxblockprj", "modifyxblockprj",
    "relocatexblocks", "xblockfix", "xblockstool", "rotatex", "rotatey", "rotatez", "sectionplane",
    "splitcurveoffset",
    // the draft tools' of the terrain modeller's group
    "addlight", "blank_reverse", "blank_selected", "blank_unblank", "blank_unblank_all", "blank_unselected",
    "block_makeunique", "block_selectsame", "chamfer", "copy", "corner", "dimension_apply", "dimension_arc3p2l",
    "dimension_break", "dimension_create_template", "dimension_join", "dimension_linear", "dimension_rad_dia",
    "dimension_reset_templates", "dimension_style_manager", "dimension_sumup", "dist", "draworder_above",
    "draworder_back", "draworder_front", "draworder_under", "extend", "fillet", "group_add", "group_create",
    "group_remove", "group_rename", "group_ungroup", "hatch", "haxis", "hl2p", "hlang", "hlarc123", "hlarc132",
    "hlat13", "hlb", "hlc2ep", "hlc2er", "hlc2p", "hlc2pe", "hlc2pr", "hlc3e", "hlc3p", "hldele", "hldist",
    "hldiv", "hlhide", "hlo", "hlover", "hlpara", "hlparad", "hlper", "hlpm", "hlpoint", "hlpro", "hlrad",
    "hlrect", "hls2p", "hlshow", "hlta", "hltaa", "hltan", "hltp", "hlx", "hly", "hlz", "imageinsert",
    "lawn", "lawnupdate", "mirror", "move", "moveto", "pdfinsert", "pline", "pline_cont",
    "pointmode", "pointoncurve", "pointsize", "relocateinstances", "rotate", "scale", "scale2p", "scaleunits",
    "select_all", "select_by_color", "select_by_fence", "select_by_hyperlink", "select_by_layer",
    "select_by_linetype", "select_by_lineweight", "select_by_polygon", "select_by_sample_type",
    "select_by_text", "select_by_type", "select_inverse", "select_smart", "shape2d", "spawner",
    "Stretch", "StretchVec", "StretchVecInd", "trim", "unselect_all", "unselect_by_color", "unselect_by_fence",
    "unselect_by_hyperlink", "unselect_by_layer", "unselect_by_linetype", "unselect_by_lineweight",
    "unselect_by_polygon", "unselect_by_sample_type", "unselect_by_text", "unselect_by_type", "wipeout",
    "xappend", "xintersect", "xnurbs", "xScale", "xspline", "xsubtract", "xunion",
    // the importer's, the projects', the point cloud's, the materials'
    "checkUpdatedImportedFiles", "placemodelasgroup", "placemodelex", "reimportFile", "setfbxanimation",
    "openproject", "projectbrowser", "projectrevision", "purgeproject", "saveprojectas", "projectsettings",
    "removefromproject", "reset_db_guid", "pointcloud",
    "applymaterial", "applymaterialtowhole", "dependencies", "injectmaterial", "materials", "pickmaterial",
    "replacematerial",
    // the renderers', the animator's, BIM's
    "vozizazoconvert", "fountain_create", "unrealcameramode", "unrealcommand",
    "unrealoutliner", "unrealpostprocess", "animationcameracreate", "animationcreate", "animationeditor",
    "createanimation", "createcameraanimation", "dumpblockcontent", "produceanimation", "ifc_merge"};
  // Left out, each for its reason: the test's own ("commands" lists what
  // this test compares with, "syswindow" follows every command); those that
  // end the run or change its drawings, which tests of their own cover;
  // those that start another program.
  const struct
  {
    const char* command;
    const char* reason;
  } leftOut[] = {
    {"commands", "the test's own"},
    {"syswindow", "the test's own"},
    {"quit", "ends the run"},
    {"close", "closes the drawing the script works in"},
    {"qnew", "changes the run's drawings"},
    {"qsave", "changes the run's drawings"},
    {"saveas", "changes the run's drawings"},
    {"script", "runs another script"},
    {"saveproject", "ends the script: the project it saves is checked"},
    {"runprocess", "starts another program"},
    {"showhtmlex", "starts another program"},
    {"edit_doc", "starts another program"},
    {"edit_doc_modal", "starts another program"},
  };
  QStringList script{"commands", "line", "0,0", "10,10", ""};
  QStringList commands;
  for (const auto& row : rows) {
    script << QString::fromLatin1(row.command) << row.answers << QStringLiteral("syswindow after-%1").arg(row.command);
    commands << QString::fromLatin1(row.command);
  }
  for (const char* command : cancelled) {
    EXPECT_FALSE(commands.contains(QString::fromLatin1(command), Qt::CaseInsensitive)) << command << " has a row";
    script << QString::fromLatin1(command) << "^C^C^C^C" << QStringLiteral("syswindow after-%1").arg(command);
    commands << QString::fromLatin1(command);
  }
  // The module table's commands without a row of their own: each cancelled
  // at whatever it asks.
  for (const kvnModuleCommands& module : kvnModuleCommandTable())
    for (const char* command : module.commands) {
      if (commands.contains(QString::fromLatin1(command), Qt::CaseInsensitive))
        continue;
      script << QString::fromLatin1(command) << "^C^C^C^C" << QStringLiteral("syswindow after-%1").arg(command);
      commands << QString::fromLatin1(command);
    }
  script << QStringList{"saveproject", "quit", "No", "No"};
  const bool display =
    !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xauth").isEmpty();
  for (const bool onDisplay : {false, true}) {
    SCOPED_TRACE(onDisplay ? "on a display" : "headless");
    if (onDisplay && !display)
      continue;
    for (const QString& written : {pdf, plot, copy, ifcOut, pdf3d, bom, table, terrain})
      QFile::remove(written);
    ProgramRun run;
    run.headless = !onDisplay;
    run.limitMs = 240000;
    run.setScript(script);
    const RunResult result =
      onDisplay ? run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                          QStringLiteral(KVN_RUN_UNDER_XVFB))
                : run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    const QString said = run.consoleLines().join('\n');
    ASSERT_TRUE(result.finished) << "the run waits in \"" << run.lastCommand().toStdString() << "\"\n"
                                 << said.toStdString();
    for (const QString& command : commands)
      EXPECT_TRUE(said.contains(QStringLiteral("No window \"after-%1\".").arg(command)))
        << "the line after the answers of \"" << command.toStdString() << "\" did not run as a command\n"
        << said.toStdString();
    for (const auto& row : rows)
      for (const QString& line : row.said)
        EXPECT_TRUE(said.contains(line)) << row.command << ": " << line.toStdString() << "\n" << said.toStdString();
    // Every command the program registers ("commands" lists them) is in
    // one of the groups above, and every command named there is registered.
    const int listing = said.indexOf("Command: commands\n");
    ASSERT_GE(listing, 0) << said.toStdString();
    QStringList registered;
    for (const QString& line : said.mid(listing).split('\n').mid(1)) {
      if (line.startsWith("Group "))
        continue;
      if (!line.startsWith("  "))
        break;
      registered << line.trimmed();
    }
    EXPECT_TRUE(said.contains(QStringLiteral("\n%1 command(s).\n").arg(registered.size()))) << said.toStdString();
    QStringList named = commands;
    for (const auto& left : leftOut)
      named << QString::fromLatin1(left.command);
    for (const QString& command : registered)
      EXPECT_TRUE(named.contains(command, Qt::CaseInsensitive))
        << "\"" << command.toStdString()
        << "\" is registered, but neither run with its answers, nor cancelled, nor left out with a reason";
    for (const QString& command : named)
      EXPECT_TRUE(registered.contains(command, Qt::CaseInsensitive))
        << "\"" << command.toStdString() << "\" is named here but not registered";
    // Every registered command has its line in the help's list: a macro's
    // help of the shipped customisation, else the shell's table.
    const QHash<QString, QString> described =
      kvnCommandDescriptions(QString::fromUtf8(kvn::testing::readFile(QStringLiteral(KVN_SHELL_RESOURCES "/data/html/commands.txt"))));
    const QString cui = QString::fromUtf8(kvn::testing::readFile(QStringLiteral(KVN_SHELL_RESOURCES "/DEFAULTCUI.cui")));
    QSet<QString> macros;
    const QRegularExpression macro(QStringLiteral("<Command>([^<]*)</Command><HelpString[^>]*>[^<]+</HelpString>"));
    for (QRegularExpressionMatchIterator it = macro.globalMatch(cui); it.hasNext();)
      macros.insert(kvnMacroCommandName(it.next().captured(1)));
    for (const QString& command : registered)
      EXPECT_TRUE(described.contains(command.toLower()) || macros.contains(command.toLower()))
        << "\"" << command.toStdString() << "\" has no line in the help's command list";
    for (const QString& written : {pdf, plot, pdf3d, table})
      EXPECT_TRUE(QFileInfo(written).isFile() && kvn::testing::readFile(written).startsWith("%PDF"))
        << written.toStdString() << "\n" << said.toStdString();
    EXPECT_TRUE(kvn::testing::readFile(ifcOut).startsWith("ISO-10303-21;")) << said.toStdString();
    for (const QString& written : {copy, terrain})
      EXPECT_GT(QFileInfo(written).size(), 0) << written.toStdString() << "\n" << said.toStdString();
    // Nothing of the drawing is a bill's item: the bill is written empty.
    EXPECT_TRUE(QFileInfo(bom).isFile()) << said.toStdString();
    // The imported model went into the project's objects.
    QByteArray imported;
    EXPECT_TRUE(
      kvnReadArchiveMember(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", "Objects/square.dwg", imported))
      << said.toStdString();
    EXPECT_FALSE(imported.isEmpty());
  }
}

// A start-up script that cannot be read is said once, and a run without a
// window ends with an error instead of waiting for a script that never comes.
TEST(QuillonOrbisProgram, aStartupScriptThatCannotBeReadIsSaidOnceAndEndsARunWithoutAWindow)
{
  const struct
  {
    const char* what;
    std::function<bool(const QString&)> make;
    const char* reason;
  } cases[] = {
    {"missing", [](const QString& path) { return QFile::remove(path); }, "No such file or directory"},
    {"empty", [](const QString& path) { return QFile(path).resize(0); }, "the file is empty"},
    {"over 64 MB",
     [](const QString& path) { return QFile(path).resize(qint64(65) << 20); }, "it is larger than 64 MB"},
    {"a FIFO",
     [](const QString& path) { return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
     "it is not a regular file"},
    {"a zero byte", [](const QString& path) { return kvn::testing::writeFile(path, QByteArray("line\n0,0\n\0\n", 11)) == path; },
     "it is no text (it holds a zero byte)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.headless = true;
    run.limitMs = 120000;
    ASSERT_TRUE(c.make(run.scriptPath()));
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    const QString refusal = QStringLiteral("Cannot read the script \"%1\": ").arg(run.scriptPath());
    EXPECT_EQ(result.output.count(refusal), 1) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(refusal + c.reason)) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("The script has ended: the program ends with an error."))
      << result.output.toStdString();
  }
}

// A script saved with the line ends of another system (CR LF, or CR alone)
// runs every line: its empty line is an Enter, its last line runs too.
TEST(QuillonOrbisProgram, aScriptRunsWhateverItsLineEnds)
{
  for (const char* end : {"\r", "\r\n"}) {
    SCOPED_TRACE(end[1] ? "CR LF" : "CR");
    ProgramRun run;
    run.headless = true;
    const QString drawing = run.home() + "/lines.dxf";
    const QStringList lines{"line", "0,0", "10,10", "", "saveas", drawing, "quit"};
    kvn::testing::writeFile(run.scriptPath(), lines.join(QLatin1String(end)).toUtf8() + end);
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("Saved \"" + drawing + "\"")) << result.output.toStdString();
    OdDbDatabasePtr db = run.readDrawing(drawing, {});
    ASSERT_FALSE(db.isNull());
    EXPECT_EQ(kvnModelSpaceOf<OdDbLine>(db.get()).size(), 1u);
  }
}

// On a display a start-up script's first line is its first command: the work
// an earlier run kept is not offered in a box the script would have to
// answer, and it stays for the next start.
TEST(QuillonOrbisProgram, aScriptedStartOnADisplayOffersNoKeptWorkInABox)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  ProgramRun run;
  run.headless = true;
  // Drawn, not saved, ended by the end of the script: the work is kept.
  run.setScript({"qnew", "line", "0,0", "10,10", ""});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(run.workingFoldersLeft().filter(".kept").size(), 1) << result.output.toStdString();
  run.headless = false;
  run.limitMs = 120000;
  run.setScript({"syswindow first-line", "quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "xcb",
                   QStringLiteral(KVN_RUN_UNDER_XVFB));
  const QString said = run.consoleLines().join('\n');
  ASSERT_TRUE(result.finished) << "the run waits in \"" << run.lastCommand().toStdString() << "\"\n"
                               << said.toStdString();
  EXPECT_EQ(result.exitCode, 0) << said.toStdString();
  EXPECT_TRUE(said.contains("Command: syswindow\nWindow title: first-line\nNo window \"first-line\".")) << said.toStdString();
  // The console says where the work is, as a run without a window does.
  EXPECT_TRUE(said.contains("is kept in " + run.workingFolders() + "/")) << said.toStdString();
  EXPECT_FALSE(said.contains("Recover Project")) << said.toStdString();
  EXPECT_EQ(run.workingFoldersLeft().filter(".kept").size(), 1) << run.workingFoldersLeft().join(' ').toStdString();
}

// A drawing name typed with a control character is refused before anything
// is written, and shown escaped (never sent raw to a terminal); the project
// saved after it opens at the next start. A project file an earlier run
// packed with such an entry opens with the rest and says which entry was left out.
TEST(QuillonOrbisProgram, aNameWithAControlCharacterLocksNoProjectOut)
{
  ProgramRun run;
  run.headless = true;
  const QString escape = run.home() + QStringLiteral("/a\x1b[31mb\a.dxf");
  run.setScript({"line", "0,0", "10,10", "", "saveas", QStringLiteral("bad\aname.dwg"), "saveas", escape,
                 "saveproject", "quit", "No"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains(QChar(7)) || result.output.contains(QChar(27))) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("Save drawing as: bad\\x07name.dwg")) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("/Models/bad\\x07name.dwg\" holds a control character; name it without one."))
    << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("/a\\x1b[31mb\\x07.dxf\" holds a control character")) << result.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(escape));
  const QString project = run.home() + "/MirrelOrbis/Projects/Default.kvnPrj";
  QStringList refused;
  QStringList names;
  ASSERT_TRUE(kvnReadArchive(project, [&](const kvnArchiveMember& member) { names << member.name; return true; },
                             &refused, nullptr));
  EXPECT_TRUE(refused.isEmpty()) << refused.join(' ').toStdString();
  EXPECT_TRUE(names.contains("Models/model.dwg")) << names.join(' ').toStdString();

  run.setScript({"quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("/Models/model.dwg\".")) << result.output.toStdString();

  // The project as an earlier version packed it, with the entry.
  {
    QuaZip zip(project);
    ASSERT_TRUE(zip.open(QuaZip::mdAdd));
    QuaZipFile member(&zip);
    ASSERT_TRUE(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("Models/bad\aname.dwg"))));
    member.write("drawing");
    member.close();
    zip.close();
  }
  run.setScript({"quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("opens without 1 entry(s) whose name or kind cannot be kept in a folder: "
                                     "\"Models/bad\\x07name.dwg\".")) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("/Models/model.dwg\".")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("cannot open the project")) << result.output.toStdString();
}

// A script that ends without "quit" in a run without a window ends the
// program: 0 when every command went through and nothing is lost (a changed
// drawing is kept in the working folder, and the next start offers it), 1
// after a failed command. With a window the program stays open for its user.
TEST(QuillonOrbisProgram, aHeadlessScriptEndingWithoutQuitEndsTheProgram)
{
  const struct
  {
    const char* what;
    QStringList script;
    int exitCode;
    bool keeps;
  } cases[] = {
    {"a drawing saved", {"qnew", "line", "0,0", "10,10", "", "qsave", "Plan"}, 0, false},
    // A new drawing counts as changed until it is saved.
    {"a changed drawing", {"qnew", "line", "0,0", "10,10", ""}, 0, true},
    {"a failed command", {"nosuchcommand"}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.headless = true;
    run.setScript(c.script);
    RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("The script has ended: the program ends")) << result.output.toStdString();
    const QStringList left = run.workingFoldersLeft();
    ASSERT_EQ(left.filter(".kept").size(), c.keeps ? 1 : 0) << left.join(' ').toStdString();
    if (!c.keeps)
      continue;
    const QString kept = run.workingFolders() + "/" + left.filter(".kept").first().chopped(5);
    EXPECT_TRUE(QFileInfo(kept + "/Models/Drawing1.dwg").isFile()) << entriesBelow(kept).join(' ').toStdString();
    run.setScript({"quit"});
    result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("is kept in " + kept)) << result.output.toStdString();
  }

  // With its window (offscreen here) the program outlives its script.
  ProgramRun run;
  run.setScript({"qnew", "nosuchcommand"});
  run.stopWhenSeen = "The script ended with 1 failed command(s).";
  run.lingerAfterSeen = 3000;
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  EXPECT_TRUE(result.output.contains(run.stopWhenSeen)) << result.output.toStdString();
  EXPECT_TRUE(result.stillRunning) << result.output.toStdString();
}

// Waits (20 s at most) until no process runs in the folder: what a run left
// running there (its preview server) has ended too.
void waitForProcessesIn(const QString& folder)
{
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    bool running = false;
    for (const QString& pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs))
      running = running || QFileInfo("/proc/" + pid + "/cwd").symLinkTarget() == canonical;
    if (!running || clock.elapsed() > 20000)
      return;
    QThread::msleep(200);
  }
}

// A run whose TMPDIR no temporary folder can be made in (a plain file, a
// folder that is not there, a read-only one), started from a folder of the
// user's files as a launcher starts it: the default project is made, the
// drawing drawn and saved into it, the console says where the temporary files
// went (the runtime folder's, else the cache's), and every file of the folder
// it was started in is still there.
TEST(QuillonOrbisProgram, aRunWithoutAUsableTemporaryFolderDrawsSavesAndKeepsTheUsersFiles)
{
  const struct
  {
    const char* what;
    const char* temp;  // below the home; "plain" is a file
    bool runtime;
  } cases[] = {
    {"TMPDIR a plain file", "plain", true},
    {"TMPDIR a plain file, no runtime folder", "plain", false},
    {"TMPDIR naming nothing", "missing", true},
    {"TMPDIR read-only", "read-only", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (::geteuid() == 0 && QByteArray(c.temp) == "read-only")
      continue;  // root makes folders anywhere
    ProgramRun run;
    run.headless = true;
    run.workingFolder = run.home() + "/started-here";
    kvn::testing::writeFile(run.workingFolder + "/a/precious.txt", "keep");
    kvn::testing::writeFile(run.workingFolder + "/b.txt", "keep");
    run.temporaryFolder = run.home() + "/" + c.temp;
    if (QByteArray(c.temp) == "plain")
      kvn::testing::writeFile(run.temporaryFolder, "not a folder");
    if (QByteArray(c.temp) == "read-only") {
      QDir().mkpath(run.temporaryFolder);
      QFile::setPermissions(run.temporaryFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QString runtime = run.home() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    run.runtimeFolder = c.runtime ? runtime : QString("");
    const QString went = c.runtime ? runtime + "/MirrelOrbis" : run.home() + "/cache/MirrelOrbis/tmp";
    run.setScript({"line", "0,0", "10,10", "", "qsave", "saveproject", "quit"});
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    QFile::setPermissions(run.temporaryFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    waitForProcessesIn(run.workingFolder);
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("The temporary folder " + run.temporaryFolder + " cannot be used"))
      << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("Temporary files go to " + went + " instead."))
      << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("There is no drawing to draw in.")) << result.output.toStdString();
    EXPECT_EQ(entriesBelow(run.workingFolder), QStringList({"a", "a/precious.txt", "b.txt"}))
      << result.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(run.home() + "/MirrelOrbis/Projects/quit.kvnPrj"));
    OdDbDatabasePtr db = run.readProjectDrawing({});
    ASSERT_FALSE(db.isNull()) << result.output.toStdString();
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    int lines = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      lines += OdDbLine::cast(it->objectId().openObject()).isNull() ? 0 : 1;
    EXPECT_EQ(lines, 1) << result.output.toStdString();
  }
}

// A run killed after its drawing was saved leaves its working folder; the
// next start keeps it (no purge removes it) and says where the work is, and
// a start with the window offers it. A killed run that saved nothing leaves nothing.
TEST(QuillonOrbisProgram, aKilledRunsSavedDrawingIsKeptForTheNextStart)
{
  ProgramRun run;
  run.headless = true;
  // A first run makes the default project.
  RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_TRUE(run.workingFoldersLeft().isEmpty()) << run.workingFoldersLeft().join(' ').toStdString();

  // Drawn and not saved, then killed in a pause: nothing to keep.
  run.setScript({"qnew", "line", "0,0", "10,10", "", "zoom e", "delay 30000"});
  run.stopWhenSeen = "Command: delay";
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.stillRunning) << result.output.toStdString();
  run.stopWhenSeen.clear();
  run.setScript({"quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_TRUE(run.workingFoldersLeft().isEmpty()) << run.workingFoldersLeft().join(' ').toStdString();

  // Saved as "Plan" in the project's drawings, then killed.
  run.setScript({"qnew", "line", "0,0", "10,10", "", "qsave", "Plan", "zoom e", "delay 30000"});
  run.stopWhenSeen = "Command: delay";
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.stillRunning) << result.output.toStdString();
  const QRegularExpressionMatch saved =
    QRegularExpression("Saved \"(.*)/Models/Plan.dwg\"").match(result.output);
  ASSERT_TRUE(saved.hasMatch()) << result.output.toStdString();
  const QString folder = saved.captured(1);
  run.stopWhenSeen.clear();
  for (int start = 0; start < 2; ++start) {
    run.setScript({"purge_temp", "quit"});
    result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("is kept in " + folder)) << result.output.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/Models/Plan.dwg").isFile()) << "start " << start;
    EXPECT_TRUE(QFileInfo::exists(folder + ".kept")) << "start " << start;
  }
  OdDbDatabasePtr db = run.readDrawing(folder + "/Models/Plan.dwg", {});
  ASSERT_FALSE(db.isNull());
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  int lines = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    lines += OdDbLine::cast(it->objectId().openObject()).isNull() ? 0 : 1;
  EXPECT_EQ(lines, 1);
}

// The parameters of a record: the "KVN" items after the application name as key and value texts.
QMap<QString, QString> keyValueRecord(const OdDbObject* object)
{
  QMap<QString, QString> record;
  OdResBufPtr item = object->xData(OD_T("KVN"));
  QString key;
  for (item = item.isNull() ? item : item->next(); !item.isNull(); item = item->next())
  {
    const QString text = item->restype() == 1000 ? item->getString().toQString()
                         : item->restype() == 1040 ? QString::number(item->getDouble())
                                                   : QString::number(item->getInt32());
    if (key.isEmpty())
      key = text;
    else
    {
      record.insert(key, text);
      key.clear();
    }
  }
  return record;
}

// A pond drawn at the console is exported for the outside landscape program;
// after a restart the exported drawing is opened and converted back: the
// polyline that stood for the pond is a pond again under its handle, with
// the same elevation, inside a border made around the drawing.
TEST(QuillonOrbisProgram, aPondExportedAndConvertedBackAfterARestartIsAPondAgain)
{
  ProgramRun run;
  QDir().mkpath(run.home() + "/Documents");
  const QString plain = run.home() + "/Documents/plain.dwg";
  const QString back = run.home() + "/Documents/back.dwg";
  run.setScript({"Pond", "0,0", "8,0", "8,8", "0,8", "0,0", "", "vozizazoexport", plain, "qsave", "quit"});
  RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo::exists(plain)) << result.output.toStdString();
  EXPECT_TRUE(QDir(run.home() + "/tmp").entryList({"tempDb*"}, QDir::Files).isEmpty()) << "no temporary copy left";

  run.setScript({"open \"" + plain + "\"", "vozizazoconvert", "saveas \"" + back + "\"", "quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo::exists(back)) << result.output.toStdString();

  for (const char* module : {"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"})
    ASSERT_FALSE(odrxDynamicLinker()
                   ->loadModule(OdString::fromQString(kvn::testing::binDir() + "/" + module + ".tx"), false)
                   .isNull());
  OdDbHostAppServices* services = kvnFindService<IkvnDocuments>()->hostAppServices();
  OdDbDatabasePtr exported = services->readFile(OdString::fromQString(plain));
  OdDbDatabasePtr converted = services->readFile(OdString::fromQString(back));
  ASSERT_FALSE(exported.isNull());
  ASSERT_FALSE(converted.isNull());
  OdDbHandle pondHandle;
  QString elevation;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(exported->getModelSpaceId().openObject());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    const QMap<QString, QString> record = keyValueRecord(entity);
    if (record.value("EntityType") != "Pond")
      continue;
    EXPECT_EQ(entity->isA()->name(), OdString(OD_T("OdDbPolyline")));
    pondHandle = entity->getDbHandle();
    elevation = record.value("Elevation");
  }
  ASSERT_FALSE(elevation.isEmpty()) << "the exported pond carries its parameters";
  OdDbObjectPtr pond = converted->getOdDbObjectId(pondHandle).openObject();
  ASSERT_FALSE(pond.isNull());
  EXPECT_EQ(pond->isA()->name(), OdString(OD_T("kvnDbPond")));
  EXPECT_EQ(keyValueRecord(pond).value("Elevation"), elevation);
  int borders = 0;
  space = OdDbBlockTableRecord::cast(converted->getModelSpaceId().openObject());
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    borders += it->entity()->isA()->name() == OdString(OD_T("kvnDbBorder"));
  EXPECT_EQ(borders, 1);
}

} // namespace

namespace {

// What `assimp info` reads of a file: its mesh count and names, its faces
// and the box of its vertices; read false when it does not read the file.
struct AssimpInfo
{
  bool read = false;
  int meshes = 0;
  int faces = 0;
  OdGePoint3d min, max;
  QString text;
};

AssimpInfo assimpInfo(const QString& file)
{
  AssimpInfo info;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("assimp"), {QStringLiteral("info"), file});
  if (!process.waitForStarted(10000)) {
    info.text = QStringLiteral("assimp (assimp-utils) does not start: run scripts/install-deps");
    return info;
  }
  process.waitForFinished(120000);
  info.text = QString::fromLocal8Bit(process.readAll());
  const auto number = [&](const char* label) {
    const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("\\n%1:\\s+(\\d+)").arg(QLatin1String(label))).match(info.text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  const auto point = [&](const char* label, OdGePoint3d& p) {
    const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("%1 point\\s+\\(([-0-9.e+]+) ([-0-9.e+]+) ([-0-9.e+]+)\\)").arg(QLatin1String(label)))
        .match(info.text);
    if (m.hasMatch())
      p.set(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble());
    return m.hasMatch();
  };
  info.meshes = number("Meshes");
  info.faces = number("Faces");
  info.read = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && info.meshes > 0 &&
              point("Minimum", info.min) && point("Maximum", info.max);
  return info;
}

// Whether a box read from a file is the drawing's extents within tolerance,
// in the drawing's Z-up axes or in the Y-up axes of a format whose up axis is
// Y, where the drawing's (x, y, z) stands at (x, z, -y).
bool sameBox(const OdGePoint3d& min, const OdGePoint3d& max, const OdGeExtents3d& drawing, double tolerance)
{
  const OdGePoint3d a = drawing.minPoint(), b = drawing.maxPoint();
  const auto near = [&](const OdGePoint3d& p, const OdGePoint3d& q) {
    return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance && std::fabs(p.z - q.z) <= tolerance;
  };
  return (near(min, a) && near(max, b)) ||
         (near(min, OdGePoint3d(a.x, a.z, -b.y)) && near(max, OdGePoint3d(b.x, b.z, -a.y)));
}

RunResult convertModel(const QStringList& arguments)
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(KVN_CONVERTER_PATH), arguments);
  RunResult result;
  if (!process.waitForStarted(10000))
    return result;
  result.finished = process.waitForFinished(240000);
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = QString::fromLocal8Bit(process.readAll());
  return result;
}

} // namespace

// Hostile files as other programs write them, met by a user at the console
// of the program as it is started and by the converter: maps that map each
// other twice over forty levels link and import at once, without a word; an
// IFC file that cannot be read says why; an icon holding a picture far
// larger than itself is refused with the reason, and a model naming an SVG
// that holds one converts without its opacity mask, the reason said.
TEST(QuillonOrbisProgram, hostileFilesEndAndSayWhy)
{
  ProgramRun run;
  run.headless = true;
  const QString fanOut = run.home() + "/nested-maps.ifc";
  ASSERT_TRUE(QFile::copy(QStringLiteral(KVN_FUZZ_CORPUS "/ifcgeometry/regress-mapped-fanout-2x40.ifc"), fanOut));
  const QString unreadable = kvn::testing::writeFile(
    run.home() + "/huge-id.ifc",
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('h.ifc','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n#99999999999999999999999=IFCCARTESIANPOINT((0.,0.,0.));\nENDSEC;\n"
    "END-ISO-10303-21;\n");
  const QByteArray huge = kvnPngClaiming(30000, 30000);
  const QString icon = kvn::testing::writeFile(run.home() + "/icon.ico", kvnIconHolding(huge));
  run.setScript({"qnew", "ifc_load", fanOut, "importIfcAdv", fanOut, "ifc_load", unreadable, "imageinsert", icon, "0,0",
                 "10,10", "quit", "No"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  const QString& said = result.output;
  EXPECT_TRUE(said.contains("1 products imported.")) << said.toStdString();
  EXPECT_FALSE(said.contains("not built, skipped")) << said.toStdString();
  EXPECT_TRUE(said.contains("/IFC/nested-maps.ifc\": 1 products drawn")) << "linked: " << said.toStdString();
  EXPECT_FALSE(said.contains("IFC file \"" + fanOut + "\"")) << said.toStdString();
  EXPECT_FALSE(said.contains("No product of the file is drawn")) << said.toStdString();
  EXPECT_TRUE(said.contains("IFC file \"" + unreadable +
                            "\": File read error: line 8, column 1: malformed instance number"))
    << said.toStdString();
  EXPECT_TRUE(said.contains("icon.ico cannot be read as an image: the picture of 30000 x 30000 pixels that it holds "
                            "is larger than the 67108864 pixels read whole"))
    << said.toStdString();

  const QString folder = run.home() + "/model";
  ASSERT_TRUE(QDir().mkpath(folder));
  kvn::testing::writeFile(folder + "/leaf.svg", kvnSvgLinking(kvnDataUri(huge)));
  kvn::testing::writeFile(folder + "/tri.mtl", "newmtl m\nmap_Kd leaf.svg\nmap_d leaf.svg\n");
  const QString obj = kvn::testing::writeFile(
    folder + "/tri.obj", "mtllib tri.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl m\nf 1/1 2/2 3/3\n");
  const RunResult converted = convertModel({obj, folder + "/tri.fbx"});
  ASSERT_TRUE(converted.finished) << converted.output.toStdString();
  EXPECT_EQ(converted.exitCode, 0) << converted.output.toStdString();
  EXPECT_TRUE(converted.output.contains("No opacity mask is made of leaf.svg: the picture of 30000 x 30000 pixels "
                                        "that it holds is larger than the 67108864 pixels read whole"))
    << converted.output.toStdString();
  EXPECT_TRUE(QFileInfo(folder + "/tri.fbx").isFile()) << converted.output.toStdString();
}

// The site a designer hands on: drawn at the console in the default
// project's metre drawing (a border with its terrain, a road, a building, a
// wall, a pool, a curb and a hedge), shown in the plan's representation and
// saved; the program's scene export and kvnModelConvert from the saved
// drawing to every general 3D format give files that outside readers open
// with every site object's mesh, the terrain's among them, spanning the
// drawing's extents. A drawing with nothing to show writes no such file.
TEST(QuillonOrbisProgram, aSiteReachesEveryGeneral3dFormatWithItsTerrain)
{
  ProgramRun run;
  const QString site = run.home() + "/site.dwg";
  const QString empty = run.home() + "/empty.dwg";
  QDir().mkpath(run.home() + "/scene");
  run.setScript({"saveas \"" + empty + "\"",
                 "border_create", "0,0", "120,0", "120,80", "0,80", "0,0",
                 "Road", "Road", "10,40", "60,40", "110,40", "",
                 "Building", "20,55", "40,55", "40,70", "20,70", "20,55",
                 "wall", "5,75", "35,75", "",
                 "Swimpool", "70,50", "85,50", "85,60", "70,60", "",
                 "Curb", "10,30", "60,30", "",
                 "Hedge", "10,20", "60,20", "",
                 "setmultiblocksrepresentation", "CAD2D",
                 "saveas \"" + site + "\"",
                 "exportdatasmith", "\"" + run.home() + "/scene/site.udatasmith\"",
                 "quit"});
  RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo(site).isFile()) << result.output.toStdString();

  // The scene export holds every object's mesh, the terrain's too, though the view shows the plan.
  const QStringList assets = QDir(run.home() + "/scene/site/site_Assets").entryList(QDir::Files);
  for (const char* kind : {"kvnDbBorder", "kvnDbRoad", "kvnDbBuilding", "kvnDbWall", "kvnDbSwimPool", "kvnDbCurb",
                           "kvnDbHedge"})
    EXPECT_EQ(assets.filter(QString("-%1_").arg(kind)).size(), 1) << kind << "\n" << assets.join('\n').toStdString();

  // The drawing's extents, as the saved drawing gives them in the exports' representation.
  OdGeExtents3d extents;
  {
    OdDbDatabasePtr pDb = run.readDrawing(site, {"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
    ASSERT_FALSE(pDb.isNull());
    EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
    const kvnOdDbXBlocksManager::DrawnRepresentation navigation(pDb.get(), kvnDbXBlock::kNavigation3D);
    QSet<QString> drawn;
    kvnViewDataCollector::CollectCallback collect = [&](const OdDbObjectId& entity, const OdDbObjectId&,
                                                        const kvnViewDataCollector::MeshData& mesh,
                                                        const OdDbObjectId&, const OdDbObjectId&,
                                                        const OdGeMatrix3d& toModel) {
      for (const OdGePoint3d& p : mesh.points)
        extents.addPoint(toModel * p);
      if (mesh.triangleCount() > 0)
        drawn.insert(entity.openObject()->isA()->name().toQString());
    };
    kvnViewDataCollector::Statics::collectData(pDb, &collect, false, false);
    for (const char* kind : {"kvnDbBorder", "kvnDbRoad", "kvnDbBuilding", "kvnDbWall", "kvnDbSwimPool", "kvnDbCurb",
                             "kvnDbHedge"})
      EXPECT_TRUE(drawn.contains(kind)) << kind;
  }
  ASSERT_TRUE(extents.isValidExtents());
  // The terrain spans the lot.
  EXPECT_NEAR(extents.minPoint().x, 0.0, 1e-6);
  EXPECT_NEAR(extents.maxPoint().y, 80.0, 1e-6);

  const QString out = run.home() + "/out";
  QDir().mkpath(out);
  int faces = -1;
  // Each format, whether it keeps the meshes' names, and its units per metre
  // as the reader gives them (3MF: millimetres).
  const struct
  {
    const char* suffix;
    bool names;
    double perMetre;
  } formats[] = {{"dae", true, 1},  {"obj", true, 1},      {"gltf", true, 1}, {"glb", true, 1},
                 {"stl", false, 1}, {"ply", false, 1},     {"3ds", true, 1},  {"3mf", false, 1000},
                 {"fbx", true, 1},  {"x", false, 1},       {"x3d", false, 1}};
  for (const auto& format : formats) {
    const char* suffix = format.suffix;
    SCOPED_TRACE(suffix);
    const QString file = out + "/site." + suffix;
    const RunResult converted = convertModel({site, file});
    ASSERT_TRUE(converted.finished);
    EXPECT_EQ(converted.exitCode, 0) << converted.output.toStdString();
    // A format declaring no unit of its own: the line says the drawing's.
    const bool unitless = QStringList{"obj", "stl", "ply", "3ds", "x"}.contains(suffix);
    EXPECT_EQ(converted.output.contains("\"" + file + "\" is written in metres, the drawing's unit"), unitless)
      << converted.output.toStdString();
    const AssimpInfo info = assimpInfo(file);
    ASSERT_TRUE(info.read) << info.text.toStdString();
    const OdGeExtents3d read(extents.minPoint() * format.perMetre, extents.maxPoint() * format.perMetre);
    EXPECT_TRUE(sameBox(info.min, info.max, read, 1e-3 * format.perMetre))
      << info.text.toStdString() << "\nthe drawing: " << extents.minPoint().x << " " << extents.minPoint().y << " "
      << extents.minPoint().z << " / " << extents.maxPoint().x << " " << extents.maxPoint().y << " "
      << extents.maxPoint().z;
    // Every format holds the same triangles.
    if (faces < 0)
      faces = info.faces;
    EXPECT_EQ(info.faces, faces);
    // One mesh per object, named after it, where the format keeps names.
    if (format.names) {
      for (const char* kind : {"kvnDbBorder", "kvnDbRoad", "kvnDbBuilding", "kvnDbWall", "kvnDbSwimPool",
                               "kvnDbCurb", "kvnDbHedge"})
        EXPECT_TRUE(info.text.contains(QString("-%1_").arg(kind))) << kind << "\n" << info.text.toStdString();
    }
    if (QLatin1String(suffix) == QLatin1String("gltf") || QLatin1String(suffix) == QLatin1String("glb")) {
      const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(file);
      ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
      ASSERT_TRUE(check.ok) << check.error.toStdString();
      EXPECT_EQ(check.json.value("numErrors").toInt(), 0) << QJsonDocument(check.json).toJson().toStdString();
    }
  }
  EXPECT_GT(faces, 0);

  // A drawing with nothing to export: said so, and an old file stays as it was.
  ASSERT_TRUE(QFileInfo(empty).isFile()) << result.output.toStdString();
  const QString old = kvn::testing::writeFile(out + "/empty.glb", "an older export");
  for (const QString& file : {out + "/empty.stl", old}) {
    const RunResult converted = convertModel({empty, file});
    ASSERT_TRUE(converted.finished);
    EXPECT_EQ(converted.exitCode, 8) << converted.output.toStdString();
    EXPECT_TRUE(converted.output.contains("EXPORT FAILED: The drawing has nothing to export"))
      << converted.output.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(out + "/empty.stl"));
  EXPECT_EQ(kvn::testing::readFile(old), QByteArray("an older export"));
  EXPECT_FALSE(QFileInfo::exists(out + "/empty_Textures"));
}

// Files of other writers' habits open whole and the console tells their
// repairs once: model space entities naming an anonymous block record listed
// before it as their owner stay in model space (and in the DXF copy saved),
// a file in UTF-16 opens as its text.
TEST(QuillonOrbisProgram, aDxfFileOfAnotherWritersHabitsOpensWholeAndSaysItsRepairsOnce)
{
  ProgramRun run;
  const QString fixtures = QStringLiteral(KVN_DB_FIXTURES);
  const QString anonymous = kvn::testing::writeFile(
    run.home() + "/older.dxf", kvn::testing::readFile(fixtures + "/anonymous_block_before_model_space.dxf"));
  const QString wide =
    kvn::testing::writeFile(run.home() + "/wide.dxf", kvn::testing::readFile(fixtures + "/utf16le_bom.dxf"));
  const QString copy = run.home() + "/copy.dxf";
  run.setScript({"open \"" + anonymous + "\"", "saveas \"" + copy + "\"", "open \"" + wide + "\"", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_EQ(result.output.count(anonymous + ": read with repairs: 45 entities whose owner is no space placed by "
                                            "their paper flag. First at line "),
            1)
    << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Cannot open")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("wrong magic")) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains(wide + ": read with repairs")) << result.output.toStdString();
  OdDbDatabasePtr pDb = run.readDrawing(copy, {"kvnDbCore"});
  ASSERT_FALSE(pDb.isNull()) << result.output.toStdString();
  EXPECT_EQ(kvnModelSpaceEntityCount(pDb), 67);
}

// A box and a cylinder typed where the drawing has nothing stand on the
// ground, headless and on a display, in metres and millimetres, with and
// without a border: the box at the origin too, where the solid being placed
// waits until its point is given (it is no surface to stand on).
TEST(QuillonOrbisProgram, ASolidTypedOnEmptyGroundStandsOnIt)
{
  const bool display = !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xauth").isEmpty();
  const struct
  {
    const char* name;
    bool millimetres;
    bool border;
  } drawings[] = {{"metres", false, false}, {"metres-border", false, true}, {"millimetres", true, false},
                  {"millimetres-border", true, true}};
  for (const bool headless : {true, false})
  {
    if (!headless && !display)
      continue;
    SCOPED_TRACE(headless ? "headless" : "on a display");
    ProgramRun run;
    run.headless = headless;
    QStringList script;
    for (const auto& d : drawings)
    {
      const double s = d.millimetres ? 1000.0 : 1.0;
      const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
      if (QByteArray(d.name) != "metres")
        script << "qnew" << "units" << (d.millimetres ? "Millimeters" : "Meters");
      if (d.border)
        script << "border_create" << at(-40, -40) << at(40, -40) << at(40, 40) << at(-40, 40) << at(-40, -40);
      script << "Box" << at(0, 0) << "Box" << at(10, 10) << "Cylinder" << at(-10, 0)
             << "saveas \"" + run.home() + "/" + d.name + ".dwg\"";
    }
    script << "quit";
    run.setScript(script);
    const RunResult result = headless ? run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen")
                                      : run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "xcb",
                                                QStringLiteral(KVN_RUN_UNDER_XVFB));
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    for (const auto& d : drawings)
    {
      SCOPED_TRACE(d.name);
      const double s = d.millimetres ? 1000.0 : 1.0;
      OdDbDatabasePtr pDb =
        run.readDrawing(run.home() + "/" + d.name + ".dwg", {"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
      ASSERT_FALSE(pDb.isNull()) << result.output.toStdString();
      EXPECT_EQ(pDb->getINSUNITS(), d.millimetres ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters);
      int solids = 0;
      OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      {
        OdDbEntityPtr entity = it->entity();
        const QString kind = entity->isA()->name().toQString();
        if (kind != "kvnDbBox" && kind != "kvnDbCylinder")
          continue;
        ++solids;
        // As the solid draws: its meshes are filed with it.
        const OdGeExtents3d extents = odgiRecordDrawable(entity.get(), nullptr).extents();
        ASSERT_TRUE(extents.isValidExtents()) << kind.toStdString();
        const double height = kind == "kvnDbBox" ? 3.0 : 2.0;
        EXPECT_NEAR(extents.minPoint().z, 0.0, 1e-6 * s) << kind.toStdString() << " at " << extents.minPoint().x;
        EXPECT_NEAR(extents.maxPoint().z, height * s, 1e-6 * s) << kind.toStdString() << " at " << extents.minPoint().x;
      }
      EXPECT_EQ(solids, 3) << result.output.toStdString();
    }
  }
}

// A surround file whose perimeter has two points, imported in a batch run
// without a window: the refusal is said once on the console, and the log
// does not say it again.
TEST(QuillonOrbisProgram, aSurroundFileOfNoPerimeterIsRefusedOnce)
{
  ProgramRun run;
  run.headless = true;
  // The exchange file's head, no mesh nor contours, two boundary points.
  QByteArray sff("\xEE\xFF\x00\x11SFF", 7);
  const auto int32 = [&sff](qint32 v) { sff.append(reinterpret_cast<const char*>(&v), 4); };
  const auto real = [&sff](double v) { sff.append(reinterpret_cast<const char*>(&v), 8); };
  int32(1);
  for (int count = 0; count < 4; ++count)
    int32(0);
  int32(2);
  for (double v : {1000.0, 2000.0, 1040.0, 2000.0})
    real(v);
  const QString file = kvn::testing::writeFile(run.home() + "/thin.sff", sff);
  run.setScript({"qnew", "border_import", file, "quit", "No"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.output.count("Invalid perimeter"), 1) << result.output.toStdString();
}


namespace {
// The extents of the faces of the groups an OBJ file names after a box, in
// the drawing's axes (Y up: a drawing point (x, y, z) reads as (x, z, -y)).
OdGeExtents3d boxInObj(const QString& file)
{
  QVector<OdGePoint3d> corners;
  OdGeExtents3d box;
  bool inBox = false;
  for (const QByteArray& line : kvn::testing::readFile(file).split('\n'))
  {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 4 && f[0] == "v")
      corners.append(OdGePoint3d(f[1].toDouble(), -f[3].toDouble(), f[2].toDouble()));
    else if (f[0] == "g")
      inBox = line.contains("-kvnDbBox_");
    else if (inBox && f[0] == "f")
      for (int i = 1; i < f.size(); ++i)
      {
        const int index = f[i].split('/').first().toInt();
        if (index >= 1 && index <= corners.size())
          box.addPoint(corners[index - 1]);
      }
  }
  return box;
}

// The converter run as the user of run runs it: the same home and folders.
RunResult convertModelAs(ProgramRun& run, const QStringList& arguments)
{
  run.setScript({"quit"});
  return run.run(QStringLiteral(KVN_CONVERTER_PATH), arguments, "offscreen");
}
} // namespace

namespace {
// Each kind's box as a converted file holds it, at the precision the file
// writes, in the drawing's axes and unit: glTF from its JSON (the root's
// translation, the nodes' matrices over their meshes' bounds), OBJ from its
// groups' vertices, 3MF from its objects' vertices. Kinds by the name of their
// node, group or object ("-kvnDbWall_").
QMap<QString, OdGeExtents3d> kindBoxesInFile(const QString& file, double unitsPerMetre)
{
  QMap<QString, OdGeExtents3d> found;
  // X writes the name's "-" as "_".
  const QRegularExpression kindOf(QStringLiteral("[-_](kvnDb[A-Za-z]+)_"));
  const auto add = [&](const QString& name, const OdGePoint3d& p) {
    const QRegularExpressionMatch m = kindOf.match(name);
    if (m.hasMatch())
      found[m.captured(1)].addPoint(p);
  };
  const QByteArray bytes = kvn::testing::readFile(file);
  if (file.endsWith(".glb"))
  {
    quint32 length = 0;
    std::memcpy(&length, bytes.constData() + 12, 4);
    const QJsonObject gltf = QJsonDocument::fromJson(bytes.mid(20, int(length))).object();
    const QJsonArray nodes = gltf.value("nodes").toArray(), meshes = gltf.value("meshes").toArray(),
                     accessors = gltf.value("accessors").toArray();
    const QJsonObject root = nodes.at(0).toObject();
    const QJsonArray t = root.value("translation").toArray();
    const OdGeVector3d origin = t.size() == 3 ? OdGeVector3d(t[0].toDouble(), t[1].toDouble(), t[2].toDouble()) : OdGeVector3d();
    for (const QJsonValue& c : root.value("children").toArray())
    {
      const QJsonObject node = nodes.at(c.toInt()).toObject();
      OdGeMatrix3d m;
      const QJsonArray cells = node.value("matrix").toArray();
      if (cells.size() == 16)
        for (int col = 0; col < 4; ++col)
          for (int row = 0; row < 4; ++row)
            m.entry[row][col] = cells[4 * col + row].toDouble();
      if (!node.contains("mesh"))
        continue;
      for (const QJsonValue& primitive : meshes.at(node.value("mesh").toInt()).toObject().value("primitives").toArray())
      {
        const QJsonObject a = accessors.at(primitive.toObject().value("attributes").toObject().value("POSITION").toInt()).toObject();
        const QJsonArray lo = a.value("min").toArray(), hi = a.value("max").toArray();
        for (int corner = 0; corner < 8; ++corner)
        {
          const OdGePoint3d local((corner & 1 ? hi : lo)[0].toDouble(), (corner & 2 ? hi : lo)[1].toDouble(),
                                  (corner & 4 ? hi : lo)[2].toDouble());
          const OdGePoint3d y = m * local + origin;
          add(node.value("name").toString(), OdGePoint3d(y.x, -y.z, y.y) * unitsPerMetre);
        }
      }
    }
  }
  else if (file.endsWith(".obj"))
  {
    std::vector<OdGePoint3d> points;
    QString group;
    for (const QByteArray& line : bytes.split('\n'))
    {
      const QList<QByteArray> f = line.simplified().split(' ');
      if (f.size() >= 4 && f[0] == "v")
        points.emplace_back(f[1].toDouble(), -f[3].toDouble(), f[2].toDouble());
      else if (f[0] == "g" && f.size() > 1)
        group = QString::fromUtf8(f[1]);
      else if (f[0] == "f")
        for (int i = 1; i < f.size(); ++i)
        {
          const size_t index = size_t(f[i].split('/').first().toLong());
          if (index >= 1 && index <= points.size())
            add(group, points[index - 1]);
        }
    }
  }
  else if (file.endsWith(".ply"))
  {
    // One vertex list, no names: the site's box ("site"), x, y, z first of each text line.
    const int body = bytes.indexOf("end_header\n") + 11;
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("element vertex (\\d+)")).match(QString::fromLatin1(bytes.left(body)));
    const QList<QByteArray> lines = bytes.mid(body).split('\n');
    for (int i = 0; i < count.captured(1).toInt() && i < lines.size(); ++i)
    {
      const QList<QByteArray> v = lines[i].split(' ');
      if (v.size() >= 3)
        found["site"].addPoint(OdGePoint3d(v[0].toDouble(), -v[2].toDouble(), v[1].toDouble()) * unitsPerMetre);
    }
  }
  else if (file.endsWith(".x3d") || file.endsWith(".x") || file.endsWith(".fbx"))
  {
    // The library's reading of the nodes and meshes, its translations
    // replaced by the file's own at full precision, composed in double.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.toStdString(), 0u);
    if (!scene || !scene->mRootNode)
      return found;
    const std::map<std::string, OdGeVector3d> translations = kvn::testing::nodeTranslationsIn(file);
    std::vector<std::pair<const aiNode*, OdGeMatrix3d>> nodes{{scene->mRootNode, OdGeMatrix3d()}};
    while (!nodes.empty())
    {
      const aiNode* node = nodes.back().first;
      OdGeMatrix3d own;
      const ai_real* cells = &node->mTransformation.a1;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          own.entry[r][c] = double(cells[4 * r + c]);
      const auto named = translations.find(node->mName.C_Str());
      if (named != translations.end())
        for (int r = 0; r < 3; ++r)
          own.entry[r][3] = named->second[r];
      const OdGeMatrix3d m = nodes.back().second * own;
      nodes.pop_back();
      for (unsigned k = 0; k < node->mNumMeshes; ++k)
      {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[k]];
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
        {
          const OdGePoint3d y = m * OdGePoint3d(mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z);
          add(QString::fromUtf8(node->mName.C_Str()), OdGePoint3d(y.x, -y.z, y.y) * unitsPerMetre);
        }
      }
      for (unsigned c = 0; c < node->mNumChildren; ++c)
        nodes.emplace_back(node->mChildren[c], m);
    }
  }
  else if (file.endsWith(".3mf"))
  {
    QByteArray model;
    if (!kvnReadArchiveMember(file, "3D/3DModel.model", model))
      return found;
    const QRegularExpression named(QStringLiteral("name=\"([^\"]*)\""));
    const QRegularExpression vertex(QStringLiteral("<vertex x=\"([^\"]+)\" y=\"([^\"]+)\" z=\"([^\"]+)\""));
    for (const QString& object : QString::fromUtf8(model).split("<object ").mid(1))
    {
      const QString name = named.match(object).captured(1);
      for (auto it = vertex.globalMatch(object); it.hasNext();)
      {
        const QRegularExpressionMatch v = it.next();
        add(name, OdGePoint3d(v.captured(1).toDouble(), v.captured(2).toDouble(), v.captured(3).toDouble()) *
                    (unitsPerMetre / 1000.0));
      }
    }
  }
  return found;
}
// Each kind's box in a 3D PDF as the PRC reader reads its model: the
// occurrences named "<class> <handle>", their tessellations' points under the
// root occurrence's placement, in drawing units.
QMap<QString, OdGeExtents3d> kindBoxesInPdf(const QString& file, QString& failure)
{
  QMap<QString, OdGeExtents3d> found;
  const std::vector<std::string> streams = odPrcTestStreams(kvn::testing::readFile(file).toStdString());
  if (streams.size() != 1)
  {
    failure = QStringLiteral("%1 3D streams").arg(streams.size());
    return found;
  }
  odPrcInitialize();
  OdString error;
  OdPrcFilePtr prc = OdPrcFile::readFile(streams[0].data(), streams[0].size(), error);
  if (prc.isNull() || prc->modelFileData().startRootOccurrences().isEmpty())
  {
    failure = QStringLiteral("the PRC model does not read: ") + error.toQString();
    return found;
  }
  const auto* root =
    dynamic_cast<const OdPrcProductOccurrence*>(prc->modelFileData().startRootOccurrences()[0].openObject());
  if (!root)
    return found;
  const OdGeMatrix3d placed = root->hasLocation() ? root->location() : OdGeMatrix3d::kIdentity;
  for (const OdPrcObjectId& sonId : root->referencesOfProductOccurrence().getSonProductOccurrences())
  {
    const auto* son = dynamic_cast<const OdPrcProductOccurrence*>(sonId.openObject());
    const auto* part = son ? dynamic_cast<const OdPrcPartDefinition*>(
                               son->referencesOfProductOccurrence().getCorrespondingPartDefinition().openObject())
                           : nullptr;
    if (!part)
      continue;
    OdGeExtents3d& box = found[son->name().name().toQString().section(QLatin1Char(' '), 0, 0)];
    for (const OdPrcObjectId& itemId : part->representationItem())
    {
      const auto* body = dynamic_cast<const OdPrcPolyBrepModel*>(itemId.openObject());
      const auto* tess = body ? dynamic_cast<const OdPrc3dTess*>(body->representationItemContent().tessellation().get())
                              : nullptr;
      if (!tess)
        continue;
      for (OdUInt32 k = 0; k + 2 < tess->coordinates().size(); k += 3)
        box.addPoint(placed * OdGePoint3d(tess->coordinates()[k], tess->coordinates()[k + 1], tess->coordinates()[k + 2]));
    }
  }
  return found;
}
} // namespace

// A site of every kind and a placed object of the user's own, in metres and
// in millimetres, far from the origin (survey coordinates, both signs),
// saved outside its project and converted to the formats that keep full
// precision, and written as a 3D PDF: each kind stands within a millimetre of
// the drawing, at its size, as the file writes it (the library's reader, the
// glTF validator and qpdf read each file; X3D, X and FBX through the
// library's reading with the translations the file holds in full, PLY as
// one mesh of the site); the object's content travels with the drawing.
TEST(QuillonOrbisProgram, aSiteFarFromTheOriginReachesTheModelFormatsWithinAMillimetre)
{
  ProgramRun run;
  run.headless = true;
  const QString work = run.home() + "/work";
  QDir().mkpath(work);
  ASSERT_TRUE(makeBenchInTheLibrary(run, work));
  const struct
  {
    const char* name;
    const char* units;
    double unit, x, y;  // drawing units a metre; the lot's corner in metres
  } drawings[] = {{"survey-m", "Meters", 1.0, 2600000.0, 1200000.0},
                  {"survey-mm", "Millimeters", 1000.0, 2600000.0, 1200000.0},
                  {"negative-mm", "Millimeters", 1000.0, -500000.0, -500000.0}};
  QStringList script;
  for (const auto& d : drawings)
  {
    const auto at = [&d](double x, double y) {
      return QString("%1,%2").arg((d.x + x) * d.unit, 0, 'f', 3).arg((d.y + y) * d.unit, 0, 'f', 3);
    };
    script << "qnew" << "units" << d.units << "border_create" << at(0, 0) << at(120, 0) << at(120, 80) << at(0, 80)
           << at(0, 0) << "Road" << "Road 2" << at(10, 70) << at(60, 70) << at(110, 70) << ""
           << "Building" << at(70, 10) << at(82, 10) << at(82, 19) << at(70, 19) << at(70, 10) << ""
           << "wall" << at(5, 5) << at(35, 5) << "" << "Fence" << at(5, 40) << at(30, 40) << ""
           << "Curb" << at(40, 55) << at(60, 55) << "" << "Hedge" << at(40, 60) << at(60, 60) << ""
           << "Cone" << at(110, 50) << "PlaceObjectOnSurface" << "Benches/Bench.kvnObj" << "" << at(30, 25) << ""
           << "saveas" << work + "/" + d.name + ".dwg" << "exportpdf3d" << work + "/" + d.name + ".pdf";
  }
  run.setScript(script << "quit" << "No");
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  for (const auto& d : drawings)
  {
    SCOPED_TRACE(d.name);
    const QString site = work + "/" + d.name + ".dwg";
    ASSERT_TRUE(QFileInfo(site).isFile()) << result.output.toStdString();
    // Each kind's box as the drawing draws it.
    QMap<QString, OdGeExtents3d> drawn;
    {
      OdDbDatabasePtr pDb = run.readDrawing(site, {"kvnDbCore", "kvnBimKit", "kvnTerrainModeller"});
      ASSERT_FALSE(pDb.isNull());
      const kvnOdDbXBlocksManager::DrawnRepresentation navigation(pDb.get(), kvnDbXBlock::kNavigation3D);
      kvnViewDataCollector::CollectCallback collect = [&](const OdDbObjectId& entity, const OdDbObjectId&,
                                                          const kvnViewDataCollector::MeshData& mesh,
                                                          const OdDbObjectId&, const OdDbObjectId&,
                                                          const OdGeMatrix3d& toModel) {
        if (mesh.triangleCount() == 0)
          return;
        OdGeExtents3d& box = drawn[entity.openObject()->isA()->name().toQString()];
        for (const OdGePoint3d& p : mesh.points)
          box.addPoint(toModel * p);
      };
      kvnViewDataCollector::Statics::collectData(pDb, &collect, false, false);
    }
    for (const char* kind : {"kvnDbBorder", "kvnDbRoad", "kvnDbBuilding", "kvnDbWall", "kvnDbFence", "kvnDbCurb",
                             "kvnDbHedge", "kvnDbCone"})
      EXPECT_TRUE(drawn.contains(kind)) << kind;
    {
      SCOPED_TRACE("pdf");
      const QString pdf = work + "/" + d.name + ".pdf";
      EXPECT_FALSE(kvn::testing::qpdfChecked(pdf).isEmpty());
      QString failure;
      const QMap<QString, OdGeExtents3d> read = kindBoxesInPdf(pdf, failure);
      ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
      for (auto it = drawn.constBegin(); it != drawn.constEnd(); ++it)
      {
        SCOPED_TRACE(it.key().toStdString());
        // The placed object is named by its own class.
        const QString kind = read.contains(it.key()) ? it.key() : QStringLiteral("kvnDbPlaceObjectOnSurface");
        ASSERT_TRUE(read.contains(kind)) << "the kind's occurrence";
        for (int a = 0; a < 3; ++a)
        {
          EXPECT_NEAR(read[kind].minPoint()[a], it.value().minPoint()[a], 1e-3 * d.unit) << "axis " << a;
          EXPECT_NEAR(read[kind].maxPoint()[a], it.value().maxPoint()[a], 1e-3 * d.unit) << "axis " << a;
        }
      }
    }
    for (const char* suffix : {"glb", "obj", "3mf", "ply", "x3d", "x", "fbx"})
    {
      SCOPED_TRACE(suffix);
      const QString file = work + "/" + d.name + "." + suffix;
      const RunResult converted = convertModel({site, file});
      ASSERT_TRUE(converted.finished);
      ASSERT_EQ(converted.exitCode, 0) << converted.output.toStdString();
      EXPECT_FALSE(converted.output.contains("Left out")) << converted.output.toStdString();
      EXPECT_TRUE(assimpInfo(file).read);
      if (QLatin1String(suffix) == QLatin1String("glb"))
      {
        const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(file);
        ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
        EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
      }
      // glTF, X3D and 3MF in metres (3MF's millimetres read so), the others in drawing units.
      const bool metres = QStringList{"glb", "3mf", "x3d"}.contains(QLatin1String(suffix));
      const QMap<QString, OdGeExtents3d> read = kindBoxesInFile(file, metres ? d.unit : 1.0);
      if (QLatin1String(suffix) == QLatin1String("ply"))
      {
        // One mesh of the whole site, its box the drawing's.
        OdGeExtents3d want;
        for (const OdGeExtents3d& box : drawn)
          want.addExt(box);
        ASSERT_TRUE(read.value("site").isValidExtents());
        for (int a = 0; a < 3; ++a)
        {
          EXPECT_NEAR(read["site"].minPoint()[a], want.minPoint()[a], 1e-3 * d.unit) << "axis " << a;
          EXPECT_NEAR(read["site"].maxPoint()[a], want.maxPoint()[a], 1e-3 * d.unit) << "axis " << a;
        }
        continue;
      }
      EXPECT_TRUE(read.contains("kvnDbBox")) << "the placed object";
      for (auto it = drawn.constBegin(); it != drawn.constEnd(); ++it)
      {
        SCOPED_TRACE(it.key().toStdString());
        // The placed object's mesh is named after what its drawing holds.
        const QString kind = read.contains(it.key()) ? it.key() : QStringLiteral("kvnDbBox");
        ASSERT_TRUE(read.contains(kind)) << "the kind's meshes";
        const OdGeExtents3d& want = it.value();
        const OdGeExtents3d& got = read[kind];
        for (int a = 0; a < 3; ++a)
        {
          EXPECT_NEAR(got.minPoint()[a], want.minPoint()[a], 1e-3 * d.unit) << "axis " << a;
          EXPECT_NEAR(got.maxPoint()[a], want.maxPoint()[a], 1e-3 * d.unit) << "axis " << a;
        }
      }
    }
  }
}

// An object of the user's own, made at the console into a content package
// (a box saved as a drawing, defined as an xBlock, exported), put into the
// content library and placed on a site in metres and in millimetres: the
// layouts are published with it, "export" for other programs holds it, and
// kvnModelConvert's files hold it standing where it was picked, whether the
// site was saved into the project (converted from the unpacked project, the
// library gone) or away from it (its package found in the user's content
// library); a site whose object's drawing is nowhere converts with the rest
// and names the object it leaves out.
TEST(QuillonOrbisProgram, aPlacedObjectOfTheUsersOwnIsPublishedExportedAndConverted)
{
  ProgramRun run;
  run.headless = true;
  const QString work = run.home() + "/work";
  QDir().mkpath(work);
  ASSERT_TRUE(makeBenchInTheLibrary(run, work));

  const struct
  {
    const char* name;
    bool millimetres;
    bool intoProject;
  } sites[] = {{"away-m", false, false}, {"away-mm", true, false}, {"project-m", false, true},
               {"project-mm", true, true}};
  QStringList script;
  for (const auto& site : sites)
  {
    const double s = site.millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    script << "qnew" << "units" << (site.millimetres ? "Millimeters" : "Meters")
           << "border_create" << at(0, 0) << at(120, 0) << at(120, 80) << at(0, 80) << at(0, 0)
           << "PlaceObjectOnSurface" << "Benches/Bench.kvnObj" << "" << at(40, 5) << "";
    script << (site.intoProject ? "qsave" : "saveas");
    script << (site.intoProject ? QString(site.name) : work + "/" + site.name + ".dwg");
    if (QByteArray(site.name) == "away-m")
      script << "tilemode 0" << "mview 20,20 180,140" << "tilemode 1" << "exportlayoutstopdf" << work + "/layouts.pdf"
             << "export" << work + "/copy.dwg";
  }
  script << "saveproject" << "quit";
  run.setScript(script);
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("were not published")) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo(work + "/layouts.pdf").isFile()) << result.output.toStdString();
  EXPECT_FALSE(kvn::testing::qpdfChecked(work + "/layouts.pdf").isEmpty());

  // The one mesh of the bench's box, 1 wide about the picked point, in the converted files
  // (3MF names no meshes: as many as the OBJ file's).
  const auto placedBench = [&run](const QString& drawing, const QString& base, double s) {
    int meshes = -1;
    for (const char* suffix : {"obj", "glb", "fbx", "dae", "3mf"})
    {
      SCOPED_TRACE(suffix);
      const QString file = base + "." + suffix;
      const RunResult converted = convertModelAs(run, {drawing, file});
      ASSERT_TRUE(converted.finished);
      EXPECT_EQ(converted.exitCode, 0) << converted.output.toStdString();
      EXPECT_FALSE(converted.output.contains("Left out")) << converted.output.toStdString();
      const AssimpInfo info = assimpInfo(file);
      ASSERT_TRUE(info.read) << info.text.toStdString();
      if (QByteArray(suffix) == "3mf")
        EXPECT_EQ(info.meshes, meshes) << info.text.toStdString();
      else
        EXPECT_EQ(info.text.count(QRegularExpression(QStringLiteral("\\n\\s+\\d+ \\([^\\n]*-kvnDbBox_"))), 1)
          << "the placed box, one mesh\n" << info.text.toStdString();
      if (QByteArray(suffix) == "obj")
        meshes = info.meshes;
    }
    const OdGeExtents3d box = boxInObj(base + ".obj");
    ASSERT_TRUE(box.isValidExtents());
    const OdGePoint3d centre = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
    EXPECT_NEAR(centre.x, 40.0 * s, 1e-3 * s) << "at the picked point, not at 0,0";
    EXPECT_NEAR(centre.y, 5.0 * s, 1e-3 * s);
    EXPECT_GT(box.maxPoint().z - box.minPoint().z, 0.1 * s);
  };
  {
    SCOPED_TRACE("export");
    placedBench(work + "/copy.dwg", work + "/copy", 1.0);
  }
  // Saved away from the project: its package is found in the content library.
  for (const auto& site : sites)
    if (!site.intoProject)
    {
      SCOPED_TRACE(site.name);
      placedBench(work + "/" + site.name + ".dwg", work + "/" + site.name, site.millimetres ? 1000.0 : 1.0);
    }

  // Saved into the project: the unpacked project keeps the bench's drawing, with no library left.
  ASSERT_TRUE(QDir(run.home() + "/data/MirrelOrbis/Documents/Dorvel Libraries/content_library").removeRecursively());
  const QString unpacked = run.home() + "/unpacked";
  QDir().mkpath(unpacked);
  QStringList written, refused;
  QString reason;
  ASSERT_TRUE(kvnExtractArchive(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", unpacked, &written, &refused, &reason))
    << reason.toStdString();
  for (const auto& site : sites)
    if (site.intoProject)
    {
      SCOPED_TRACE(site.name);
      const QString drawing = unpacked + "/Models/" + site.name + ".dwg";
      ASSERT_TRUE(QFileInfo(drawing).isFile()) << written.join('\n').toStdString();
      placedBench(drawing, work + "/" + site.name, site.millimetres ? 1000.0 : 1.0);
    }

  // Saved away from the project, the drawing carries the bench's content
  // beside it: with no library left it converts with the bench, at its place.
  {
    SCOPED_TRACE("carried away-mm");
    ASSERT_TRUE(QFileInfo(work + "/away-m.dwg_Resources/xBlocks/Bench").isDir());
    ASSERT_TRUE(QFileInfo(work + "/away-mm.dwg_Resources/xBlocks/Bench").isDir());
    placedBench(work + "/away-mm.dwg", work + "/carried-away-mm", 1000.0);
  }

  // The bench's drawing nowhere the drawing names: the rest converts, the
  // bench is named; a file of its name in the folder the converter starts
  // from is not taken for it.
  ASSERT_TRUE(QDir(work + "/away-m.dwg_Resources/xBlocks").removeRecursively());
  ASSERT_TRUE(QFileInfo(work + "/bench.dwg").isFile());
  run.workingFolder = work;
  const RunResult away = convertModelAs(run, {work + "/away-m.dwg", work + "/nowhere.obj"});
  ASSERT_TRUE(away.finished);
  EXPECT_EQ(away.exitCode, 0) << away.output.toStdString();
  EXPECT_TRUE(away.output.contains("Left out of the export, their drawing not found: 1 object(s): \"Bench\""))
    << away.output.toStdString();
  EXPECT_TRUE(assimpInfo(work + "/nowhere.obj").read);
}

// Placed objects and lawns in one site, either placed first, one or two of
// each, in metres and millimetres, saved into the project and exported for
// other programs twice: no crash, the two files are the same and read by
// ezdxf, and the exports put no resources into the project.
TEST(QuillonOrbisProgram, placedObjectsAndLawnsInOneSiteExportTwiceAlikeAndLeaveTheProjectAsItWas)
{
  ProgramRun run;
  run.headless = true;
  const QString work = run.home() + "/work";
  QDir().mkpath(work);
  ASSERT_TRUE(makeBenchInTheLibrary(run, work));

  const struct
  {
    const char* name;
    bool placedFirst;
    int each;
    bool millimetres;
  } rows[] = {{"placed-lawn-1-m", true, 1, false},  {"lawn-placed-1-m", false, 1, false},
              {"placed-lawn-2-m", true, 2, false},  {"lawn-placed-2-m", false, 2, false},
              {"placed-lawn-1-mm", true, 1, true},  {"lawn-placed-1-mm", false, 1, true},
              {"placed-lawn-2-mm", true, 2, true},  {"lawn-placed-2-mm", false, 2, true}};
  QStringList script;
  for (const auto& row : rows)
  {
    const double s = row.millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    script << "qnew" << "units" << (row.millimetres ? "Millimeters" : "Meters")
           << "border_create" << at(0, 0) << at(120, 0) << at(120, 80) << at(0, 80) << at(0, 0);
    for (int i = 0; i < row.each; ++i)
    {
      const QStringList placed = {"PlaceObjectOnSurface", "Benches/Bench.kvnObj", "", at(40 + 10 * i, 5 + 25 * i), ""};
      const double y = 5 + 35 * i;
      const QStringList lawn = {"lawn", at(80, y), at(95, y), at(95, y + 20), at(80, y + 20), ""};
      script << (row.placedFirst ? placed : lawn) << (row.placedFirst ? lawn : placed);
    }
    script << "qsave" << row.name << "export" << work + "/" + row.name + "-1.dxf" << "export"
           << work + "/" + row.name + "-2.dxf";
  }
  run.setScript(script << "saveproject" << "quit");
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << "ended in " << run.lastCommand().toStdString() << "\n" << result.output.toStdString();

  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const QString first = work + "/" + row.name + "-1.dxf";
    const QByteArray written = kvn::testing::readFile(first);
    ASSERT_FALSE(written.isEmpty()) << result.output.toStdString();
    EXPECT_TRUE(written == kvn::testing::readFile(work + "/" + row.name + "-2.dxf")) << "the same drawing, the same file";
    const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(first);
    KVN_DXF_CHECK_REQUIRED(check);
    EXPECT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  }

  // A resource folder per drawing (the sites, the start-up one, the bench's
  // and its drawing's), none per export: fewer than the exports.
  const QString unpacked = run.home() + "/unpacked";
  QDir().mkpath(unpacked);
  QStringList written, refused;
  QString reason;
  ASSERT_TRUE(kvnExtractArchive(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", unpacked, &written, &refused, &reason))
    << reason.toStdString();
  const QStringList materials = QDir(unpacked + "/Materials").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_LT(materials.size(), int(2 * std::size(rows))) << materials.join(' ').toStdString();
}

// Star images made at the console, then the drawing saved or the program
// ended: the drawings the images were made with go, and with them their
// watchers, without a crash or an abort, whatever the number of images.
TEST(QuillonOrbisProgram, starImagesMadeAtTheConsoleThenSavedOrQuitEndWell)
{
  const struct
  {
    const char* images;
    QStringList end;
  } rows[] = {{"1", {"qsave", "quit"}}, {"2", {"qsave", "quit"}}, {"2", {"quit", "No"}}, {"3", {"qsave", "quit"}}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(std::string(row.images) + " then " + row.end.first().toStdString());
    ProgramRun run;
    run.headless = true;
    run.setScript(QStringList{"line", "0,0", "1,0", "", "rendercrossimages", "crossout", "64", "Default", row.images,
                              "None"} +
                  row.end);
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("pure virtual")) << result.output.toStdString();
  }
}

// A site with a fountain, in metres and millimetres, saved away from the
// project at the console and converted by kvnModelConvert: the converter
// reads the fountain and writes each file, which assimp reads. Read where
// the engine's module is not loaded, the drawing opens whole, the fountain
// kept as a proxy with its layer beside the border and a line.
TEST(QuillonOrbisProgram, aSiteWithAFountainConverts)
{
  ProgramRun run;
  run.headless = true;
  QStringList script;
  for (const bool millimetres : {false, true})
  {
    const double s = millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    script << "qnew" << "units" << (millimetres ? "Millimeters" : "Meters") << "border_create" << at(0, 0)
           << at(120, 0) << at(120, 80) << at(0, 80) << at(0, 0) << "fountain_create" << at(95, 70) + ",0" << "line"
           << at(10, 10) << at(30, 10) << "" << "saveas" << run.home() + (millimetres ? "/fountain-mm.dwg" : "/fountain-m.dwg");
  }
  run.setScript(script << "quit");
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  for (const char* site : {"fountain-m", "fountain-mm"})
  {
    SCOPED_TRACE(site);
    OdDbDatabasePtr pDb = run.readDrawing(run.home() + "/" + site + ".dwg", {"kvnDbCore", "kvnTerrainModeller"});
    ASSERT_FALSE(pDb.isNull()) << result.output.toStdString();
    ASSERT_TRUE(odrxClassDictionary()->getAt(OD_T("kvnDbWaterFountain")).isNull()) << "read without the engine's class";
    QStringList kinds;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
    ASSERT_FALSE(space.isNull());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      const OdDbProxyEntityPtr proxy = OdDbProxyEntity::cast(entity);
      kinds << (proxy.isNull() ? entity->isA()->name().toQString() : "proxy of " + proxy->originalClassName().toQString());
      if (!proxy.isNull())
      {
        EXPECT_EQ(entity->layer(), OdString(OD_T("0")));
      }
    }
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"OdDbLine", "kvnDbBorder", "proxy of kvnDbWaterFountain"})) << kinds.join(' ').toStdString();
  }
  for (const char* site : {"fountain-m", "fountain-mm"})
    for (const char* suffix : {"glb", "obj"})
    {
      SCOPED_TRACE(std::string(site) + "." + suffix);
      const QString file = run.home() + "/" + site + "." + suffix;
      const RunResult converted = convertModelAs(run, {run.home() + "/" + site + ".dwg", file});
      ASSERT_TRUE(converted.finished);
      EXPECT_EQ(converted.exitCode, 0) << converted.output.toStdString();
      EXPECT_FALSE(converted.output.contains("cannot be read")) << converted.output.toStdString();
      const AssimpInfo info = assimpInfo(file);
      EXPECT_TRUE(info.read) << info.text.toStdString();
    }
}

// The same site typed in two runs (two users' homes), in metres and millimetres, each written by
// "exportpdf3d" twice: the four files of a site are the same, and qpdf reads them.
TEST(QuillonOrbisProgram, theSameSiteWritesTheSame3dPdfInEveryRun)
{
  QTemporaryDir folder;
  const QString work = folder.path();
  for (const char* pass : {"a", "b"})
  {
    ProgramRun run;
    run.headless = true;
    QStringList script;
    for (const bool millimetres : {false, true})
    {
      const double s = millimetres ? 1000.0 : 1.0;
      const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
      const QString base = work + "/" + (millimetres ? "mm-" : "m-") + pass;
      script << "qnew" << "units" << (millimetres ? "Millimeters" : "Meters") << "border_create" << at(0, 0)
             << at(60, 0) << at(60, 40) << at(0, 40) << at(0, 0) << "Building" << at(20, 10) << at(32, 10)
             << at(32, 20) << at(20, 20) << "" << "lawn" << at(40, 5) << at(55, 5) << at(55, 25) << at(40, 25) << ""
             << "exportpdf3d" << base + "-1.pdf" << "exportpdf3d" << base + "-2.pdf";
    }
    run.setScript(script << "quit" << "No" << "No");
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
  }
  const auto content = pdfWithoutItsTimes;
  for (const char* unit : {"m", "mm"})
  {
    SCOPED_TRACE(unit);
    const QString first = work + "/" + unit + "-a-1.pdf";
    ASSERT_TRUE(QFileInfo(first).isFile());
    EXPECT_FALSE(kvn::testing::qpdfChecked(first).isEmpty());
    for (const char* other : {"-a-2.pdf", "-b-1.pdf", "-b-2.pdf"})
    {
      const QString file = work + "/" + unit + other;
      EXPECT_EQ(QFileInfo(file).size(), QFileInfo(first).size()) << other;
      EXPECT_TRUE(content(file) == content(first)) << other;
    }
  }
}

namespace {
// Each LINE's and CIRCLE's points in the reader's answer as they stand in
// model space: INSERTs walked into their blocks (moved and scaled, never
// turned here), a few levels deep.
void placedPoints(const QJsonObject& blocks, const QJsonArray& entities, const OdGeMatrix3d& placed, int depth,
                  QMap<QString, QVector<OdGePoint3d>>& found)
{
  for (const QJsonValue& v : entities)
  {
    const QJsonObject e = v.toObject();
    const QString type = e.value("type").toString();
    const QJsonArray points = e.value("points").toArray();
    const auto at = [&points](int i) {
      const QJsonArray p = points.at(i).toArray();
      return OdGePoint3d(p.at(0).toDouble(), p.at(1).toDouble(), p.at(2).toDouble());
    };
    if (type == "INSERT" && depth < 8 && !points.isEmpty())
    {
      const QJsonArray scale = e.value("scale").toArray();
      OdGeMatrix3d m;
      m.setToScaling(OdGeScale3d(scale.at(0).toDouble(1), scale.at(1).toDouble(1), scale.at(2).toDouble(1)));
      const OdGeMatrix3d inner = placed * OdGeMatrix3d::translation(at(0).asVector()) * m;
      placedPoints(blocks, blocks.value(e.value("name").toString()).toArray(), inner, depth + 1, found);
    }
    else if (type == "LINE" || type == "CIRCLE")
      for (int i = 0; i < points.size(); ++i)
        found[type].append(placed * at(i));
  }
}
} // namespace

namespace {
// The materials a site object's slots name by default, each given a colour of
// its own in a library of the user's (the pine a texture).
const char* const kSiteMaterials[] = {
  "Grass6", "Asphalt", "Paving1", "Ground Cover9", "Concrete10", "Ground Cover5", "Grass4", "Stucco3", "Bricks1",
  "Wallpaper1", "Bricks2", "Rectangulartiles", "Rooftiles1", "Wood Planks", "Stucco1", "Stucco2",
  "Floorboard1 Varnished", "Pine1", "Stonewall1", "Concrete15", "Walltiles White", "Grid1", "Stonewall2",
  "Mosaic Tile1", "Pool Water", "Glossy Plastic Light Grey", "Concrete12", "Lead Crystal Glass", "Lagoon", "WaterFall",
  "Concrete5", "Concrete11", "Leafs_01", "Aluminium Circular Brushed"};

// The library's textured materials and their pictures: a PNG and a JPEG.
const char* const kSiteTextures[][2] = {{"Pine1", "pine.png"}, {"Stonewall1", "stone.jpg"}};

QVector3D siteMaterialColour(int i) { return QVector3D(0.05f + 0.025f * i, 0.9f - 0.02f * i, 0.3f + 0.1f * (i % 5)); }

QVector3D siteMaterialColour(const char* name)
{
  for (int i = 0; i < int(sizeof(kSiteMaterials) / sizeof(kSiteMaterials[0])); ++i)
    if (QLatin1String(kSiteMaterials[i]) == QLatin1String(name))
      return siteMaterialColour(i);
  return QVector3D(-1, -1, -1);
}

// The library under the content library of home's user data; the pine's
// texture beside it.
void writeSiteMaterialLibrary(const QString& home)
{
  const QString folder = home + "/data/MirrelOrbis/Documents/Dorvel Libraries/content_library/Materials/Site";
  QDir().mkpath(folder);
  QImage pine(4, 4, QImage::Format_RGB32);
  pine.fill(QColor(150, 100, 50));
  pine.save(folder + "/pine.png");
  QImage stone(6, 5, QImage::Format_RGB32);
  stone.fill(QColor(110, 105, 95));
  stone.save(folder + "/stone.jpg", "JPG");
  for (int i = 0; i < int(sizeof(kSiteMaterials) / sizeof(kSiteMaterials[0])); ++i)
  {
    const QVector3D c = siteMaterialColour(i);
    QJsonObject diffuse{{"valueType", 1}, {"scalarValue", QJsonArray{c.x(), c.y(), c.z(), 1}}};
    for (const char* const* textured : kSiteTextures)
      if (QLatin1String(kSiteMaterials[i]) == QLatin1String(textured[0]))
        diffuse = QJsonObject{{"valueType", 2},
                              {"stringValue", folder + "/" + textured[1]},
                              {"scalarValue", QJsonArray{1, 1, 1, 1}}};
    const QJsonObject layer{{"shaderType", 0}, {"diffuseColor", diffuse},
                            {"opacity", QJsonObject{{"valueType", 1}, {"scalarValue", QJsonArray{1, 1, 1, 1}}}}};
    const QJsonObject record{{"DisplayName", kSiteMaterials[i]}, {"surface", QJsonArray{layer}}};
    kvn::testing::writeFile(folder + "/" + kSiteMaterials[i] + ".jsinfo", QJsonDocument(record).toJson());
  }
}

struct ReadMaterial
{
  bool coloured = false;
  QVector3D colour;
  QStringList textures;  // file names of the diffuse and base colour maps
};

// Each object's materials as Assimp reads the file (its JSON export): by the
// node named after the object ("-<class>_"), the materials of its meshes.
QMap<QString, QVector<ReadMaterial>> materialsByObject(const QString& file, QString& failure)
{
  QMap<QString, QVector<ReadMaterial>> found;
  const QString json = file + ".json";
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("assimp"), {QStringLiteral("export"), file, json, QStringLiteral("-fassjson")});
  if (!process.waitForStarted(10000) || !process.waitForFinished(120000) || process.exitCode() != 0)
  {
    failure = QStringLiteral("assimp export: ") + QString::fromLocal8Bit(process.readAll());
    return found;
  }
  const QJsonObject scene = QJsonDocument::fromJson(kvn::testing::readFile(json)).object();
  QVector<ReadMaterial> materials;
  for (const QJsonValue& m : scene.value("materials").toArray())
  {
    ReadMaterial read;
    for (const QJsonValue& v : m.toObject().value("properties").toArray())
    {
      const QJsonObject p = v.toObject();
      const QString key = p.value("key").toString();
      const QJsonArray value = p.value("value").toArray();
      if ((key == "$clr.diffuse" || key == "$clr.base") && value.size() >= 3)
      {
        read.coloured = true;
        read.colour = QVector3D(float(value[0].toDouble()), float(value[1].toDouble()), float(value[2].toDouble()));
      }
      else if (key == "$tex.file" && (p.value("semantic").toInt() == 1 || p.value("semantic").toInt() == 12))
        read.textures << QFileInfo(p.value("value").toString()).fileName();
    }
    materials.append(read);
  }
  const QJsonArray meshes = scene.value("meshes").toArray();
  std::function<void(const QJsonObject&, int)> walk = [&](const QJsonObject& node, int depth) {
    const QRegularExpressionMatch named =
      QRegularExpression(QStringLiteral("-(kvnDb[A-Za-z]+)_")).match(node.value("name").toString());
    for (const QJsonValue& index : node.value("meshes").toArray())
    {
      const int material = meshes.at(index.toInt()).toObject().value("materialindex").toInt(-1);
      if (named.hasMatch() && material >= 0 && material < materials.size())
        found[named.captured(1)].append(materials[material]);
    }
    if (depth < 16)
      for (const QJsonValue& child : node.value("children").toArray())
        walk(child.toObject(), depth + 1);
  };
  walk(scene.value("rootnode").toObject(), 0);
  return found;
}
// Each object's colours in the 3D PDF as the PRC reader reads its model: by
// the occurrence named after the object ("<class> <handle>"), the colours of
// its body's faces; a textured face by the name its picture's bytes have in
// pictures, with "coordinates" when each of its corners has a pair.
QMap<QString, QVector<ReadMaterial>> coloursByObjectInPdf(const QString& file, QString& failure,
                                                          const QMap<QByteArray, QString>& pictures = {})
{
  QMap<QString, QVector<ReadMaterial>> found;
  const std::vector<std::string> streams = odPrcTestStreams(kvn::testing::readFile(file).toStdString());
  if (streams.size() != 1)
  {
    failure = QStringLiteral("%1 3D streams").arg(streams.size());
    return found;
  }
  odPrcInitialize();
  OdString error;
  OdPrcFilePtr prc = OdPrcFile::readFile(streams[0].data(), streams[0].size(), error);
  if (prc.isNull() || prc->fileStructures().isEmpty() || prc->modelFileData().startRootOccurrences().isEmpty())
  {
    failure = QStringLiteral("the PRC model does not read: ") + error.toQString();
    return found;
  }
  const OdPrcFileStructure& structure = *prc->fileStructures()[0];
  const OdPrcFileStructureGlobals& globals = structure.fileStructureGlobals();
  const OdArray<OdPrcRgbColor>& colours = globals.colors();
  const auto* root =
    dynamic_cast<const OdPrcProductOccurrence*>(prc->modelFileData().startRootOccurrences()[0].openObject());
  if (!root)
    return found;
  for (const OdPrcObjectId& sonId : root->referencesOfProductOccurrence().getSonProductOccurrences())
  {
    const auto* son = dynamic_cast<const OdPrcProductOccurrence*>(sonId.openObject());
    const auto* part = son ? dynamic_cast<const OdPrcPartDefinition*>(
                               son->referencesOfProductOccurrence().getCorrespondingPartDefinition().openObject())
                           : nullptr;
    if (!part)
      continue;
    const QString kind = son->name().name().toQString().section(QLatin1Char(' '), 0, 0);
    for (const OdPrcObjectId& itemId : part->representationItem())
    {
      const auto* body = dynamic_cast<const OdPrcPolyBrepModel*>(itemId.openObject());
      const auto* tess = body ? dynamic_cast<const OdPrc3dTess*>(body->representationItemContent().tessellation().get())
                              : nullptr;
      if (!tess)
        continue;
      for (const OdPrcTessFace& face : tess->faceTessellation())
        for (const OdPrcObjectId& styleId : face.lineAttributes())
        {
          const auto* style = dynamic_cast<const OdPrcCategory1LineStyle*>(styleId.openObject());
          if (!style)
            continue;
          if (style->isMaterial())
          {
            ReadMaterial read;
            const OdPrcMaterial& m = globals.materials()[style->color()];
            if (m.isTextureApplication())
            {
              const OdPrcPicture& p = globals.pictures()[globals.textureDefinitions()[m.textureDefinition].picture];
              const std::vector<OdUInt8>& bytes = structure.uncompressedFiles()[p.uncompressedFile];
              read.textures << pictures.value(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())),
                                              QStringLiteral("an unknown picture"));
              OdUInt64 corners = 0;
              for (OdUInt32 s : face.sizesTriangulated())
                corners += 3 * OdUInt64(s);
              if (face.textureCoordinateIndexes() == 1 && tess->textureCoordinate().size() >= 2 * corners)
                read.textures << QStringLiteral("coordinates");
            }
            found[kind].append(read);
          }
          else if (style->color() < colours.size())
          {
            ReadMaterial read;
            read.coloured = true;
            const OdPrcRgbColor& c = colours[style->color()];
            read.colour = QVector3D(float(c.r), float(c.g), float(c.b));
            found[kind].append(read);
          }
        }
    }
  }
  return found;
}
} // namespace

// A site made at the console as a user makes it, its objects' slots taking
// the materials of a library of the user's, written as a 3D PDF and
// converted to each model format: the PRC reader and Assimp read every
// object with its own materials' colours (none black, not all one colour),
// the fence with its own wood texture rather than the test grid (in the
// 3D PDF its picture with texture coordinates), the wall with its JPEG
// stone texture, the lawn
// and the placed bench with their drawings' own material.
TEST(QuillonOrbisProgram, eachSiteObjectCarriesItsOwnMaterialsIntoEveryModelFormat)
{
  ProgramRun run;
  run.headless = true;
  const QString work = run.home() + "/work";
  QDir().mkpath(work);
  ASSERT_TRUE(makeBenchInTheLibrary(run, work));
  writeSiteMaterialLibrary(run.home());

  // The copy for other programs, with the placed object's drawing.
  const QString site = work + "/copy.dwg";
  run.setScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0",
                 "Road", "Road 2", "10,10", "60,20", "110,10", "",
                 "Building", "40,40", "52,40", "52,50", "40,50", "",
                 "wall", "70,40", "90,40", "",
                 "Fence", "70,60", "100,60", "",
                 "Swimpool", "10,30", "20,30", "20,35", "10,35", "",
                 "Stair", "", "60,30", "64,30", "",
                 "Curb", "2,2", "12,2", "",
                 "Hedge", "2,4", "12,4", "",
                 "lawn", "80,5", "95,5", "95,25", "80,25", "",
                 "Cone", "100,70",
                 "PlaceObjectOnSurface", "Benches/Bench.kvnObj", "", "40,5", "",
                 "saveas", work + "/site.dwg", "export", site, "exportpdf3d", work + "/site.pdf", "quit"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo(site).isFile()) << result.output.toStdString();

  const QVector3D grey(128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
  // Each object with the materials of its slots. The lawn takes its
  // outline's material and the bench its drawing's, both the drawing's own
  // (grey), also in the 3D PDF, where the object has no colour of its own
  // (index 7); the 3D PDF names the placed object by its own class.
  const struct
  {
    const char* kind;
    std::vector<const char*> materials;
    bool drawingMaterial;
    const char* pdfKind;
  } objectsOfTheSite[] = {
    {"kvnDbBorder", {"Grass6"}, false, nullptr},
    {"kvnDbRoad", {"Asphalt", "Paving1", "Ground Cover9", "Concrete10", "Ground Cover5", "Grass4"}, false, nullptr},
    {"kvnDbBuilding",
     {"Stucco3", "Bricks1", "Wallpaper1", "Bricks2", "Rectangulartiles", "Rooftiles1", "Wood Planks", "Stucco1",
      "Stucco2", "Floorboard1 Varnished", "Pine1"},
     false, nullptr},
    {"kvnDbWall", {"Stonewall1", "Concrete15"}, false, nullptr},
    {"kvnDbFence", {"Pine1"}, false, nullptr},
    {"kvnDbSwimPool",
     {"Walltiles White", "Grid1", "Stonewall2", "Mosaic Tile1", "Concrete10", "Pool Water", "Glossy Plastic Light Grey",
      "Concrete12", "Lead Crystal Glass", "Lagoon", "Bricks2", "WaterFall"},
     false, nullptr},
    {"kvnDbStair", {"Concrete5", "Concrete11", "Concrete10"}, false, nullptr},
    {"kvnDbCurb", {"Concrete15"}, false, nullptr},
    {"kvnDbHedge", {"Leafs_01"}, false, nullptr},
    {"kvnDbCone", {"Aluminium Circular Brushed"}, false, nullptr},
    {"kvnDbLawn", {}, true, nullptr},
    {"kvnDbBox", {}, true, "kvnDbPlaceObjectOnSurface"},
  };
  for (const char* suffix : {"pdf", "obj", "glb", "dae", "fbx"})
  {
    SCOPED_TRACE(suffix);
    const QString file = work + "/site." + suffix;
    const bool pdf = QLatin1String(suffix) == QLatin1String("pdf");
    if (pdf)
    {
      // The PDF with its pictures stays sound for an outside reader.
      const QString qpdf = QStandardPaths::findExecutable("qpdf");
      ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is missing: scripts/install-deps installs it";
      QProcess check;
      check.start(qpdf, {"--check", file});
      ASSERT_TRUE(check.waitForFinished(30000));
      EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
    if (!pdf)
    {
      const RunResult converted = convertModel({site, file});
      ASSERT_TRUE(converted.finished);
      ASSERT_EQ(converted.exitCode, 0) << converted.output.toStdString();
    }
    QString failure;
    // The 3D PDF's pictures are known by their bytes.
    QMap<QByteArray, QString> pictures;
    for (const char* const* textured : kSiteTextures)
      pictures.insert(kvn::testing::readFile(run.home() +
                                             "/data/MirrelOrbis/Documents/Dorvel Libraries/"
                                             "content_library/Materials/Site/" +
                                             textured[1]),
                      QString::fromLatin1(textured[1]));
    const QMap<QString, QVector<ReadMaterial>> read =
      pdf ? coloursByObjectInPdf(file, failure, pictures) : materialsByObject(file, failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The PDF's colours are bytes.
    const float near = pdf ? 0.008f : 1e-3f;
    const auto colourOf = [&](const char* name) { return siteMaterialColour(name); };
    QSet<QString> colours;
    for (const auto& object : objectsOfTheSite)
    {
      const char* kind = pdf && object.pdfKind ? object.pdfKind : object.kind;
      SCOPED_TRACE(kind);
      const QVector<ReadMaterial> materials = read.value(kind);
      ASSERT_FALSE(materials.isEmpty()) << "the object's meshes";
      for (const ReadMaterial& m : materials)
      {
        EXPECT_FALSE(m.textures.contains("uvChecker.png")) << "the test grid in place of the object's own";
        if (!m.textures.isEmpty())
        {
          // A picture of the library's textured materials, one of the object's own.
          bool own = false;
          for (const char* const* textured : kSiteTextures)
            own = own || (m.textures.contains(QLatin1String(textured[1])) &&
                          std::find(object.materials.begin(), object.materials.end(), std::string(textured[0])) !=
                            object.materials.end());
          EXPECT_TRUE(own) << m.textures.join(' ').toStdString();
          if (pdf)
          {
            EXPECT_TRUE(m.textures.contains("coordinates")) << "a pair for each corner of the textured face";
          }
          continue;
        }
        ASSERT_TRUE(m.coloured) << "neither a colour nor a texture";
        bool own = false;
        EXPECT_FALSE(m.colour.isNull()) << "black";
        if (object.drawingMaterial)
          own = (m.colour - grey).length() < near;
        for (const char* name : object.materials)
          own = own || (m.colour - colourOf(name)).length() < near;
        EXPECT_TRUE(own) << "a colour of none of its materials: " << m.colour.x() << " " << m.colour.y() << " "
                         << m.colour.z();
        colours.insert(
          QString("%1 %2 %3").arg(m.colour.x(), 0, 'f', 2).arg(m.colour.y(), 0, 'f', 2).arg(m.colour.z(), 0, 'f', 2));
      }
    }
    EXPECT_GE(colours.size(), 20) << "the objects' many materials, not one colour";
    // The fence's own texture, not the test grid, and the wall's JPEG one,
    // where the format carries textures.
    for (const auto& textured : {std::make_pair("kvnDbFence", "pine.png"), std::make_pair("kvnDbWall", "stone.jpg")})
    {
      bool own = false;
      for (const ReadMaterial& m : read.value(textured.first))
        own = own || m.textures.contains(QLatin1String(textured.second));
      EXPECT_TRUE(own) << textured.first;
    }
    if (QLatin1String(suffix) == QLatin1String("glb"))
    {
      const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(file);
      ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
      EXPECT_EQ(check.json.value("numErrors").toInt(), 0) << QJsonDocument(check.json).toJson().toStdString();
    }
  }
}

// An xBlock whose 2D drawing is a DXF file (in metres), defined at the
// console and placed at a picked point of a metre and of a millimetre
// drawing: the drawing's line and circle are in the exported copy, standing
// about the picked point at the drawing's size. A DXF file that cannot be
// read defines nothing and the console names it.
TEST(QuillonOrbisProgram, anXBlockDrawnFromADxfFileStandsAtThePickedPointInTheExport)
{
  const QByteArray dxf("  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n6\n  0\nENDSEC\n"
                       "  0\nSECTION\n  2\nENTITIES\n"
                       "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n2\n 21\n0\n 31\n0\n"
                       "  0\nCIRCLE\n  8\n0\n 10\n1\n 20\n1\n 30\n0\n 40\n0.5\n  0\nENDSEC\n  0\nEOF\n");
  const struct
  {
    const char* name;
    QStringList units;
    double unit;  // drawing units a metre
  } cases[] = {{"metres", {}, 1.0}, {"millimetres", {"units", "Millimeters"}, 1000.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.headless = true;
    const QString plan = kvn::testing::writeFile(run.home() + "/plan.dxf", dxf);
    const QString unreadable =
      kvn::testing::writeFile(run.home() + "/torn.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nabc\n");
    const QString copy = run.home() + "/copy.dxf";
    const auto at = [&c](double x, double y) { return QString("%1,%2").arg(x * c.unit).arg(y * c.unit); };
    run.setScript(c.units + QStringList{"definexblockprj", "Name=Plan", "2D CAD=" + plan, "OK", at(60, 40),
                                        "export", copy, "definexblockprj", "Name=Torn", "2D CAD=" + unreadable,
                                        "OK", "quit", "No"});
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("Impossible to read the file to import! " + unreadable))
      << result.output.toStdString();
    const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(copy);
    ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
    ASSERT_TRUE(check.ok) << check.error.toStdString() << result.output.toStdString();
    QMap<QString, QVector<OdGePoint3d>> found;
    placedPoints(check.json.value("blocks").toObject(), check.json.value("entities").toArray(), OdGeMatrix3d::kIdentity,
                 0, found);
    ASSERT_EQ(found.value("LINE").size(), 2) << "the drawing's line, once" << result.output.toStdString();
    ASSERT_EQ(found.value("CIRCLE").size(), 1) << "the drawing's circle, once";
    const double tolerance = 1e-6 * c.unit;
    const OdGePoint3d start = found.value("LINE").at(0), end = found.value("LINE").at(1);
    const OdGePoint3d centre = found.value("CIRCLE").at(0);
    EXPECT_NEAR(start.x, 60 * c.unit, tolerance) << "at the picked point, not at 0,0";
    EXPECT_NEAR(start.y, 40 * c.unit, tolerance);
    EXPECT_NEAR(end.x, 62 * c.unit, tolerance) << "two metres long";
    EXPECT_NEAR(end.y, 40 * c.unit, tolerance);
    EXPECT_NEAR(centre.x, 61 * c.unit, tolerance);
    EXPECT_NEAR(centre.y, 41 * c.unit, tolerance);
  }
}

// The hidden-line drawing of a site typed at the console, zoomed to its
// extents, headless and on a display, in metres and millimetres: the drawing
// the command writes into the project holds the lines of all the view shows,
// in the site's units. A view with nothing in it is said, and writes nothing.
TEST(QuillonOrbisProgram, theHiddenLineDrawingOfTheCurrentViewHoldsAllItShows)
{
  const bool display = !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xauth").isEmpty();
  struct Case
  {
    const char* name;
    bool headless;
    bool millimetres;
    bool site;          // the 120 x 80 m lot with a building and a pool, else a box alone
    bool awayFromIt;    // the view zoomed to a window far from everything
    double width, height;  // what the lines span at least (metres); 0: no drawing
  };
  const Case cases[] = {
    {"site headless", true, false, true, false, 120, 80},
    {"site headless, millimetres", true, true, true, false, 120, 80},
    {"site on a display", false, false, true, false, 120, 80},
    {"site on a display, millimetres", false, true, true, false, 120, 80},
    {"a box alone", true, false, false, false, 2, 2},
    {"a box alone on a display, millimetres", false, true, false, false, 2, 2},
    {"the site out of view", true, false, true, true, 0, 0},
    {"the site out of view on a display, millimetres", false, true, true, true, 0, 0},
  };
  // Each case in a run of its own; a failed one ends only itself.
  const auto check = [display](const Case& c) {
    if (!c.headless && !display)
      return;
    const double s = c.millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    ProgramRun run;
    run.headless = c.headless;
    QStringList script;
    if (c.millimetres)
      script << "units" << "Millimeters" << "No";
    if (c.site)
      script << "border_create" << at(0, 0) << at(120, 0) << at(120, 80) << at(0, 80) << at(0, 0)
             << "Building" << at(40, 40) << at(52, 40) << at(52, 50) << at(40, 50) << ""
             << "Swimpool" << at(10, 30) << at(20, 30) << at(20, 35) << at(10, 35) << "";
    else
      script << "Box" << at(100, 60);
    script << "zoom" << "e";
    if (c.awayFromIt)
      script << "zoom" << "w" << at(1000, 1000) << at(1010, 1010);
    script << "kvnFlatViewSaver" << "plan" << "qsave" << "quit";
    run.setScript(script);
    const RunResult result = c.headless ? run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen")
                                        : run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "xcb",
                                                  QStringLiteral(KVN_RUN_UNDER_XVFB));
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    QByteArray written;
    const bool found =
      kvnReadArchiveMember(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", "Objects/plan.dwg", written);
    if (c.width == 0.0)
    {
      EXPECT_FALSE(found) << "a drawing of nothing was written";
      EXPECT_TRUE(result.output.contains("nothing of the drawing is in the current view")) << result.output.toStdString();
      return;
    }
    ASSERT_TRUE(found) << result.output.toStdString();
    OdDbDatabasePtr pDb = run.readDrawing(kvn::testing::writeFile(run.home() + "/plan.dwg", written), {});
    ASSERT_FALSE(pDb.isNull());
    EXPECT_EQ(pDb->getINSUNITS(), c.millimetres ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters);
    // The lines, in the blocks model space inserts.
    OdGeExtents3d extents;
    int lines = 0;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->entity().get());
      if (reference.isNull())
        continue;
      OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
      for (OdDbObjectIteratorPtr line = block->newIterator(); !line->done(); line->step())
        if (OdDbLinePtr l = OdDbLine::cast(line->entity().get()))
        {
          ++lines;
          extents.addPoint(l->startPoint());
          extents.addPoint(l->endPoint());
        }
    }
    ASSERT_GE(lines, 4) << result.output.toStdString();
    const OdGeVector3d size = extents.maxPoint() - extents.minPoint();
    EXPECT_NEAR(size.x, c.width * s, 1e-3 * c.width * s) << "the width of the drawing";
    EXPECT_NEAR(size.y, c.height * s, 1e-3 * c.height * s) << "the height of the drawing";
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

// "plot" leaves the drawing as it was: the exports after it are those before
// it (the active viewport record keeps its own view, not the screen's), and
// quitting asks to save nothing. In metres and millimetres.
TEST(QuillonOrbisProgram, aPlotLeavesTheDrawingAndItsExportsAsTheyWere)
{
  for (const bool millimetres : {false, true})
  {
    SCOPED_TRACE(millimetres ? "millimetres" : "metres");
    ProgramRun run;
    run.headless = true;
    const QString work = run.home() + "/work";
    QDir().mkpath(work);
    const double s = millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    run.setScript({"qnew", "units", millimetres ? "Millimeters" : "Meters", "line", at(0, 0), at(100, 50), "",
                   "Box", at(5, 5), "zoom", "e", "qsave", "plotted", "export", work + "/before.dxf", "exportpdf",
                   work + "/before.pdf", "plot", work + "/plot.pdf", "export", work + "/after.dxf", "exportpdf",
                   work + "/after.pdf", "quit"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("Save changes to")) << result.output.toStdString();
    ASSERT_TRUE(QFileInfo(work + "/plot.pdf").isFile()) << result.output.toStdString();
    const QString pdf = pdfWithoutItsTimes(work + "/before.pdf");
    EXPECT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf == pdfWithoutItsTimes(work + "/after.pdf")) << "the same drawing, the same PDF";
    // The active viewport of each exported drawing, as the program reads it.
    const auto viewOf = [&](const QString& file) {
      OdDbDatabasePtr pDb = run.readDrawing(file, {});
      std::vector<double> values;
      if (pDb.isNull())
        return values;
      OdDbObjectPtr viewport = pDb->activeViewportId().safeOpenObject();
      OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(viewport);
      const OdGePoint3d target = pe->target(viewport);
      const OdGeVector3d direction = pe->direction(viewport), up = pe->upVector(viewport);
      const OdGeVector2d offset = pe->viewOffset(viewport);
      values = {target.x, target.y, target.z, direction.x, direction.y, direction.z, up.x, up.y, up.z,
                pe->fieldWidth(viewport), pe->fieldHeight(viewport), offset.x, offset.y};
      return values;
    };
    const std::vector<double> before = viewOf(work + "/before.dxf");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, viewOf(work + "/after.dxf")) << "the viewport record took the screen's view";
  }
}

// The hidden-line drawing of a site seen from above, typed at the console in
// metres and millimetres: the placed Bench gives its outline, in a block of
// its own, and the building its roof's hips and ridge inside its outline.
TEST(QuillonOrbisProgram, theHiddenLineDrawingHoldsThePlacedObjectAndTheBuildingsFaces)
{
  for (const bool millimetres : {false, true})
  {
    SCOPED_TRACE(millimetres ? "millimetres" : "metres");
    ProgramRun run;
    run.headless = true;
    const QString work = run.home() + "/work";
    QDir().mkpath(work);
    ASSERT_TRUE(makeBenchInTheLibrary(run, work));
    const double s = millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    run.setScript({"qnew", "units", millimetres ? "Millimeters" : "Meters", "border_create", at(0, 0), at(120, 0),
                   at(120, 80), at(0, 80), at(0, 0), "PlaceObjectOnSurface", "Benches/Bench.kvnObj", "", at(40, 5), "",
                   "Building", at(40, 40), at(52, 40), at(52, 50), at(40, 50), "", "zoom", "e", "kvnFlatViewSaver",
                   "plan", "saveproject", "quit", "No"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    QByteArray written;
    ASSERT_TRUE(kvnReadArchiveMember(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", "Objects/plan.dwg", written))
      << result.output.toStdString();
    OdDbDatabasePtr pDb = run.readDrawing(kvn::testing::writeFile(run.home() + "/plan.dwg", written), {});
    ASSERT_FALSE(pDb.isNull());
    struct Line
    {
      OdGePoint2d from, to;
      OdString block;
    };
    std::vector<Line> lines;
    OdGeExtents3d all;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->entity().get()))
      {
        OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
        for (OdDbObjectIteratorPtr line = block->newIterator(); !line->done(); line->step())
          if (OdDbLinePtr l = OdDbLine::cast(line->entity().get()))
          {
            lines.push_back({l->startPoint().convert2d(), l->endPoint().convert2d(), block->getName()});
            all.addPoint(l->startPoint());
            all.addPoint(l->endPoint());
          }
      }
    ASSERT_FALSE(lines.empty()) << result.output.toStdString();
    // The lines lie about the view's target: the lot's corner is their lowest left point.
    const OdGeVector2d toSite = OdGePoint2d::kOrigin - all.minPoint().convert2d();
    const auto within = [&](const OdGePoint2d& p, double x0, double y0, double x1, double y1) {
      const OdGePoint2d q = p + toSite;
      const double tolerance = 1e-3 * s;
      return q.x >= x0 * s - tolerance && q.x <= x1 * s + tolerance && q.y >= y0 * s - tolerance &&
             q.y <= y1 * s + tolerance;
    };
    int onBench = 0, onRoof = 0;
    std::set<OdString> benchBlocks, otherBlocks;
    for (const Line& line : lines)
    {
      if (within(line.from, 39, 4, 41, 6) && within(line.to, 39, 4, 41, 6))
      {
        ++onBench;
        benchBlocks.insert(line.block);
      }
      else
        otherBlocks.insert(line.block);
      // Inside the eaves' outline (39..53 x 39..51), off it: a hip or the ridge.
      const OdGePoint2d mid = line.from + (line.to - line.from) * 0.5;
      onRoof += within(mid, 39.5, 39.5, 52.5, 50.5);
    }
    EXPECT_EQ(onBench, 4) << "the Bench's outline, 2 x 2 m about the picked point";
    EXPECT_EQ(benchBlocks.size(), 1u);
    for (const OdString& block : benchBlocks)
      EXPECT_EQ(otherBlocks.count(block), 0u) << "the Bench shares its block";
    EXPECT_EQ(onRoof, 5) << "four hips and a ridge";
  }
}

// A lawn typed beside a pool on a lot, exported to DXF as the user does and
// read by ezdxf: its roll sheet and tables lie beside it, off the pool, inside
// the lot where the lot has room; the sheet's texts tell the true lengths. In
// metres and millimetres, the pool typed before the lawn and after it (the
// export reads the drawing back with the lawn filed before the pool).
TEST(QuillonOrbisProgram, aLawnsRollSheetAndTablesLieBesideItOffItsNeighbours)
{
  struct Case
  {
    const char* name;
    bool millimetres;
    double lotWidth, lotHeight;
    bool room;  // the lot has room for the sheet and the tables beside the lawn
    bool poolAfter;  // the pool typed after the lawn
  };
  const Case cases[] = {
    {"a lot with room", false, 40, 35, true, false},
    {"a lot with room, millimetres", true, 40, 35, true, false},
    {"a tight lot", false, 30, 25, false, false},
    {"a tight lot, millimetres", true, 30, 25, false, false},
    {"a lot with room, the pool after the lawn", false, 40, 35, true, true},
    {"a lot with room, the pool after the lawn, millimetres", true, 40, 35, true, true},
    {"a tight lot, the pool after the lawn, millimetres", true, 30, 25, false, true},
  };
  const auto check = [](const Case& c) {
    const double s = c.millimetres ? 1000.0 : 1.0;
    const auto at = [s](double x, double y) { return QString("%1,%2").arg(x * s).arg(y * s); };
    ProgramRun run;
    run.headless = true;
    const QString file = run.home() + "/site.dxf";
    QStringList script;
    if (c.millimetres)
      script << "units" << "Millimeters" << "No";
    const QStringList typedPool = {"Swimpool", at(16, 8), at(26, 8), at(26, 18), at(16, 18), ""};
    const QStringList typedLawn = {"lawn", at(5, 5), at(12.5, 5), at(12.5, 20), at(5, 20), at(5, 5)};
    script << "border_create" << at(0, 0) << at(c.lotWidth, 0) << at(c.lotWidth, c.lotHeight) << at(0, c.lotHeight)
           << at(0, 0) << (c.poolAfter ? typedLawn : typedPool) << (c.poolAfter ? typedPool : typedLawn) << "export"
           << file << "quit" << "No";
    run.setScript(script);
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {"/project:Default.kvnPrj"}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    const kvn::testing::DxfCheck dxf = kvn::testing::kvnDxfCheck(file);
    KVN_DXF_CHECK_REQUIRED(dxf);
    ASSERT_TRUE(dxf.ok) << dxf.error.toStdString() << result.output.toStdString();
    EXPECT_TRUE(kvn::testing::kvnDxfFaults(dxf).isEmpty()) << kvn::testing::kvnDxfFaults(dxf).join("; ").toStdString();
    const QJsonObject blocks = dxf.json.value("blocks").toObject();
    // What a block draws, by the points of its entities.
    const auto pointsOf = [&](const QString& prefix) {
      std::vector<OdGePoint3d> points;
      for (const QString& name : blocks.keys())
        if (name.startsWith(prefix))
          for (const QJsonValue& e : blocks.value(name).toArray())
            for (const QJsonValue& p : e.toObject().value("points").toArray())
              points.emplace_back(p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble(), 0.0);
      return points;
    };
    OdGeExtents3d pool;
    for (const OdGePoint3d& p : pointsOf("kvnDbSwimPool"))
      pool.addPoint(p);
    ASSERT_TRUE(pool.isValidExtents()) << "no pool";
    const double tolerance = 1e-6 * s;
    const OdGeExtents3d lawn(OdGePoint3d(5 * s - tolerance, 5 * s - tolerance, 0),
                             OdGePoint3d(12.5 * s + tolerance, 20 * s + tolerance, 0));
    OdGeExtents3d beside;
    for (const OdGePoint3d& p : pointsOf("kvnDbLawn"))
      if (!lawn.contains(p))
        beside.addPoint(p);
    ASSERT_TRUE(beside.isValidExtents()) << "no roll sheet drawn beside the lawn";
    const auto text = [](const OdGePoint3d& p) { return QString("(%1, %2)").arg(p.x).arg(p.y).toStdString(); };
    EXPECT_TRUE(beside.maxPoint().x <= pool.minPoint().x || beside.minPoint().x >= pool.maxPoint().x ||
                beside.maxPoint().y <= pool.minPoint().y || beside.minPoint().y >= pool.maxPoint().y)
      << "the sheet and tables " << text(beside.minPoint()) << " - " << text(beside.maxPoint()) << " lie over the pool "
      << text(pool.minPoint()) << " - " << text(pool.maxPoint());
    if (c.room)
    {
      EXPECT_GE(beside.minPoint().x, -tolerance) << text(beside.minPoint());
      EXPECT_GE(beside.minPoint().y, -tolerance) << text(beside.minPoint());
      EXPECT_LE(beside.maxPoint().x, c.lotWidth * s + tolerance) << text(beside.maxPoint());
      EXPECT_LE(beside.maxPoint().y, c.lotHeight * s + tolerance) << text(beside.maxPoint());
    }
    // Right beside it: within less than one roll's length (25 m) of it.
    const double reach = 20 * s;
    EXPECT_GE(beside.minPoint().x, lawn.minPoint().x - reach) << text(beside.minPoint());
    EXPECT_GE(beside.minPoint().y, lawn.minPoint().y - reach) << text(beside.minPoint());
    EXPECT_LE(beside.maxPoint().x, lawn.maxPoint().x + reach) << text(beside.maxPoint());
    EXPECT_LE(beside.maxPoint().y, lawn.maxPoint().y + reach) << text(beside.maxPoint());
    // The three strips of 15 m on rolls of 25 m, each told at its true length (in centimetres).
    QStringList texts;
    for (const QString& name : blocks.keys())
      if (name.startsWith("kvnDbLawn"))
        for (const QJsonValue& e : blocks.value(name).toArray())
          texts << e.toObject().value("text").toString();
    for (const char* told : {"A1: 1510", "C1: 1510", "990", "Used length = 1510"})
      EXPECT_TRUE(texts.contains(told)) << told << " in " << texts.join(" | ").toStdString();
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

// A second lot boundary is refused and said once on the command line: the
// text of the box that no one sees.
TEST(QuillonOrbisProgram, aSecondLotBoundaryIsRefusedOnce)
{
  ProgramRun run;
  run.headless = true;
  run.setScript({"border_create", "0,0", "40,0", "40,30", "0,30", "0,0", "border_create", "quit", "No"});
  const RunResult result =
    run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.output.count(QStringLiteral("Lot boundary already exists")), 1) << result.output.toStdString();
}

namespace {
// Every kind of site object as the console makes it, points in metres; a
// placed object before the lawn and, in the second of each, after it.
const struct
{
  const char* kind;
  QStringList lines;  // "@x,y" (or "@x,y,z"): a point in metres
} kEveryKind[] = {
  {"road", {"Road", "Road 2", "@10,10", "@60,20", "@110,10", ""}},
  {"rural road", {"Road", "Rural", "@10,76", "@50,77", ""}},
  {"road junction", {"RoadJunction", "@90,60"}},
  {"zone", {"xzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"}},
  {"building", {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""}},
  {"wall", {"wall", "@70,40", "@90,40", ""}},
  {"fence", {"Fence", "@70,60", "@100,60", ""}},
  {"pool", {"Swimpool", "@10,30", "@20,30", "@20,35", "@10,35", ""}},
  {"patio", {"Patio", "", "@30,30", "@36,30", "@36,36", "@30,36", ""}},
  {"stair", {"Stair", "", "@60,30", "@64,30", ""}},
  {"curb", {"Curb", "@2,2", "@12,2", ""}},
  {"hedge", {"Hedge", "@2,4", "@12,4", ""}},
  {"placed object", {"PlaceObjectOnSurface", "Benches/Bench.kvnObj", "", "@75,15", ""}},
  {"lawn", {"lawn", "@80,5", "@95,5", "@95,25", "@80,25", ""}},
  {"cone", {"Cone", "@100,70"}},
  {"contour line", {"contourline", "@60,74", "@110,74", ""}},
  {"constraint curve", {"constraincurve", "@30,62", "@45,66", "@58,62", ""}},
  {"sweep", {"Sweep", "@100,40", "@102,40", "@102,42", "@100,42", ""}},
  {"extrude", {"extrude_vertical", "@104,46", "@108,46", "@108,48", ""}},
  {"fountain", {"fountain_create", "@15,60,0"}},
  {"pond", {"Pond", "@100,24", "@112,24", "@112,34", "@100,34", "@100,24", ""}},
};

// Every output command of a drawing, its files named after base, its
// productions in the project after name.
QStringList everyOutput(const QString& base, const QString& name)
{
  return {"export", base + "-export.dwg", "export", base + "-export.dxf", "saveas", base + "-saveas.dxf", "qsave",
          "exportIfc", base + ".ifc", "exportpdf", base + ".pdf", "exportpdf3d", base + "-3d.pdf", "plot",
          base + "-plot.pdf", "exportBom", base + ".csv", "rendercrossimages", "cross1-" + name, "64", "Default", "1",
          "None", "rendercrossimages", "cross3-" + name, "64", "Default", "3", "None", "kvnFlatViewSaver",
          "flat-" + name};
}

// The console's error lines of a run, each after the command it came in.
QStringList commandErrors(const ProgramRun& run)
{
  QStringList errors;
  QString command;
  for (const QJsonObject& line : run.journalCalls("consoleLine"))
  {
    const QString text = line.value("text").toString();
    if (text.startsWith("Command: "))
      command = text.mid(9);
    else if (line.value("error").toBool())
      errors << command + ": " + text;
  }
  return errors;
}
} // namespace

// A site of two of every kind (two placed objects from the content library,
// one before the lawns and one after them), in metres and millimetres, saved
// into the project and sent through every output command twice in a row,
// then a third time to the first files, then after "qnew" on an unsaved
// drawing; the exported drawing is then converted to every format the
// converter writes. No run crashes; only "export" refuses, a file that is
// there and a drawing never saved, and the run's status counts those; each
// file is read by its outside reader (ezdxf, web-ifc, qpdf, assimp,
// gltf-validator); the bills of the three outputs of the site are the same
// bytes.
TEST(QuillonOrbisProgram, aSiteOfTwoOfEveryKindGoesThroughEveryOutputTwiceAndTheConverter)
{
  ProgramRun run;
  run.headless = true;
  const QString work = run.home() + "/work";
  QDir().mkpath(work);
  ASSERT_TRUE(makeBenchInTheLibrary(run, work));

  for (const bool millimetres : {false, true})
  {
    const QString unit = millimetres ? "mm" : "m";
    SCOPED_TRACE(unit.toStdString());
    const double s = millimetres ? 1000.0 : 1.0;
    // The point moved by dx metres and scaled into the drawing's unit.
    const auto at = [s](const QString& line, double dx) {
      if (!line.startsWith('@'))
        return line;
      QStringList xyz = line.mid(1).split(',');
      for (int i = 0; i < xyz.size(); ++i)
        xyz[i] = QString::number((xyz[i].toDouble() + (i == 0 ? dx : 0.0)) * s, 'g', 12);
      return xyz.join(',');
    };
    QStringList script = {"qnew", "units", millimetres ? "Millimeters" : "Meters", "border_create"};
    for (const char* corner : {"@0,0", "@240,0", "@240,80", "@0,80", "@0,0"})
      script << at(corner, 0);
    // The second of each 120 m on, its placed object after its lawn.
    for (const double dx : {0.0, 120.0})
    {
      QStringList placed;
      for (const auto& kind : kEveryKind)
      {
        QStringList lines;
        for (const QString& line : kind.lines)
          lines << at(line, dx);
        if (dx > 0 && QByteArray(kind.kind) == "placed object")
          placed = lines;
        else
          script << lines;
      }
      script << placed;
    }
    const QString base = work + "/" + unit;
    // An export just before the first round's: the same drawing, the same file.
    script << "zoom" << "e" << "qsave" << "site-" + unit << "export" << base + "-0-export.dxf";
    for (const QString round : {"1", "2"})
      script << everyOutput(base + "-" + round, unit + "-" + round);
    // The same files again: "export" keeps a file that is there.
    script << everyOutput(base + "-1", unit + "-1");
    // A drawing never saved: "export" asks for a save, the others write.
    script << "qnew" << "Box" << at("@5,5", 0) << "zoom" << "e" << everyOutput(base + "-new", unit + "-new");
    run.setScript(script << "saveproject" << "quit" << "No");
    QFile::remove(run.journalPath());
    const RunResult result =
      run.run(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, "offscreen");
    ASSERT_TRUE(result.finished) << "ended in " << run.lastCommand().toStdString() << "\n"
                                 << result.output.toStdString();
    const QStringList refused = {"export: Output file already exists!", "export: Output file already exists!",
                                 "export: The drawing was never saved: save it first (qsave or saveas), then export it.",
                                 "export: The drawing was never saved: save it first (qsave or saveas), then export it.",
                                 "quit: The program ends after 4 failed script command(s)."};
    EXPECT_EQ(commandErrors(run).join('\n').toStdString(), refused.join('\n').toStdString());
    EXPECT_EQ(result.exitCode, 1) << "ended in " << run.lastCommand().toStdString() << "\n"
                                  << result.output.toStdString();
    // The project saved with its drawing last saved as DXF: no picture read from it.
    EXPECT_FALSE(result.output.contains("cannot be the project preview")) << result.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(base + "-new-export.dwg"));
    EXPECT_FALSE(QFileInfo::exists(base + "-new-export.dxf"));

    // The bill of the site, the same in each round. The exported DXF files
    // of the two rounds are not compared (the plot's part is
    // aPlotLeavesTheDrawingAndItsExportsAsTheyWere). The 3D PDF files neither:
    // the drawing's name, changed by "saveas", is in the model.
    const QByteArray bill = kvn::testing::readFile(base + "-1.csv");
    EXPECT_FALSE(bill.isEmpty());
    EXPECT_TRUE(bill == kvn::testing::readFile(base + "-2.csv")) << "the same site, the same bill";
    EXPECT_TRUE(QFileInfo(base + "-new.csv").isFile());
    const QByteArray exported = kvn::testing::readFile(base + "-0-export.dxf");
    EXPECT_FALSE(exported.isEmpty());
    EXPECT_TRUE(exported == kvn::testing::readFile(base + "-1-export.dxf")) << "the same drawing, the same file";

    // Each round's files read by their readers (ezdxf: the first round's, it reads slowly).
    for (const QString round : {"-1", "-2", "-new"})
    {
      SCOPED_TRACE(round.toStdString());
      for (const char* pdf : {".pdf", "-3d.pdf", "-plot.pdf"})
      {
        const QString file = base + round + pdf;
        ASSERT_TRUE(QFileInfo(file).isFile()) << pdf;
        EXPECT_FALSE(kvn::testing::qpdfChecked(file).isEmpty()) << pdf;
      }
      const kvn::testing::IfcCheck ifc = kvn::testing::kvnIfcCheck(base + round + ".ifc", {"--no-meshes"});
      KVN_IFC_CHECK_REQUIRED(ifc);
      EXPECT_TRUE(ifc.ok) << ifc.error.toStdString();
      EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(ifc).join('\n').toStdString(), "");
    }
    for (const QString& file : {base + "-1-export.dxf", base + "-1-saveas.dxf", base + "-new-saveas.dxf"})
    {
      SCOPED_TRACE(file.toStdString());
      const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(file);
      KVN_DXF_CHECK_REQUIRED(check);
      EXPECT_TRUE(check.ok) << check.error.toStdString();
      EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
    }
    // The productions in the project (no outside reader reads a DWG file: the program's own).
    for (const QString name : {"cross1-", "cross3-", "flat-"})
      for (const QString round : {"1", "2", "new"})
      {
        const QString member = "Objects/" + name + unit + "-" + round + ".dwg";
        SCOPED_TRACE(member.toStdString());
        QByteArray written;
        ASSERT_TRUE(kvnReadArchiveMember(run.home() + "/MirrelOrbis/Projects/Default.kvnPrj", member, written));
        EXPECT_FALSE(run.readDrawing(kvn::testing::writeFile(run.home() + "/production.dwg", written), {}).isNull());
      }

    // The exported site through the converter to every format it writes.
    const QString site = base + "-1-export.dwg";
    for (const char* suffix : {"dae", "obj", "gltf", "glb", "stl", "ply", "3ds", "3mf", "fbx", "x", "x3d", "dxf", "dwg"})
    {
      SCOPED_TRACE(suffix);
      const QString file = base + "-converted." + suffix;
      const RunResult converted = convertModelAs(run, {site, file});
      ASSERT_TRUE(converted.finished);
      EXPECT_EQ(converted.exitCode, 0) << converted.output.toStdString();
      EXPECT_FALSE(converted.output.contains("Left out")) << converted.output.toStdString();
      EXPECT_FALSE(converted.output.contains("cannot be read")) << converted.output.toStdString();
      const QByteArray format(suffix);
      if (format == "dxf")
      {
        const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(file);
        EXPECT_TRUE(check.ok) << check.error.toStdString();
      }
      // The fountain read by the engine module's class.
      else if (format == "dwg")
        EXPECT_FALSE(run.readDrawing(file, {"kvnDbCore", "kvnEngineRender"}).isNull());
      else
      {
        const AssimpInfo info = assimpInfo(file);
        EXPECT_TRUE(info.read) << info.text.toStdString();
        EXPECT_GT(info.faces, 0) << info.text.toStdString();
      }
      if (format == "gltf" || format == "glb")
      {
        const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(file);
        ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
        EXPECT_TRUE(check.ok) << check.error.toStdString();
        EXPECT_EQ(check.json.value("numErrors").toInt(), 0) << QJsonDocument(check.json).toJson().toStdString();
      }
    }
  }
}
