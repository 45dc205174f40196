// A whole site typed at the console, erased and saved: the file reads back,
// and undo brings the site back.
#include "kvnSiteBimTestFixture.h"

#include "IkvnViewSystem.h"
#include "kvnConsoleService.h"
#include "kvnDbVersion.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFile>

#include <set>
#include <string>

namespace {

class SiteEraseSaveTest : public kvnSiteBimTest
{
protected:
  QString path(const char* name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }

  // The classes of the live entities of the model space.
  static std::set<std::string> kindsIn(OdDbDatabase* pDb)
  {
    std::set<std::string> kinds;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        kinds.insert(it->objectId().safeOpenObject()->isA()->name().toQString().toStdString());
    return kinds;
  }

  // The site as a user types it, in a metre drawing.
  void drawSite()
  {
    newDrawing();
    OdDbDatabase* pDb = current();
    ASSERT_NE(pDb, nullptr);
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    // The program's drawings carry the version stamp.
    stampKvnDbVersion(pDb);
    ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
    console()->runScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0",
                          "Road", "Road", "10,40", "60,40", "110,40", "",
                          "Building", "20,55", "40,55", "40,70", "20,70", "20,55",
                          "wall", "5,75", "35,75", "",
                          "Swimpool", "70,50", "85,50", "85,60", "70,60", "",
                          "Curb", "10,30", "60,30", "",
                          "Hedge", "10,20", "60,20", ""});
    const std::set<std::string> kinds = kindsIn(pDb);
    for (const char* kind : kSiteKinds)
      ASSERT_EQ(kinds.count(kind), 1u) << kind << "\n" << transcript().toStdString();
  }

  // The classes of the live model-space entities of the file read back; the reader's message when it refuses.
  static std::set<std::string> kindsRead(const QString& file, OdDbDatabase* pDb, std::string& failure)
  {
    try
    {
      OdDbDatabasePtr read = odDbReadDrawing(OdString::fromQString(file), pDb->appServices());
      if (!read.isNull())
        return kindsIn(read.get());
      failure = "nothing read";
    }
    catch (const OdError& e)
    {
      failure = e.description().toQString().toStdString();
    }
    return {};
  }

  static constexpr const char* kSiteKinds[] = {"kvnDbBorder", "kvnDbRoad", "kvnDbBuilding", "kvnDbWall",
                                               "kvnDbSwimPool", "kvnDbCurb", "kvnDbHedge"};
};

constexpr const char* SiteEraseSaveTest::kSiteKinds[];

} // namespace

TEST_F(SiteEraseSaveTest, AnErasedSiteIsSavedAsADrawingThatReadsBackAndUndoBringsTheSiteBack)
{
  drawSite();
  OdDbDatabase* pDb = current();
  const QString site = path("site.dwg"), erased = path("erased.dwg"), again = path("again.dwg");
  console()->runScript({"saveas \"" + site + "\"", "erase", "ALL", "", "saveas \"" + erased + "\""});
  EXPECT_TRUE(kindsIn(pDb).empty()) << transcript().toStdString();
  // The erase is undone: the whole site is there again.
  console()->runScript({"u", "saveas \"" + again + "\""});
  const std::set<std::string> restored = kindsIn(pDb);
  for (const char* kind : kSiteKinds)
    EXPECT_EQ(restored.count(kind), 1u) << kind << "\n" << transcript().toStdString();

  // Each file reads back with what the drawing held when it was saved.
  const struct
  {
    QString file;
    bool whole;
  } files[] = {{site, true}, {erased, false}, {again, true}};
  for (const auto& f : files)
  {
    SCOPED_TRACE(f.file.toStdString());
    ASSERT_TRUE(QFileInfo(f.file).isFile()) << transcript().toStdString();
    std::string failure;
    const std::set<std::string> kinds = kindsRead(f.file, pDb, failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(kinds.size(), f.whole ? std::size(kSiteKinds) : 0u);
    if (f.whole)
    {
      for (const char* kind : kSiteKinds)
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
  }
}

// A point typed at the selection prompt, on the building seen from above,
// picks the building, not the terrain border round it.
TEST_F(SiteEraseSaveTest, APickOnTheBuildingErasesTheBuildingNotTheBorderRoundIt)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
  console()->runScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0", "Building", "20,55", "40,55",
                        "40,70", "20,70", "20,55", "zoom", ""});
  ASSERT_EQ(kindsIn(pDb), (std::set<std::string>{"kvnDbBorder", "kvnDbBuilding"})) << transcript().toStdString();
  console()->runScript({"erase", "30,62", ""});
  EXPECT_EQ(kindsIn(pDb), (std::set<std::string>{"kvnDbBorder"})) << transcript().toStdString();
}
