#include "OdDbXmlDbEntity.h"

#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"

#include "OdRxClass.h"

#include <gtest/gtest.h>

namespace {

class EntityPropsModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
  }
  void TearDown() override
  {
    stopPlatform();
    unregisterPropServices();
  }
  static size_t sourcesOf(const char* className)
  {
    return propServices()->createSources(OdDbObjectId(), OdString(className)).size();
  }
};

} // namespace

TEST_F(EntityPropsModuleTest, LoadingTheCoreModuleRegistersTheGeneralPageAndTheMeshClass)
{
  ASSERT_EQ(sourcesOf("AcDbEntity"), 0u);
  OdRxModulePtr module = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(module.isNull());
  EXPECT_EQ(sourcesOf("AcDbEntity"), 1u);
  EXPECT_EQ(sourcesOf("OdDbEntity"), 1u);
  EXPECT_EQ(sourcesOf("acdbentity"), 0u);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  EXPECT_EQ(sourcesOf("kvnDbPolyMesh"), 1u);
  module = nullptr;
  unloadModules();
  EXPECT_EQ(sourcesOf("AcDbEntity"), 0u);
  EXPECT_EQ(sourcesOf("OdDbEntity"), 0u);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  EXPECT_EQ(sourcesOf("kvnDbPolyMesh"), 0u);
}
