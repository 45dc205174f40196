#ifndef MATERIAL_EDITOR_PROPERTIES_PROVIDER_H
#define MATERIAL_EDITOR_PROPERTIES_PROVIDER_H

// The property page of one material: a group per surface layer with its
// shader type, specialization and one row per channel, the preview settings
// and the material's animation. The record shown is the drawing material the
// source is bound to (setObjectStub), else the one read from a file
// (setMaterialFile). Edits go into the record, are stored (saveToDatabase)
// and reported to onPropertyChanged.
//
//   OdSmartPtr<MaterialEditorPropertiesProvider> page =
//     OdRxObjectImpl<MaterialEditorPropertiesProvider>::createObject();
//   page->setMaterialFile(path);
//   page->onPropertyChanged = [](const OdString& path, const OdString& value, OdPropSource::Action_t&) { ... };
#include "ConfigurablePropBase.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include <QJsonObject>
#include <QVector4D>

#include <memory>

class OdDbDatabase;

class MaterialEditorPropertiesProvider : public ConfigurablePropBase
{
public:
  typedef std::function<bool(const OdString& path, const OdString& value, OdPropSource::Action_t& action)> Changed;

  MaterialEditorPropertiesProvider();
  ~MaterialEditorPropertiesProvider() override;

  // The record the page shows: the bound drawing material's (read again only
  // when the material changes), else the file's; null when there is none.
  kvnOdAdvancedMaterialWrapper* currentMaterial() const;
  // A record read from the file (the constructor from a path) replaces the old one.
  void setMaterialFile(const QString& path);

  // The page builder; true also when nothing was written.
  bool buildPropertyValues(OdPropContext& root) const;
  bool applyPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  bool listPossibleValues(const OdString& path, OdStringArray& values) const;

  Changed onPropertyChanged;
  // The selected channel row; its texture group is the one shown.
  mutable OdString selectedPath;

  // "Add One Layer" is offered while a material has fewer layers.
  static constexpr int kMaxSurfaceLayers = 8;

  // The factory the module registers for drawing materials.
  static OdSmartPtr<OdPropBase> createSource();

  // The page's width from the display scale, read once.
  static int pageWidth();
  static double displayScale();

private:
  mutable std::unique_ptr<kvnOdAdvancedMaterialWrapper> m_record;
};
typedef OdSmartPtr<MaterialEditorPropertiesProvider> MaterialEditorPropertiesProviderPtr;

// The channel objects of a layer, and the fields of a channel; a missing key
// gives an empty object or zeros.
QJsonObject diffuseColorChannel(const QJsonObject& layer);
QJsonObject opacityChannel(const QJsonObject& layer);
QJsonObject normalChannel(const QJsonObject& layer);
QJsonObject metalnessChannel(const QJsonObject& layer);
QJsonObject specularColorChannel(const QJsonObject& layer);
QJsonObject roughnessChannel(const QJsonObject& layer);
QJsonObject clearcoatChannel(const QJsonObject& layer);
QJsonObject clearcoatRoughnessChannel(const QJsonObject& layer);
QJsonObject emissiveColorChannel(const QJsonObject& layer);
QJsonObject iorChannel(const QJsonObject& layer);
int channelValueType(const QJsonObject& channel);
// w is 1 when the array has fewer than four elements.
QVector4D channelScalarValue(const QJsonObject& channel);
QVector2D channelMapOffset(const QJsonObject& channel);
QVector2D channelMapScale(const QJsonObject& channel);

// The preview key of a geometry name shown on the page; other texts as they are.
QString previewGeometryKey(const QString& name);

// How a channel row may be edited.
enum ChannelControlMode
{
  kChannelFree = 0,
  kChannelHidden = 1,
  kChannelTextureOnly = 2,
  kChannelColorOnly = 3,
  kChannelConstantOnly = 4
};

// The row of one channel under parent: its kind, colour, number and selection.
OdPropContext addValueTypeGroup(OdPropContext& parent, const OdString& key, const OdString& label,
                                const QJsonObject& channel, bool selected, int mode);
// The texture of the selected channel under parent: its picture, offset and
// scale, the mirror row beside it and the texture file. pDb: the drawing of
// the record's material, or null.
OdPropContext addTextureGroup(OdDbDatabase* pDb, OdPropContext& parent, const OdString& key, const OdString& label,
                              const QJsonObject& channel, const kvnOdAdvancedMaterialWrapper& record, bool selected,
                              int mode);

#endif
