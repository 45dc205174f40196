/*
 * Moves an import options record to and from its JSON file and fills it with built-in defaults.
 * Three tables pair file keys with record fields, and both readJson and writeJson loop over them;
 * names, enumerations and the origin choice are handled one by one. Reading converts each value
 * through small helpers that turn a wrong type or range into a neutral value, so a single bad
 * entry does not fail the whole file.
 */
#include "kvnLoadingOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
// The keyed flags, numbers and texts, in the order of the file.
template <class T>
struct Keyed
{
  const char* key;
  // A pointer to member, so one loop can serve whichever record it is applied to.
  T LoadingOptions::*field;
};
// readJson, writeJson and loadingOptionKey all walk this table, so a flag added here reaches all
// three at once. The key texts are the file format: after renaming one, files written earlier read
// that flag as false.
const Keyed<bool> kFlags[] = {
  {"loadInCurrentFile", &LoadingOptions::loadInCurrentFile},
  {"placeAfterImport", &LoadingOptions::placeAfterImport},
  {"multiInsert", &LoadingOptions::multiInsert},
  {"enableSmoothNormalsAngle", &LoadingOptions::enableSmoothNormalsAngle},
  {"enableEdgeVisibilityAngle", &LoadingOptions::enableEdgeVisibilityAngle},
  {"forceGenNormals", &LoadingOptions::forceGenNormals},
  {"genNormals", &LoadingOptions::genNormals},
  {"joinIdenticalVertices", &LoadingOptions::joinIdenticalVertices},
  {"triangulate", &LoadingOptions::triangulate},
  {"flipUVs", &LoadingOptions::flipUVs},
  {"preTransformVertices", &LoadingOptions::preTransformVertices},
  {"optimizeMeshes", &LoadingOptions::optimizeMeshes},
  {"validateDataStructure", &LoadingOptions::validateDataStructure},
  {"fixInfacingNormals", &LoadingOptions::fixInfacingNormals},
  {"findDegenerates", &LoadingOptions::findDegenerates},
  {"findInvalidData", &LoadingOptions::findInvalidData},
  {"genUVCoords", &LoadingOptions::genUVCoords},
  {"findInstances", &LoadingOptions::findInstances},
  {"globalScale", &LoadingOptions::globalScale},
  {"importScenes", &LoadingOptions::importScenes},
  {"importGeometries", &LoadingOptions::importGeometries},
  {"importMaterials", &LoadingOptions::importMaterials},
  {"useMaterialAliases", &LoadingOptions::useMaterialAliases},
  {"useHeuristicMaterialMatch", &LoadingOptions::useHeuristicMaterialMatch},
  {"useExistingMaterialsIfAny", &LoadingOptions::useExistingMaterialsIfAny},
  {"preserveImportedMapsAndColors", &LoadingOptions::preserveImportedMapsAndColors},
  {"skipIfcSpaceRepresentation", &LoadingOptions::skipIfcSpaceRepresentation},
  {"doFaceOrdering", &LoadingOptions::doFaceOrdering},
  {"createBackFaces", &LoadingOptions::createBackFaces},
  {"openAfterImport", &LoadingOptions::openAfterImport},
  {"importedFileInBlock", &LoadingOptions::importedFileInBlock},
  {"enableImportedFileInBlock", &LoadingOptions::enableImportedFileInBlock},
};
const Keyed<double> kDoubles[] = {
  {"smoothNormalsAngle", &LoadingOptions::smoothNormalsAngle},
  {"edgeVisibilityAngle", &LoadingOptions::edgeVisibilityAngle},
};
const Keyed<float> kFloats[] = {
  {"findDegeneratesTolerance", &LoadingOptions::findDegeneratesTolerance},
  {"globalScaleFactor", &LoadingOptions::globalScaleFactor},
};

QString key(const char* text) { return QString::fromLatin1(text); }

// A whole JSON number within 32 bits, else 0.
qint32 wholeNumber(const QJsonValue& value)
{
  if (!value.isDouble())
    return 0;
  const double d = value.toDouble();
  // The range is tested before the cast because converting a double outside qint32 is undefined.
  // 3.0 gives 3, while 3.5 and 3e9 both give 0.
  if (!std::isfinite(d) || d != std::floor(d) || d < double(std::numeric_limits<qint32>::min()) ||
      d > double(std::numeric_limits<qint32>::max()))
    return 0;
  return qint32(d);
}

// No text is parsed: the JSON string "60" gives 0.0, the number 60 gives 60.0.
double number(const QJsonValue& value) { return value.isDouble() ? value.toDouble() : 0.0; }

float single(const QJsonValue& value)
{
  const double d = number(value);
  // Beyond the float range the cast is undefined; such a value reads as 0.
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
    return 0.0f;
  return float(d);
}

QString text(const QJsonValue& value) { return value.isString() ? value.toString() : QString(); }
} // namespace

QString loadingOptionKey(bool LoadingOptions::*field)
{
  // Pointers to members have no order or hash to look up by, so the table is searched in sequence.
  for (const Keyed<bool>& flag : kFlags)
    if (flag.field == field)
      return QString::fromLatin1(flag.key);
  return QString();
}

