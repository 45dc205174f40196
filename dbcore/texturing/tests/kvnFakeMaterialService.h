#ifndef KVN_FAKE_MATERIAL_SERVICE_H
#define KVN_FAKE_MATERIAL_SERVICE_H

// A material service for tests: finds materials by name in the drawing's
// material dictionary and "imports" a file as a new material named after the
// file, recording each import and each editor request; its image loading
// answers the pictures it is given; createMaterial adds a material of the
// name (or reuses one when asked), recording each request, and can be told
// to fail at a given request. Register it as "kvn.IPhysicsMaterials".
#include "IkvnPhysicsMaterialsModule.h"
#include "OdDbDictionary.h"
#include "entities/OdDbMaterial.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QVector2D>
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
  struct Created
  {
    OdDbDatabase* db;
    QString name, diffuseMap, opacityMap, specularMap, normalMap;
    QColor diffuse, emissive, specular;
    float opacity;
    bool fromLibrary, partialMatch, reuse, overwrite;
    double roughness, clearcoat, clearcoatRoughness, metalness;
    QVector2D scale, offset;
  };
  std::vector<Created> created;
  // The request (counted from 1 over the service's life) that answers a null id, 0 for none.
  int failAt = 0;
  // Answer the failing request with an erased material instead of null.
  bool failErased = false;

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

  OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const QString& diffuseMap, const QColor& diffuse,
                              float opacity, const QString& opacityMap, bool fromLibrary, bool partialMatch,
                              bool reuse, bool overwrite, const QColor& emissive, const QColor& specular,
                              const QString& specularMap, const QString& normalMap, double roughness,
                              double clearcoat, double clearcoatRoughness, double metalness, QVector2D scale,
                              QVector2D offset) override
  {
    created.push_back({pDb, name, diffuseMap, opacityMap, specularMap, normalMap, diffuse, emissive, specular, opacity,
                       fromLibrary, partialMatch, reuse, overwrite, roughness, clearcoat, clearcoatRoughness,
                       metalness, scale, offset});
    if (int(created.size()) == failAt)
    {
      if (!failErased)
        return OdDbObjectId();
      const OdDbObjectId erased = addMaterial(pDb, name + QStringLiteral(" erased"));
      erased.safeOpenObject(OdDb::kForWrite)->erase();
      return erased;
    }
    const OdArray<OdDbObjectId> found = findSessionMaterialsByName(pDb, name, true);
    if (reuse && !found.isEmpty())
      return found.first();
    // Without reuse a new material of the name comes beside one that is there.
    return addMaterial(pDb, name, QString(), found.isEmpty() ? name : name + QStringLiteral(" %1").arg(created.size()));
  }

  static OdDbObjectId addMaterial(OdDbDatabase* pDb, const QString& name, const QString& description = QString(),
                                  const QString& key = QString())
  {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    material->setDescription(OdString::fromQString(description));
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(OdString::fromQString(key.isEmpty() ? name : key), material);
  }
};

#endif
