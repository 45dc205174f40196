/*
 * Turns old XML material files into JSON surface layers on the material records of a drawing,
 * either in one call or through a queue that answers with futures. The bytes are read and bounded
 * first, then the nested parameter lists become named channel values, and these are laid over a
 * starting layer that is saved with the record. Texture paths are looked up next to the material
 * file and copied into the project on the way. If a physics render module is registered,
 * createMaterialFromXML and the queue hand it the path instead of converting here. Library
 * materials additionally get a .jsinfo file written beside their XML, whose surface array marks
 * them as converted.
 */
#include "kvnLegacyMaterials.h"

#include "kvnMaterialCreation.h"
#include "kvnMaterialService.h"
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnResourceCopy.h"

#include "kvnConversions.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdError.h"
#include "IkvnDrawingIdentity.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kvnLegacyMaterials
{
// Set from two sides: by a definition name containing Paint or Gloss, and by a coat parameter that
// reaches its channel in convertDocument.
const char* const kClearCoatTag = "[ConfigurableMaterialCCoat]";

namespace
{
// 2^-22: smaller components count as zero.
const double kTiny = 2.384185791015625e-7;

// Works for an element, whose text includes that of its descendants, and for a bare text node, so
// callers can pass either. A null node gives an empty string, which is why missing children need
// no check before the call.
QString textOf(const QDomNode& node)
{
  if (node.isElement())
    return node.toElement().text();
  if (node.isText() || node.isCDATASection())
    return node.nodeValue();
  return QString();
}

// The element itself, its first child or its first child's first child, the
// first of them that is a parameter list; null otherwise.
QDomElement findList(const QDomElement& element)
{
  const QLatin1String tag("Interface");
  if (element.tagName() == tag)
    return element;
  const QDomElement child = element.firstChild().toElement();
  if (child.tagName() == tag)
    return child;
  const QDomElement grandchild = child.firstChild().toElement();
  if (grandchild.tagName() == tag)
    return grandchild;
  return QDomElement();
}

double element(const Value& value, int index)
{
  return value.value(QLatin1String("scalarValue")).toArray().at(index).toDouble(0.0);
}

QJsonArray pairOf(const Value& value)
{
  return QJsonArray{element(value, 0), element(value, 1)};
}

// One number fills all four components, so pairOf on a plain "2" gives [2, 2] and a single Scale
// applies to both directions.
Value scalar(float f)
{
  return vectorChannelValue(f, f, f, f);
}

// Searches descendants at any depth in document order. With no match the result is a null element,
// and further lookups on that also come back null, so callers can chain these without checks.
QDomElement firstInside(const QDomDocument& document, const char* tag)
{
  return document.elementsByTagName(QLatin1String(tag)).item(0).toElement();
}

QDomElement firstInside(const QDomElement& parent, const char* tag)
{
  return parent.elementsByTagName(QLatin1String(tag)).item(0).toElement();
}

// Relative paths are refused so that the answer does not depend on the working directory of the
// process.
bool exists(const QString& path)
{
  return QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
}

QString fileNameOf(const QString& path)
{
  // Backslashes are unified first, so "maps\wood.png" gives "wood.png" on every platform. Without
  // a separator lastIndexOf is -1 and the whole name is kept.
  QString name = path;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Takes the material out of the dictionary that owns it before erasing it, so no entry is left
// that points to an erased object. Null and already erased ids are ignored.
void removeConvertedMaterial(const OdDbObjectId& id)
{
  if (id.isNull() || id.isErased())
    return;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (object.isNull())
    return;
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(object->ownerId().openObject(OdDb::kForWrite).get());
  if (!dictionary.isNull())
    dictionary->remove(id);
  object->erase();
}

namespace
{
// Expects bytes that have passed readLegacyFile; path is only used for the display name and as the
// folder where textures are searched. The record is changed in memory until saveToDatabase at the
// end.
void fillMaterial(OdDbDatabase* pDb, const QString& path, const QByteArray& bytes, const OdDbObjectId& id)
{
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  OdSharedPtr<IkvnAdvancedMaterialWrapper> record = kvnMaterialService::getExtendedMaterial(id);
  const std::function<void(Value&)> resolve = [&](Value& value) { resolveLegacyTexture(folder, pDb, value); };
  // The conversion starts from the material's own base layer.
  const Conversion conversion = convertDocument(
    bytes, record->layerCount() > 0 ? record->surfaceLayer(0) : defaultSurfaceLayer(), resolve);
  const QJsonObject& layer = conversion.layer;
  record->setDisplayName(info.completeBaseName());
  record->setDescription(conversion.description);
  // Only index 0 is replaced. A record without layers gets the converted one as its first.
  if (record->layerCount() > 0)
    record->setSurfaceLayer(0, layer);
  else
    record->appendLayer(layer);
  record->saveToDatabase();
}

// The information keys of an old sidecar are the material's real names.
bool isInformationKey(const QString& key)
{
  return key.startsWith(QLatin1String("DisplayName")) || key.startsWith(QLatin1String("Description"));
}
} // namespace

// Child 0 holds the number of parameters, then each takes three children: its name at 1 + 3i and
// its value at 3 + 3i. With a count of 2 the names are at 1 and 4, the values at 3 and 6. The map
// sorts by name, and of two entries with the same name the later one stays.
QMap<QString, QDomElement> parseInterfaceXml(const QDomElement& list)
{
  QMap<QString, QDomElement> parameters;
  const QDomNodeList children = list.childNodes();
  const int count = children.count();
  // Text that is no number gives 0 and so an empty map. The count comes from the file, hence the
  // check against the real number of children in the loop.
  const int declared = textOf(list.firstChild()).trimmed().toInt();
  for (int i = 0; i < declared; ++i)
  {
    // A position past the children gives an empty name and a null element,
    // and so does every later one.
    parameters.insert(textOf(children.item(1 + 3 * i).firstChild()), children.item(3 + 3 * i).toElement());
    if (1 + 3 * i >= count)
      break;
  }
  return parameters;
}

// Decides whether a text is a number or a texture name. Number punctuation is dropped and the rest
// must survive a round trip through an integer: "0.05" becomes "005", then "115", and passes,
// while "oak1.png" keeps its letters and fails. Empty text fails too.
bool isNumericText(const QString& text)
{
  QString t = text;
  for (const QChar c : {QChar('.'), QChar(','), QChar('e'), QChar('+'), QChar('-')})
    t.remove(c);
  // Leading zeros would be lost in the round trip, "005" coming back as "5", so zeros are turned
  // into ones before it.
  t.replace(QLatin1Char('0'), QLatin1Char('1'));
  bool ok = false;
  const qlonglong number = t.toLongLong(&ok);
  return ok && t == QString::number(number);
}

// The number of children selects the form: three are a vector, two a pair, more than three a
// texture. Only with fewer is a nested parameter list looked for, and then plain text. A list
// changes just the map scale, map offset and image name of the value passed in, so the caller must
// fill it with a default first.
void convertParamValue(const QString& name, const QDomElement& e, Value& value, int nesting)
{
  (void)name;
  const QDomNodeList children = e.childNodes();
  const int count = children.count();
  if (count == 3)
  {
    const float x = textOf(children.item(0)).toFloat();
    const float y = textOf(children.item(1)).toFloat();
    const float z = textOf(children.item(2)).toFloat();
    // The fourth component tells a set vector from an unset one. For (0, 0, 0) it is 0 as well,
    // and convertDocument then skips the value as empty; any larger vector gets 1.
    const bool zero = std::fabs(x) <= kTiny && std::fabs(y) <= kTiny && std::fabs(z) <= kTiny;
    value = vectorChannelValue(x, y, z, zero ? 0.0f : 1.0f);
    return;
  }
  if (count == 2)
  {
    value = vectorChannelValue(textOf(children.item(0)).toFloat(), textOf(children.item(1)).toFloat(), 0, 0);
    return;
  }
  if (count > 3)
  {
    // The file name is taken from a leading fileName element when there is one, since the text of
    // the whole element would run the other children into it.
    const QDomElement first = children.item(0).toElement();
    value = textureChannelValue(first.tagName() == QLatin1String("fileName") ? first.text() : e.text(),
                                QVector2D(1, 1), QVector2D(0, 0));
    return;
  }
  const QDomElement list = findList(e);
  if (!list.isNull())
  {
    // Lists call this method again for their entries, so the depth is bounded; beyond it the value
    // stays as the caller passed it.
    if (nesting >= kMaxShaderNesting)
      return;
    const QMap<QString, QDomElement> entries = parseInterfaceXml(list);
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
    {
      Value v = defaultChannelValue();
      convertParamValue(it.key(), it.value(), v, nesting + 1);
      if (it.key() == QLatin1String("Scale"))
        value.insert(QStringLiteral("mapScale"), pairOf(v));
      else if (it.key() == QLatin1String("Offset"))
        value.insert(QStringLiteral("mapOffset"), pairOf(v));
      else if (it.key() == QLatin1String("Image"))
        value.insert(QStringLiteral("stringValue"), v.value(QLatin1String("stringValue")));
    }
    return;
  }
  // "0.5" becomes (0.5, 0.5, 0.5, 0.5); text that is not numeric is taken as a texture name with
  // scale 1 and offset 0.
  const QString text = e.text();
  if (isNumericText(text))
    value = scalar(text.toFloat());
  else
    value = textureChannelValue(text, QVector2D(1, 1), QVector2D(0, 0));
}

// Reduces one parameter to a single channel value. A parameter without a list is converted
// directly; a list has its entries converted first, and then one is picked by a fixed order of
// names. The result is false only if no known name was found and the first entry in name order had
// to stand in.
bool parseParamXml(const QString& name, const QDomElement& e, Value& value, QString& nameOut, int nesting)
{
  nameOut = name;
  const QDomElement list = findList(e);
  if (list.isNull())
  {
    value = defaultChannelValue();
    convertParamValue(name, e, value, nesting);
    return true;
  }
  if (textOf(list.firstChild()).trimmed().toInt() == 0 || nesting >= kMaxShaderNesting)
  {
    value = defaultChannelValue();
    return true;
  }
  QMap<QString, Value> v;
  const QMap<QString, QDomElement> entries = parseInterfaceXml(list);
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
  {
    Value converted = defaultChannelValue();
    convertParamValue(it.key(), it.value(), converted, nesting + 1);
    v.insert(it.key(), converted);
  }
  // The order of this array is the priority: with both Colour and Tint in the list, Colour is used
  // and Tint is dropped. These names also win over an Image.
  for (const char* key : {"Value", "Colour", "DiffuseColour", "Tint", "ReflectedColour", "DiffuseRoughness"})
    if (v.contains(QLatin1String(key)))
    {
      value = v.value(QLatin1String(key));
      return true;
    }
  if (v.contains(QStringLiteral("Image")))
  {
    value = v.value(QStringLiteral("Image"));
    // A TextureSpace list has already been turned into mapScale and mapOffset by
    // convertParamValue. It replaces separate Scale and Offset entries, which are read only
    // without it.
    if (v.contains(QStringLiteral("TextureSpace")))
    {
      const Value space = v.value(QStringLiteral("TextureSpace"));
      value.insert(QStringLiteral("mapScale"), space.value(QLatin1String("mapScale")));
      value.insert(QStringLiteral("mapOffset"), space.value(QLatin1String("mapOffset")));
    }
    else
    {
      if (v.contains(QStringLiteral("Scale")))
        value.insert(QStringLiteral("mapScale"), pairOf(v.value(QStringLiteral("Scale"))));
      if (v.contains(QStringLiteral("Offset")))
        value.insert(QStringLiteral("mapOffset"), pairOf(v.value(QStringLiteral("Offset"))));
    }
    // The colour factor travels in scalarValue next to the image name, all four components of it.
    if (v.contains(QStringLiteral("ColourScale")))
    {
      const Value scale = v.value(QStringLiteral("ColourScale"));
      value.insert(QStringLiteral("scalarValue"),
                   QJsonArray{element(scale, 0), element(scale, 1), element(scale, 2), element(scale, 3)});
    }
    return true;
  }
  if (v.contains(QStringLiteral("Colour2")))
  {
    value = v.value(QStringLiteral("Colour2"));
    return true;
  }
  // The map can be empty here although the count was not 0: a negative count passes the test above
  // and yields no entries.
  value = v.isEmpty() ? defaultChannelValue() : v.first();
  return false;
}

// Searches the definition name for words, ignoring case, and the first group that matches wins, so
// the order of the branches matters: "Metallic Paint" is a metal, because Metal is tested before
// Paint. A name without any of the words becomes the shader tag itself, with type 0.
Kind kindOfDefinition(const QString& definition, QJsonObject* presets)
{
  auto has = [&](std::initializer_list<const char*> words) {
    for (const char* word : words)
      if (definition.contains(QLatin1String(word), Qt::CaseInsensitive))
        return true;
    return false;
  };
  QJsonObject preset;
  Kind kind;
  // Sets the kind and the presets together. A "Clear Glass" gets type 2, a white diffuse colour
  // and opacity 0.5, unless the file brings its own values for them.
  auto translucent = [&](int type, int r, int g, int b) {
    kind = Kind{type, definition};
    preset.insert(QStringLiteral("diffuseColor"), colorChannelValue(QColor(r, g, b)));
    preset.insert(QStringLiteral("opacity"), vectorChannelValue(0.5f, 0.5f, 0.5f, 1));
  };
  auto metal = [&] {
    kind = Kind{1, definition};
    preset.insert(QStringLiteral("diffuseColor"), colorChannelValue(QColor(255, 255, 255)));
    preset.insert(QStringLiteral("metalness"), vectorChannelValue(1, 1, 1, 1));
  };
  if (has({"Glass", "Translucent"}))
    translucent(2, 255, 255, 255);
  else if (has({"Water", "Liquid"}))
    translucent(3, 200, 200, 255);
  else if (has({"Fire"}))
    translucent(4, 90, 10, 10);
  else if (has({"Metal", "Diele", "Aniso", "Aluminium", "Chrome", "Gold", "Silver", "Iron"}))
    metal();
  else if (has({"Rubber"}))
    kind = Kind{0, QStringLiteral("[ConfigurableMaterialMatte]")};
  else if (has({"Rhodium", "Copper"}))
    metal();
  else if (has({"Matte"}))
    kind = Kind{0, QStringLiteral("[ConfigurableMaterialMatte]")};
  else if (has({"Diffuse"}))
    kind = Kind{0, QStringLiteral("[ConfigurableMaterial]")};
  else if (has({"Mirror"}))
    kind = Kind{0, QStringLiteral("Mirror")};
  else if (has({"Paint", "Gloss"}))
    kind = Kind{0, QLatin1String(kClearCoatTag)};
  else
    kind = Kind{0, definition};
  // Written for each kind, so presets the caller had before are cleared when the kind has none.
  if (presets)
    *presets = preset;
  return kind;
}

// Later sources win over earlier ones: the start layer, then the presets of the definition, then
// the parameters of the file. Glass with an Opacity of 0.3 thus ends at 0.3 instead of the preset
// 0.5, but keeps the white preset if it names no colour. The resolve callback may be empty;
// texture names then stay as they are in the file.
Conversion convertDocument(const QByteArray& bytes, const QJsonObject& start,
                           const std::function<void(Value&)>& resolve)
{
  QDomDocument document;
  // With an emptied document the lookups below find nothing, no parameter is added, and the start
  // layer comes back with only its shader type and tags set.
  if (!document.setContent(bytes))
    document = QDomDocument();
  const QDomElement geometry = firstInside(document, "geometry");
  const QDomElement emission = firstInside(document, "emissionLayer");
  const QDomElement base = firstInside(document, "base");
  Conversion conversion;
  conversion.description = firstInside(base, "definitionName").firstChildElement().text();

  QMap<QString, Value> parameters;
  // Parameters without a name are dropped here, which also takes care of the blank entry
  // parseInterfaceXml can produce. A name added again replaces the earlier value.
  auto add = [&](const QString& name, const QDomElement& element) {
    Value value = defaultChannelValue();
    QString named;
    parseParamXml(name, element, value, named);
    if (!named.isEmpty())
      parameters.insert(named, value);
  };
  // Only the first two geometry parameters are read, at the positions parseInterfaceXml would use
  // for them. Missing children give an empty name and are dropped by add.
  const QDomNodeList g = firstInside(geometry, "Interface").childNodes();
  add(textOf(g.item(1).firstChild()), g.item(3).toElement());
  add(textOf(g.item(4).firstChild()), g.item(6).toElement());
  // Emission comes after base, so it wins where both name the same parameter.
  for (const QDomElement& layer : {base, emission})
  {
    const QMap<QString, QDomElement> entries = parseInterfaceXml(firstInside(layer, "Interface"));
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
      add(it.key(), it.value());
  }

  QJsonObject& layer = conversion.layer;
  layer = start;
  QJsonObject presets;
  Kind kind = kindOfDefinition(conversion.description, &presets);
  for (auto it = presets.constBegin(); it != presets.constEnd(); ++it)
    layer.insert(it.key(), it.value());
  // Several names lead to one channel. The parameters are visited in name order, so the last of
  // them decides: Tint over DiffuseColour over Colour, and Metalness over Anisotropy.
  static const QMap<QString, const char*> channels = {
    {QStringLiteral("Opacity"), "opacity"},
    {QStringLiteral("Normal"), "normal"},
    {QStringLiteral("ClearCoat"), "clearcoat"},
    {QStringLiteral("Coat"), "clearcoat"},
    {QStringLiteral("Paint"), "clearcoat"},
    {QStringLiteral("ClearCoatRoughness"), "clearcoatRoughness"},
    {QStringLiteral("Colour"), "diffuseColor"},
    {QStringLiteral("DiffuseColour"), "diffuseColor"},
    {QStringLiteral("Tint"), "diffuseColor"},
    {QStringLiteral("EmissiveColor"), "emissiveColor"},
    {QStringLiteral("IOR"), "ior"},
    {QStringLiteral("Anisotropy"), "metalness"},
    {QStringLiteral("Metalness"), "metalness"},
    {QStringLiteral("ReflectedColour"), "specularColor"},
    {QStringLiteral("SpecularColor"), "specularColor"},
    {QStringLiteral("Roughness"), "roughness"},
  };
  const QLatin1String grazing("GrazingReflectivity");
  for (auto it = parameters.begin(); it != parameters.end(); ++it)
  {
    const QString& name = it.key();
    // Parameters of no channel change nothing: their textures are not looked for.
    const auto channel = channels.constFind(name);
    if (channel == channels.constEnd() && name != grazing)
      continue;
    Value& value = it.value();
    // Done only for parameters that are used, because resolving can search folders and copy a file
    // into the project.
    if (resolve)
      resolve(value);
    const int type = kvnMaterialSurfaceLayer::valueType(value);
    if (type == kvnMaterialSurfaceLayer::kNone)
      continue;
    // A constant of all zeros counts as not set, so the layer keeps what it had. This is where the
    // zero fourth component of a (0, 0, 0) vector takes effect.
    if (type == kvnMaterialSurfaceLayer::kConstant)
    {
      double length = 0;
      for (int i = 0; i < 4; ++i)
        length += element(value, i) * element(value, i);
      if (std::sqrt(length) <= kTiny)
        continue;
    }
    // This parameter has no channel of its own but scales the specular colour the layer holds at
    // this moment. The factor is the fourth component: a plain 0.5 turns (1, 1, 1, 1) into (0.5,
    // 0.5, 0.5, 0.5).
    if (name == grazing)
    {
      QJsonObject specular = layer.value(QLatin1String("specularColor")).toObject();
      const double factor = element(value, 3);
      specular.insert(QStringLiteral("scalarValue"),
                      QJsonArray{element(specular, 0) * factor, element(specular, 1) * factor,
                                 element(specular, 2) * factor, element(specular, 3) * factor});
      layer.insert(QStringLiteral("specularColor"), specular);
      continue;
    }
    layer.insert(QLatin1String(channel.value()), value);
    // A coat parameter with a value switches the tag whatever the definition was called, while the
    // shader type stays.
    if (name == QLatin1String("ClearCoat") || name == QLatin1String("Coat") || name == QLatin1String("Paint"))
      kind.shaderTags = QLatin1String(kClearCoatTag);
  }
  // Written after the loop, since a coat parameter may have changed the tags in it.
  layer.insert(QStringLiteral("shaderType"), kind.shaderType);
  layer.insert(QStringLiteral("shaderTags"), kind.shaderTags);
  return conversion;
}

// Replaces a texture name by a path that can be opened, in two steps: find the file, then bring it
// into the project. Values that are not textures are left alone. If nothing is found, the bare
// file name stays as a trace of what the material wanted.
void resolveLegacyTexture(const QString& folder, OdDbDatabase* pDb, Value& value)
{
  if (kvnMaterialSurfaceLayer::valueType(value) != kvnMaterialSurfaceLayer::kTexture)
    return;
  const QString original = kvnMaterialSurfaceLayer::stringValue(value);
  QString w = original;
  if (!exists(w))
  {
    const QString file = fileNameOf(w);
    QString found;
    // Tried from the most exact to the least: the stored path below the material's folder, then
    // below its image folder, then the file name alone in both. For "maps/wood.png" in /lib/oak
    // the third try is /lib/oak/wood.png.
    for (const QString& candidate :
         {folder + QLatin1Char('/') + w, folder + QStringLiteral("/SessionImages_maps/") + w,
          folder + QLatin1Char('/') + file, folder + QStringLiteral("/SessionImages_maps/") + file})
      if (!w.isEmpty() && exists(candidate))
      {
        found = QDir::cleanPath(candidate);
        break;
      }
    // The search through subfolders comes last and is limited in entries, as a material may lie in
    // a very large folder.
    if (found.isEmpty())
      found = kvnMaterialCreation::findFileBelow(folder, file, kMaxTextureSearchEntries);
    w = found.isEmpty() ? file : found;
  }
  IkvnProjectManager* projects = getProjectManager();
  // Files already in the project are not copied again, and neither is a name for which no file was
  // found.
  if (projects && exists(w) && !projects->isProjectPath(w))
  {
    const QString textures = projects->drawingPathForKind(4, pDb, true);
    if (!textures.isEmpty())
    {
      // A file of the name and other content there keeps its own: the copy goes under a free name.
      QString name = QFileInfo(w).fileName();
      (void)kvnCopyResourceInto(w, textures, name);
      const QString copy = textures + QLatin1Char('/') + name;
      const QString drawing = pDb ? kvnToQString(pDb->getFilename()) : QString();
      // The path is stored relative to the drawing: with /p/a.dwg and a copy at /p/tex/wood.png it
      // is "tex/wood.png". A drawing without a file name has no folder to start from, so the
      // absolute path is kept.
      w = drawing.isEmpty() ? copy : QDir(QFileInfo(drawing).absolutePath()).relativeFilePath(copy);
    }
  }
  if (w != original)
    value.insert(QStringLiteral("stringValue"), w);
}

// Throws std::runtime_error for a file that cannot be opened, is too large or is nested too
// deeply. Malformed XML does not throw: the reader stops at the error, the bytes are returned, and
// convertDocument handles them.
QByteArray readLegacyFile(const QString& path)
{
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw std::runtime_error("Unable to open file");
  if (file.size() > kMaxFileBytes)
    throw std::runtime_error("The material file is larger than 16 MB");
  // One byte more than the limit is asked for, so a file that grew after the size check, or
  // reported no true size, is still noticed.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes)
    throw std::runtime_error("The material file is larger than 16 MB");
  // What the document model would be built of; the rest is never parsed.
  QXmlStreamReader reader(bytes);
  int depth = 0;
  while (!reader.atEnd())
  {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > kMaxElementDepth)
      throw std::runtime_error("The material file nests its elements too deeply");
    if (token == QXmlStreamReader::EndElement)
      --depth;
  }
  return bytes;
}

// Creates the record under the file's base name without reading the file, so a bad file shows only
// when it is filled.
OdDbObjectId newLegacyMaterial(OdDbDatabase* pDb, const QString& path)
{
  OdSharedPtr<IkvnAdvancedMaterialWrapper> record =
    kvnMaterialService::createExtendedMaterial(pDb, QFileInfo(path).completeBaseName(), nullptr);
  const OdDbMaterialPtr material = record->dbMaterial();
  return material.isNull() ? OdDbObjectId() : material->objectId();
}

void fillMaterialFromXML(OdDbDatabase* pDb, const QString& path, const OdDbObjectId& id)
{
  fillMaterial(pDb, path, readLegacyFile(path), id);
}

// The flag and the options matter only to the render module. Without it a new material is created
// and its id replaces the one passed in.
void createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool updateSameName,
                           const QMap<QString, QString>& options)
{
  if (IkvnPhysicsRenderModule* render = getPhysicsRenderModule())
  {
    render->renderMaterialFromXML(pDb, path, id, updateSameName, options);
    return;
  }
  if (!pDb)
    return;
  // Read before the material is created: if this throws, no empty material is left in the drawing.
  const QByteArray bytes = readLegacyFile(path);
  id = newLegacyMaterial(pDb, path);
  fillMaterial(pDb, path, bytes, id);
}

// Converts an old library material once and writes the result beside it as .jsinfo. False means
// there was nothing to convert, no material came out, or, without an id argument, the file could
// not be written. With an id the material is handed back and the answer is true even if writing
// failed, which is only logged.
bool convertOldLibraryMaterial(const QString& path, OdDbDatabase* pDb, OdDbObjectId* id,
                               IkvnPhysicsMaterialsModule* service)
{
  if (!pDb)
    return false;
  QString p = path;
  IkvnProjectManager* projects = getProjectManager();
  const QString library = kvnMaterialLibraryContentsPath();
  // A path that exists nowhere is read as relative to the library's Materials folder, so
  // "oak/oak.xml" is looked for there.
  if (!QFileInfo::exists(path) && projects && !projects->isProjectPath(path) && !path.contains(library))
  {
    const QString materials = library + QStringLiteral("/Materials");
    // Cleaned before the test below, because only then are ".." parts resolved and a path leading
    // out can be recognised.
    p = QDir::cleanPath(materials + QLatin1Char('/') + path);
    // A relative path that leads out of the library names nothing.
    if (QDir::isAbsolutePath(path) || !kvnPathIsBelow(materials, p))
      return false;
  }
  // The dot is looked for in the file name alone, so a dot in a folder name does not cut the path.
  if (QFileInfo(p).fileName().contains(QLatin1Char('.')))
    p = p.left(p.lastIndexOf(QLatin1Char('.')));
  const QString info = p + QStringLiteral(".jsinfo");
  const QString sidecar = p + QStringLiteral(".xml.jsinfo");
  // An existing .jsinfo is not overwritten by the older sidecar.
  if (!QFileInfo::exists(info) && QFileInfo::exists(sidecar))
    QFile::rename(sidecar, info);
  // A material file with layers is the converted material (maybe edited since).
  QJsonObject existing;
  const bool hasInfo = kvnOdAdvancedMaterialWrapper::readRecord(info, existing);
  if (hasInfo && existing.value(QLatin1String("surface")).toArray().size() > 0)
    return false;
  if (!QFileInfo(p + QStringLiteral(".xml")).isFile() || !service)
    return false;

  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  OdDbObjectId t = app ? app->objectIdFromReference(QFileInfo(p).completeBaseName(), nullptr) : OdDbObjectId();
  if (t.isNull() && id && !id->isNull())
    t = *id;
  service->createMaterialFromXML(pDb, p + QStringLiteral(".xml"), t, false, QMap<QString, QString>());
  if (t.isNull())
    return false;
  // One file of the pair: the record, with the sidecar's names.
  QJsonObject merged = service->getExtendedMaterial(t)->json();
  for (auto it = existing.constBegin(); it != existing.constEnd(); ++it)
    if (isInformationKey(it.key()) || !merged.contains(it.key()))
      merged.insert(it.key(), it.value());
  kvnOdAdvancedMaterialWrapper file;
  file.setJson(merged);
  const bool written = file.saveToFile(info);
  if (!written)
    qWarning() << "The converted material could not be written to" << info;
  if (id)
  {
    *id = t;
    return true;
  }
  removeConvertedMaterial(t);
  return written;
}
} // namespace kvnLegacyMaterials

