/*
 * Turns material XML into a plain description and writes such a description into a drawing's
 * material dictionary. Parsing fills optional fields, so that a value the XML leaves out stays
 * distinguishable from one it sets. The caller may swap map file names in between, with mapFiles()
 * and replaceMaps(). Applying then either updates a material found by id or name or creates one,
 * and in each case a single helper copies the fields, leaving the material's own values where the
 * description has none. Both entry points return false on failure.
 */
#include "kvnMaterialXml.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "kvnXmlLimits.h"

#include <QColor>
#include <QCoreApplication>
#include <QDomDocument>

#include <cmath>

namespace {

// The free functions here have no QObject::tr, so the translation context is named by hand.
QString tr(const char* text) { return QCoreApplication::translate("kvnMaterialXml", text); }

// A missing attribute counts as success and leaves out empty, which later means "keep the
// material's value". With gloss="0.4" out becomes 0.4; gloss="shiny" fails and sets error.
bool readNumber(const QDomElement& element, const char* attribute, std::optional<double>& out, QString& error)
{
  const QString name = QString::fromLatin1(attribute);
  if (!element.hasAttribute(name))
    return true;
  bool ok = false;
  const double value = element.attribute(name).toDouble(&ok);
  if (!ok || !std::isfinite(value))
  {
    error = tr("<%1 %2=\"%3\">: not a number.").arg(element.tagName(), name, element.attribute(name));
    return false;
  }
  out = value;
  return true;
}

// Takes any notation QColor knows, names such as "red" included. A missing attribute is no error
// and leaves out empty.
bool readColor(const QDomElement& element, std::optional<unsigned int>& out, QString& error)
{
  if (!element.hasAttribute(QStringLiteral("color")))
    return true;
  const QColor color(element.attribute(QStringLiteral("color")));
  if (!color.isValid())
  {
    error = tr("<%1 color=\"%2\">: not a colour.").arg(element.tagName(), element.attribute(QStringLiteral("color")));
    return false;
  }
  // rgb() carries an opaque alpha in the top byte: "#a07040" arrives as 0xFFA07040 and is kept as
  // 0xA07040.
  out = color.rgb() & 0xFFFFFFu;
  return true;
}

// Starts from a default map, so nothing of the map it replaces, such as its placement, carries
// over.
OdDbMaterialMap fileMap(const QString& fileName)
{
  OdDbMaterialMap map;
  map.setSource(OdDbMaterialMap::kFile);
  map.setSourceFileName(OdString::fromQString(fileName));
  return map;
}

// Splits 0xRRGGBB into bytes: 0xA07040 gives 160, 112, 64.
OdCmEntityColor entityColor(unsigned int rgb)
{
  return OdCmEntityColor(OdUInt8((rgb >> 16) & 0xFF), OdUInt8((rgb >> 8) & 0xFF), OdUInt8(rgb & 0xFF));
}

// Reads each channel before writing it back, because colour, map and factor are set together and
// the parts the description lacks must survive an update. The description text is the exception:
// it is written even when empty. The name is left to the caller.
void fill(OdDbMaterial* pMat, const kvnMaterialDescription& d)
{
  pMat->setDescription(OdString::fromQString(d.description));
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  pMat->diffuse(color, map);
  if (d.diffuse)
    color = OdDbMaterialColor(entityColor(*d.diffuse));
  if (!d.diffuseMap.isEmpty())
    map = fileMap(d.diffuseMap);
  pMat->setDiffuse(color, map);

  double gloss = 0.5;
  pMat->specular(color, map, gloss);
  if (d.specular)
    color = OdDbMaterialColor(entityColor(*d.specular));
  if (!d.specularMap.isEmpty())
    map = fileMap(d.specularMap);
  pMat->setSpecular(color, map, d.gloss ? *d.gloss : gloss);

  double opacity = 1.0;
  pMat->opacity(opacity, map);
  if (!d.opacityMap.isEmpty())
    map = fileMap(d.opacityMap);
  pMat->setOpacity(d.opacity ? *d.opacity : opacity, map);
  // Bump and reflection carry a map alone here, so there is nothing to read back first.
  if (!d.bumpMap.isEmpty())
    pMat->setBump(fileMap(d.bumpMap));
  if (!d.reflectionMap.isEmpty())
    pMat->setReflection(fileMap(d.reflectionMap));
  if (d.refractionIndex)
  {
    // The old index is read just to get at the map, which goes back unchanged.
    double index = 1.0;
    pMat->refraction(index, map);
    pMat->setRefraction(*d.refractionIndex, map);
  }
  if (d.reflectivity)
    pMat->setReflectivity(*d.reflectivity);
  if (d.selfIllumination)
    pMat->setSelfIllumination(*d.selfIllumination);
  if (d.twoSided)
    pMat->setTwoSided(*d.twoSided);
}

} // namespace

