// The creation helpers of the IFC export: a new instance of exactly the
// class, in the model at once; a creation that gives nothing raises 24.
#include "kvnIfcCreationHelpers.h"

#include "OdIfcFile.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Helper = std::function<OdDAI::ApplicationInstancePtr(OdDAI::Model*)>;
struct Case
{
  const char* typeName;
  Helper create;
};
// Gives every typed creator the one signature the table needs; T is deduced from the function
// passed. The smart pointer create returns lives until the end of the full expression, so the new
// pointer takes its own reference before that one lets go.
template <class T>
Helper helper(OdSmartPtr<T> (*create)(OdDAI::Model*))
{
  return [create](OdDAI::Model* model) { return OdDAI::ApplicationInstancePtr(create(model).get()); };
}

// Both tests walk this table, so a new row is checked for success and for failure at once. The
// names are lower case because they are compared exactly with typeName().
const Case kCases[] = {
  {"ifcapplication", helper(&createIfcApplication)},
  {"ifcaxis2placement3d", helper(&createIfcAxis2Placement3D)},
  {"ifcbuilding", helper(&createIfcBuilding)},
  {"ifcbuildingstorey", helper(&createIfcBuildingStorey)},
  {"ifcgeometricrepresentationcontext", helper(&createIfcGeometricRepresentationContext)},
  {"ifcgeometricrepresentationsubcontext", helper(&createIfcGeometricRepresentationSubContext)},
  {"ifcorganization", helper(&createIfcOrganization)},
  {"ifcownerhistory", helper(&createIfcOwnerHistory)},
  {"ifcperson", helper(&createIfcPerson)},
  {"ifcpersonandorganization", helper(&createIfcPersonAndOrganization)},
  {"ifcpostaladdress", helper(&createIfcPostalAddress)},
  {"ifcproductdefinitionshape", helper(&createIfcProductDefinitionShape)},
  {"ifcproject", helper(&createIfcProject)},
  {"ifcrelaggregates", helper(&createIfcRelAggregates)},
  {"ifcrelcontainedinspatialstructure", helper(&createIfcRelContainedInSpatialStructure)},
  {"ifcshaperepresentation", helper(&createIfcShapeRepresentation)},
  {"ifcsite", helper(&createIfcSite)},
  {"ifcwall", helper(&createIfcWall)},
};

class IfcCreationHelpersTest : public ::testing::Test
{
protected:
  // Must stay declared before m_file: members are initialised in declaration order, and m_file is
  // made through it.
  OdStaticRxObject<OdExIfcHostAppServices> m_services;
  OdIfcFilePtr m_file = m_services.createDatabase(4);
};

TEST_F(IfcCreationHelpersTest, EachGivesANewInstanceOfItsClassInTheModel)
{
  OdDAI::Model* model = m_file->getModel(OdDAI::Model::kReadWrite).get();
  ASSERT_NE(model, nullptr);
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.typeName);
    OdDAI::ApplicationInstancePtr first = c.create(model);
    OdDAI::ApplicationInstancePtr second = c.create(model);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Exact class: isInstanceOf below would also accept a subtype.
    EXPECT_EQ(first->typeName(), OdAnsiString(c.typeName));
    EXPECT_TRUE(first->isInstanceOf(c.typeName));
    EXPECT_TRUE(first->id().isValid());
    // Opening the id leads back to the same object, so the instance is already in the model.
    EXPECT_EQ(first->id().openObject().get(), first.get());
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->id(), second->id());
  }
  // 18 rows, two instances each, make 36; a helper that also created some side instance would
  // break the sum.
  EXPECT_EQ(model->instanceCount(), 2 * (sizeof(kCases) / sizeof(kCases[0])));
}

TEST_F(IfcCreationHelpersTest, ACreationThatGivesNothingRaises24)
{
  // A read-only model makes no instance.
  OdDAI::Model* model = m_file->getModel(OdDAI::Model::kReadOnly).get();
  ASSERT_NE(model, nullptr);
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.typeName);
    // Starts as eOk so that a creator returning without a throw fails the comparison below.
    OdResult code = eOk;
    try
    {
      c.create(model);
    }
    catch (const OdError& e)
    {
      code = e.code();
    }
    EXPECT_EQ(code, eNullEntityPointer);
  }
  EXPECT_EQ(model->instanceCount(), 0u);
}
} // namespace
