#ifndef KVN_SITE_MATERIALS_START_H
#define KVN_SITE_MATERIALS_START_H

// The first step of a site object's build: the material manager the entity
// lacks (Entity::createMaterialManager) is made, and the material tab
// follows it; the time it took is logged as "<name> Material". The entity
// keeps its manager through kvnSiteMeshes (reached through kvnSiteAccess).
#include "kvnLogElapsed.h"
#include "kvnSiteScaffold.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

template <class Entity>
void kvnStartSiteMaterials(Entity& entity, const QString& name)
{
  std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(entity);
  if (materials)
    return;
  QElapsedTimer timer;
  timer.start();
  materials = Entity::createMaterialManager(entity.database());
  kvnSiteAccess::materialTab(entity).setMaterialManager(materials, entity.objectId());
  logElapsed(name + QStringLiteral(" Material"), int(timer.elapsed()));
}

#endif