// Blank names are skipped and duplicates listed once: with "oak.jpg" as both diffuse and specular
// map the list holds one entry.
QStringList kvnMaterialDescription::mapFiles() const
{
  QStringList files;
  for (const QString* p : {&diffuseMap, &specularMap, &opacityMap, &bumpMap, &reflectionMap})
    if (!p->isEmpty() && !files.contains(*p))
      files << *p;
  return files;
}

// Each field is looked up once, by its exact text, so replacements do not chain: with a.jpg ->
// b.jpg and b.jpg -> c.jpg, a field holding a.jpg ends as b.jpg.
void kvnMaterialDescription::replaceMaps(const QMap<QString, QString>& maps)
{
  for (QString* p : {&diffuseMap, &specularMap, &opacityMap, &bumpMap, &reflectionMap})
    if (!p->isEmpty() && maps.contains(*p))
      *p = maps.value(*p);
}

// Collects into a local description and copies it out at the very end, so a refused document
// leaves the caller's material untouched.
bool kvnParseMaterialXml(const QByteArray& xml, kvnMaterialDescription& material, QString& error)
{
  QDomDocument document;
  QString message;
  int line = 0, column = 0;
  // The limits are checked before the DOM is built, so a document beyond them is not expanded in
  // memory. Both steps fill the same message and position.
  if (!kvnCheckXmlLimits(xml, message, &line, &column) || !document.setContent(xml, &message, &line, &column))
  {
    error = tr("The material XML is malformed (line %1, column %2): %3").arg(line).arg(column).arg(message);
    return false;
  }
  QDomElement root = document.documentElement();
  // A root of this name is taken in any letter case; inside another root, the first direct child
  // spelled exactly "Material" is used.
  if (root.tagName().compare(QLatin1String("Material"), Qt::CaseInsensitive) != 0)
    root = root.firstChildElement(QStringLiteral("Material"));
  if (root.isNull())
  {
    error = tr("The XML holds no <Material> element.");
    return false;
  }
  kvnMaterialDescription d;
  // The child element is a fallback for a missing attribute, not for an empty one: name="" is
  // refused even if <Name> has text.
  d.name = root.attribute(QStringLiteral("name"), root.firstChildElement(QStringLiteral("Name")).text()).trimmed();
  if (d.name.isEmpty())
  {
    error = tr("The material has no name.");
    return false;
  }
  // The drawing refuses these characters in material names.
  for (QChar c : QStringLiteral("|*?<>"))
    if (d.name.contains(c))
    {
      error = tr("The material name \"%1\" contains \"%2\", which drawing materials may not.").arg(d.name, c);
      return false;
    }
  d.description =
    root.attribute(QStringLiteral("description"), root.firstChildElement(QStringLiteral("Description")).text());

  // Tags match in any letter case. If an element occurs twice, the later one sets the map again,
  // even to none, while a colour or number it omits stays from the earlier one.
  for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
  {
    const QString tag = e.tagName().toLower();
    const QString map = e.attribute(QStringLiteral("map"));
    bool ok = true;
    if (tag == QLatin1String("diffuse"))
    {
      ok = readColor(e, d.diffuse, error);
      d.diffuseMap = map;
    }
    else if (tag == QLatin1String("specular"))
    {
      ok = readColor(e, d.specular, error) && readNumber(e, "gloss", d.gloss, error);
      d.specularMap = map;
    }
    else if (tag == QLatin1String("opacity"))
    {
      ok = readNumber(e, "value", d.opacity, error);
      d.opacityMap = map;
    }
    else if (tag == QLatin1String("bump"))
      d.bumpMap = map;
    else if (tag == QLatin1String("reflection"))
      d.reflectionMap = map;
    else if (tag == QLatin1String("reflectivity"))
      ok = readNumber(e, "value", d.reflectivity, error);
    else if (tag == QLatin1String("refraction"))
      ok = readNumber(e, "index", d.refractionIndex, error);
    else if (tag == QLatin1String("selfillumination"))
      ok = readNumber(e, "value", d.selfIllumination, error);
    else if (tag == QLatin1String("twosided"))
    {
      // Unlike the numbers, a missing value is refused here, since the empty text is neither true
      // nor false.
      const QString value = e.attribute(QStringLiteral("value")).toLower();
      if (value == QLatin1String("true") || value == QLatin1String("1"))
        d.twoSided = true;
      else if (value == QLatin1String("false") || value == QLatin1String("0"))
        d.twoSided = false;
      else
      {
        error = tr("<TwoSided value=\"%1\">: not true or false.").arg(e.attribute(QStringLiteral("value")));
        ok = false;
      }
    }
    if (!ok)
      return false;
  }
  // The bounds themselves pass: 0 and 1 are accepted, 1.01 is refused.
  if (d.opacity && (*d.opacity < 0.0 || *d.opacity > 1.0))
  {
    error = tr("The opacity %1 is not between 0 and 1.").arg(*d.opacity);
    return false;
  }
  material = d;
  return true;
}

