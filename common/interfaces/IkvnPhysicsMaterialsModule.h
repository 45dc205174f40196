#ifndef IKVN_PHYSICS_MATERIALS_MODULE_H
#define IKVN_PHYSICS_MATERIALS_MODULE_H

// The material module's service ("kvn.IPhysicsMaterials"), as the drawing
// import uses it: a material file copied with a drawing is converted into the
// module's own form for the material object it belongs to.
#include "IkvnApplication.h"

#include "OdDbDatabase.h"
#include "OdArray.h"
#include "OdCmColor.h"
#include "OdDbObjectId.h"
#include "OdSharedPtr.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <QJsonObject>
#include <QtPlugin>

#define KVN_IPHYSICSMATERIALS_IID "kvn.IPhysicsMaterials"

// The material module's extended record of one drawing material.
class kvnIAdvancedMaterialWrapper
{
public:
  virtual ~kvnIAdvancedMaterialWrapper() = default;
  // True while the record stands for an existing material of a drawing.
  virtual bool isDbMaterialValid() const { return false; }
  // Writes the record back into its drawing material (an empty path: the
  // material it stands for); true when it was written.
  virtual bool writeDbMaterial(const QString& path)
  {
    (void)path;
    return false;
  }
  bool writeToDbMaterial() { return writeDbMaterial(QString()); }
  // A layer preset: surface layers meant for other materials.
  virtual bool isLayersOnly() const { return false; }
  virtual double animationPower() const { return 0.0; }
  virtual void setAnimationPower(double value) { (void)value; }
  virtual double animationSpeed() const { return 0.0; }
  virtual void setAnimationSpeed(double value) { (void)value; }
  virtual int animationType() const { return 0; }
  virtual void setAnimationType(int value) { (void)value; }
  virtual QJsonObject occlusion() const { return QJsonObject(); }
  virtual void setOcclusion(const QJsonObject& value) { (void)value; }
  virtual QJsonObject displacement() const { return QJsonObject(); }
  virtual void setDisplacement(const QJsonObject& value) { (void)value; }
  // Takes the other's surface layers (with replace, in place of its own);
  // true when the other has layers.
  virtual bool copySurfaceLayers(const kvnIAdvancedMaterialWrapper& other, bool replace)
  {
    (void)other; (void)replace;
    return false;
  }
  // What the content catalog shows of the material: its thumbnail picture's
  // path, its display name and its description.
  virtual QString thumbnailPath() const { return QString(); }
  virtual QString displayName() const { return QString(); }
  virtual QString description() const { return QString(); }
};

class IkvnPhysicsMaterialsModule
{
public:
  static constexpr const char* serviceId() { return KVN_IPHYSICSMATERIALS_IID; }

  // True when the XML material file was converted for the material.
  virtual bool convertXMLMaterial2Json(const QString& path, OdDbDatabase* pDb, const OdDbObjectId& materialId) = 0;
  // The materials of the drawing's material dictionary whose name, or whose
  // advanced display name, is name, in dictionary order; the first only when
  // firstOnly. None without a material module.
  virtual OdArray<OdDbObjectId> findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly)
  {
    (void)pDb; (void)name; (void)firstOnly;
    return OdArray<OdDbObjectId>();
  }
  // Imports a ".jsinfo" or ".xml" material file (a path that does not exist
  // is taken below the library's "/Materials/" folder) into the drawing; true
  // with the material's id. overwrite: a material of the same name is replaced.
  virtual bool importyMaterialToProject(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool flag,
                                        bool overwrite)
  {
    (void)pDb; (void)path; (void)id; (void)flag; (void)overwrite;
    return false;
  }
  // The content library folder, absolute; empty without a material module.
  virtual QString libraryContentsPath() { return QString(); }
  // Opens the material editor on the material; returns when it is closed.
  virtual void editMaterialModal(const OdDbObjectId& materialId) { (void)materialId; }
  // The extended record of a drawing material; empty when the module keeps none.
  virtual OdSharedPtr<kvnIAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& materialId)
  {
    (void)materialId;
    return OdSharedPtr<kvnIAdvancedMaterialWrapper>();
  }
  // The picture of an image file (HDR files too where the module reads
  // them); null when it does not load.
  virtual QImage loadImage(const QString& path) { return QImageReader(path).read(); }
  // Refreshes the gallery of the current drawing's materials when it is shown.
  virtual void invalidateSessionGallery() {}
  // A material made from imported channels (maps are file paths relative to
  // the project's models folder, colours opaque RGB). The flags: take a
  // library material of the name, match loosely, reuse a drawing material of
  // the name, write the imported maps and colours into a found one. Null when
  // none was made.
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
    (void)pDb; (void)name; (void)channels;
    return OdDbObjectId();
  }

protected:
  ~IkvnPhysicsMaterialsModule() = default;
};

Q_DECLARE_INTERFACE(IkvnPhysicsMaterialsModule, KVN_IPHYSICSMATERIALS_IID)

inline IkvnPhysicsMaterialsModule* getPhysicsMaterialsModule() { return kvnFindService<IkvnPhysicsMaterialsModule>(); }

#endif
