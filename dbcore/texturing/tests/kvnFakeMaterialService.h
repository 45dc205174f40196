#ifndef KVN_FAKE_MATERIAL_SERVICE_H
#define KVN_FAKE_MATERIAL_SERVICE_H

// A material service for tests: finds materials by name in the drawing's
// material dictionary and "imports" a file as a new material named after the
// file, recording each import and each editor request; its image loading
// answers the pictures it is given. Register it as "kvn.IPhysicsMaterials".
#include "IkvnPhysicsMaterialsModule.h"
#include "OdDbDictionary.h"
#include "entities/OdDbMaterial.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <vector>

class kvnFakeMaterialService : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  struct Import
  {
    OdDbDatabase* db;
    QString path;
    bool overwrite;
  };
  mutable std::vector<Import> imports;
  std::vector<OdDbObjectId> edited;
  QString library;  // what libraryContentsPath answers
  QMap<QString, QImage> pictures;  // what loadImage answers, by path
  QStringList imagesAsked;

  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  OdArray<OdDbObjectId> findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly) const override
  {
    OdArray<OdDbObjectId> found;
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(OdRx::kDictSorted); !it->done(); it->next()) {
      OdDbMaterialPtr material = OdDbMaterial::cast(it->getObject());
      if (!material.isNull() && material->name().toQString() == name) {
        found.append(it->objectId());
        if (firstOnly)
          break;
      }
    }
    return found;
  }
  bool importyMaterialToProject(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool,
                                bool overwrite) const override
  {
    imports.push_back({pDb, path, overwrite});
    id = addMaterial(pDb, QFileInfo(path).completeBaseName() + (overwrite ? QStringLiteral(" again") : QString()),
                     QStringLiteral("from ") + QFileInfo(path).fileName());
    return true;
  }
  QString libraryContentsPath() const override { return library; }
  void editMaterialModal(const OdDbObjectId& materialId) override { edited.push_back(materialId); }
  QImage loadImage(const QString& path) override
  {
    imagesAsked << path;
    return pictures.value(path);
  }

  static OdDbObjectId addMaterial(OdDbDatabase* pDb, const QString& name, const QString& description = QString())
  {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    material->setDescription(OdString::fromQString(description));
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(OdString::fromQString(name), material);
  }
};

#endif
