#ifndef KVN_SITE_MATERIAL_SLOTS_H
#define KVN_SITE_MATERIAL_SLOTS_H

// A site object's material manager made from a table of its slots: each
// slot's id is its place in the table, its name and group are translated.
#include "kvnOCMaterialManager.h"

#include "OdString.h"

#include <QLatin1String>
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>

class OdDbDatabase;

struct kvnSiteMaterialSlot
{
  const char* key;
  const char* name;
  const char* group;
  const char* material;
  const char* category;
};

template <std::size_t N>
std::shared_ptr<kvnOCMaterialManager> kvnSiteMaterialManager(OdDbDatabase* db, const QString& iniSection,
                                                             const kvnSiteMaterialSlot (&table)[N])
{
  std::shared_ptr<kvnOCMaterialManager> manager = std::make_shared<kvnOCMaterialManager>();
  manager->setIniSectionName(iniSection);
  int id = 0;
  for (const kvnSiteMaterialSlot& slot : table)
    manager->addMaterialNameGroup(db, id++, OdString::fromQString(QLatin1String(slot.key)),
                                  OdString::fromQString(QObject::tr(slot.group)),
                                  OdString::fromQString(QObject::tr(slot.name)), QLatin1String(slot.material),
                                  QLatin1String(slot.category), OdDbObjectId());
  return manager;
}

#endif