// One import and everyone who waits for it. While it is listed in m_pending, its promises are
// touched only under the mutex.
struct kvnLegacyImportQueue::Pending
{
  kvnSafeObjectId material;
  QString path;
  bool updateSameName = false;
  QMap<QString, QString> options;
  std::vector<std::promise<OdDbObjectId>> promises;
};

kvnLegacyImportQueue::kvnLegacyImportQueue(QObject* parent) : QObject(parent) {}

// Nothing waits for ever: imports that did not run answer the null id.
kvnLegacyImportQueue::~kvnLegacyImportQueue()
{
  std::vector<std::shared_ptr<Pending>> pending;
  {
    // The list is taken over under the lock and answered after it, so a woken waiter does not meet
    // a held mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    pending.swap(m_pending);
  }
  for (const std::shared_ptr<Pending>& p : pending)
    for (std::promise<OdDbObjectId>& promise : p->promises)
      promise.set_value(OdDbObjectId());
}

int kvnLegacyImportQueue::pendingCount() const
{
  // An import counts until finish takes it out, so the one being worked on is included.
  std::lock_guard<std::mutex> lock(m_mutex);
  return int(m_pending.size());
}

// Creates the material at once and queues the filling. The future is answered from this object's
// thread through its event loop, so that thread must not block on it. A null database is answered
// immediately with the null id.
std::future<OdDbObjectId> kvnLegacyImportQueue::request(OdDbDatabase* pDb, const QString& path, bool updateSameName,
                                                        const QMap<QString, QString>& options)
{
  std::promise<OdDbObjectId> promise;
  std::future<OdDbObjectId> future = promise.get_future();
  if (!pDb)
  {
    promise.set_value(OdDbObjectId());
    return future;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second request for the same path and database joins the waiting import instead of creating
    // another material. The flag and options of the first request then apply to both.
    for (const std::shared_ptr<Pending>& p : m_pending)
      if (p->path == path && p->material.database() == pDb)
      {
        p->promises.push_back(std::move(promise));
        return future;
      }
  }
  auto pending = std::make_shared<Pending>();
  pending->material = kvnLegacyMaterials::newLegacyMaterial(pDb, path);
  pending->path = path;
  pending->updateSameName = updateSameName;
  pending->options = options;
  pending->promises.push_back(std::move(promise));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(pending);
  }
  // The lambda holds a shared pointer, so the entry outlives its place in the list. With this
  // object as context, Qt drops the call if the queue is destroyed first.
  QMetaObject::invokeMethod(
    this, [this, pending] { legacyImportWorker(pending); }, Qt::QueuedConnection);
  return future;
}

