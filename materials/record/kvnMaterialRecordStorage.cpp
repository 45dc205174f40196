// The record kept on a drawing material: the whole record as extended data
// under "KVNMaterialEX" (indented UTF-8 JSON in binary chunks), and its base
// layer projected onto the material's standard properties, so that anything
// reading only those sees a matching material. A material without a record
// is read back from its standard properties.
#include "kvnOdAdvancedMaterialWrapper.h"

#include "kvnConversions.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdDbRegAppTable.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

// The same name is the key in the drawing's table of registered applications and the head of the
// extended data. Records stored under another name would not be found by readDbMaterial.
const char* const kvnOdAdvancedMaterialWrapper::kRegAppName = "KVNMaterialEX";

namespace
{
using Layer = kvnMaterialSurfaceLayer;

// The colour of a material that has none of its own.
const QColor kNoColourGrey(128, 128, 128, 255);

// The context is the one the wrapper's displayName uses, so "Global", "ByLayer" and "ByBlock" are
// translated alike in both places.
QString tr(const char* text)
{
  return QCoreApplication::translate("kvnOdAdvancedMaterialWrapper", text);
}

OdString odText(const QString& text)
{
  return kvnToOdString(text);
}

QString qText(const OdString& text)
{
  return kvnToQString(text);
}

OdString regAppName()
{
  return OdString(kvnOdAdvancedMaterialWrapper::kRegAppName);
}

// A missing channel, or one that is not an object, comes back as an empty object, so callers need
// no check of their own.
QJsonObject channel(const QJsonObject& layer, const char* name)
{
  return layer.value(QLatin1String(name)).toObject();
}

// Clamps before scaling, because converting a float outside the range of a byte is undefined. The
// fraction is cut off, not rounded: 0.5 gives 127.5 and so 127, and 1.0 gives 255.
OdUInt8 component(float value)
{
  return static_cast<OdUInt8>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f);
}

// A channel's constant as a material colour: override, factor w, true colour.
OdDbMaterialColor materialColor(const QVector4D& v)
{
  OdCmEntityColor color(OdCmEntityColor::kByColor);
  color.setRGB(component(v.x()), component(v.y()), component(v.z()));
  OdDbMaterialColor result(color);
  result.setMethod(OdDbMaterialColor::kOverride);
  result.setFactor(v.w());
  return result;
}

// The true colour's red, green and blue alone, whatever factor; a colour the
// material inherits (the object's own) as the grey of a material without one.
QJsonObject colorChannel(const OdDbMaterialColor& color)
{
  if (color.method() == OdDbMaterialColor::kInherit)
    return colorChannelValue(kNoColourGrey);
  const OdCmEntityColor& c = color.color();
  return colorChannelValue(QColor(c.red(), c.green(), c.blue(), 255));
}

// A texture channel of the map's file, else the given constant.
QJsonObject mapOr(const OdDbMaterialMap& map, const QJsonObject& constant)
{
  if (map.sourceFileName().isEmpty())
    return constant;
  return textureChannelValue(qText(map.sourceFileName()), QVector2D(1, 1), QVector2D(0, 0));
}

// The standard settings both directions read first, with the values they
// start from before the read.
struct StandardSettings
{
  OdDbMaterialColor diffuse, specular;
  OdDbMaterialMap diffuseMap, opacityMap, specularMap, normalMap;
  double opacity = 1.0, gloss = 0.5, strength = 1.0;
  // The record has no place for the normal map method. It is read here and handed back unchanged
  // by writeStandardProperties.
  OdDbMaterial::NormalMapMethod method = OdDbMaterial::kTangentSpace;

  explicit StandardSettings(const OdDbMaterial* material)
  {
    material->diffuse(diffuse, diffuseMap);
    material->opacity(opacity, opacityMap);
    material->specular(specular, specularMap, gloss);
    material->normalMap(normalMap, method, strength);
  }
};

