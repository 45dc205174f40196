#include "OdDbXmlDbEntity.h"

#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"

#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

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
  module = nullptr;
  unloadModules();
  EXPECT_EQ(sourcesOf("AcDbEntity"), 0u);
  EXPECT_EQ(sourcesOf("OdDbEntity"), 0u);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
}

namespace {

// A page another module registered for texts before the core module loaded.
class OtherModulesSource : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext&) const override { return false; }
};

OdPropBasePtr otherModulesSource() { return OdPropBasePtr(OdRxObjectImpl<OtherModulesSource>::createObject()); }

} // namespace

TEST_F(EntityPropsModuleTest, TheTextPagesComeAndGoWithTheCoreModuleAndLeaveOtherFactories)
{
  propServices()->registerSourceFactory(OD_T("AcDbText"), &otherModulesSource, -1);
  OdRxModulePtr module = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(module.isNull());
  for (const char* name : {"OdDbText", "AcDbMText", "OdDbMText"})
    EXPECT_EQ(sourcesOf(name), 1u) << name;
  std::vector<OdPropBasePtr> sources = propServices()->createSources(OdDbObjectId(), OD_T("AcDbText"));
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_NE(dynamic_cast<OtherModulesSource*>(sources[0].get()), nullptr) << "the text page comes after it";
  EXPECT_EQ(dynamic_cast<OtherModulesSource*>(sources[1].get()), nullptr);
  sources.clear();
  EXPECT_EQ(sourcesOf("acdbtext"), 0u);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbTextRTF")), nullptr);
  module = nullptr;
  unloadModules();
  for (const char* name : {"OdDbText", "AcDbMText", "OdDbMText"})
    EXPECT_EQ(sourcesOf(name), 0u) << name;
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbTextRTF")), nullptr);
  EXPECT_EQ(sourcesOf("AcDbText"), 1u) << "the other module's page stays";
  propServices()->unregisterSourceFactory(OD_T("AcDbText"), &otherModulesSource);
}