// Tries the id, then the name if replace is set, then creation. Exceptions from the drawing
// library are caught here and become the error text.
bool kvnApplyMaterial(OdDbDatabase* pDb, const kvnMaterialDescription& material, const OdDbObjectId& existing,
                      bool replace, OdDbObjectId& result, QString& error)
{
  if (!pDb)
  {
    error = tr("There is no drawing to put the material \"%1\" in.").arg(material.name);
    return false;
  }
  try
  {
    // An id from another drawing, or one that opens as something other than a material, is passed
    // over and the search goes on by name. A material updated by id keeps its present name.
    if (existing.isValid() && existing.database() == pDb)
    {
      OdDbMaterialPtr pMat = OdDbMaterial::cast(existing.openObject(OdDb::kForWrite));
      if (!pMat.isNull())
      {
        fill(pMat, material);
        result = existing;
        return true;
      }
    }
    // The argument true has the dictionary created if the drawing lacks it. A failed open throws
    // and ends in the catch below.
    OdDbDictionaryPtr pDict = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    const OdString name = OdString::fromQString(material.name);
    if (replace)
    {
      OdDbMaterialPtr pMat = OdDbMaterial::cast(pDict->getAt(name, OdDb::kForWrite));
      if (!pMat.isNull())
      {
        fill(pMat, material);
        result = pMat->objectId();
        return true;
      }
    }
    // Counts up until a key is free: with "Oak" and "Oak (2)" taken, the new material becomes "Oak
    // (3)".
    OdString key = name;
    for (int n = 2; pDict->has(key); ++n)
      key = OdString::fromQString(QStringLiteral("%1 (%2)").arg(material.name).arg(n));
    // Everything is set before the material enters the drawing.
    OdDbMaterialPtr pMat = OdDbMaterial::createObject();
    // The material gets the final key as its name, so that its own name and its dictionary entry
    // agree.
    if (pMat->setName(key) != eOk)
    {
      error = tr("\"%1\" is no usable material name.").arg(key.toQString());
      return false;
    }
    fill(pMat, material);
    result = pDict->setAt(key, pMat);
    return !result.isNull();
  }
  catch (const OdError& e)
  {
    error = tr("The material \"%1\" could not be put into the drawing: %2")
              .arg(material.name, e.description().toQString());
    return false;
  }
}
