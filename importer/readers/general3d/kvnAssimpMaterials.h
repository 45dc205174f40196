#ifndef KVN_ASSIMP_MATERIALS_H
#define KVN_ASSIMP_MATERIALS_H

// The materials of a general 3D file: each scene material becomes one
// drawing material through the materials service, its textures found on
// disk beside the model (or through a process-wide cache of the folders where
// earlier searches found them); a scene without materials gets one shared
// default material with a checker texture.
#include "kvnBoundedImage.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QColor>
#include <QString>
#include <QVector2D>

struct aiMaterial;
class IkvnPhysicsMaterialsModule;

// The values one scene material hands to the materials service.
struct kvnAssimpMaterialValues
{
  QString name;
  QString diffuseMap;
  QColor diffuse = QColor(128, 128, 128);
  float opacity = 1.0f;
  QString opacityMap;
  QString specularMap;
  QString normalMap;
};

// "<name> <index>", or the index alone for a material without a name.
QString assimpMaterialName(const aiMaterial& material, unsigned int index);
// The name, colour, opacity and texture paths as the file gives them (not resolved).
kvnAssimpMaterialValues readAssimpMaterial(const aiMaterial& material, unsigned int index);

// The drawing material of one scene material: a session material of the
// name, else a new one made by the service. Null without the service.
OdDbObjectId convertMaterial(const aiMaterial& material, const QString& modelFolder, unsigned int index,
                             OdDbDatabase* pDb);
// The twenty arguments of the service's createMaterial, in order.
OdDbObjectId createAssimpMaterial(IkvnPhysicsMaterialsModule& service, OdDbDatabase* pDb,
                                  const kvnAssimpMaterialValues& values);

// Replaces path by an existing file found for it; leaves it unchanged otherwise.
// Texture paths are only looked up.
void resolveTexturePath(QString& path, const QString& modelFolder);
// The cache of texture folders (the folder a model names to the folder where
// its textures were found), for tests.
void clearTextureFolderCache();
int textureFolderCacheSize();

// The mask of the diffuse image's alpha channel (inverted, PNG, no side
// longer than kOpacityMaskMaxSide, scaled while the image is read): in the
// project's textures folder under a free name when a project is open, else
// beside the texture as "<texture>.alpha.png". The path written, or empty
// when the image has no alpha channel, is refused for its size (with a
// warning, see kvnReadBoundedImage) or nothing could be written.
constexpr int kOpacityMaskMaxSide = kvnOpacityMaskMaxSide;
QString writeOpacityMask(const QString& diffusePath, OdDbDatabase* pDb);

// The dictionary material of the name ("kvnDefaultMaterial" for none), made
// when missing with the colour and the checker texture of the templates.
OdDbObjectId getDefaultMaterial(const QString& name, OdDbDatabase* pDb, const OdCmEntityColor& color);

#endif
