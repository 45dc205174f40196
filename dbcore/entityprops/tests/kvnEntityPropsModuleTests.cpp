/*
 * Checks what loading kvnDbCore adds to the property services, the class registry and the drawable
 * overrules, and that unloading takes it away again. The tests ask the services for the sources of
 * a class name, then either count them or turn them into a list of readable kinds to compare their
 * order. Two tests first register a factory of their own, to see where the module's pages land
 * beside it and that it survives the unloading. Such a factory has to be unregistered by the test
 * itself.
 */
#include "OdDbXmlDbEntity.h"

#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"

#include "OdRxClass.h"
#include "OdGiDrawableOverrule.h"
#include "OdRxObjectImpl.h"
#include "OdRxOverrule.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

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
    // Unloading the module withdraws its factories from the property services, so the services are
    // taken down last.
    stopPlatform();
    unregisterPropServices();
  }
  static size_t sourcesOf(const char* className)
  {
    // The null object id is enough here, since the sources are looked up by class name; they are
    // released again as soon as they are counted.
    return propServices()->createSources(OdDbObjectId(), OdString(className)).size();
  }
  // The class of each source in list order, by the part of its type name given.
  static std::vector<std::string> kinds(const char* className, std::initializer_list<const char*> known)
  {
    std::vector<std::string> out;
    for (const OdPropBasePtr& source : propServices()->createSources(OdDbObjectId(), OdString(className)))
    {
      // The dereference makes typeid report the source's actual class. The text of name() differs
      // between compilers and may carry a wrapper such as OdRxObjectImpl, so the known names are
      // searched for inside it, not compared whole.
      const std::string type = typeid(*source.get()).name();
      std::string kind = "other";
      // The first name found wins, so a name that is part of another must come after it:
      // OdDbXmlPropLight also matches OdDbXmlPropLightsContainer and would hide it if listed
      // first.
      for (const char* name : known)
        if (type.find(name) != std::string::npos)
        {
          kind = name;
          break;
        }
      out.push_back(kind);
    }
    return out;
  }
};

} // namespace

TEST_F(EntityPropsModuleTest, LoadingTheCoreModuleRegistersTheGeneralPageAndTheMeshClass)
{
  // Nothing is registered before loading, so the counts below can only come from the module.
  ASSERT_EQ(sourcesOf("AcDbEntity"), 0u);
  OdRxModulePtr module = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(module.isNull());
  EXPECT_EQ(sourcesOf("AcDbEntity"), 1u);
  EXPECT_EQ(sourcesOf("OdDbEntity"), 1u);
  // Class names are matched with their case.
  EXPECT_EQ(sourcesOf("acdbentity"), 0u);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  EXPECT_EQ(sourcesOf("kvnDbPolyMesh"), 1u);
  // The test's own reference goes first, so that it does not hold the module while modules are
  // unloaded.
  module = nullptr;
  unloadModules();
  EXPECT_EQ(sourcesOf("AcDbEntity"), 0u);
  EXPECT_EQ(sourcesOf("OdDbEntity"), 0u);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  EXPECT_EQ(sourcesOf("kvnDbPolyMesh"), 0u);
}

namespace {
class ForeignSource : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext&) const override { return false; }
};
OdPropBasePtr foreignSource() { return OdPropBasePtr(OdRxObjectImpl<ForeignSource>::createObject()); }
} // namespace

TEST_F(EntityPropsModuleTest, TheStandardPagesTakeTheirPlacesInTheListsAndLeaveWithTheModule)
{
  // Registered before the module loads and under the OdDb name only. The module's lights page must
  // then land in front of it and the Modify3D page behind it, while the list of the AcDb name
  // stays without it.
  propServices()->registerSourceFactory(OD_T("OdDbBlockReference"), &foreignSource, -1);
  OdRxModulePtr module = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(module.isNull());
  const std::initializer_list<const char*> known = {"OdDbXmlPropLightsContainer", "OdDbXmlPropModify3D",
                                                    "ForeignSource", "OdDbXmlPropHatch", "OdDbXmlPropLight",
                                                    "OdDbXmlPropsRasterImage"};
  const std::vector<std::string> reference = {"OdDbXmlPropLightsContainer", "ForeignSource", "OdDbXmlPropModify3D"};
  EXPECT_EQ(kinds("OdDbBlockReference", known), reference);
  EXPECT_EQ(kinds("AcDbBlockReference", known), std::vector<std::string>({"OdDbXmlPropLightsContainer",
                                                                          "OdDbXmlPropModify3D"}));
  EXPECT_EQ(kinds("kvnDbFbxSceneWrapper", known).front(), "OdDbXmlPropModify3D");
  for (const char* name : {"OdDbHatch", "AcDbHatch"})
    EXPECT_EQ(kinds(name, known), std::vector<std::string>({"OdDbXmlPropHatch"})) << name;
  for (const char* name : {"OdDbLight", "AcDbLight"})
    EXPECT_EQ(kinds(name, known), std::vector<std::string>({"OdDbXmlPropLight"})) << name;
  for (const char* name : {"OdDbRasterImage", "AcDbRasterImage"})
    EXPECT_EQ(kinds(name, known), std::vector<std::string>({"OdDbXmlPropsRasterImage"})) << name;
  ASSERT_TRUE(odrxGetClass(OD_T("OdDbRasterImage")) && odrxGetClass(OD_T("OdDbPolyline")));
  // Both objects are created while the module is loaded and kept across the unloading, so the same
  // two objects are seen with the overrule and then without it.
  OdRxObjectPtr image = odrxGetClass(OD_T("OdDbRasterImage"))->create();
  OdRxObjectPtr polyline = odrxGetClass(OD_T("OdDbPolyline"))->create();
  EXPECT_TRUE(OdRxOverrule::hasOverrule(image, OdGiDrawableOverrule::desc()));
  EXPECT_TRUE(OdRxOverrule::hasOverrule(polyline, OdGiDrawableOverrule::desc()));
  module = nullptr;
  unloadModules();
  EXPECT_FALSE(OdRxOverrule::hasOverrule(image, OdGiDrawableOverrule::desc()));
  EXPECT_FALSE(OdRxOverrule::hasOverrule(polyline, OdGiDrawableOverrule::desc()));
  image = polyline = nullptr;
  EXPECT_EQ(kinds("OdDbBlockReference", known), std::vector<std::string>({"ForeignSource"}));
  for (const char* name : {"AcDbBlockReference", "kvnDbFbxSceneWrapper", "OdDbHatch", "OdDbLight", "OdDbRasterImage"})
    EXPECT_EQ(sourcesOf(name), 0u) << name;
  propServices()->unregisterSourceFactory(OD_T("OdDbBlockReference"), &foreignSource);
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
  // Only AcDbText gets this extra factory, so it ends up with two sources where the other three
  // text names have one.
  propServices()->registerSourceFactory(OD_T("AcDbText"), &otherModulesSource, -1);
  OdRxModulePtr module = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(module.isNull());
  for (const char* name : {"OdDbText", "AcDbMText", "OdDbMText"})
    EXPECT_EQ(sourcesOf(name), 1u) << name;
  std::vector<OdPropBasePtr> sources = propServices()->createSources(OdDbObjectId(), OD_T("AcDbText"));
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_NE(dynamic_cast<OtherModulesSource*>(sources[0].get()), nullptr) << "the text page comes after it";
  EXPECT_EQ(dynamic_cast<OtherModulesSource*>(sources[1].get()), nullptr);
  // The text page was made by the module, so it must be released before the module is unloaded.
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
