#ifndef KVN_MATERIAL_STUDIO_MODULE_H
#define KVN_MATERIAL_STUDIO_MODULE_H

// The module object of kvnMaterialStudio ("kvnMaterialStudio.tx") and the
// material service "kvn.IPhysicsMaterials" in one: it registers the service
// with its refresh topics, the commands of "xMaterials" and the "Materials
// Library" dock that holds the library gallery.
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnMaterialCommands.h"
#include "kvnMaterialFiles.h"
#include "kvnMaterialNameCache.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "kvnModuleInterface.h"
#include "OdStaticRxObject.h"

#include <QDockWidget>
#include <QDomElement>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class IkvnProjectManager;
class kvnLegacyImportQueue;
namespace Tavisto
{
class MaterialsGalleryDialog;
}
class kvnPreviewLink;
class kvnAfterStartup;


class kvnMaterialStudioModule : public QObject, public OdRxModule, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule OdRxModule)

public:
  kvnMaterialStudioModule();
  ~kvnMaterialStudioModule() override;

  using IkvnPhysicsMaterialsModule::selectMaterial;

  // The registration text: the service id and the three refresh topics.
  static QString registration();
  // The module object while it is registered; null otherwise.
  static kvnMaterialStudioModule* instance();

  void initApp() override;
  void uninitApp() override;

  void selectMaterial(const OdDbObjectId& id) override;
  void selectMaterial(const QString& materialPath) override;
  QString libraryContentsPath() const override;
  void editMaterialModal(const OdDbObjectId& id) override;
  QString selectMaterialModal(const OdDbObjectId& id) override;
  QImage loadImage(const QString& path) override;
  const Tavisto::GalleryMaterialItem* getGallerySelectedMaterial() override;
  void invalidateSessionGallery() override;

  // The record operations (materials/service).
  OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly) const override;
  // Callers make render materials through the synchronous operations.
  static constexpr bool Async_RenderMaterialCreation = false;

  // Material creation (materials/creation).
  OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const QString& diffuseMap, const QColor& diffuse,
                              float opacity, const QString& opacityMap, bool fromLibrary, bool partialLibraryMatch,
                              bool reuseExisting, bool overwriteExisting, const QColor& emissive,
                              const QColor& specular, const QString& specularMap, const QString& normalMap,
                              double roughness, double clearcoat, double clearcoatRoughness, double metalness,
                              QVector2D mapScale, QVector2D mapOffset) override;
  bool materialExists(const OdDbObjectId& id, QString& name) override;
  bool isTextureMaterial(const OdDbObjectId& id, QString* texture) override;
  bool isColorMaterial(const OdDbObjectId& id, QColor* color) override;
  bool exportMaterialTexture(const OdDbObjectId& id, QString path) override;
  bool getMaterialOpacity(const OdDbObjectId& id, QString& map, float& opacity, int& type,
                          const QString& folder) override;
  QString getMaterialShaderName(const OdDbObjectId& id) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const QString& pathOrReference) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& materialId) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(const IkvnAdvancedMaterialWrapper* other) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(const QString& pathOrReference) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(OdSmartPtr<OdDbMaterial> material) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(OdSmartPtr<OdDbDatabase> pDb,
                                                                  const QString& name) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedColorMaterial(QColor color) override;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedTextureMaterial(const QString& texture) override;
  void dumpMaterial(const IkvnAdvancedMaterialWrapper& material) override;
  void dumpMaterial(OdSmartPtr<OdDbMaterial> material) override;
  bool getMaterialMaps(const OdDbObjectId& id,
                       QMap<MaterialMapType, std::shared_ptr<materialTextureParameterRef>>& maps) override;

  // The older library's XML materials (materials/legacy).
  void createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool updateSameName,
                             QMap<QString, QString> options) override;
  std::future<OdDbObjectId> createMaterialFromXML(OdDbDatabase* pDb, const QString& path, bool updateSameName,
                                                  QMap<QString, QString> options) override;
  using IkvnPhysicsMaterialsModule::convertXMLMaterial2Json;
  bool convertXMLMaterial2Json(QString& path, OdSmartPtr<OdDbDatabase> pDb, OdDbObjectId* materialId) override;
  static bool convertOldLibraryMaterial(QString& path, OdSmartPtr<OdDbDatabase> pDb, OdDbObjectId* materialId);

  // Material files (materials/files).
  QStringList findGalleryMaterial(const QString& name, bool partialMatch, const QString& subFolder,
                                  bool fallbackToRoot) const override;
  QVariant getMaterialInfo(const QString& path, const QString& key) const override;
  void setMaterialInfo(const QString& path, const QString& key, const QVariant& value) override;
  QStringList getMaterialInfoKeys(const QString& path) override;
  bool exportSessionMaterial(OdDbObjectId id, const QString& folder, const QString& fileName) const override;
  // A library material into a drawing material and the project (materials/files/kvnMaterialImport.cpp).
  bool importyMaterialToProject(OdDbDatabase* pDb, const QString& materialPath, OdDbObjectId& id, bool noReuse,
                                bool copyThumbnail) const override;

  // Previews (materials/previews).
  void generateMaterialMaps(const kvnMaterialMapsRequest& request) override;
  void generateMaterialPreview(void* window, int width, int height, const char* materialFile, const char* name,
                               int quality, const char* geometry, double light, int policy, float uvScale,
                               const char* output, void* callback) override;
  QStringList getMaterialsPreviewSessionNames() override;
  QImage* getMaterialsPreviewDefaultThumbnail(const char* session) override;
  static void storeProjectMaterialThumbnail(const char* name, bool ok, const wchar_t* imagePath);
  // The link to the preview server; null without a main window and outside initApp .. uninitApp.
  static kvnPreviewLink* previewServer();

  // The dock, made first when the start-up has not made it yet.
  QDockWidget* galleryDockPanel()
  {
    startDeferred();
    return m_galleryDock;
  }
  // The preview server and the gallery, which the start-up leaves until its
  // first drawing is shown: started now unless they are.
  void startDeferred();
  // The project module, loaded by name on the first call and kept; null
  // when it does not load (the next call tries again).
  static IkvnProjectManager* projectManager();
  static QString objectId2String(const OdDbObjectId& id);
  static QString object2IdString(const OdDbObject* pObject);
  static OdDbObjectId string2ObjectId(const QString& reference);