void kvnLegacyImportQueue::legacyImportWorker(const std::shared_ptr<Pending>& pending)
{
  OdDbObjectId id = pending->material;
  // The drawing may have been closed or the material erased between the request and this call, so
  // both are checked before the database is used.
  if (!pending->material.isDbValid() || id.isNull())
  {
    finish(pending, OdDbObjectId());
    return;
  }
  OdDbDatabase* pDb = pending->material.database();
  try
  {
    if (IkvnPhysicsRenderModule* render = getPhysicsRenderModule())
      render->renderMaterialFromXML(pDb, pending->path, id, pending->updateSameName, pending->options);
    else
      kvnLegacyMaterials::fillMaterialFromXML(pDb, pending->path, id);
  }
  catch (const std::exception& error)
  {
    qWarning() << "The material" << pending->path << "was not imported:" << error.what();
    // The material was created by request before the file was read, so a failed import has to take
    // it out again.
    kvnLegacyMaterials::removeConvertedMaterial(pending->material);
    id = OdDbObjectId();
  }
  finish(pending, id);
}

// Answers all waiters of one import. The entry leaves the list first, so no further request can
// join while the promises are being set without the lock.
void kvnLegacyImportQueue::finish(const std::shared_ptr<Pending>& pending, const OdDbObjectId& id)
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_pending.begin(), m_pending.end(), pending);
    // An entry no longer listed has been answered elsewhere, and setting a promise twice would
    // throw.
    if (it == m_pending.end())
      return;
    m_pending.erase(it);
  }
  for (std::promise<OdDbObjectId>& promise : pending->promises)
    promise.set_value(id);
}
