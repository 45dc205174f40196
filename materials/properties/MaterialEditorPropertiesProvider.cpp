/*
 * Turns a material record into the property tree that an editor page displays. The constructor
 * hands three callbacks to the base class; the build callback takes its record from
 * currentMaterial, which caches it in m_record. For each surface layer it reads the layer's JSON,
 * derives an edit mode and label per channel from shader type and specialization tag, and adds one
 * row per channel plus one texture block for the channel named by selectedPath. Preview and
 * animation settings follow, and the shader type of the last layer decides whether the wave fields
 * can be edited. Selection works by text, so group names, channel keys and selection patterns have
 * to stay in step.
 */
#include "MaterialEditorPropertiesProvider.h"

#include "kvnShaderVocabulary.h"

#include "IkvnAppSettings.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "OdDbMaterial.h"
#include "OdPropServices.h"
#include "IkvnMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMainWindow>
#include <QVector2D>

#include <cmath>

namespace
{
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("MaterialEditorPropertiesProvider", text));
}
OdString boolText(bool flag) { return flag ? OdString(OD_T("true")) : OdString(OD_T("false")); }
OdString intText(int value)
{
  OdString text;
  text.format(OD_T("%d"), value);
  return text;
}
// Uses the property system's own conversion with the type name "double", the same name the numeric
// fields are added with. Limits and steps go through it as well, so they are written like the
// values.
OdString doubleText(double value)
{
  return OdPropContext::valueToString(nullptr, OdVariant(value), OD_T("double"));
}

// A missing key or a value that is not an object gives an empty object. Callers therefore need no
// check: an empty channel reads as value type 0 with the scalar (0, 0, 0, 1).
QJsonObject channelOf(const QJsonObject& layer, const char* key)
{
  const QJsonValue value = layer.value(QLatin1String(key));
  return value.isObject() ? value.toObject() : QJsonObject();
}

// Short arrays are padded with 0, and an entry that is not a number also reads as 0.
float element(const QJsonArray& array, int i) { return i < array.size() ? float(array.at(i).toDouble()) : 0.0f; }

// The test is on the key text, so NME_diffuseColor, NME_specularColor and NME_emissiveColor
// qualify in any mode. Other channels, such as opacity, count as colours just while their mode is
// kChannelColorOnly.
bool isColorChannel(const OdString& key, int mode)
{
  return key.toQString().contains(QLatin1String("color"), Qt::CaseInsensitive) || mode == kChannelColorOnly;
}

// One row of the channel table. The selection text is a pattern whose %1 takes the layer index,
// and the label is source text that still has to pass through tr before display.
struct Channel
{
  const OdChar* key;
  const char* json;   // null for the record's own channels
  const char* label;
  const OdChar* selection;
};
// The order is fixed by the enum below, whose values index this table. Keep the two entries
// without a JSON key at the end, because layers above the first stop after ten channels.
const Channel kChannels[] = {
  {OD_T("NME_diffuseColor"), "diffuseColor", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Diffuse"),
   OD_T("NME_Surface_%1/NME_diffuseColor")},
  {OD_T("NME_opacity"), "opacity", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Opacity"),
   OD_T("NME_Surface_%1/NME_opacity")},
  {OD_T("NME_normal"), "normal", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Normal"),
   OD_T("NME_Surface_%1/NME_normal")},
  {OD_T("NME_metalness"), "metalness", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Metalness"),
   OD_T("NME_Surface_%1/NME_metalness")},
  {OD_T("NME_specularColor"), "specularColor", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Specular"),
   OD_T("NME_Surface_%1/NME_specularColor")},
  {OD_T("NME_roughness"), "roughness", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Roughness"),
   OD_T("NME_Surface_%1/NME_roughness")},
  {OD_T("NME_clearcoat"), "clearcoat", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Clear Coat"),
   OD_T("NME_Surface_%1/NME_clearcoat")},
  {OD_T("NME_clearcoatRoughness"), "clearcoatRoughness",
   QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "C.C. Roughness"),
   OD_T("NME_Surface_%1/NME_clearcoatRoughness")},
  {OD_T("NME_emissiveColor"), "emissiveColor", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Emissive"),
   OD_T("NME_Surface_%1/NME_emissiveColor")},
  {OD_T("NME_ior"), "ior", QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "IOR"),
   OD_T("NME_Surface_%1/NME_ior")},
  {OD_T("NME_ambientOcclusion"), nullptr, QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "A. Occlusion"),
   OD_T("NME_Surface_%1/NME_ambientOcclusion")},
  {OD_T("NME_displacement"), nullptr, QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Displacement"),
   OD_T("NME_Surface_%1/NME_displacement")},
};
// Indexes shared by kChannels and by the modes and labels arrays. A new channel also changes the
// literal sizes 12 and 10 used with those arrays.
enum
{
  kDiffuse, kOpacity, kNormal, kMetalness, kSpecular, kRoughness, kClearcoat, kClearcoatRoughness, kEmissive, kIor,
  kOcclusion, kDisplacement
};