// The registered application, added when missing. Runs before the material
// changes, so a failure leaves it as it was.
void registerApplication(OdDbDatabase* pDb)
{
  // Opened for reading first, and raised to writing only when the name has to be added, so a
  // drawing that already has it is not modified here.
  OdDbRegAppTablePtr table = pDb->getRegAppTableId().safeOpenObject(OdDb::kForRead);
  if (table->has(regAppName()))
    return;
  table->upgradeOpen();
  if (!OdDbRegAppTableRecord::desc())
    throw OdError(eNotApplicable, OD_T("OdDbOdDbRegAppTableRecordis not loaded"));
  OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::createObject();
  // The name has to be set before the record joins the table, which finds its records by name.
  record->setName(regAppName());
  table->add(record);
}
} // namespace

// Builds a 1001 entry with the application name, followed by 1004 entries with the bytes. The list
// ends with the first chunk that is shorter than kChunkBytes: a text of exactly two full chunks
// gets a third, empty one, and an empty text gets a single empty chunk.
OdResBufPtr kvnMaterialRecordXData(const QByteArray& text)
{
  OdResBufPtr head = OdResBuf::newRb(1001, regAppName());
  OdResBuf* last = head.get();
  const int size = text.size();
  for (int start = 0;; start += kvnOdAdvancedMaterialWrapper::kChunkBytes)
  {
    // The loop goes on only after a full chunk, so start cannot pass size and the length is never
    // negative.
    const int length = std::min(kvnOdAdvancedMaterialWrapper::kChunkBytes, size - start);
    OdBinaryData chunk;
    chunk.resize(static_cast<unsigned int>(length));
    if (length > 0)
      std::copy(text.constData() + start, text.constData() + start + length, chunk.asArrayPtr());
    OdResBufPtr entry = OdResBuf::newRb(1004, chunk);
    // The entry has to be linked before the local smart pointer goes away; from then on the chain
    // keeps it alive, and the plain pointer in last stays valid.
    last->setNext(entry);
    last = entry.get();
    if (length < kvnOdAdvancedMaterialWrapper::kChunkBytes)
      break;
  }
  return head;
}

// False means just one thing, that the record is too large. A null chain or one without chunks
// gives true and an empty text, which the caller treats as no record.
bool kvnJoinMaterialRecordXData(const OdResBuf* chain, QByteArray& text)
{
  text.clear();
  // Starts after the head, which holds the application name, and stops at the first entry that is
  // not a binary chunk.
  for (const OdResBuf* entry = chain ? chain->nextPtr() : nullptr; entry && entry->restype() == 1004;
       entry = entry->nextPtr())
  {
    OdBinaryData chunk;
    try
    {
      chunk = entry->getBinaryChunk();
    }
    catch (const OdError&)
    {
      // What was joined so far is kept. If the text is cut short it does not parse, and
      // readDbMaterial then turns to the standard properties.
      break;
    }
    // The sum is taken in 64 bits so that it cannot overflow, and it is checked before the append,
    // so the text does not grow past the limit.
    if (text.size() + qint64(chunk.size()) > kvnOdAdvancedMaterialWrapper::kMaxRecordBytes)
    {
      text.clear();
      return false;
    }
    if (!chunk.isEmpty())
      text.append(reinterpret_cast<const char*>(chunk.getPtr()), int(chunk.size()));
  }
  return true;
}