bool LoadingOptions::readJson(const QString& path, bool keepSourceFilename, bool keepDestinationFilename)
{
  QFile file(path);
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kvnLoadingOptionsFileLimit)
    return false;
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Asks for one byte more than the limit, so a file that grew after the size check above is still
  // noticed and refused.
  const QByteArray content = file.read(kvnLoadingOptionsFileLimit + 1);
  if (content.isEmpty() || content.size() > kvnLoadingOptionsFileLimit)
    return false;
  // No field has been touched before this point, which is what lets the early returns leave the
  // record as it was. From here on a missing key resets its field to false, 0 or an empty text, so
  // values set beforehand do not survive as defaults.
  const QJsonObject json = QJsonDocument::fromJson(content).object();

  if (!keepSourceFilename)
    sourceFilename = text(json.value(key("sourceFilename")));
  if (!keepDestinationFilename)
    destinationFilename = text(json.value(key("destinationFilename")));
  md5 = text(json.value(key("md5")));
  // Only a JSON true sets a flag; 1 and "true" both read as false.
  for (const Keyed<bool>& flag : kFlags)
    this->*flag.field = json.value(key(flag.key)) == QJsonValue(true);
  for (const Keyed<double>& angle : kDoubles)
    this->*angle.field = number(json.value(key(angle.key)));
  for (const Keyed<float>& value : kFloats)
    this->*value.field = single(json.value(key(value.key)));
  // The number is cut to 16 bits and then compared with the last enumerator, so an unknown reader
  // becomes None: 8 stays FbxAlembic, 11 gives None, and -1 turns into 65535 and gives None too. A
  // reader added to the enumeration after RevitExchange needs this bound moved.
  const quint16 helper = quint16(quint32(wholeNumber(json.value(key("importerHelperType")))) & 0xffffu);
  importerHelperType = helper > quint16(ImporterHelperType::RevitExchange) ? ImporterHelperType::None
                                                                            : ImporterHelperType(helper);
  const quint16 fileType = quint16(quint32(wholeNumber(json.value(key("importerFileType")))) & 0xffffu);
  importerFileType = fileType > quint16(ImporterFileType::Ifc) ? ImporterFileType::Generic : ImporterFileType(fileType);
  moveToOrigin = wholeNumber(json.value(key("moveToOrigin")));
  importTemplateFile = text(json.value(key("importTemplateFile")));
  return true;
}

bool LoadingOptions::writeJson(const QString& path) const
{
  // The multi-file lists, unitScale, targetUnits and currentDatabase are not written, and readJson
  // leaves them alone, so they belong to the running import only.
  QJsonObject json;
  json.insert(key("sourceFilename"), sourceFilename);
  json.insert(key("destinationFilename"), destinationFilename);
  json.insert(key("md5"), md5);
  for (const Keyed<bool>& flag : kFlags)
    json.insert(key(flag.key), this->*flag.field);
  for (const Keyed<double>& angle : kDoubles)
    json.insert(key(angle.key), this->*angle.field);
  // Widening a float to double is exact, so narrowing it again in single() restores the same
  // value.
  for (const Keyed<float>& value : kFloats)
    json.insert(key(value.key), double(this->*value.field));
  json.insert(key("importerHelperType"), int(importerHelperType));
  json.insert(key("importerFileType"), int(importerFileType));
  json.insert(key("moveToOrigin"), moveToOrigin);
  json.insert(key("importTemplateFile"), importTemplateFile);

  // QSaveFile collects the content in a temporary file, and an existing options file stays in
  // place until commit succeeds.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray content = QJsonDocument(json).toJson(QJsonDocument::Indented);
  // A short write must not be committed, or a truncated document would replace the good one.
  if (file.write(content) != content.size())
  {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// Overwrites reader settings but leaves the file names, md5, importerHelperType, units,
// doFaceOrdering and createBackFaces as the caller had them. For "fbx" this gives
// preTransformVertices on and both angle flags off; for "ifc" all three are on, along with
// skipIfcSpaceRepresentation.
void applyBuiltInImportDefaults(LoadingOptions& o, const QString& suffix)
{
  // The comparison is case-sensitive, so "IFC" would match no list and get the general settings.
  const auto in = [&suffix](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (suffix == QLatin1String(name))
        return true;
    return false;
  };
  const bool ifc = in({"ifc", "ifczip"});
  const bool sceneFormat = in({"skp", "blo", "bpf", "fbx", "abc"});
  o.importTemplateFile = QStringLiteral("import.dwt");
  o.loadInCurrentFile = o.placeAfterImport = o.multiInsert = false;
  o.forceGenNormals = false;
  o.genNormals = true;
  o.joinIdenticalVertices = o.triangulate = false;
  o.flipUVs = true;
  o.preTransformVertices = in({"ifc", "ifczip", "stp", "fbx"});
  o.optimizeMeshes = true;
  o.enableSmoothNormalsAngle = o.enableEdgeVisibilityAngle = !sceneFormat;
  // Set even where the two flags above are off, so switching one on later starts from 60 degrees
  // instead of 0.
  o.smoothNormalsAngle = o.edgeVisibilityAngle = 60.0;
  o.validateDataStructure = o.fixInfacingNormals = o.findDegenerates = false;
  o.findDegeneratesTolerance = 1e-6f;
  o.findInvalidData = o.genUVCoords = o.findInstances = false;
  o.skipIfcSpaceRepresentation = ifc;
  o.globalScale = false;
  o.globalScaleFactor = 1.0f;
  o.importerFileType = ifc ? ImporterFileType::Ifc : ImporterFileType::Generic;
  o.importScenes = false;
  o.importGeometries = o.importMaterials = true;
  o.useMaterialAliases = o.useHeuristicMaterialMatch = o.useExistingMaterialsIfAny = false;
  o.preserveImportedMapsAndColors = false;
  // By the record's numbering, 3 moves pivot 2 of the extents to the origin.
  o.moveToOrigin = 3;
  o.openAfterImport = o.importedFileInBlock = o.enableImportedFileInBlock = false;
}
