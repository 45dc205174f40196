#ifndef KVN_OD_ADVANCED_MATERIAL_WRAPPER_H
#define KVN_OD_ADVANCED_MATERIAL_WRAPPER_H

// The extended material record bound to its home: a material of a drawing
// (kept through a safe id, which lets the drawing go) or a ".jsinfo" material
// file. The record is a JSON object; the layers are its "surface" array, kept
// beside it and written back after every layer operation.
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnSafeObjectId.h"

#include "OdDbMaterial.h"
#include "OdResBuf.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class IkvnProjectManager;

class kvnOdAdvancedMaterialWrapper : public IkvnAdvancedMaterialWrapper
{
public:
  // Material files above this size are not read.
  static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
  // A drawing material's record: the registered application of its extended
  // data, the bytes of each binary chunk, and the most bytes joined before
  // the text is given up.
  static const char* const kRegAppName;
  static constexpr int kChunkBytes = 255;
  static constexpr int kMaxRecordBytes = 32 * 1024 * 1024;

  // Tells the texture preset from the constructor from a path.
  struct TextureFile
  {
  };

  kvnOdAdvancedMaterialWrapper();
  kvnOdAdvancedMaterialWrapper(const kvnOdAdvancedMaterialWrapper& other) = default;
  explicit kvnOdAdvancedMaterialWrapper(const IkvnAdvancedMaterialWrapper* other);
  // A material file, or else the text reference of a drawing material.
  explicit kvnOdAdvancedMaterialWrapper(const QString& pathOrReference);
  explicit kvnOdAdvancedMaterialWrapper(OdDbMaterialPtr material);
  // The colour and texture presets.
  explicit kvnOdAdvancedMaterialWrapper(const QColor& color);
  kvnOdAdvancedMaterialWrapper(const QString& texture, TextureFile);
  ~kvnOdAdvancedMaterialWrapper() override = default;

  kvnOdAdvancedMaterialWrapper& operator=(const kvnOdAdvancedMaterialWrapper& other) = default;

  // The stored record of the drawing material, else one layer built from
  // its standard properties; a null material gives the grey colour preset.
  void readDbMaterial(OdDbMaterialPtr material) override;
  void loadFromFile(const QString& path) override;
  bool isValid() const override { return layerCount() > 0; }
  OdDbMaterialPtr dbMaterial() const override;
  QString texturesFolder() const override;
  QString resolveTexturePath(const QString& name) const override;
  QString relativeTexturePath(const QString& name) const override;
  QString thumbnailPath() const override;
  int layerCount() const override { return m_layers.size(); }
  void appendLayer(const QJsonObject& layer) override;
  void insertLayer(int index, const QJsonObject& layer) override;
  void removeLayer(int index) override;
  bool copyLayersFrom(const IkvnAdvancedMaterialWrapper& other, bool trim) override;
  QJsonObject surfaceLayer(int index) const override;
  void setSurfaceLayer(int index, const QJsonObject& layer) override;
  QJsonObject occlusion() const override;
  void setOcclusion(const QJsonObject& value) override;
  QJsonObject displacement() const override;
  void setDisplacement(const QJsonObject& value) override;
  bool reloadFromFile(const QString& path) override;
  bool saveToFile(const QString& path) const override;
  QString displayName() const override;
  void setDisplayName(const QString& name) override;
  QString description() const override;
  void setDescription(const QString& text) override;
  QString previewGeometry() const override;
  void setPreviewGeometry(const QString& key) override;
  double previewLightMultiplier() const override;
  void setPreviewLightMultiplier(double value) override;
  double previewUVScale() const override;
  void setPreviewUVScale(double value) override;
  int previewQualitySeconds() const override;
  void setPreviewQualitySeconds(int seconds) override;
  bool isLayersOnly() const override;
  void setLayersOnly(bool layersOnly) override;
  bool isProjectMaterial() const override;
  int animationType() const override;
  void setAnimationType(int value) override;
  double animationSpeed() const override;
  void setAnimationSpeed(double value) override;
  double animationPower() const override;
  void setAnimationPower(double value) override;
  const QJsonObject& json() const override { return m_root; }
  void saveToDatabase() override { writeDbMaterial(QString()); }
  QString filePath() const override { return m_filePath; }