// Gives the path under which a channel row sits in the tree: kOpacity with layer 2 becomes
// "NME_Surface_2/NME_opacity".
QString selectionText(int channel, int layer)
{
  return QString::fromWCharArray(kChannels[channel].selection).arg(layer);
}


// Text comes from the property services when they are available, otherwise as plain
// "red,green,blue", for example "255,128,0". Alpha is dropped in both cases.
OdString colorText(const QColor& color)
{
  OdCmColor cm;
  cm.setRGB(OdUInt8(color.red()), OdUInt8(color.green()), OdUInt8(color.blue()));
  if (OdPropServices* services = getPropServices())
    return services->colorToText(cm);
  return OdString::fromQString(QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue()));
}
} // namespace

// The key texts in these accessors repeat the json column of kChannels and must agree with it:
// rows read through the table, while the specialization choice reads through diffuseColorChannel.
QJsonObject diffuseColorChannel(const QJsonObject& layer) { return channelOf(layer, "diffuseColor"); }
QJsonObject opacityChannel(const QJsonObject& layer) { return channelOf(layer, "opacity"); }
QJsonObject normalChannel(const QJsonObject& layer) { return channelOf(layer, "normal"); }
QJsonObject metalnessChannel(const QJsonObject& layer) { return channelOf(layer, "metalness"); }
QJsonObject specularColorChannel(const QJsonObject& layer) { return channelOf(layer, "specularColor"); }
QJsonObject roughnessChannel(const QJsonObject& layer) { return channelOf(layer, "roughness"); }
QJsonObject clearcoatChannel(const QJsonObject& layer) { return channelOf(layer, "clearcoat"); }
QJsonObject clearcoatRoughnessChannel(const QJsonObject& layer) { return channelOf(layer, "clearcoatRoughness"); }
QJsonObject emissiveColorChannel(const QJsonObject& layer) { return channelOf(layer, "emissiveColor"); }
QJsonObject iorChannel(const QJsonObject& layer) { return channelOf(layer, "ior"); }

// The rows treat 1 as a constant and 2 as a texture. 0 is the default for a missing entry and
// leaves the number field disabled.
int channelValueType(const QJsonObject& channel) { return channel.value(QLatin1String("valueType")).toInt(0); }

// Missing components become 0, but a missing fourth one becomes 1, so a colour stored with three
// numbers keeps full power. [0.5] reads as (0.5, 0, 0, 1).
QVector4D channelScalarValue(const QJsonObject& channel)
{
  const QJsonArray a = channel.value(QLatin1String("scalarValue")).toArray();
  return QVector4D(element(a, 0), element(a, 1), element(a, 2), a.size() < 4 ? 1.0f : element(a, 3));
}

QVector2D channelMapOffset(const QJsonObject& channel)
{
  const QJsonArray a = channel.value(QLatin1String("mapOffset")).toArray();
  return QVector2D(element(a, 0), element(a, 1));
}

// A missing scale reads as (0, 0), not (1, 1). addTextureGroup allows for that when it converts
// the scale for display.
QVector2D channelMapScale(const QJsonObject& channel)
{
  const QJsonArray a = channel.value(QLatin1String("mapScale")).toArray();
  return QVector2D(element(a, 0), element(a, 1));
}

// Ratio of the main window's logical DPI to 96, so 144 DPI gives 1.5. Until the window has a
// native handle there is no screen to ask, and the result is 1.0.
double MaterialEditorPropertiesProvider::displayScale()
{
  IkvnMainWindow* application = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = application ? application->mainWindow() : nullptr;
  if (!window || !window->windowHandle())
    return 1.0;
  return double(float(window->logicalDpiX()) / 96.0f);
}

int MaterialEditorPropertiesProvider::pageWidth()
{
  // Computed at the first call and then kept, so the scale in force at that moment decides the
  // width: 315 at scale 1.0, 472 at 1.5.
  static const int width = int(315 * displayScale());
  return width;
}

