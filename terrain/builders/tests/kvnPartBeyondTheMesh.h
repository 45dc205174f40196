#ifndef KVN_PART_BEYOND_THE_MESH_H
#define KVN_PART_BEYOND_THE_MESH_H
// A site entity's first mesh kept again under the markers 100000..100010, as a
// damaged cache would: a marker of that range its mesh does not hold names no
// part, and asking for it throws nothing.
#include "kvnSiteScaffold.h"
#include "kvnDbPolyMesh.h"

#include <gtest/gtest.h>

template <class Entity>
void kvnExpectNoPartBeyondTheMesh(Entity& entity)
{
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(kvnSiteAccess::meshes(entity).getMeshAt(0, mesh));
  kvnSiteAccess::meshes(entity).addMesh(mesh, 100000, 100010, 0, true, 0);
  OdDbEntityPtr beyond;
  EXPECT_NO_THROW(beyond = entity.subentPtr(OdDbFullSubentPath(entity.objectId(), OdDb::kClassSubentType, 100005)));
  EXPECT_TRUE(beyond.isNull());
}

#endif
