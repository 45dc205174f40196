#ifndef IKVN_PHYSICS_MATERIALS_MODULE_H
#define IKVN_PHYSICS_MATERIALS_MODULE_H

// The material module's service ("kvn.IPhysicsMaterials") and the extended
// material record every module reads and writes materials through.
#include "kvnServices.h"
#include "kvnMaterialSurfaceLayer.h"

#include "OdArray.h"
#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbMaterial.h"
#include "OdDbObjectId.h"
#include "OdSharedPtr.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector2D>
#include <QtPlugin>

#include <future>
#include <memory>

#define KVN_IPHYSICSMATERIALS_IID "kvn.IPhysicsMaterials"

class materialTextureParameterRef;
namespace Tavisto
{
class GalleryMaterialItem;
}

// Called once when a requested preview image is ready or has failed.
typedef void (*ThumbnailReadyCallback)(const char* name, bool ok, const wchar_t* imagePath);
// Called once when the requested material maps are ready or have failed.
typedef void (*MaterialMapsReadyCallback)(const char* name, bool ok, const wchar_t* map1, const wchar_t* map2,
                                          const wchar_t* map3, const wchar_t* map4, const wchar_t* map5,
                                          const wchar_t* map6, const wchar_t* map7);

// A request for the texture maps of a material file, handed to the material
// preview server. The server reads the settings and the two switches; this
// side passes them on unread.
struct kvnMaterialMapsRequest
{
  int width = 0;
  int height = 0;
  const char* name = nullptr;  // the material's object reference, given back with the maps
  const char* materialFile = nullptr;
  MaterialMapsReadyCallback callback = nullptr;
  int settings[2] = {0, 0};
  double value = 0.0;
  int quality = 0;  // a MaterialQualityType
  int format = 0;   // a MaterialImageFormat
  const char* outputFolder = nullptr;  // where the maps are written
  bool switches[2] = {false, false};
};

// The extended record of one material: surface layers of channel values with
// material-wide channels, names, preview and animation settings, bound to a
// drawing material or a material file. Every operation answers neutrally
// here (empty, 0, false), so a double overrides only what it uses.
class IkvnAdvancedMaterialWrapper
{
public:
  virtual ~IkvnAdvancedMaterialWrapper() = default;

  virtual void readDbMaterial(OdDbMaterialPtr material) { (void)material; }
  virtual void loadFromFile(const QString& path) { (void)path; }
  virtual bool isValid() const { return layerCount() > 0; }
  // The drawing material, open for read; null without one.
  virtual OdDbMaterialPtr dbMaterial() const { return OdDbMaterialPtr(); }
  // Where the material's texture files belong.
  virtual QString texturesFolder() const { return QString(); }
  // The file a texture name stands for, or a best candidate that does not exist.
  virtual QString resolveTexturePath(const QString& name) const
  {
    (void)name;
    return QString();
  }
  virtual QString relativeTexturePath(const QString& name) const
  {
    (void)name;
    return QString();
  }
  // The material's preview image file.
  virtual QString thumbnailPath() const { return QString(); }
  virtual int layerCount() const { return 0; }
  virtual void appendLayer(const QJsonObject& layer) { (void)layer; }
  virtual void insertLayer(int index, const QJsonObject& layer) { (void)index; (void)layer; }
  virtual void removeLayer(int index) { (void)index; }
  // The other's layers: with trim in place of this record's, otherwise its
  // first over this record's base layer and the rest added. True when the
  // other has layers.
  virtual bool copyLayersFrom(const IkvnAdvancedMaterialWrapper& other, bool trim)
  {
    (void)other; (void)trim;
    return false;
  }
  virtual QJsonObject surfaceLayer(int index) const
  {
    (void)index;
    return QJsonObject();
  }
  virtual void setSurfaceLayer(int index, const QJsonObject& layer) { (void)index; (void)layer; }
  virtual QJsonObject occlusion() const { return QJsonObject(); }
  virtual void setOcclusion(const QJsonObject& value) { (void)value; }
  virtual QJsonObject displacement() const { return QJsonObject(); }
  virtual void setDisplacement(const QJsonObject& value) { (void)value; }
  virtual bool reloadFromFile(const QString& path)
  {
    (void)path;
    return false;
  }
  virtual bool saveToFile(const QString& path) const
  {
    (void)path;
    return false;
  }
  virtual QString displayName() const { return QString(); }
  virtual void setDisplayName(const QString& name) { (void)name; }
  virtual QString description() const { return QString(); }
  virtual void setDescription(const QString& text) { (void)text; }
  virtual QString previewGeometry() const { return QString(); }
  virtual void setPreviewGeometry(const QString& key) { (void)key; }
  virtual double previewLightMultiplier() const { return 0.0; }
  virtual void setPreviewLightMultiplier(double value) { (void)value; }
  virtual double previewUVScale() const { return 0.0; }
  virtual void setPreviewUVScale(double value) { (void)value; }
  virtual int previewQualitySeconds() const { return 0; }
  virtual void setPreviewQualitySeconds(int seconds) { (void)seconds; }
  // A layer preset: surface layers meant for other materials.
  virtual bool isLayersOnly() const { return false; }
  virtual void setLayersOnly(bool layersOnly) { (void)layersOnly; }
  virtual bool isProjectMaterial() const { return false; }
  virtual int animationType() const { return 0; }
  virtual void setAnimationType(int value) { (void)value; }
  virtual double animationSpeed() const { return 0.0; }
  virtual void setAnimationSpeed(double value) { (void)value; }
  virtual double animationPower() const { return 0.0; }
  virtual void setAnimationPower(double value) { (void)value; }
  // The whole record.
  virtual const QJsonObject& json() const
  {
    static const QJsonObject empty;
    return empty;
  }
  virtual void saveToDatabase() {}
  virtual QString filePath() const { return QString(); }

