/*
 * Drives the building proxy functions against a test drawing and a fake IFC project that
 * kvnIfcProjectScope puts in place as the module's default. Some tests pass plain ids to the
 * functions that add an entity to the project's representation tree or remove it. Others go
 * through the hooks for an owner change or an erase, which reach the tree by way of a Member. The
 * drawing and the fake project carry the state from step to step, so the order of calls within a
 * test matters.
 */
#include "kvnIfcBuildingProxy.h"

#include "kvnFakeIfcProject.h"
#include "kvnDbPolyMesh.h"

#include "OdDAI.h"
#include "OdDbServicesTestUtils.h"
#include "kvnMetricDrawingTest.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvn::ifc;

namespace
{
// An entity of the project hooks, as a site entity wires them.
struct Member : kvnIBimIfcDefaultProjectRepresentation
{
  OdDbObjectId id;
  int appends = 0;
  int removes = 0;
  // The counter rises before the call, so it counts attempts, refused ones included. That tells a
  // hook that made no call from one whose call failed.
  OdResult appendToProject(OdDbStub* project) override
  {
    ++appends;
    return appendBuildingProxy(project, id, OD_T("probe"), OD_T("probe"), false);
  }
  OdResult removeFromProject(OdDbStub* project) override
  {
    ++removes;
    return removeBuildingProxy(project, id);
  }
};

class IfcBuildingProxyTest : public kvnMetricDrawingTest
{
protected:
  // Files a plain dictionary under the key in the named objects dictionary. That is enough for an
  // entity id, and it also serves as a project that holds no tree.
  OdDbObjectId addObject(OdDbDatabase* pDb, const OdChar* key)
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    return pNod->setAt(key, OdDbDictionary::createObject());
  }
  // The id stays non-null after the erase, so it shows whether a function looks at the object's
  // state and not just at the id.
  OdDbObjectId erasedObject()
  {
    const OdDbObjectId id = addObject(m_pDb, OD_T("GONE"));
    id.safeOpenObject(OdDb::kForWrite)->erase(true);
    return id;
  }
};
} // namespace

TEST_F(IfcBuildingProxyTest, TreeFunctionsRefuseMissingIdsAndProjectsWithoutATree)
{
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId entity = addObject(m_pDb, OD_T("ENTITY"));
  const OdDbObjectId erased = erasedObject();
  const OdDbObjectId plain = addObject(m_pDb, OD_T("PLAIN"));
  // Both functions run on each row with the same ids. Only the erased entity splits them: the
  // append answers eOk, the removal eNullObjectId.
  struct Case
  {
    const char* name;
    OdDbObjectId project, entity;
    OdResult append, remove;
  } cases[] = {
    { "null project", OdDbObjectId(), entity, eNullObjectId, eNullObjectId },
    { "erased project", erased, entity, eNullObjectId, eNullObjectId },
    { "null entity", scope.projectId(), OdDbObjectId(), eNullObjectId, eNullObjectId },
    { "erased entity", scope.projectId(), erased, eOk, eNullObjectId },
    { "project that is no tree holder", plain, entity, eNullPtr, eNullPtr },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(c.project, c.entity, OD_T("a"), OD_T("b")), c.append);
    EXPECT_EQ(removeToRepresentationTreeIfcBuildingProxy(c.project, c.entity), c.remove);
    EXPECT_FALSE(isAddedDwgIdButNoDaiId(c.project, c.entity));
  }
  // The project stays valid and only its tree goes, which must give eNullPtr, the same answer as
  // for an object that is no tree holder.
  scope.project(true)->hasTree = false;
  EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(scope.projectId(), entity, OD_T("a"), OD_T("b")), eNullPtr);
  EXPECT_EQ(removeToRepresentationTreeIfcBuildingProxy(scope.projectId(), entity), eNullPtr);
}

TEST_F(IfcBuildingProxyTest, AnEntityEntersAndLeavesTheTree)
{
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId entity = addObject(m_pDb, OD_T("ENTITY"));
  EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(scope.projectId(), entity, OD_T("cone"), OD_T("cone2")), eOk);
  EXPECT_EQ(appendToRepresentationTreeIfcBuildingProxy(scope.projectId(), entity, OD_T("cone"), OD_T("cone2")), eOk)
    << "a second append (an undo closing the entity) adds no second node";
  {
    kvnFakeIfcProjectPtr p = scope.project(true);
    ASSERT_EQ(p->nodes.size(), 1u);
    EXPECT_EQ(p->nodes[0].name, OdString(OD_T("cone")));
    EXPECT_EQ(p->nodes[0].secondName, OdString(OD_T("cone2")));
    // Lists the entity in the fake as having no IFC instance, the state that
    // isAddedDwgIdButNoDaiId is expected to report next.
    p->withoutIfcInstance.push_back(entity);
  }
  EXPECT_TRUE(isAddedDwgIdButNoDaiId(scope.projectId(), entity));
  EXPECT_EQ(removeToRepresentationTreeIfcBuildingProxy(scope.projectId(), entity), eOk);
  EXPECT_FALSE(isAddedDwgIdButNoDaiId(scope.projectId(), entity));
  EXPECT_EQ(removeToRepresentationTreeIfcBuildingProxy(scope.projectId(), entity), eDictEntryNotAdded);
}

