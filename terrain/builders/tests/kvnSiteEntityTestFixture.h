#ifndef KVN_SITE_ENTITY_TEST_FIXTURE_H
#define KVN_SITE_ENTITY_TEST_FIXTURE_H
// A test base over a drawing fixture that registers the mesh class (unless
// it is already known) and one site-entity class, and sets the drawing in
// metres; and, over the scripted-console fixture, one site command run with
// scripted answers, the entities it left in model space and the checks its
// insert modes and panel share.
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdException.h"
#include "OdPropSource.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

template <class Base, class Entity>
class kvnSiteEntityTest : public Base
{
protected:
  void SetUp() override
  {
    Base::SetUp();
    if (!kvnDbPolyMesh::desc())
    {
      kvnDbPolyMesh::rxInit();
      m_ownsPolyMesh = true;
    }
    Entity::rxInit();
    this->m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    Entity::rxUninit();
    if (m_ownsPolyMesh)
      kvnDbPolyMesh::rxUninit();
    Base::TearDown();
  }

  // The entities of the class in model space, erased ones left out.
  std::vector<OdSmartPtr<Entity>> siteEntities()
  {
    std::vector<OdSmartPtr<Entity>> out;
    OdDbBlockTableRecordPtr ms = this->m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      if (it->objectId().isErased())
        continue;
      OdSmartPtr<Entity> entity = Entity::cast(it->objectId().safeOpenObject());
      if (!entity.isNull())
        out.push_back(entity);
    }
    return out;
  }

  bool m_ownsPolyMesh = false;
};

// The command answered by the script; a cancel ends the run quietly.
template <class Base, class Entity, class Command>
class kvnScriptedSiteCommandTest : public kvnSiteEntityTest<Base, Entity>
{
protected:
  void run(std::initializer_list<const OdChar*> script)
  {
    OdStaticRxObject<Command> command;
    try
    {
      command.execute(this->context(script));
    }
    catch (const OdEdCancel&)
    {
    }
  }

  // In multi insert (setInsertMode(2)) two lines drawn leave two entities,
  // the second on the first's layer and in its colour, the third begun and
  // cancelled gone; then a cancelled run in single insert (1) adds nothing.
  void expectMultiInsertUntilCancel(const std::function<void(int)>& setInsertMode,
                                    std::vector<OdSmartPtr<Entity>>& made)
  {
    setInsertMode(2);
    run({ OD_T("0,0"), OD_T("10,0"), OD_T(""), OD_T("0,5"), OD_T("10,5"), OD_T("") });
    made = this->siteEntities();
    ASSERT_EQ(made.size(), 2u) << "the third, cancelled, is gone";
    EXPECT_EQ(made[1]->layerId(), made[0]->layerId());
    EXPECT_EQ(made[1]->color(), made[0]->color());

    setInsertMode(1);
    run({});
    EXPECT_EQ(this->siteEntities().size(), 2u) << "a cancelled run adds nothing";
  }

  // Outside a run the command has no panel and takes no value; it offers the
  // count of choices for the choice's path.
  static void expectThePanelNeedsARunningDrawing(const OdChar* settable, const OdChar* value, const OdChar* choice,
                                                 unsigned choices)
  {
    OdStaticRxObject<Command> command;
    OdString xml;
    EXPECT_FALSE(command.getPropertyValuesXml(xml)) << "no drawing, no panel";
    OdPropSource::Action_t action = OdPropSource::Action_t();
    EXPECT_FALSE(command.setPropertyValue(settable, value, action));
    OdStringArray values, icons;
    EXPECT_TRUE(command.getPropertyPossibleValues(choice, values, icons));
    EXPECT_EQ(values.size(), choices);
  }
};

#endif