  // True while the record stands for an existing material of a drawing.
  virtual bool isDbMaterialValid() const { return false; }
  // Writes the record back into its drawing material (an empty path: the
  // material it stands for); true when it was written.
  virtual bool writeDbMaterial(const QString& path)
  {
    (void)path;
    return false;
  }

  // ---- The same operations under the names other modules use.
  bool writeToDbMaterial() { return writeDbMaterial(QString()); }
  bool copySurfaceLayers(const IkvnAdvancedMaterialWrapper& other, bool replace)
  {
    return copyLayersFrom(other, replace);
  }
};

// The material service. The operations stand in their fixed slot order; each
// answers "nothing" here (false, empty text or list, null id, an empty record
// handle), so an operation not built yet, or a double, answers neutrally.
class IkvnPhysicsMaterialsModule
{
public:
  static constexpr const char* serviceId() { return KVN_IPHYSICSMATERIALS_IID; }

  // Where getMaterialMaps files each texture of a material.
  enum MaterialMapType
  {
    kOpacityMap = 0,
    kDiffuseMap = 1,
    kEmissiveMap = 2,
    kSpecularMap = 3,
    kRoughnessMap = 4,
    kOcclusionMap = 5,
    kNormalMap = 6,
    kDisplacementMap = 7
  };

