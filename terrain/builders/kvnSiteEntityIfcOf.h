#ifndef KVN_SITE_ENTITY_IFC_OF_H
#define KVN_SITE_ENTITY_IFC_OF_H

// The IFC members of a site entity Entity (which derives from this) whose
// answers are its own: the entity itself, the meshes it keeps
// (kvnSiteAccess::meshes), and the project tree's key, node type and display
// name given once to the constructor. The entity still gives its texts.
#include "kvnSiteEntityIfcMembers.h"
#include "kvnSiteScaffold.h"

template <class Entity>
class kvnSiteEntityIfcOf : public kvnSiteEntityIfcMembers
{
protected:
  // The node's type is the key unless one is given.
  kvnSiteEntityIfcOf(const OdChar* treeKey, const OdChar* visName, const OdChar* treeType = nullptr)
    : m_ifcTreeKey(treeKey), m_ifcVisName(visName), m_ifcTreeType(treeType ? treeType : treeKey)
  {
  }

  const OdDbEntity* ifcEntity() const override { return &entity(); }
  const CEntityMeshManager* ifcMeshCache() const override { return &kvnSiteAccess::meshes(entity()); }
  OdString ifcTreeKey() const override { return m_ifcTreeKey; }
  OdString ifcVisName() const override { return m_ifcVisName; }
  OdString ifcTreeType() const override { return m_ifcTreeType; }

private:
  const Entity& entity() const { return static_cast<const Entity&>(*this); }

  const OdChar* m_ifcTreeKey;
  const OdChar* m_ifcVisName;
  const OdChar* m_ifcTreeType;
};

#endif
