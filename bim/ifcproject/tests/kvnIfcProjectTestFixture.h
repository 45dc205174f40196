#ifndef KVN_IFC_PROJECT_TEST_FIXTURE_H
#define KVN_IFC_PROJECT_TEST_FIXTURE_H

// A run time with the mesh and IFC drawing classes, a metric drawing, and a
// project manager over a temporary folder registered with the test application.
#include "kvnDbIfcProjectInstance.h"
#include "kvnPolyMeshBox.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnBimMeshTestRuntime.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeProjectManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbTaggedFiler.h"
#include "OdGs.h"
#include "kvnTestApplication.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class IfcProjectTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime = kvntest::startMeshRuntime<kvnDbIfcRepresentationInstance, kvnDbIfcProjectInstance>();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    ASSERT_TRUE(m_folder.isValid());
    m_projects.reset(new kvnFakeProjectManager(m_folder.path() + QStringLiteral("/project")));
    QDir().mkpath(m_projects->m_root + QStringLiteral("/IFC"));
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), m_projects.get());
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), m_projects.get());
    m_projects.reset();
    m_pDb.release();
    kvnDbIfcProjectInstance::rxUninit();
    kvnDbIfcRepresentationInstance::rxUninit();
    kvnDbPolyMesh::rxUninit();
    m_runtime.reset();
  }

  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type = OdDb::kFileFiler, OdDbDatabase* pDb = nullptr)
  {
    return OdDbTaggedFiler::create(type, pDb ? pDb : m_pDb.get());
  }
  OdDbObjectId addToModelSpace(OdDbEntity* entity, OdDbDatabase* pDb = nullptr)
  {
    OdDbBlockTableRecordPtr ms =
      (pDb ? pDb : m_pDb.get())->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(entity);
  }
  // A closed unit box of six quads, offset along x.
  static kvnDbPolyMeshPtr box(double x = 0, double size = 1)
  {
    return kvn::testing::builtBoxMesh(x, size);
  }
  // The text written at the path under the project's root and linked to the
  // drawing by a new project instance under the key: loaded and updated, or
  // drawn by a reload; null when that fails.
  kvnDbIfcProjectInstancePtr linkIfcText(const std::string& text, const QString& relative, const OdString& key,
                                         bool reload, const OdString& uuid = OdString())
  {
    QFile f(m_projects->m_root + relative);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return kvnDbIfcProjectInstancePtr();
    f.write(text.data(), qint64(text.size()));
    f.close();
    kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
    instance->setFilepath(OdString::fromQString(relative));
    if (!uuid.isEmpty())
      instance->setUuid(uuid);
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    nod->setAt(key, instance);
    const bool done = reload ? instance->updateModel(true, m_pDb)
                             : instance->loadIfcFile(m_pDb, false) == eOk && instance->updateModel(false, m_pDb);
    return done ? instance : kvnDbIfcProjectInstancePtr();
  }
  QString writeDrawing(OdDbDatabase* pDb, const QString& name)
  {
    const QString path = m_folder.path() + QLatin1Char('/') + name;
    pDb->writeFile(OdString::fromQString(path));
    return path;
  }
  OdDbDatabasePtr readDrawing(const QString& path)
  {
    return m_runtime->services().readFile(OdString::fromQString(path));
  }

  QTemporaryDir m_folder;
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
};

#endif
