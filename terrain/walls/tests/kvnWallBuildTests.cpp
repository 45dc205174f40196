// The garden wall's build frame: the guard, the material slots, the timing
// lines, the bill's new id and the posted recalculation of placed objects.
#include "kvnWallTestFixture.h"

#include "kvnOCMaterialManager.h"

#include <functional>

namespace {

// Calls back on every printed line.
class HookConsole : public kvnRecordingConsole
{
public:
  std::function<void(const QString&)> onLine;
  void printLine(const OdString& text, int destination) override
  {
    kvnRecordingConsole::printLine(text, destination);
    if (onLine)
      onLine(text.toQString());
  }
};

} // namespace

class WallBuildTest : public WallFixture
{
protected:
  void SetUp() override
  {
    WallFixture::SetUp();
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_hook);
  }
  void TearDown() override
  {
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_hook);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    WallFixture::TearDown();
  }
  QStringList timingTexts() const
  {
    QStringList out;
    for (const QString& line : m_hook.lines)
      out.append(line.section(QStringLiteral(" time = "), 0, 0));
    return out;
  }
  HookConsole m_hook;
};

TEST_F(WallBuildTest, TheFirstBuildMakesTheTwoSlotsAndEveryBuildPrintsItsTimeAndPostsTheRecalculation)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0) });
  m_hook.lines.clear();
  m_hook.posted.clear();
  wall->setParams(SWallParameters(), true);
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall Material", "Wall" }));
  ASSERT_TRUE(wall->materialManager());
  ASSERT_EQ(wall->materialManager()->getCount(), 2);
  struct Slot
  {
    const char* ini;
    const char* visible;
    const char* material;
    const char* category;
  };
  const Slot expected[] = { { "wall", "Wall", "Stonewall1", "Wall/Side" },
                         { "coping", "Coping", "Concrete15", "Wall/Coping" } };
  for (int i = 0; i < 2; ++i)
  {
    QString ini, visible, material, category;
    wall->materialManager()->getIniName(i, ini);
    wall->materialManager()->getVisibleName(i, visible);
    wall->materialManager()->getMaterialNameEx(i, material);
    wall->materialManager()->getMaterialCategory(i, category);
    EXPECT_EQ(ini, QString::fromLatin1(expected[i].ini));
    EXPECT_EQ(visible, QString::fromLatin1(expected[i].visible));
    EXPECT_EQ(material, QString::fromLatin1(expected[i].material));
    EXPECT_EQ(category, QString::fromLatin1(expected[i].category));
  }
  EXPECT_EQ(wall->materialManager()->iniSectionName(), QStringLiteral("kvnDbWall"));
  EXPECT_TRUE(wall->getMaterialUICollector().hasMaterialManager());
  EXPECT_EQ(wall->getMaterialUICollector().ownerId(), wall->objectId());
  EXPECT_EQ(wall->getParams().pointHeights, (OdArray<double>{ 2.0, 2.0, 2.0 })) << "filled up to the points";
  EXPECT_EQ(m_hook.posted,
            (QStringList{ QStringLiteral("RecalcEntityPlaceObjects ") + app().objectReference(wall->objectId()) }));

  std::shared_ptr<kvnOCMaterialManager> kept = wall->materialManager();
  m_hook.lines.clear();
  wall->UpdateWall();
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall" })) << "the slots are made once";
  EXPECT_EQ(wall->materialManager(), kept);
  EXPECT_FALSE(wall->isRebuildGuarded());
}

TEST_F(WallBuildTest, ANestedOrGuardedBuildOnlyEmptiesTheBillAndTakesANewId)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->getBOMForWrite().addRow(OD_T("Volume"), kBomVolume, 1.0);
  int nested = 0;
  OdString nestedId;
  m_hook.onLine = [&](const QString& line) {
    if (!line.startsWith(QStringLiteral("Wall Material")))
      return;
    ++nested;
    wall->getBOMForWrite().addRow(OD_T("Extra"), kBomLength, 1.0);
    wall->BuildWall();
    nestedId = wall->getBOMForRead().id();
  };
  m_hook.lines.clear();
  wall->BuildWall();
  m_hook.onLine = nullptr;
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(timingTexts(), (QStringList{ "Wall Material", "Wall" })) << "built once";
  EXPECT_FALSE(nestedId.isEmpty());

  const OdString before = wall->getBOMForRead().id();
  wall->getBOMForWrite().addRow(OD_T("Volume"), kBomVolume, 1.0);
  wall->disableRebuild();
  m_hook.lines.clear();
  wall->BuildWall();
  EXPECT_TRUE(m_hook.lines.isEmpty());
  EXPECT_EQ(wall->getBOMForRead().rowCount(), 0);
  EXPECT_NE(wall->getBOMForRead().id(), before);
  wall->enabledRebuild();
  EXPECT_FALSE(wall->isRebuildGuarded());
}

TEST_F(WallBuildTest, AWallThatMayNotBeCreatedHasNoMeshesAndNoRows)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  wall->CanCreateWall(false);
  const OdString before = wall->getBOMForRead().id();
  wall->BuildWall();
  EXPECT_EQ(wall->meshManager().getMeshCount(), 0);
  EXPECT_EQ(wall->getBOMForRead().rowCount(), 0);
  EXPECT_NE(wall->getBOMForRead().id(), before);
}

TEST_F(WallBuildTest, ClosingRebuildsOnlyWhenThePathChanged)
{
  OdDbObjectId id;
  {
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
    id = wall->objectId();
  }
  m_hook.lines.clear();
  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    wall->setColorIndex(3);
  }
  EXPECT_TRUE(timingTexts().isEmpty()) << "a colour is no path change";
  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    wall->setControlPointAt(1, OdGePoint3d(5, 1, 0));
  }
  EXPECT_EQ(timingTexts().count(QStringLiteral("Wall")), 1);
}