// Fills the wrapper from a drawing's material, by its stored record if there is one and otherwise
// by its standard properties. A null material gives the grey colour preset.
void kvnOdAdvancedMaterialWrapper::readDbMaterial(OdDbMaterialPtr material)
{
  if (material.isNull())
  {
    initColorMaterial(kNoColourGrey);
    return;
  }
  m_id = material->objectId();
  QJsonObject record;
  OdDbDatabase* pDb = material->database();
  const OdDbObjectId tableId = pDb ? pDb->getRegAppTableId() : OdDbObjectId();
  if (tableId.isValid() && !tableId.isErased())
  {
    // reloadFromSource prefers a file to the drawing, so a path left from an earlier load would
    // send the next reload to the wrong source.
    m_filePath.clear();
    OdDbRegAppTablePtr table = OdDbRegAppTable::cast(tableId.openObject(OdDb::kForRead).get());
    QByteArray text;
    if (!table.isNull() && table->has(regAppName()) &&
        kvnJoinMaterialRecordXData(material->xData(regAppName()).get(), text))
      record = QJsonDocument::fromJson(text).object();
  }
  // Text that does not parse, or whose top level is not an object, also ends up empty here and is
  // handled like a material without a record.
  if (!record.isEmpty())
    setJson(record);
  else
    readStandardProperties(material.get());
}

void kvnOdAdvancedMaterialWrapper::readStandardProperties(const OdDbMaterial* material)
{
  setOcclusion(defaultChannelValue());
  setAnimationType(0);
  setDescription(QString());
  // displayName() passes over this exact text and looks for the drawing's own name instead, so it
  // works as a mark for "no name given".
  setDisplayName(QStringLiteral("DbMaterial"));
  setOcclusion(defaultChannelValue());
  setPreviewLightMultiplier(1.0);
  setPreviewGeometry(QStringLiteral("texture"));
  setPreviewQualitySeconds(3);
  setPreviewUVScale(1.0);

  const StandardSettings m(material);
  QJsonObject layer = defaultSurfaceLayer();
  // Advanced mode gives 1. Otherwise zero translucence with an opacity above 0.5 gives 0, and the
  // rest stays at 2: an opacity of 0.9 gives 0, while exactly 0.5 gives 2.
  int shader = 2;
  if (material->mode() == OdDbMaterial::kAdvanced)
    shader = 1;
  else if (material->translucence() == 0.0 && m.opacity > 0.5)
    shader = 0;
  layer.insert(QStringLiteral("shaderType"), shader);
  // Gloss and roughness are opposites, so a gloss of 0.75 is read as a roughness of 0.25.
  // writeStandardProperties turns it round again.
  const float p = float(m.opacity), s = float(m.strength), r = float(1.0 - m.gloss);
  layer.insert(QStringLiteral("diffuseColor"), mapOr(m.diffuseMap, colorChannel(m.diffuse)));
  layer.insert(QStringLiteral("opacity"), mapOr(m.opacityMap, vectorChannelValue(p, p, p, 1)));
  layer.insert(QStringLiteral("specularColor"), mapOr(m.specularMap, colorChannel(m.specular)));
  layer.insert(QStringLiteral("normal"), mapOr(m.normalMap, vectorChannelValue(s, s, s, 1)));
  layer.insert(QStringLiteral("metalness"), defaultChannelValue());
  layer.insert(QStringLiteral("roughness"), vectorChannelValue(r, r, r, 1));
  layer.insert(QStringLiteral("clearcoat"), defaultChannelValue());
  layer.insert(QStringLiteral("clearcoatRoughness"), defaultChannelValue());
  layer.insert(QStringLiteral("ior"), defaultChannelValue());
  // Replaces the base layer alone; layers above it stay. Both calls also bring the root object up
  // to date.
  if (layerCount() > 0)
    setSurfaceLayer(0, layer);
  else
    appendLayer(layer);
}