  bool isDbMaterialValid() const override;
  // Stores the record into its file and its drawing material (the extended
  // data and the standard properties from the base layer); true when the
  // drawing material was written. sourceFolder: where the record's textures
  // may lie besides their usual places.
  bool writeDbMaterial(const QString& sourceFolder) override;

  // Brings every layer into its canonical form (tags, the channels of its
  // shader type, the opacity mask) and writes the material-wide keys.
  void upgradeSurfaceLayers();
  void upgradeSurfaceLayer(QJsonObject& layer) const;

  void setJson(const QJsonObject& record);
  // The preset channels of the layer's shader type and specialization, and
  // for a new type the record's occlusion, displacement and animation
  // (materials/properties/MaterialEditorPropertyEditing.cpp).
  void applyShaderPresets(QJsonObject& layer, int previous);
  OdDbObjectId objectId() const;
  const kvnSafeObjectId& safeId() const { return m_id; }
  const QString& localeName() const { return m_localeName; }
  // The locale whose names the record reads and writes (the system's by default).
  void setLocaleName(const QString& name) { m_localeName = name; }
  // Fills the record as the colour preset and stores it.
  void initColorMaterial(const QColor& color);
  // Reads the record again from its file, else from its drawing material.
  void reloadFromSource();
  bool belongsToDrawing(OdDbDatabase* pDb) const;

  // Makes a texture channel name a file of the textures folder (copied from
  // where it is found, a TGA converted); true when "stringValue" changed.
  bool copyTextureIntoProject(QJsonObject& value, const QString& sourceFolder) const;
  // Fills a standard map of the drawing material from a texture channel.
  void standardMaterialMap(OdDbMaterialMap& map, const QString& name, const QVector2D& scale,
                           const QVector2D& offset) const;
  // The record of the file, when it is there, opens and is not too large.
  static bool readRecord(const QString& path, QJsonObject& record);

private:
  void writeLayers();
  void readStandardProperties(const OdDbMaterial* material);
  void writeStandardProperties(OdDbMaterial* material, OdDbDatabase* pDb) const;
  // Where the opacity mask of a texture goes; empty when none may be written.
  QString maskPathFor(const QString& texture) const;
  void fillPreset(const kvnMaterialSurfaceLayer::PerPixelValue& diffuse, const QString& description,
                  const QString& name);
  QString localised(const char* key) const;
  // The drawing folder of the drawing that holds the material; empty without one.
  QString drawingFolder() const;

  QString m_localeName;
  QString m_filePath;
  kvnSafeObjectId m_id;
  QJsonObject m_root;
  QJsonArray m_layers;
};

// The extended data of a record text: the 1001 entry of the application and
// the text in 1004 chunks of kChunkBytes (the last one shorter, maybe empty).
OdResBufPtr kvnMaterialRecordXData(const QByteArray& text);
// The 1004 chunks after the chain's first entry, joined up to the first entry
// of another code; false (text empty) when they pass kMaxRecordBytes.
bool kvnJoinMaterialRecordXData(const OdResBuf* chain, QByteArray& text);

// The drawing material's text reference when the record has one, else the
// base name of its file: the name of its preview image.
QString materialDisplayName(const kvnOdAdvancedMaterialWrapper& record);

// Copies a file without replacing one, making the target's folder; the copy
// gets mode 0644. False when nothing was copied.
bool kvnCopyMaterialFile(const QString& source, const QString& target);
// Writes a file the module makes from a picture (an opacity mask), complete or
// not at all. A file of the same bytes at path is taken as written; one of other
// content is replaced when replaceOther, else the bytes go under a free name in
// its folder, given back in path.
bool kvnWriteMadeFile(QString& path, const QByteArray& bytes, bool replaceOther);

// The content library root: the setting "Tavisto/Contents" (with its
// default), path variables expanded, made absolute; read on every call.
QString kvnMaterialLibraryContentsPath();

#endif
