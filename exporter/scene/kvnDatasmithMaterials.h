#ifndef KVN_DATASMITH_MATERIALS_H
#define KVN_DATASMITH_MATERIALS_H

// Drawing materials as the scene exchange kit's UE PBR materials: the
// material record's first surface layer, adjusted by its shader type, with
// each input connected to a constant or a texture expression. A texture
// file is copied into the assets folder and becomes one texture element per
// export, however many materials use it.
#include "DatasmithScene.h"

#include "kvnMaterialSurfaceLayer.h"

#include "OdDbObjectId.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <memory>

class SceneReceiver;
class IkvnAdvancedMaterialWrapper;

// The texture elements of one export: by source file (its canonical path,
// or the bare file name of a texture that was not found), keys compared
// without regard to case, and by the name of the copy in the assets folder.
class kvnDatasmithTextureTable
{
public:
  struct Entry
  {
    QString element;
    QString source;  // the source file as registered, empty for a bare name
  };
  // Empty when the key has no element yet.
  QString find(const QString& key) const { return m_byKey.value(key.toCaseFolded()).element; }
  Entry entry(const QString& key) const { return m_byKey.value(key.toCaseFolded()); }
  void insert(const QString& key, const QString& elementName, const QString& source = QString())
  {
    m_byKey.insert(key.toCaseFolded(), Entry{elementName, source});
  }
  // The element whose file is the copy of that name; empty when none.
  QString findCopy(const QString& copyName) const { return m_byCopy.value(copyName); }
  void insertCopy(const QString& copyName, const QString& elementName) { m_byCopy.insert(copyName, elementName); }
  int size() const { return m_byKey.size(); }

private:
  QHash<QString, Entry> m_byKey;
  QHash<QString, QString> m_byCopy;
};

// The channel parameters the conversion makes: the record's own makers.
inline kvnMaterialSurfaceLayer::PerPixelValue valueParameter(float x, float y, float z, float w)
{
  return vectorChannelValue(x, y, z, w);
}
inline kvnMaterialSurfaceLayer::PerPixelValue emptyParameter() { return defaultChannelValue(); }
inline kvnMaterialSurfaceLayer::PerPixelValue colorParameter(const QColor& color) { return colorChannelValue(color); }

// No value: value type 0, a value of length within 1e-10 of 0, or a
// texture without a name. Any other value type is not empty.
bool isEmptyParameter(const kvnMaterialSurfaceLayer::PerPixelValue& parameter);

// The texture tiling of a map scale component: its inverse. A scale of 0
// (or one too small to invert) tiles once, as an unscaled map does.
double textureTiling(double mapScale);

// What one conversion works on.
struct kvnDatasmithMaterialContext
{
  const IkvnAdvancedMaterialWrapper& record;
  QString assetsFolder;
  SceneReceiver& receiver;
  IDatasmithUEPbrMaterialElement& material;
};

// Connects the input to the parameter: nothing for an empty one; a texture
// expression for a texture (the file copied into the assets folder and
// registered once as a texture element of the mode); a constant colour of
// the value times multiplier (alpha 1) for the diffuse and specular modes,
// else a constant scalar of its first component times multiplier. An
// opacity map "<name>.png.alpha.jpg" given with alphaSource takes the alpha
// output of the expression connected there; one that meets no expression
// there, or comes without alphaSource, is copied as "<name>_alpha.jpg".
// A texture is named by the file name of the path the record resolves it
// to (its own when that is empty); a name without a file name connects
// nothing. A file that is not there is not copied, and its element keeps
// the resolved path.
void connectChannel(const kvnDatasmithMaterialContext& context, IDatasmithExpressionInput& input,
                    const kvnMaterialSurfaceLayer::PerPixelValue& parameter, double multiplier,
                    EDatasmithTextureMode mode, IDatasmithExpressionInput* alphaSource = nullptr);

// The material element of a drawing material, named name (the material's
// element name when empty); not added to the scene. A null id, no
// physics-materials service or a record without layers gives one named
// "DefaultMaterial" with nothing set.
std::shared_ptr<IDatasmithUEPbrMaterialElement> convertMaterial(SceneReceiver& receiver, const QString& assetsFolder,
                                                                const OdDbObjectId& materialId, const QString& name);

#endif