// Builds one channel row: type combo, colour swatch or filler, number, and a radio picture that
// marks the channel whose texture is shown. With an empty key the fields go straight into the
// parent and no category is set up.
OdPropContext addValueTypeGroup(OdPropContext& parent, const OdString& key, const OdString& label,
                                const QJsonObject& stored, bool selected, int mode)
{
  static const int w55 = int(55 * MaterialEditorPropertiesProvider::displayScale());
  static const int w60 = int(60 * MaterialEditorPropertiesProvider::displayScale());
  QJsonObject channel = stored;
  // Normal and displacement have no constant form here, so a stored constant is displayed as type
  // 0. The change is made on the local copy; the record keeps its value. It has to come before
  // kind is worked out.
  if ((key == OD_T("NME_normal") || key == OD_T("NME_displacement")) && channelValueType(channel) == 1)
    channel[QStringLiteral("valueType")] = 0;

  OdPropContext row = key.isEmpty() ? OdPropContext(parent) : parent.addChild(key);
  if (!key.isEmpty())
  {
    row.attr(OD_T("Type"), OD_T("category"));
    row.setExpandable(false).setLayout(1).setVisibleName(OdString()).attr(OD_T("alignment"), OD_T("fill"));
    row.attr(OD_T("add_spacer"), OD_T("true")).setEnabled(mode != kChannelHidden);
    row.attr(OD_T("Hidden"), boolText(mode == kChannelHidden));
  }
  // A mode that permits a single kind overrides the stored type, so a texture-only channel appears
  // as a texture even if the JSON says 0.
  const int kind = mode == kChannelColorOnly || mode == kChannelConstantOnly ? 1
                   : mode == kChannelTextureOnly                            ? 2
                                                                            : channelValueType(channel);
  const bool colorChannel = isColorChannel(key, mode);
  const bool showColor = colorChannel && kind == 1;
  const bool scalarLabel = !colorChannel && kind == 1;

  OdPropContext type = row.addProperty(OD_T("NME_ValueType"), valueKindName(kind, colorChannel), OD_T("combo"));
  type.setVisibleName(label).attr(OD_T("label_minwth"), 120).attr(OD_T("label_maxwth"), 120);
  type.setMinWidth(w60).setMaxWidth(w60).setFixedWidth(true).attr(OD_T("Comment"), label);
  // The kind can be changed just in the free mode; the other modes have already settled it or hide
  // the row.
  type.setEnabled(mode == kChannelFree);

  const QVector4D v = channelScalarValue(channel);
  const QString text = channel.value(QLatin1String("stringValue")).toString();
  OdString colorValue;
  OdCmColor parsed;
  OdPropServices* services = getPropServices();
  // A string that parses as a colour wins over the scalar numbers. For a texture the same field
  // holds the image path, which normally fails to parse, so the scalars are used. They are read as
  // 0 to 1 and truncated: (1, 0.5, 0) gives 255, 127, 0.
  if (!text.isEmpty() && services && services->parseColor(nullptr, OdString::fromQString(text), parsed))
    colorValue = services->colorToText(parsed);
  else
    colorValue = colorText(QColor(int(v.x() * 255), int(v.y() * 255), int(v.z() * 255)));
  OdPropContext color = row.addProperty(OD_T("NME_ValueColor"), colorValue, OD_T("odcolor"));
  color.setVisibleName(OdString()).setEnabled((mode == kChannelFree || mode == kChannelColorOnly) && showColor);
  color.attr(OD_T("Hidden"), boolText(!showColor)).attr(OD_T("label_minwth"), 0).attr(OD_T("label_maxwth"), 0);
  color.setMinWidth(25).setMaxWidth(25).setFixedWidth(true).attr(OD_T("label_fixedwth"), OD_T("true"));

  // Stands in for the colour swatch when that is hidden. Exactly one of the two is visible and
  // their widths nearly match, which keeps the number fields of neighbouring rows in line.
  OdPropContext holder = row.addProperty(OD_T("NME_PlaceColHolder"), OdString(), OD_T("label"));
  holder.setVisibleName(OdString()).attr(OD_T("Hidden"), boolText(showColor));
  holder.attr(OD_T("label_minwth"), 1).attr(OD_T("label_maxwth"), 1).setMinWidth(26).setMaxWidth(26);
  holder.setFixedWidth(true).attr(OD_T("label_fixedwth"), OD_T("true"));

  // The label doubles as a marker: "Ripples" is recognised by comparing translated texts, so this
  // string must match the one set in channelModesAndLabels.
  const OdString number = label == tr("Ripples") ? tr("Scale") : scalarLabel ? tr("Value") : tr("Power");
  OdPropContext value =
    row.addProperty(OD_T("NME_ValueDouble"), doubleText(colorChannel ? v.w() : v.x()), OD_T("double"));
  value.setVisibleName(number).setEnabled(mode != kChannelHidden && kind != 0).setMinWidth(w55).setMaxWidth(w55);
  value.setFixedWidth(true).attr(OD_T("label_fixedwth"), OD_T("true")).attr(OD_T("label_minwth"), 48);
  value.attr(OD_T("label_maxwth"), 48).attr(OD_T("Min"), doubleText(-1000000)).attr(OD_T("Max"), doubleText(1000000));
  value.attr(OD_T("step"), doubleText(0.01)).attr(OD_T("decimals"), 4);

  // A picture appears for texture channels alone. For other kinds the field stays in the row,
  // blank and disabled.
  const OdString image = kind != 2 ? OdString()
                         : selected ? OdString(OD_T(":/data/images/check/radio_on.png"))
                                    : OdString(OD_T(":/data/images/check/radio_off.png"));
  // The channel key is part of the property name, giving for instance "NME_opacityNME_Selected",
  // so the name tells which channel was clicked.
  OdPropContext radio = row.addProperty(key + OD_T("NME_Selected"), boolText(selected), OD_T("boolpictured"));
  radio.setVisibleName(OdString()).setButtonText(OdString()).attr(OD_T("Image"), image);
  radio.setImageHeight(18).setImageWidth(18).setMaxWidth(22).attr(OD_T("maxheight"), 22).setFixedWidth(true);
  radio.setEnabled(mode != kChannelHidden && kind == 2);
  return row;
}

