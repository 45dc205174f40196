#ifndef KVN_MATERIAL_CREATION_H
#define KVN_MATERIAL_CREATION_H

// A drawing material from a plain description (a name, colours, textures and
// four physical numbers), as importers have it: a drawing material of the
// name is reused, or a library material of the name imported, or a new one
// made; its base layer gets the values. Missing texture files are looked for
// again first.
#include "IkvnPhysicsMaterialsModule.h"

#include <QColor>
#include <QString>
#include <QVector2D>

namespace kvnMaterialCreation
{
// A search for a missing texture looks at no more entries than this.
constexpr int kMaxSearchEntries = 20000;

struct PlainMaterial
{
  QString diffuseMap;  // empty: the colour
  QColor diffuse;
  float opacity = 1.0f;
  // "AUTO" (any case) with a diffuse map: a mask by the top-left pixel's colour.
  QString opacityMap;
  QColor emissive, specular;
  QString specularMap, normalMap;
  double roughness = 0, clearcoat = 0, clearcoatRoughness = 0, metalness = 0;
  QVector2D mapScale{1, 1}, mapOffset{0, 0};
};

struct Options
{
  bool fromLibrary = false;
  bool partialLibraryMatch = false;
  bool reuseExisting = false;
  bool overwriteExisting = false;
};

// The template of a new material: "shaderType" and "shaderTags".
struct Template
{
  int shaderType = 0;
  QString shaderTags;
};
Template newMaterialTemplate(const QString& opacityMap, float opacity, double metalness, const QString& specularMap,
                             const QColor& specular);

// The base layer of a found material and of a new one, from values whose
// maps are the texts to store (the normal map is stored as it is).
QJsonObject foundMaterialLayer(QJsonObject layer, const PlainMaterial& values);
QJsonObject newMaterialLayer(QJsonObject layer, const PlainMaterial& values);

// The material's id; null without a drawing or when the record has no
// drawing material. The service answers the lookups and makes the records.
OdDbObjectId createMaterial(IkvnPhysicsMaterialsModule& service, OdDbDatabase* pDb, const QString& name,
                            const PlainMaterial& values, const Options& options);

// Where the "AUTO" mask of a diffuse texture goes: beside it when it lies in
// the project or there is no project, else in the drawing's Textures folder.
QString autoMaskPath(const QString& diffuseMap, OdDbDatabase* pDb);
// Saves the one-bit mask of the image (the top-left pixel's colour masked
// out); false when the image cannot be read or the mask not written. A mask
// away from its picture whose name holds another mask goes under a free name,
// given back in maskPath.
bool writeAutoMask(const QString& diffuseMap, QString& maskPath);

// A missing file is looked for where its folder was (climbing while that is
// gone, never to a bare root), then below that folder and below the
// project's Textures folder. The root, the home folder and the folders above
// it are never searched.
void recoverMissingTexturePath(QString& path);
// The first file named name below folder in walk order, links not followed,
// looking at no more than maxEntries entries; empty when none.
QString findFileBelow(const QString& folder, const QString& name, int maxEntries = kMaxSearchEntries);
} // namespace kvnMaterialCreation

#endif