// Completes the record, saves it to its file if it has one, then stores it on the drawing's
// material. False means that no drawing material was written, even where the file was saved before
// that.
bool kvnOdAdvancedMaterialWrapper::writeDbMaterial(const QString& sourceFolder)
{
  if (displayName().isEmpty())
    setDisplayName(materialDisplayName(*this));
  upgradeSurfaceLayers();

  IkvnProjectManager* projects = getProjectManager();
  // Textures are copied for a material that lives in a drawing without a file, or whose file lies
  // in the project. A material from elsewhere keeps its texture paths.
  if (isProjectMaterial() && (m_filePath.isEmpty() || (projects && projects->isProjectPath(m_filePath))))
  {
    {
      // The inner block closes the material again before it is opened for writing further down.
      // Clearing the path makes the drawing the one place of storage, so the file step below is
      // skipped.
      const OdDbMaterialPtr material = dbMaterial();
      if (!material.isNull() && material->database())
        m_filePath.clear();
    }
    QJsonObject wide = displacement();
    if (copyTextureIntoProject(wide, sourceFolder))
      setDisplacement(wide);
    wide = occlusion();
    if (copyTextureIntoProject(wide, sourceFolder))
      setOcclusion(wide);
    static const char* const channels[] = {"diffuseColor", "normal", "clearcoat", "clearcoatRoughness",
                                           "emissiveColor", "ior", "metalness", "opacity", "roughness",
                                           "specularColor"};
    for (int i = 0; i < layerCount(); ++i)
    {
      QJsonObject layer = surfaceLayer(i);
      bool changed = false;
      for (const char* name : channels)
      {
        QJsonObject value = channel(layer, name);
        if (copyTextureIntoProject(value, sourceFolder))
        {
          layer.insert(QLatin1String(name), value);
          changed = true;
        }
      }
      // The layer is a copy, so the new paths count only once it is put back; doing that after the
      // inner loop rewrites the array once per layer.
      if (changed)
        setSurfaceLayer(i, layer);
    }
  }
  // saveToFile and the extended data both serialise the root object, so the layers have to be in
  // it by now.
  writeLayers();
  if (!m_filePath.isEmpty())
    saveToFile(m_filePath);

  if (m_id.isNull() || !m_id.database())
    return false;
  const OdDbObjectPtr object = m_id.openObject(OdDb::kForWrite);
  if (object.isNull())
    return false;
  OdDbMaterial* material = OdDbMaterial::cast(object.get()).get();
  // An object of another class is an error and throws, whereas a missing one just returns false.
  if (!material)
    throw OdError(eNotThatKindOfClass);
  OdDbDatabase* pDb = material->database();
  if (!pDb)
    return false;
  material->assertWriteEnabled();
  registerApplication(pDb);

  const OdDbObjectId id = material->objectId();
  // The three standard materials take their fixed names whatever the record says. This has to
  // precede the serialising below, or the stored record would carry the old name.
  if (id == pDb->globalMaterialId())
    setDisplayName(tr("Global"));
  else if (id == pDb->byLayerMaterialId())
    setDisplayName(tr("ByLayer"));
  else if (id == pDb->byBlockMaterialId())
    setDisplayName(tr("ByBlock"));
  OdResBufPtr chain = kvnMaterialRecordXData(QJsonDocument(m_root).toJson(QJsonDocument::Indented));
  material->setXData(chain.get());
  // Without a layer there is nothing to project, and the standard properties stay as they are.
  if (layerCount() > 0)
    writeStandardProperties(material, pDb);
  return true;
}

