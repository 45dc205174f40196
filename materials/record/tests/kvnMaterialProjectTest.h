/*
 * Prepares the surroundings a stored material depends on: the project service, the content
 * setting, and a saved drawing with an identity. SetUp hangs these on the shared test application
 * and the settings service, so TearDown has to take them off again or they would leak into the
 * next test. Derived tests use the paths and ids in the members and get a record of the "Stone"
 * material from drawingMaterial.
 */
#ifndef KVN_MATERIAL_PROJECT_TEST_H
#define KVN_MATERIAL_PROJECT_TEST_H

// A project and a content library laid out in a temporary folder, the content
// setting pointing at the library, and a drawing saved in a site folder with
// one material; the drawing's identity "guidD" names its per-drawing folders.
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnMaterialTestFiles.h"

#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbDictionary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

class kvnMaterialProjectTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("projects/project"));
    m_library = m_dir.filePath(QStringLiteral("library"));
    m_site = m_dir.filePath(QStringLiteral("site"));
    m_projects.m_root = m_root;
    m_projects.library = m_library;
    m_projects.drawingIdentity = QStringLiteral("current");
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), m_library);
    // The service is registered by address, so it must be unregistered before the fixture goes.
    app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
    QDir().mkpath(m_site);
    m_db->writeFile(OdString::fromQString(m_site + QStringLiteral("/plan.dwg")));
    app()->drawingIdentities.insert(m_db.get(), OD_T("guidD"));
    // Only the path is formed here; the folder is not made.
    m_textures = m_root + QStringLiteral("/Textures/guidD");
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("Stone"));
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    m_material = dictionary->setAt(OD_T("Stone"), material);
  }
  void TearDown() override
  {
    // Nothing here turns this on; the reset covers tests that do.
    app()->remoteMode = false;
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    app()->drawingIdentities.remove(m_db.get());
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  // Builds a new record on each call, so a test sees what the drawing holds at that time.
  kvnOdAdvancedMaterialWrapper drawingMaterial() const
  {
    return kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(m_material.openObject().get()));
  }

  // Members are destroyed in reverse order: the drawing goes before the runtime that serves it,
  // and the temporary folder goes last.
  QTemporaryDir m_dir;
  QString m_root, m_library, m_site, m_textures;
  kvnMaterialTestProject m_projects;
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
  OdDbObjectId m_material;
};

#endif