OdPropContext addTextureGroup(OdDbDatabase* pDb, OdPropContext& parent, const OdString& key, const OdString&,
                              const QJsonObject& channel, const kvnOdAdvancedMaterialWrapper& record, bool selected,
                              int mode)
{
  static const int w55 = int(55 * MaterialEditorPropertiesProvider::displayScale());
  const bool texture = channelValueType(channel) == 2;
  // The two flags differ for a texture-only channel whose stored type is not 2: its controls count
  // as active, while the group itself depends on the stored type and stays hidden.
  const bool active = selected && (mode == kChannelTextureOnly || texture);
  const bool shown = selected && texture;
  const auto flag = [](bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); };

  OdPropContext group = key.isEmpty() ? OdPropContext(parent) : parent.addChild(key);
  if (!key.isEmpty())
  {
    group.attr(OD_T("Type"), OD_T("category"));
    group.setVisibleName(OdString()).setExpandable(false).setFixedHeight(shown);
    group.attr(OD_T("Hidden"), flag(!shown)).setEnabled(shown);
  }
  const QString stored = channel.value(QLatin1String("stringValue")).toString();
  QString preview = texture ? record.resolveTexturePath(stored) : QString();
  // Channels without a texture, and paths that do not resolve to an existing file, fall back to a
  // built-in checker image. Its leading colon marks a Qt resource, which the folder list below
  // tests for.
  if (preview.isEmpty() || !QFileInfo::exists(preview))
    preview = QStringLiteral(":/templates/uvChecker.png");
  {
    OdPropContext pictures = group.addChild(OD_T("NME_TextureGroup"));
    pictures.attr(OD_T("Type"), OD_T("category"));
    pictures.setExpandable(false).setVisibleName(OdString()).setLayout(1).setEnabled(active);
    OdPropContext image = pictures.addProperty(OD_T("Texture"), OdString::fromQString(preview), OD_T("image"));
    image.setEnabled(false).attr(OD_T("ImageHeight"), OD_T("128")).attr(OD_T("ImageWidth"), OD_T("172"));
    image.attr(OD_T("Hidden"), flag(!active)).setMaxWidth(196).setMinWidth(196).attr(OD_T("alignment"), OD_T("left"));
    OdPropContext params = pictures.addChild(OD_T("NME_TextureParamsGroup"));
    params.attr(OD_T("Type"), OD_T("category"));
    params.setExpandable(false).setVisibleName(OdString()).setLayout(0).setEnabled(active);
    const QVector2D offset = channelMapOffset(channel), scale = channelMapScale(channel);
    // The stored scale is the reciprocal of the displayed one, and its sign carries mirroring. A
    // stored -0.5 shows as 2 with the mirror box ticked; a missing or near-zero scale shows as 1,
    // which also avoids dividing by zero.
    const auto shownScale = [](float s) { return std::abs(s) < 1e-6f ? 1.0 : 1.0 / std::abs(double(s)); };
    // Offsets may be negative, but scales start at 0 because their sign is edited through the
    // mirror boxes.
    const struct
    {
      const OdChar* name;
      const char* label;
      double value, min;
    } numbers[] = {
      {OD_T("NME_mapOffsetX"), QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Offset X"), offset.x(), -1000000},
      {OD_T("NME_mapOffsetY"), QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Offset Y"), offset.y(), -1000000},
      {OD_T("NME_mapScaleX"), QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Scale X"), shownScale(scale.x()), 0},
      {OD_T("NME_mapScaleY"), QT_TRANSLATE_NOOP("MaterialEditorPropertiesProvider", "Scale Y"), shownScale(scale.y()), 0},
    };
    for (const auto& number : numbers)
    {
      OdPropContext value = params.addProperty(number.name, doubleText(number.value), OD_T("double"));
      value.setVisibleName(tr(number.label)).attr(OD_T("Min"), doubleText(number.min));
      value.attr(OD_T("Max"), doubleText(1000000)).attr(OD_T("step"), doubleText(0.1)).attr(OD_T("decimals"), 4);
      value.setMinWidth(w55).setMaxWidth(w55).attr(OD_T("label_minwth"), 55).attr(OD_T("label_maxwth"), 55);
      value.setEnabled(active);
    }
    // The mirror row stands beside the channel rows, outside the group.
    OdPropContext mirror = parent.addChild(OD_T("hl"));
    mirror.attr(OD_T("Type"), OD_T("category"));
    mirror.setExpandable(false).setLayout(1).setVisibleName(OdString()).attr(OD_T("alignment"), OD_T("fill"));
    mirror.attr(OD_T("add_spacer"), OD_T("false"));
    mirror.addProperty(OD_T("NME_mapScaleMirrorX"), flag(scale.x() < 0), OD_T("bool"))
      .setVisibleName(tr("Mirror X"))
      .setEnabled(active);
    mirror.addProperty(OD_T("NME_mapScaleMirrorY"), flag(scale.y() < 0), OD_T("bool"))
      .setVisibleName(tr("Mirror Y"))
      .setEnabled(active);
  }

  // Where the file dialog looks, and where it starts.
  IkvnProjectManager* projects = getProjectManager();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const auto expand = [app](const char* variable) {
    return app ? app->expandPathVariables(QLatin1String(variable)) : QString();
  };
  // Folders that are unavailable stay in the list as empty entries, so each place keeps its
  // position. With neither a project manager nor a texture file the joined text starts with "|||"
  // and then the desktop folder.
  QStringList folders;
  folders << (projects ? projects->drawingPathForKind(4, pDb, true) : QString());
  // Offers the folder of the current image, unless the preview is the built-in one, which has no
  // folder on disk.
  folders << (texture && !preview.startsWith(QLatin1Char(':')) ? QFileInfo(preview).absolutePath() : QString());
  folders << (projects ? projects->libraryPathForKind(4) : QString());
  for (const char* variable : {"%Desktop%", "%Download%", "%Pictures%", "%Documents%"})
    folders << expand(variable);
  QString list = folders.join(QLatin1Char('|'));
  for (const QFileInfo& drive : QDir::drives())
    list += QLatin1Char('|') + drive.absoluteFilePath();
  list += QStringLiteral("|subdirs");
  const QString drawingFile = pDb ? pDb->getFilename().toQString() : QString();
  // The dialog starts beside the drawing if it has a file name, otherwise in the project library,
  // and in the pictures folder when there is no project manager.
  const QString base = !drawingFile.isEmpty() ? QFileInfo(drawingFile).absolutePath()
                       : projects             ? projects->libraryPathForKind(4)
                                              : expand("%Pictures%");
  // The field holds the path as stored in the record, not the resolved one used for the preview,
  // so displaying a material does not rewrite relative paths.
  OdPropContext file = group.addProperty(OD_T("NME_ValueMap"), OdString::fromQString(stored), OD_T("filedialog"));
  file.setVisibleName(tr("Texture Image")).setEnabled(active);
  file.attr(OD_T("specificfolders"), OdString::fromQString(list));
  file.attr(OD_T("label_minwth"), 130).attr(OD_T("label_maxwth"), 130);
  file.attr(OD_T("filters"),
            tr("Image Files (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.tga *.hdr)|All Files (*)"));
  file.attr(OD_T("basedir"), OdString::fromQString(base));
  return group;
}

MaterialEditorPropertiesProvider::MaterialEditorPropertiesProvider()
{
  // The lambdas capture this as a bare pointer, so they are valid just for the lifetime of this
  // object.
  setCallbacks([this](OdPropContext& root) { return buildPropertyValues(root); },
               [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
                 return applyPropertyValue(path, value, action);
               },
               [this](const OdString& path, OdStringArray& values, OdStringArray&) {
                 return listPossibleValues(path, values);
               });
  setPageSize(100);
}

MaterialEditorPropertiesProvider::~MaterialEditorPropertiesProvider() = default;

OdSmartPtr<OdPropBase> MaterialEditorPropertiesProvider::createSource()
{
  // Creation goes through OdRxObjectImpl, which supplies the reference counting that the returned
  // smart pointer relies on.
  return OdRxObjectImpl<MaterialEditorPropertiesProvider>::createObject();
}

// Picks the record to show. With no open object it is the held record or a shared empty one; with
// an open material it is the cached record if the ids match, otherwise a newly read one. An open
// object that is not a material yields whatever is held, possibly null, so callers must check. The
// pointer belongs to m_record and dies when that is reset.
kvnOdAdvancedMaterialWrapper* MaterialEditorPropertiesProvider::currentMaterial() const
{
  static kvnOdAdvancedMaterialWrapper empty;
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (object.isNull())
    return m_record ? m_record.get() : &empty;
  if (m_record)
  {
    OdDbMaterialPtr held = m_record->dbMaterial();
    // Reusing the record for the same id keeps its present state instead of reading the material
    // again. A record without a database material fails this test and is replaced as soon as a
    // material is open.
    if (!held.isNull() && held->objectId() == object->objectId())
      return m_record.get();
  }
  if (OdDbMaterialPtr material = OdDbMaterial::cast(object))
  {
    m_record.reset(new kvnOdAdvancedMaterialWrapper());
    m_record->readDbMaterial(material);
    return m_record.get();
  }
  return m_record.get();
}

// Replaces the held record, so pointers obtained earlier from currentMaterial become invalid. The
// file's record is served for as long as openObject returns nothing.
void MaterialEditorPropertiesProvider::setMaterialFile(const QString& path)
{
  m_record.reset(new kvnOdAdvancedMaterialWrapper(path));
}

namespace
{
// How each channel row of a layer of shader t and specialization tag may be
// edited, and its label.
void channelModesAndLabels(int t, const OdString& tag, int (&modes)[12], OdString (&labels)[12])
{
  // At most one of these flags is true, so the order of tests in the chains below does not affect
  // the result. Tags are compared exactly, brackets included; an unknown tag leaves its flag false
  // and takes the general branch for the shader type.
  const bool clean = t == 3 && tag == OD_T("Clean");
  const bool pond = t == 3 && tag == OD_T("Pond");
  const bool rapids = t == 3 && tag == OD_T("[ConfigurableMaterialWaterRapids]");
  const bool fire = t == 4;
  const bool matte = t == 0 && tag == OD_T("[ConfigurableMaterialMatte]");
  const bool ccoat = t == 0 && tag == OD_T("[ConfigurableMaterialCCoat]");
  const bool mirror = t == 2 && tag == OD_T("Mirror");

  // These numbers are the values that addValueTypeGroup compares with the kChannel constants, so
  // both must change together. For t 3 with tag "Pond", diffuse and normal get 2, opacity 0,
  // metalness and IOR 4, and the remaining channels 1.
  modes[kDiffuse] = clean || rapids ? 3 : pond ? 2 : fire ? 4 : 0;
  modes[kOpacity] = rapids ? 3 : fire ? 1 : 0;
  modes[kNormal] = clean ? 4 : fire || rapids ? 1 : pond ? 2 : 0;
  modes[kMetalness] = t == 1 ? 0 : t == 3 ? 4 : 1;
  modes[kSpecular] = rapids || fire || pond || matte ? 1 : 0;
  modes[kRoughness] = t == 3 || t == 4 || matte ? 1 : 0;
  // Both clear-coat channels share one mode, so they open and close together.
  modes[kClearcoat] = modes[kClearcoatRoughness] = ccoat ? 0 : 1;
  modes[kEmissive] = rapids ? 3 : fire ? 4 : clean ? 2 : pond ? 1 : 0;
  modes[kIor] = t == 2 ? 0 : clean || pond ? 4 : 1;
  modes[kOcclusion] = t == 0 || t == 1 ? 0 : 1;
  modes[kDisplacement] = t == 3 || t == 4 ? 1 : 0;

  for (int c = 0; c < 12; ++c)
    labels[c] = tr(kChannels[c].label);
  labels[kDiffuse] = fire ? tr("Flame") : rapids ? tr("Foam Color") : clean ? tr("Base Color") : pond ? tr("Surface")
                                                                                                  : tr("Diffuse");
  if (t == 3)
    labels[kNormal] = tr("Ripples");
  if (t == 3 || mirror)
    labels[kMetalness] = tr("Mirroring");
  labels[kEmissive] = rapids ? tr("Foam Intensity") : clean ? tr("Caustic") : tr("Emissive");
  if (t == 3)
    labels[kIor] = tr("IOR Multiplier");
}

// The group of layer i of n: its layer button, shader type, specialization,
// channel rows and the texture of its selected channel. Answers the layer's
// shader type.
int addSurfaceLayerGroup(OdPropContext& root, kvnOdAdvancedMaterialWrapper& w, OdDbDatabase* drawing, int i,
                         int n, const QString& selected, int width)
{
  // This name is the first part of the selection patterns in kChannels. If it changed alone, no
  // row of the layer would be recognised as selected.
  OdPropContext layerGroup = root.addChild(OdString::fromQString(QStringLiteral("NME_Surface_%1").arg(i)));
  layerGroup.attr(OD_T("Type"), OD_T("category"));
  layerGroup.setVisibleName(i == 0 ? tr("Surface") : tr("Surface Layer")).setFixedWidth(true);
  layerGroup.setMinWidth(width).setMaxWidth(width);

  OdPropContext button = layerGroup.addProperty(OD_T("NME_AddRemoveLayer"), OD_T("false"), OD_T("button"));
  // On the first layer the button adds a layer and is disabled once the maximum is reached. On
  // later layers it removes that layer, which stays possible at any count.
  button.setButtonText(i == 0 ? tr("Add One Layer") : tr("Remove This Layer"))
    .setEnabled(i > 0 || n < MaterialEditorPropertiesProvider::kMaxSurfaceLayers);

  const QJsonObject layer = w.surfaceLayer(i);
  const int t = layer.value(QLatin1String("shaderType")).toInt(0);
  OdPropContext shader = layerGroup.addProperty(OD_T("NME_ShaderType"), shaderTypeName(t), OD_T("combo"));
  shader.setVisibleName(tr("Shader Type")).setEnabled(true).attr(OD_T("label_minwth"), 90);
  shader.attr(OD_T("label_maxwth"), 90);

  // Parallel lists: one index k serves both the stored tag and the displayed name.
  const OdStringArray tags = specializationTags(t);
  const OdStringArray names = specializationNames(t);
  const OdString stored = OdString::fromQString(layer.value(QLatin1String("shaderTags")).toString());
  int k = -1;
  for (unsigned j = 0; j < tags.size(); ++j)
    if (tags[j] == stored)
    {
      k = int(j);
      break;
    }
  // Without a matching tag the first entry is used, except that type 3 with a textured diffuse
  // channel takes the second.
  if (k < 0)
    k = t == 3 && channelValueType(diffuseColorChannel(layer)) == 2 ? 1 : 0;
  // Falls back to the first entry when there is no name at k. The tag below uses the corrected
  // index too, so modes and displayed name stay together. Empty lists are handled where they are
  // indexed.
  if (k >= int(names.size()))
    k = 0;
  OdPropContext special = layerGroup.addProperty(
    OD_T("NME_ShaderTags"), names.isEmpty() ? OdString() : names[unsigned(k)], OD_T("combo"));
  special.setVisibleName(tr("Specialization")).setEnabled(tags.size() > 1).attr(OD_T("label_minwth"), 90);
  special.attr(OD_T("label_maxwth"), 90);
  const OdString tag = tags.isEmpty() ? OdString() : tags[unsigned(k)];

  int modes[12];
  OdString labels[12];
  channelModesAndLabels(t, tag, modes, labels);

  // Occlusion and displacement belong to the whole material, not to a layer, so they are listed
  // under the first layer and read from the wrapper.
  const int channels = i == 0 ? 12 : 10;
  for (int c = 0; c < channels; ++c)
  {
    const QJsonObject value = c == kOcclusion      ? w.occlusion()
                              : c == kDisplacement ? w.displacement()
                                                   : channelOf(layer, kChannels[c].json);
    // A substring test, so a path leading to a field inside the row selects the row as well. The
    // slash after the layer number keeps layer 1 from matching layer 10.
    bool isSelected = selected.contains(selectionText(c, i));
    // "NME_clearcoat" is a prefix of "NME_clearcoatRoughness", so selecting the roughness row
    // would otherwise mark both rows.
    if (c == kClearcoat)
      isSelected = isSelected && !selected.contains(selectionText(kClearcoatRoughness, i));
    OdPropContext row = addValueTypeGroup(layerGroup, kChannels[c].key, labels[c], value, isSelected, modes[c]);
    // Done after the row is built, because addValueTypeGroup sets the enabled state from the mode
    // and the shader type has the last word here.
    if (c == kMetalness)
      row.setEnabled(t == 1);
    if (c == kIor)
      row.setEnabled(t == 2 || t == 3);
  }
  // The texture of the selected channel of this layer, clear-coat roughness before clear coat.
  static const int textureOrder[] = {kDiffuse,   kDisplacement, kOcclusion,          kOpacity,
                                     kNormal,    kMetalness,    kSpecular,           kRoughness,
                                     kClearcoatRoughness, kClearcoat, kEmissive,     kIor};
  // Stops at the first match, so a layer gets at most one texture block, and a layer without the
  // selected channel gets none. Roughness has to precede clear coat because of the shared prefix.
  for (int c : textureOrder)
  {
    if (!selected.contains(selectionText(c, i)))
      continue;
    const QJsonObject value = c == kOcclusion      ? w.occlusion()
                              : c == kDisplacement ? w.displacement()
                                                   : channelOf(layer, kChannels[c].json);
    addTextureGroup(drawing, layerGroup, OD_T("NME_TextureParams"), tr("Texture Params"), value, w, true,
                    modes[c]);
    break;
  }
  return t;
}

// The preview settings: geometry, quality, brightness and mapping scale.
void addPreviewSettings(OdPropContext& root, kvnOdAdvancedMaterialWrapper& w, const QStringList& previews, int width)
{
  QString geometry = w.previewGeometry();
  // Replaces the stored name with a session name that contains it, ignoring case, so "cube" can
  // become "Rounded Cube". A match becomes the text sought in the remaining names, so a later,
  // longer name can still take over.
  for (const QString& p : previews)
    if (p.contains(geometry, Qt::CaseInsensitive))
      geometry = p;
  OdPropContext preview = root.addCategory(OD_T("NME_Preview"));
  preview.setVisibleName(tr("Preview Settings")).setMinWidth(width).setMaxWidth(width).setFixedWidth(true);
  preview.addProperty(OD_T("NME_previewGeometry"), previewGeometryName(geometry), OD_T("combo"))
    .setVisibleName(tr("Geometry"));
  preview.addProperty(OD_T("NME_previewQualitySeconds"), intText(w.previewQualitySeconds()), OD_T("int"))
    .attr(OD_T("Min"), 1)
    .attr(OD_T("Max"), 60)
    .setVisibleName(tr("Quality (Seconds Rendering)"));
  preview.addProperty(OD_T("NME_previewBrightness"), doubleText(w.previewLightMultiplier()), OD_T("double"))
    .attr(OD_T("Min"), doubleText(0.01))
    .attr(OD_T("Max"), doubleText(10))
    .attr(OD_T("decimals"), 3)
    .attr(OD_T("step"), doubleText(0.1))
    .setVisibleName(tr("Brightness"));
  preview.addProperty(OD_T("NME_previewUVScale"), doubleText(w.previewUVScale()), OD_T("double"))
    .attr(OD_T("Min"), doubleText(0.01))
    .attr(OD_T("Max"), doubleText(1000000))
    .attr(OD_T("decimals"), 3)
    .attr(OD_T("step"), doubleText(0.1))
    .setVisibleName(tr("UV Scaling"));

}

// The material's animation and, for water (lastType 3), its waves.
void addAnimation(OdPropContext& root, kvnOdAdvancedMaterialWrapper& w, int width, int lastType)
{
  const int a = w.animationType();
  // Wave size and speed are kept in the first two components of the displacement channel's scalar
  // value. Near-zero values are displayed as 1, which covers a material with no such value stored.
  const QVector4D v = channelScalarValue(w.displacement());
  OdPropContext animation = root.addCategory(OD_T("NME_MatAnimation"));
  animation.setVisibleName(tr("Material Animations")).setMinWidth(width).setMaxWidth(width).setFixedWidth(true);
  animation.addProperty(OD_T("NME_animationType"), animationTypeName(a), OD_T("combo"))
    .setVisibleName(tr("Animation Type"));
  // Each range is applied symmetrically, so negative values are allowed. Animation type 3 relabels
  // speed and power as horizontal and vertical speed, and type 0 disables both.
  struct Number
  {
    const OdChar* name;
    double value;
    double range;
    OdString label;
    bool enabled;
  } numbers[] = {
    {OD_T("NME_animationSpeed"), w.animationSpeed(), 100, a == 3 ? tr("Horizontal Speed") : tr("Speed"), a != 0},
    {OD_T("NME_animationEffectPower"), w.animationPower(), 100, a == 3 ? tr("Vertical Speed") : tr("Effect Power"),
     a != 0},
    {OD_T("NME_waterSize"), std::abs(v.x()) < 1e-6 ? 1.0 : double(v.x()), 10000, tr("Waves Size"), lastType == 3},
    {OD_T("NME_waterSpeed"), std::abs(v.y()) < 1e-6 ? 1.0 : double(v.y()), 10000, tr("Water Speed"), lastType == 3},
  };
  for (const Number& number : numbers)
    animation.addProperty(number.name, doubleText(number.value), OD_T("double"))
      .attr(OD_T("Min"), doubleText(-number.range))
      .attr(OD_T("Max"), doubleText(number.range))
      .attr(OD_T("decimals"), 6)
      .attr(OD_T("step"), doubleText(0.1))
      .setVisibleName(number.label)
      .setEnabled(number.enabled);
}
} // namespace

// Fills the tree from the current record. A missing or invalid record leaves the tree empty and
// still returns true.
bool MaterialEditorPropertiesProvider::buildPropertyValues(OdPropContext& root) const
{
  kvnOdAdvancedMaterialWrapper* w = currentMaterial();
  if (!w || !w->isValid())
    return true;
  QStringList previews;
  if (IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule())
    previews = materials->getMaterialsPreviewSessionNames();
  const QString texture = tr("Texture").toQString();
  // The texture preview is offered even when the module is absent or does not list it. The check
  // uses the translated name, which is also what gets appended, so it appears once.
  if (!previews.contains(texture))
    previews.append(texture);

  OdDbMaterialPtr held = w->dbMaterial();
  OdDbDatabase* drawing = held.isNull() ? nullptr : held->database();
  // Drops this reference before the rows are built; just the database pointer is needed from here
  // on. It is null for a record without a database material, which addTextureGroup accepts.
  held.release();
  const int n = w->layerCount();
  // Gives the first display a selection, so the diffuse row of layer 0 is marked. The choice stays
  // in selectedPath for later builds.
  if (selectedPath.isEmpty())
    selectedPath = OD_T("NME_Surface_0/NME_diffuseColor");
  const QString selected = selectedPath.toQString();
  const int width = pageWidth() - 5;
  int lastType = 0;
  // Each pass overwrites lastType, so the final layer decides whether the wave fields are enabled.
  // With no layers it stays 0 and they are disabled.
  for (int i = 0; i < n; ++i)
    lastType = addSurfaceLayerGroup(root, *w, drawing, i, n, selected, width);

  // Preview settings.
  addPreviewSettings(root, *w, previews, width);

  // Animation.
  addAnimation(root, *w, width, lastType);
  return true;
}