// Nothing reports a success it did not have.
TEST_F(IfcBuildingProxyTest, WritersAnswerTheirFailures)
{
  std::vector<OdSmartPtr<kvnDbPolyMesh>> meshes;
  OdDAIObjectId none;
  OdRxObjectPtr model = OdRxObjectImpl<OdDAI::Model>::createObject();
  EXPECT_EQ(getIfcBuildingProxy(nullptr, kIfc4x3, meshes, none, none, "0123456789012345678901", OD_T("n"),
                                OD_T("d"), OD_T("o"), OD_T("t")),
            eNullPtr);
  // A live model gets past the null check, so this refusal comes from the rest of the input: no
  // meshes and two null DAI ids.
  EXPECT_EQ(getIfcBuildingProxy(static_cast<OdDAI::Model*>(model.get()), kIfc4x3, meshes, none, none,
                                "0123456789012345678901", OD_T("n"), OD_T("d"), OD_T("o"), OD_T("t")),
            eInvalidInput);
  EXPECT_FALSE(collectRepresentationNodeElementAttrsForIfcBuildingProxy(nullptr, 0, kIfc4x3, "x", OD_T("n"),
                                                                        OD_T("d"), OD_T("o"), OD_T("t")));
}

TEST_F(IfcBuildingProxyTest, TheDefaultProjectIsLiveOrNull)
{
  EXPECT_TRUE(currentDefaultProjectId().isNull()) << "no BIM module";
  kvnIfcProjectScope scope(m_pDb);
  EXPECT_EQ(currentDefaultProjectId(), scope.projectId());
  scope.module().defaultProject = erasedObject();
  EXPECT_TRUE(currentDefaultProjectId().isNull());
  scope.module().defaultProject = OdDbObjectId();
  EXPECT_TRUE(currentDefaultProjectId().isNull());
}

TEST_F(IfcBuildingProxyTest, MemberChecks)
{
  const OdDbObjectId entity = addObject(m_pDb, OD_T("ENTITY"));
  const OdDbObjectId erased = erasedObject();
  OdDbStub* project = addObject(m_pDb, OD_T("P"));
  EXPECT_EQ(checkProjectMember(nullptr, entity, true), eNullPtr);
  EXPECT_EQ(checkProjectMember(project, OdDbObjectId(), false), eNullObjectId);
  // The last argument decides about erased entities: true refuses one with eNullObjectId, false
  // lets it through with eOk.
  EXPECT_EQ(checkProjectMember(project, erased, true), eNullObjectId);
  EXPECT_EQ(checkProjectMember(project, erased, false), eOk);
  EXPECT_EQ(checkProjectMember(project, entity, true), eOk);
}

TEST_F(IfcBuildingProxyTest, OwnerChangeAndEraseKeepTheTree)
{
  kvnIfcProjectScope scope(m_pDb);
  Member member;
  member.id = addObject(m_pDb, OD_T("ENTITY"));
  const OdDbObjectId owner = m_pDb->getModelSpaceId();

  // A second drawing gives an owner id that is valid yet lies in another database than the default
  // project, so a null test alone would not keep it out.
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  appendToDefaultProject(member, other->getModelSpaceId());
  appendToDefaultProject(member, OdDbObjectId());
  EXPECT_EQ(member.appends, 0) << "an owner outside the project's drawing, or none";

  appendToDefaultProject(member, owner);
  EXPECT_TRUE(scope.project()->holds(member.id));

  OdDbObjectPtr object = member.id.safeOpenObject();
  // With true the hook takes the node out; with false, further down, it appends it again. The
  // counts run: one append from the owner change, two removals, then the second append.
  projectEraseBookkeeping(member, *object, true);
  EXPECT_FALSE(scope.project()->holds(member.id));
  projectEraseBookkeeping(member, *object, true);
  EXPECT_EQ(member.removes, 2) << "a second removal fails and is only logged";
  projectEraseBookkeeping(member, *object, false);
  EXPECT_EQ(member.appends, 2);

  // With no default project the hooks leave the member alone, so both counters stay at 2.
  scope.module().defaultProject = OdDbObjectId();
  projectEraseBookkeeping(member, *object, true);
  appendToDefaultProject(member, owner);
  EXPECT_EQ(member.removes, 2);
  EXPECT_EQ(member.appends, 2);
}
