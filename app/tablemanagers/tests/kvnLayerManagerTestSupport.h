#ifndef KVN_LAYER_MANAGER_TEST_SUPPORT_H
#define KVN_LAYER_MANAGER_TEST_SUPPORT_H

// The test drawing with the layers Walls and Trees and a layer manager on it,
// made by makeManager() once a test's layers are set; its page edited and read.
#include "odqLayerPropertyManager.h"
#include "kvnTableManagersTestSupport.h"

#include <memory>

class kvnLayerManagerTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    m_walls = addLayer(L"Walls");
    m_trees = addLayer(L"Trees");
  }
  void makeManager()
  {
    m_manager.reset(createLayerPropertyManager(m_pDb.get(), nullptr));
    ASSERT_TRUE(m_manager);
  }
  void TearDown() override
  {
    m_manager.reset();
    kvnTableManagersTest::TearDown();
  }
  bool set(const QString& path, const QString& value = QStringLiteral("true"))
  {
    return setPageValue(m_manager.get(), path, value);
  }
  QString page() { return layerPageText(m_manager.get()); }

  OdDbObjectId m_walls, m_trees;
  std::unique_ptr<odqLayerPropertyManager> m_manager;
};

#endif