void kvnOdAdvancedMaterialWrapper::writeStandardProperties(OdDbMaterial* material, OdDbDatabase* pDb) const
{
  const QJsonObject layer = surfaceLayer(0);
  auto v = [&](const char* name) { return Layer::scalarValue(channel(layer, name)); };
  auto t = [&](const char* name) { return Layer::valueType(channel(layer, name)); };
  auto fillMap = [&](OdDbMaterialMap& map, const char* name) {
    const QJsonObject c = channel(layer, name);
    standardMaterialMap(map, Layer::textureName(c), Layer::mapScale(c), Layer::mapOffset(c));
  };

  // Starts from the material's current settings, so that whatever the layer does not determine is
  // written back unchanged.
  StandardSettings m(material);
  OdDbMaterialColor& diffuse = m.diffuse;
  OdDbMaterialColor& specular = m.specular;
  OdDbMaterialColor ambient;
  material->ambient(ambient);
  const double e0 = material->selfIllumination();
  double& opacity = m.opacity;
  double& gloss = m.gloss;

  diffuse = materialColor(v("diffuseColor"));
  fillMap(m.diffuseMap, "diffuseColor");
  specular = materialColor(v("specularColor"));
  fillMap(m.specularMap, "specularColor");
  m.strength = v("normal").x();
  fillMap(m.normalMap, "normal");
  // A layer that gives no opacity is opaque.
  opacity = t("opacity") == Layer::kNone ? 1.0 : v("opacity").x();
  fillMap(m.opacityMap, "opacity");

  // The first of the three channels with a constant decides. A clearcoat of 0.7 gives a gloss of
  // 0.7; without it, a clearcoat roughness of 0.2 gives 0.8. Textured channels are passed over,
  // and if none is constant the current gloss stays.
  if (t("clearcoat") == Layer::kConstant)
    gloss = v("clearcoat").x();
  else if (t("clearcoatRoughness") == Layer::kConstant)
    gloss = 1.0 - v("clearcoatRoughness").x();
  else if (t("roughness") == Layer::kConstant)
    gloss = 1.0 - v("roughness").x();

  // Without emission the current self-illumination stays: the rule below
  // would change it on every store.
  const int emissive = t("emissiveColor");
  double selfIllumination = e0;
  if (emissive != Layer::kNone)
  {
    double e = v("emissiveColor").x();
    if (emissive == Layer::kConstant)
    {
      ambient = materialColor(v("emissiveColor"));
      e = v("emissiveColor").w();
    }
    // The value is doubled, so 0.4 is stored as 0.8. Zero, meaning anything within 1e-10 of it,
    // becomes 1.0.
    selfIllumination = e > 1e-10 || e < -1e-10 ? 2.0 * e : 1.0;
  }

  switch (layer.value(QLatin1String("shaderType")).toInt(0))
  {
  case 0:
    material->setMode(OdDbMaterial::kRealistic);
    material->setTranslucence(0.0);
    break;
  case 1:
    material->setMode(OdDbMaterial::kAdvanced);
    material->setTranslucence(0.0);
    break;
  // These three types look the same in the standard properties: read back without the record, each
  // becomes type 2 because its translucence is not zero. The cap turns an opacity of 1.0 into 0.8
  // and leaves 0.3 alone.
  case 2:
  case 3:
  case 4:
    material->setMode(OdDbMaterial::kRealistic);
    material->setTranslucence(0.5);
    opacity = std::min(opacity, 0.8);
    break;
  default:
    break;
  }

  // The global material takes the colours of the object it is put on. This comes before the
  // ambient fallback, so an ambient copied from the diffuse colour inherits as well.
  if (material->objectId() == pDb->globalMaterialId())
  {
    diffuse.setMethod(OdDbMaterialColor::kInherit);
    ambient.setMethod(OdDbMaterialColor::kInherit);
    specular.setMethod(OdDbMaterialColor::kInherit);
  }
  const OdCmEntityColor& a = ambient.color();
  // A black ambient colour is replaced by the diffuse one, except where the diffuse channel is a
  // texture and its constant does not describe the look.
  if (int(a.red()) + a.green() + a.blue() == 0 && t("diffuseColor") != Layer::kTexture)
    ambient = diffuse;

  material->setSelfIllumination(selfIllumination);
  material->setAmbient(ambient);
  material->setDiffuse(diffuse, m.diffuseMap);
  material->setOpacity(opacity, m.opacityMap);
  material->setSpecular(specular, m.specularMap, gloss);
  material->setNormalMap(m.normalMap, m.method, m.strength);
  const QString text = description().isEmpty() ? displayName() : displayName() + QLatin1Char('\n') + description();
  material->setDescription(odText(text));
  material->setIlluminationModel(OdDbMaterial::kBlinnShader);
}