  // The library's material files of the name below the folder; with
  // partialMatch a file name may contain the name, with fallbackToRoot the
  // whole library is searched when the folder has none.
  virtual QStringList findGalleryMaterial(const QString& name, bool partialMatch, const QString& folder,
                                          bool fallbackToRoot) const
  {
    (void)name; (void)partialMatch; (void)folder; (void)fallbackToRoot;
    return QStringList();
  }
  // Imports a ".jsinfo" or ".xml" material file (a path that does not exist
  // is taken below the library's "/Materials/" folder) into the drawing; true
  // with the material's id. A non-null id is the drawing material filled;
  // else noReuse makes a new one even when the drawing has one of the name.
  // copyThumbnail: the library's thumbnail replaces the project's.
  virtual bool importyMaterialToProject(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool noReuse,
                                        bool copyThumbnail) const
  {
    (void)pDb; (void)path; (void)id; (void)noReuse; (void)copyThumbnail;
    return false;
  }
  // Selects the material in the library gallery.
  virtual void selectMaterial(const OdDbObjectId& id) { (void)id; }
  virtual void selectMaterial(const QString& materialPath) { (void)materialPath; }
  // The materials of the drawing's material dictionary whose name, or whose
  // advanced display name, is name, in dictionary order; the first only when
  // firstOnly.
  virtual OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly) const
  {
    (void)pDb; (void)name; (void)firstOnly;
    return OdDbObjectIdArray();
  }
  virtual QVariant getMaterialInfo(const QString& path, const QString& key) const
  {
    (void)path; (void)key;
    return QVariant();
  }
  virtual void setMaterialInfo(const QString& path, const QString& key, const QVariant& value)
  {
    (void)path; (void)key; (void)value;
  }
  virtual QStringList getMaterialInfoKeys(const QString& path)
  {
    (void)path;
    return QStringList();
  }
  virtual bool materialExists(const OdDbObjectId& id, QString& name)
  {
    (void)id; (void)name;
    return false;
  }
  // A drawing material from a plain description; null when none was made.
  // The flags: take a library material of the name, let that search match
  // part of a file name, reuse a drawing material of the name, give a reused
  // material the new values.
  virtual OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const QString& diffuseMap,
                                      const QColor& diffuse, float opacity, const QString& opacityMap,
                                      bool fromLibrary, bool partialLibraryMatch, bool reuseExisting,
                                      bool overwriteExisting, const QColor& emissive, const QColor& specular,
                                      const QString& specularMap, const QString& normalMap, double roughness,
                                      double clearcoat, double clearcoatRoughness, double metalness,
                                      QVector2D mapScale, QVector2D mapOffset)
  {
    (void)pDb; (void)name; (void)diffuseMap; (void)diffuse; (void)opacity; (void)opacityMap; (void)fromLibrary;
    (void)partialLibraryMatch; (void)reuseExisting; (void)overwriteExisting; (void)emissive; (void)specular;
    (void)specularMap; (void)normalMap; (void)roughness; (void)clearcoat; (void)clearcoatRoughness;
    (void)metalness; (void)mapScale; (void)mapOffset;
    return OdDbObjectId();
  }
  // A drawing material from an older library's XML file; with updateSameName
  // a material of the same name is updated in place, else the new one gets a
  // free name. Answers at once with the null id here.
  virtual std::future<OdDbObjectId> createMaterialFromXML(OdDbDatabase* pDb, const QString& path,
                                                          bool updateSameName, QMap<QString, QString> options)
  {
    (void)pDb; (void)path; (void)updateSameName; (void)options;
    std::promise<OdDbObjectId> none;
    none.set_value(OdDbObjectId());
    return none.get_future();
  }
  virtual void createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id,
                                     bool updateSameName, QMap<QString, QString> options)
  {
    (void)pDb; (void)path; (void)id; (void)updateSameName; (void)options;
  }
  // Asks the preview server for the maps; the request's callback answers.
  virtual void generateMaterialMaps(const kvnMaterialMapsRequest& request) { (void)request; }
  // The callback argument is a ThumbnailReadyCallback.
  virtual void generateMaterialPreview(void* window, int width, int height, const char* materialFile,
                                       const char* name, int quality, const char* geometry, double light,
                                       int policy, float uvScale, const char* output, void* callback)
  {
    (void)window; (void)width; (void)height; (void)materialFile; (void)name; (void)quality; (void)geometry;
    (void)light; (void)policy; (void)uvScale; (void)output; (void)callback;
  }
  virtual bool isTextureMaterial(const OdDbObjectId& id, QString* texture)
  {
    (void)id; (void)texture;
    return false;
  }
  virtual bool isColorMaterial(const OdDbObjectId& id, QColor* color)
  {
    (void)id; (void)color;
    return false;
  }
  virtual bool exportMaterialTexture(const OdDbObjectId& id, QString path)
  {
    (void)id; (void)path;
    return false;
  }
  virtual bool getMaterialOpacity(const OdDbObjectId& id, QString& map, float& opacity, int& type,
                                  const QString& folder)
  {
    (void)id; (void)map; (void)opacity; (void)type; (void)folder;
    return false;
  }
  // The content library folder, absolute; empty without a material module.
  virtual QString libraryContentsPath() const { return QString(); }
  virtual QString getMaterialShaderName(const OdDbObjectId& id)
  {
    (void)id;
    return QString();
  }
  // Opens the material editor on the material; returns when it is closed.
  virtual void editMaterialModal(const OdDbObjectId& materialId) { (void)materialId; }
  // The material chosen in a modal gallery; empty when none was chosen.
  virtual QString selectMaterialModal(const OdDbObjectId& id)
  {
    (void)id;
    return QString();
  }
  // The picture of an image file; null when it does not load.
  virtual QImage loadImage(const QString& path)
  {
    (void)path;
    return QImage();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const QString& pathOrReference)
  {
    (void)pathOrReference;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  // The extended record of a drawing material; empty when the module keeps none.
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& materialId)
  {
    (void)materialId;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(const IkvnAdvancedMaterialWrapper* other)
  {
    (void)other;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(const QString& pathOrReference)
  {
    (void)pathOrReference;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(OdSmartPtr<OdDbMaterial> material)
  {
    (void)material;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(OdSmartPtr<OdDbDatabase> pDb,
                                                                          const QString& name)
  {
    (void)pDb; (void)name;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedColorMaterial(QColor color)
  {
    (void)color;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  virtual OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedTextureMaterial(const QString& texture)
  {
    (void)texture;
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  }
  // The item selected in the "Materials Library" dock; null when none.
  virtual const Tavisto::GalleryMaterialItem* getGallerySelectedMaterial() { return nullptr; }
  // Refreshes the gallery of the current drawing's materials when it is shown.
  virtual void invalidateSessionGallery() {}
  virtual QStringList getMaterialsPreviewSessionNames() { return QStringList(); }
  virtual QImage* getMaterialsPreviewDefaultThumbnail(const char* session)
  {
    (void)session;
    return nullptr;
  }
  virtual bool convertXMLMaterial2Json(QString& path, OdSmartPtr<OdDbDatabase> pDb, OdDbObjectId* materialId)
  {
    (void)path; (void)pDb; (void)materialId;
    return false;
  }
  virtual bool exportSessionMaterial(OdDbObjectId id, const QString& folder, const QString& name) const
  {
    (void)id; (void)folder; (void)name;
    return false;
  }
  virtual void dumpMaterial(const IkvnAdvancedMaterialWrapper& material) { (void)material; }
  virtual void dumpMaterial(OdSmartPtr<OdDbMaterial> material) { (void)material; }
  virtual bool getMaterialMaps(const OdDbObjectId& id,
                               QMap<MaterialMapType, std::shared_ptr<materialTextureParameterRef>>& maps)
  {
    (void)id; (void)maps;
    return false;
  }

  // ---- The same operations under the names other modules use. Virtual, so
  // that doubles written against these forms keep overriding them.

  // True when the XML material file was converted for the material.
  virtual bool convertXMLMaterial2Json(const QString& path, OdDbDatabase* pDb, const OdDbObjectId& materialId)
  {
    QString converted = path;
    OdDbObjectId id = materialId;
    return convertXMLMaterial2Json(converted, OdSmartPtr<OdDbDatabase>(pDb), &id);
  }
  // A material made from imported channels (maps are file paths relative to
  // the project's models folder, colours opaque RGB). The flags: take a
  // library material of the name, match loosely, reuse a drawing material of
  // the name, write the imported maps and colours into a found one. Null when
  // none was made. Here it is the long form above, the shininess as the
  // clearcoat and the gloss roughness as its roughness.
  struct ImportedChannels
  {
    QString diffuseMap, opacityMap, specularMap, normalMap;
    OdCmEntityColor diffuse, emissive, specular;
    float opacity = 1.0f;
    bool useAliases = false, heuristicMatch = false, useExisting = false, preserveMaps = true;
    double roughness = 0.0, shininess = 0.0, glossRoughness = 0.0, metalness = 0.0;
    double scale[2] = {1.0, 1.0}, offset[2] = {0.0, 0.0};
  };
  virtual OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const ImportedChannels& channels)
  {
    auto rgb = [](const OdCmEntityColor& c) { return QColor(c.red(), c.green(), c.blue()); };
    const ImportedChannels& c = channels;
    return createMaterial(pDb, name, c.diffuseMap, rgb(c.diffuse), c.opacity, c.opacityMap, c.useAliases,
                          c.heuristicMatch, c.useExisting, c.preserveMaps, rgb(c.emissive), rgb(c.specular),
                          c.specularMap, c.normalMap, c.roughness, c.shininess, c.glossRoughness, c.metalness,
                          QVector2D(float(c.scale[0]), float(c.scale[1])),
                          QVector2D(float(c.offset[0]), float(c.offset[1])));
  }

protected:
  ~IkvnPhysicsMaterialsModule() = default;
};

Q_DECLARE_INTERFACE(IkvnPhysicsMaterialsModule, KVN_IPHYSICSMATERIALS_IID)

inline IkvnPhysicsMaterialsModule* getPhysicsMaterialsModule() { return kvnFindService<IkvnPhysicsMaterialsModule>(); }

#endif
