#ifndef KVN_SITE_ENTITY_TEST_FIXTURE_H
#define KVN_SITE_ENTITY_TEST_FIXTURE_H
// A test base over a drawing fixture that registers the mesh class (unless
// it is already known) and one site-entity class, and sets the drawing in
// metres; and, over the scripted-console fixture, one site command run with
// scripted answers and the entities it left in model space.
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdException.h"
#include "OdStaticRxObject.h"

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
};

#endif