public slots:
  void refresh(const QString& qsKey, const QString& qsArg);

protected:
  void createGalleryMaterialsEditor();
  static void makeTextureNameUnique(QString& oldPath, QString& newPath)
  {
    kvnMaterialFiles::makeTextureNameUnique(oldPath, newPath);
  }
  static QMap<QString, QDomElement> parseInterfaceXml(const QDomElement& list);
  static bool parseParamXml(const QString& name, const QDomElement& element, kvnMaterialSurfaceLayer::PerPixelValue& value,
                            QString& nameOut);
  static void convertParamValue(const QString& name, const QDomElement& element,
                                kvnMaterialSurfaceLayer::PerPixelValue& value);
  void startPreviewServer();
  void stopPreviewServer();

private:
  // The dock's widget when it is the library gallery; null otherwise.
  QWidget* gallery() const;
  // The one chooser of the process, made on first use over the main window.
  Tavisto::MaterialsGalleryDialog* chooser();
  std::vector<OdEdCommand*> commands();

  OdStaticRxObject<_materials_cmd> m_materials;
  OdStaticRxObject<_applymaterial_cmd> m_applymaterial;
  OdStaticRxObject<_replacematerial_cmd> m_replacematerial;
  OdStaticRxObject<_applymaterialtowhole_cmd> m_applymaterialtowhole;
  OdStaticRxObject<_pickmaterial_cmd> m_pickmaterial;
  OdStaticRxObject<_injectmaterial_cmd> m_injectmaterial;
  OdStaticRxObject<_dependencies_cmd> m_dependencies;
  OdEdCommandStackPtr m_commandStack;
  // Owned by the main window.
  QPointer<QDockWidget> m_galleryDock;
  QPointer<Tavisto::MaterialsGalleryDialog> m_chooser;
  // The display names of each drawing's materials, for the lookups by name.
  mutable kvnMaterialNameCaches m_nameCaches;
  // The library's material files, for the lookups by name.
  mutable kvnMaterialLibraryIndex m_libraryIndex;
  // The start of the preview server and the gallery, until it ran.
  QPointer<kvnAfterStartup> m_deferred;
  // The asynchronous legacy imports, made on first use, answered at uninitApp.
  std::unique_ptr<kvnLegacyImportQueue> m_legacyImports;
};

#endif
