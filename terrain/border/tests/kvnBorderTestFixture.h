#ifndef KVN_BORDER_TEST_FIXTURE_H
#define KVN_BORDER_TEST_FIXTURE_H

// The terrain module as the program loads it, with the console, a drawing made
// by the host services and the console's queued lines read from the call journal.
#include "kvnBorderCommands.h"
#include "kvnDbBorder.h"
#include "kvnDbVersion.h"
#include "kvnTerrainConsoleTest.h"
#include "CEntityMeshManager.h"
#include "kvnDbPolyMesh.h"

#include "kvnCallJournal.h"
#include "kvnTestSupport.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeExtents3d.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

class BorderTest : public kvnTerrainConsoleTest
{
protected:
  BorderTest() : kvnTerrainConsoleTest(OD_T("kvnTerrainBorderTests")) {}

  void SetUp() override
  {
    m_journaling.emplace(QDir(m_journalDir.path()).filePath(QStringLiteral("calls.jsonl")));
    kvnTerrainConsoleTest::SetUp();
  }

  void TearDown() override
  {
    kvnTerrainConsoleTest::TearDown();
    m_journaling.reset();
  }

  static OdGePoint3dArray square(double size, double z = 0.0)
  {
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, z), OdGePoint3d(0, size, z), OdGePoint3d(size, size, z),
                                 OdGePoint3d(size, 0, z), OdGePoint3d(0, 0, z)})
      points.push_back(p);
    return points;
  }

  // The entity appended to the drawing's model space.
  static OdDbObjectId appendToModelSpace(OdDbDatabase* pDb, OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }

  // A closed border through the points (the last equal to the first) in model space.
  static OdDbObjectId addBorder(OdDbDatabase* pDb, const OdGePoint3dArray& points, bool build)
  {
    kvnDbBorderPtr border = kvnDbBorder::createObject();
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(border.get()));
    border->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(border);
    border->createReactor();
    if (build)
      border->BuildTerrain(OdDbObjectId(), false);
    return id;
  }

  // The command lines handed to the console's queue since the last look.
  QStringList takeQueued() { return takeCalls("queueCommand"); }
  // The same, with the queued terrain build of the drawing taken as run:
  // the next change asks for a build again.
  QStringList takeQueuedBuilds(OdDbDatabase* pDb)
  {
    kvnDbBorder::clearTerrainBuildRequest(pDb);
    return takeQueued();
  }
  // The command lines of one console call ("queueCommand", "runCommandNow") since the last look.
  QStringList takeCalls(const char* call)
  {
    QStringList lines;
    QFile file(kvnCallJournal::filePath());
    if (!file.open(QIODevice::ReadOnly))
      return lines;
    const QList<QByteArray> all = file.readAll().split('\n');
    for (int i = m_journalRead; i < all.size(); ++i) {
      const QJsonObject o = QJsonDocument::fromJson(all[i]).object();
      if (o.value(QStringLiteral("call")).toString() == QLatin1String(call))
        lines << o.value(QStringLiteral("args")).toObject().value(QStringLiteral("command")).toString();
    }
    m_journalRead = all.isEmpty() ? 0 : all.size() - 1;
    return lines;
  }

  // The module's command of the class; with a name, the one registered under
  // it (null when that one is of another class).
  template <class Command>
  Command* moduleCommand(const char* name = nullptr)
  {
    if (!name)
      return m_module->commands()->find<Command>();
    return dynamic_cast<Command*>(m_module->commands()->find(OdString(name)));
  }

  // The drawing saved as a file of the name in the test's own folder and read
  // back; null when it does not read.
  OdDbDatabasePtr savedAndRead(OdDbDatabase* pDb, const char* name)
  {
    stampKvnDbVersion(pDb);
    return kvnWrittenAndRead(pDb, m_savedDir, name);
  }

  QTemporaryDir m_journalDir;
  std::optional<kvnCallJournal::ScopedFile> m_journaling;
  QTemporaryDir m_savedDir;
  int m_journalRead = 0;
};

// The same on a new drawing in metres, stamped with the record version when asked.
class BorderDrawingTest : public BorderTest
{
protected:
  explicit BorderDrawingTest(bool stamped) : m_stamped(stamped) {}

  void SetUp() override
  {
    BorderTest::SetUp();
    m_pDb = newDrawing();
    ASSERT_FALSE(m_pDb.isNull());
    if (m_stamped)
      stampKvnDbVersion(m_pDb);
    // Lengths in the tests are metres.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    m_pDb.release();
    BorderTest::TearDown();
  }

  // The extents of the meshes of the cache that stand in the slot.
  static OdGeExtents3d meshExtents(const CEntityMeshManager& meshes, int slot)
  {
    OdGeExtents3d ext;
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      int ref = -1;
      if (meshes.getMeshAt(i, mesh) && meshes.getMeshReafIdAt(i, ref) && ref == slot && !mesh.isNull())
      {
        OdGeExtents3d e;
        if (mesh->getGeomExtents(e) == eOk)
          ext.addExt(e);
      }
    }
    return ext;
  }

  OdDbDatabasePtr m_pDb;

private:
  bool m_stamped;
};

#endif
