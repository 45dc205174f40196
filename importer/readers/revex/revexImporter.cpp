/*
 * Unpacks an exchange package into a private temporary folder and brings its materials, geometry
 * and lights into a drawing as one block with a reference in model space. Materials come first,
 * because the geometry reader needs the ids and the key-to-material map they fill; geometry and
 * lights then share the block. Texture paths are resolved through a search whose folder walks,
 * image probes and answers are cached for one import, and textures and light profiles found in the
 * package are copied out, since the folder is deleted at the end. A caught exception erases the
 * blocks made so far.
 */
#include "revexImporter.h"

#include "PtfImporter.h"
#include "kvnMetalWords.h"
#include "kvnModelPackageReader.h"
#include "kvnRenderSessionsSuspended.h"
#include "kvnSafeArchive.h"
#include "kvnSafeRemoval.h"
#include "kvnXmlLimits.h"
#include "kvnXmlPath.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnResourceCopy.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "entities/OdDbLight.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QVector2D>

#include <cmath>
#include <exception>
#include <functional>
#include <set>
#include <vector>

namespace kvn
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// The host application's temporary folder comes first and the system's is the fallback, also for a
// null database. Backslashes are turned so that later paths can be joined with a slash.
QString tempRoot(OdDbDatabase* pDb)
{
  QString root;
  if (OdDbHostAppServices* services = pDb ? pDb->appServices() : nullptr)
    root = services->getTempPath().toQString();
  if (root.isEmpty())
    root = QDir::tempPath();
  root.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return root;
}

// The extraction folder goes on every way out.
struct FolderRemoval
{
  // Empty until the folder has been made, and then the destructor has nothing to remove.
  QString folder;
  ~FolderRemoval()
  {
    if (!folder.isEmpty())
      kvnRemoveFolderTree(folder);
  }
};

// A null element has an empty text, so a missing child reads the same as an empty one. The number
// readers below turn that into 0.
QString text(const QDomElement& element, const char* name)
{
  return firstElement(element, QString::fromLatin1(name)).text();
}
// The whole trimmed text must be a decimal integer: "12" gives 12, while "12.5" and an empty text
// give 0.
int integer(const QString& value)
{
  bool ok = false;
  const int v = value.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}
double number(const QString& value)
{
  bool ok = false;
  const double v = value.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}
OdGePoint3d point(const QDomElement& element, const char* name)
{
  const QDomElement p = firstElement(element, QString::fromLatin1(name));
  return OdGePoint3d(number(text(p, "X")), number(text(p, "Y")), number(text(p, "Z")));
}

// An empty result means that there is no project folder, and callers take it as "no project is
// open". Kind 4 is used for textures and kind 5 for light profiles.
QString projectFolder(int kind)
{
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  return projects ? projects->projectPathForKind(kind, static_cast<OdDbDatabase*>(nullptr), true) : QString();
}

// The slash added to the folder keeps /tmp/pack2 from counting as inside /tmp/pack. An empty
// folder is turned down first, because Qt would take it for the current directory.
bool insideFolder(const QString& path, const QString& folder)
{
  if (folder.isEmpty())
    return false;
  const QString file = QFileInfo(path).absoluteFilePath();
  return file.startsWith(QDir(folder).absolutePath() + QLatin1Char('/'));
}

// The document element of an XML file of the package, or a null element with
// the warning of the kind ("materials", "lights").
QDomElement readXml(const QString& path, const char* kind, const std::function<void(const QString&)>& warn)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    // Only the materials file is reported when it cannot be opened; for lights the null element is
    // returned without a word.
    if (QByteArray(kind) == "materials")
      warn(QStringLiteral("Unable to load materials file"));
    return QDomElement();
  }
  // What the file holds, and a byte more should it have grown since.
  const QByteArray bytes = file.size() > kRevexMaxXmlBytes ? QByteArray() : file.read(file.size() + 1);
  if (file.size() > kRevexMaxXmlBytes || bytes.size() > kRevexMaxXmlBytes)
  {
    warn(QStringLiteral("Unable to load %1 file: %2 is larger than %3 bytes")
           .arg(QLatin1String(kind), QFileInfo(path).fileName())
           .arg(kRevexMaxXmlBytes));
    return QDomElement();
  }
  // The nesting is checked before the document model is built of it.
  QDomDocument document;
  QString message;
  int line = 0, column = 0;
  // The order matters: the limits are checked on the raw bytes, and the tree is built only if they
  // hold. Whichever step fails has filled the message and position used in the warning.
  if (!kvnCheckXmlLimits(bytes, message, &line, &column, kKvnXmlMaxDepth, int(kRevexMaxXmlBytes)) ||
      !document.setContent(bytes, &message, &line, &column))
  {
    warn(QStringLiteral("Unable to load %1 file: ").arg(QLatin1String(kind)) +
         QObject::tr("%1 - at line %2 column %3 of XML file \"%4\" ")
           .arg(message)
           .arg(line)
           .arg(column)
           .arg(QFileInfo(path).fileName()));
    return QDomElement();
  }
  return document.documentElement();
}

// Files directly in the folder, sorted by name, so that taking the first of several candidates
// gives the same one each time.
QFileInfoList topLevel(const QString& folder, const QStringList& patterns)
{
  return QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name);
}

// The block records of the drawing.
std::set<OdDbObjectId> blockRecords(OdDbDatabase* pDb)
{
  std::set<OdDbObjectId> ids;
  OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
    ids.insert(it->getRecordId());
  return ids;
}

// Takes away the blocks a failed import made, with their entities.
void eraseNewBlocks(OdDbDatabase* pDb, const std::set<OdDbObjectId>& before)
{
  // The loop runs over a fresh set of ids, not over the table itself, so erasing records does not
  // disturb it.
  for (const OdDbObjectId& id : blockRecords(pDb))
  {
    if (before.count(id))
      continue;
    OdDbBlockTableRecordPtr block = id.safeOpenObject(OdDb::kForWrite);
    // The ids are gathered before anything is erased, so the iterator does not run over a block
    // that is changing. The entities go first and their block last.
    std::vector<OdDbObjectId> entities;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
      entities.push_back(it->objectId());
    for (const OdDbObjectId& e : entities)
      e.safeOpenObject(OdDb::kForWrite)->erase();
    block->erase();
  }
}

// The package block: a valid name from the package's file name, free in the drawing.
OdDbBlockTableRecordPtr packageBlock(OdDbDatabase* pDb, const QString& packagePath)
{
  OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  // The extension stays part of the name. If nothing valid is left of it "Package" is used, and
  // uniqueBlockName then keeps it apart from blocks already in the drawing.
  QString wanted = kvnFbx::validSymbolName(QFileInfo(packagePath).fileName());
  if (wanted.isEmpty())
    wanted = QStringLiteral("Package");
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(uniqueBlockName(OdString::fromQString(wanted), blocks.get()));
  blocks->add(block);
  return block;
}
} // namespace

// The content decides and not the extension: a PNG file named .jpg is accepted, and a text file
// named .png is not.
bool isImageFile(const QString& path)
{
  if (!QFileInfo(path).isFile())
    return false;
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return reader.canRead();
}

// Accepts a file of limited size without NUL bytes that has a line starting with "TILT=", which
// photometric files in the IES format carry. Size is checked before the file is read into memory,
// and trimming copes with indented lines and CRLF endings.
bool isPhotometricProfile(const QString& path)
{
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kRevexMaxProfileBytes)
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.readAll();
  if (bytes.contains('\0'))
    return false;
  for (const QByteArray& line : bytes.split('\n'))
    if (line.trimmed().startsWith("TILT="))
      return true;
  return false;
}

// Only the first text of an import is kept as its failure, while each one goes to the host.
// Without a database the text is just stored.
void revexImporter::warn(const QString& text)
{
  if (m_lastFailure.isEmpty())
    m_lastFailure = text;
  if (OdDbHostAppServices* services = m_pDb ? m_pDb->appServices() : nullptr)
    services->warning(OdString::fromQString(text));
}

// Tries the path as given, then in each folder the relative path and the bare file name, and last
// a recursive search for the name. If nothing is found the cleaned path comes back, and
// copyTextureToProject empties it when it is no image.
QString revexImporter::resolveTexturePath(const QStringList& folders, const QString& given)
{
  QString path = given;
  path.remove(QStringLiteral("%%"));
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (isImageFile(path))
    return path;
  const QString name = QFileInfo(path).fileName();
  for (const QString& folder : folders)
  {
    // Plain joining works because the folders in the list end with a slash.
    if (isImageFile(folder + path))
      return folder + path;
    if (!name.isEmpty() && isImageFile(folder + name))
      return folder + name;
  }
  if (name.isEmpty())
    return path;
  // One walk per folder, one probe per file and one answer per name and
  // import, the name matched as a name filter would.
  const QString key = folders.join(QLatin1Char('\n')) + QLatin1Char('\n') + name;
  // An empty answer is stored too, so a texture that was not found is not searched again when
  // another material names it.
  auto answer = m_search.answers.find(key);
  if (answer == m_search.answers.end())
  {
    const QRegularExpression filter(QRegularExpression::wildcardToRegularExpression(name),
                                    QRegularExpression::CaseInsensitiveOption);
    QString found;
    for (const QString& folder : folders)
    {
      for (const QString& file : walk(folder))
        if (filter.match(QFileInfo(file).fileName()).hasMatch() && probeImage(file))
        {
          found = file;
          break;
        }
      // A find ends the search, so earlier folders win. Once the budget is used up the remaining
      // folders are not walked either.
      if (!found.isEmpty() || m_search.stopped)
        break;
    }
    answer = m_search.answers.emplace(key, found).first;
  }
  return answer->second.isEmpty() ? path : answer->second;
}

// Lists the files below a folder once and returns a reference into the cache. It holds until
// m_search is replaced, at the start of an import or at the end of a successful one.
const QStringList& revexImporter::walk(const QString& folder)
{
  auto walk = m_search.walks.find(folder);
  if (walk != m_search.walks.end())
    return walk->second;
  QStringList files;
  // Directories are listed as well so that they count against the limit; a deep tree without files
  // would otherwise run on unbounded.
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  int entries = 0;
  while (it.hasNext())
  {
    // The files gathered so far are kept and cached, so later searches in this folder see the same
    // shortened list without a second warning.
    if (++entries > kRevexMaxWalkEntries)
    {
      warn(QStringLiteral("The texture search stopped after %1 entries in %2").arg(kRevexMaxWalkEntries).arg(folder));
      break;
    }
    const QString file = it.next();
    if (it.fileInfo().isFile())
      files << file;
  }
  return m_search.walks.emplace(folder, files).first->second;
}

bool revexImporter::probeImage(const QString& file)
{
  // Looked up before the stop flag, so files already probed still give their answer after the
  // search has stopped.
  const auto known = m_search.images.find(file);
  if (known != m_search.images.end())
    return known->second;
  if (m_search.stopped)
    return false;
  // The clock starts with the first probe, so the time for unpacking does not count. It runs on
  // through the whole import and is not reset per texture.
  if (!m_search.clock.isValid())
    m_search.clock.start();
  if (m_search.probes >= kRevexMaxTextureProbes || m_search.clock.elapsed() > kRevexMaxTextureSearchMs)
  {
    // The flag ends probing for the rest of the import, so this warning comes once and not for
    // each file.
    m_search.stopped = true;
    warn(QStringLiteral("The texture search stopped after %1 files in %2 s: the textures not found by then are "
                        "left out")
           .arg(m_search.probes)
           .arg(m_search.clock.elapsed() / 1000.0, 0, 'f', 1));
    return false;
  }
  ++m_search.probes;
  const bool image = isImageFile(file);
  m_search.images.emplace(file, image);
  return image;
}

// For a destination /work/plan.dwg this is /work/plan.dwg_Resources, and it is empty when no
// destination is known.
QString revexImporter::resourcesFolder() const
{
  if (m_destination.isEmpty())
    return QString();
  const QFileInfo destination(m_destination);
  return destination.absolutePath() + QLatin1Char('/') + destination.fileName() + QStringLiteral("_Resources");
}

// Changes the path in place: afterwards it names a file that outlives the package folder, or it is
// empty and the material goes without that map.
void revexImporter::copyTextureToProject(QString& path)
{
  if (!isImageFile(path))
  {
    path.clear();
    return;
  }
  const QString textures = projectFolder(4);
  if (textures.isEmpty())
  {
    // Without a project a texture only the package holds goes beside the
    // destination drawing, or is left out.
    if (insideFolder(path, m_packageFolder))
    {
      QString name;
      const QString resources = resourcesFolder();
      if (!resources.isEmpty() && kvnCopyResourceInto(path, resources, name))
        path = resources + QLatin1Char('/') + name;
      else
      {
        warn(QStringLiteral("No project is open: the texture %1 of the package is left out").arg(QFileInfo(path).fileName()));
        path.clear();
      }
    }
    // A texture from outside the package keeps its own path, since the removal of the package
    // folder does not touch it.
    return;
  }
  QString name;
  // The copy may be stored under another name, so the path is built from the name handed back.
  if (kvnCopyResourceInto(path, textures, name))
    path = textures + QLatin1Char('/') + name;
  else
    path.clear();
}

void revexImporter::fixTexturesPath(const QStringList& folders, QString& diffuse, QString& normal, QString& bump,
                                    QString& transparency)
{
  // The four paths are resolved before the first copy is made, because the project's texture
  // folder is both searched and written to. Empty paths stay empty.
  for (QString* path : {&diffuse, &normal, &bump, &transparency})
    if (!path->isEmpty())
      *path = resolveTexturePath(folders, *path);
  for (QString* path : {&diffuse, &normal, &bump, &transparency})
    if (!path->isEmpty())
      copyTextureToProject(*path);
}

namespace
{
struct LightKind
{
  OdGiDrawable::DrawableType type;
  // True for kinds that need a direction: a target equal to the source is then moved down by
  // importLights.
  bool moveTarget;
};

// The kind of the light and its shape parameters.
LightKind applyKind(const QString& kind, OdGiShadowParameters& shadow, double width, double height, bool shapeVisible)
{
  // Upper and lower case make no difference in the kind's name. The shape goes into the shadow
  // parameters, which the caller must still set on the light.
  const QString k = kind.toLower();
  if (k == QLatin1String("point"))
  {
    shadow.extendedLightShape = OdGiShadowParameters::kSphere;
    shadow.shapeVisibility = false;
    return {OdGiDrawable::kPointLight, false};
  }
  if (k == QLatin1String("spot") || k == QLatin1String("photometric") || k == QLatin1String("distant"))
  {
    shadow.extendedLightShape = OdGiShadowParameters::kLinear;
    shadow.shapeVisibility = false;
    if (k == QLatin1String("spot"))
      return {OdGiDrawable::kSpotLight, true};
    if (k == QLatin1String("photometric"))
      return {OdGiDrawable::kWebLight, false};
    return {OdGiDrawable::kDistantLight, true};
  }
  if (k == QLatin1String("arearectangle") || k == QLatin1String("arearectanglespot"))
  {
    // A rectangle light is a spot light of rectangle shape.
    shadow.extendedLightShape = OdGiShadowParameters::kRectangle;
    shadow.shapeVisibility = shapeVisible;
    // The plain rectangle takes height as length and width as width; the spot variant stores the
    // width as its radius.
    if (k == QLatin1String("arearectangle"))
    {
      shadow.extendedLightLength = height;
      shadow.extendedLightWidth = width;
    }
    else
      shadow.extendedLightRadius = width;
    return {OdGiDrawable::kSpotLight, true};
  }
  // An unknown or missing kind becomes a point light, with shape visibility left as it was.
  shadow.extendedLightShape = OdGiShadowParameters::kLinear;
  return {OdGiDrawable::kPointLight, false};
}
} // namespace

// The package's materials, each a drawing material; materialIds by name and
// keyToMaterial, the material of each geometry key, for the geometry.
void revexImporter::importMaterials(const LoadingOptions& options, IkvnPhysicsMaterialsModule* materials,
                                    const QString& packagePath, const QString& folder, const QString& materialFile,
                                    QMap<QString, OdDbObjectId>& materialIds, QMap<QString, QString>& keyToMaterial)
{
  OdDbDatabase* pDb = m_pDb;
  const auto warner = [this](const QString& t) { warn(t); };
  // The order is the order of preference: the package, its textures folder, the folder the package
  // lies in, then the project's textures. The closing slashes are needed by resolveTexturePath,
  // which joins without one.
  QStringList searchFolders = {folder + QLatin1Char('/'), folder + QStringLiteral("/textures/"),
                               QFileInfo(packagePath).absolutePath() + QLatin1Char('/')};
  const QString projectTextures = projectFolder(4);
  if (!projectTextures.isEmpty())
    searchFolders << projectTextures + QLatin1Char('/');
  const QDomElement materialRoot = readXml(materialFile, "materials", warner);
  for (const QDomElement& m : selectElements(materialRoot, QStringLiteral("MaterialExport"), false))
  {
    const QString name = text(m, "Name");
    const QDomElement colour = firstElement(m, QStringLiteral("Color"));
    // Clamped because QColor takes only 0 to 255 as valid; a missing component reads as 0.
    const QColor diffuse(qBound(0, integer(text(colour, "Red")), 255), qBound(0, integer(text(colour, "Green")), 255),
                         qBound(0, integer(text(colour, "Blue")), 255), 255);
    // Shininess runs against roughness: 255 gives 0.0, 51 gives 0.8, and a missing value gives
    // 1.0. Opacity below is turned round in the same way, so a missing transparency means opaque.
    const double roughness = 1.0 - integer(text(m, "Shininess")) / 255.0;
    const float opacity = float(1.0 - integer(text(m, "Transparency")) / 255.0);
    const QVector2D offset(float(number(text(m, "TextureOffsetU"))), float(number(text(m, "TextureOffsetV"))));
    const QVector2D scale(float(number(text(m, "TextureScaleU"))), float(number(text(m, "TextureScaleV"))));
    QString diffuseMap = text(m, "TexturePath"), normalMap = text(m, "NormalTexturePath");
    QString opacityMap = text(m, "TransparencyTexturePath"), bumpMap = text(m, "BumpTexturePath");
    const QString metalText = firstElement(m, QStringLiteral("MentalRayDefinition")).firstChildElement().text();
    // Must come before createMaterial, which is to receive the paths of the copies and not those
    // inside the temporary folder.
    fixTexturesPath(searchFolders, diffuseMap, normalMap, bumpMap, opacityMap);
    const double metalness = isMetalMaterialName(metalText) ? 1.0 : 0.0;
    const OdDbObjectId id = materials->createMaterial(
      pDb, name, diffuseMap, diffuse, opacity, opacityMap, options.useMaterialAliases,
      options.useHeuristicMaterialMatch, options.useExistingMaterialsIfAny, options.preserveImportedMapsAndColors,
      QColor(0, 0, 0, 255), QColor(0, 0, 0, 255), QString(), normalMap, roughness, 0.0, 0.0, metalness, scale, offset);
    // With two materials of one name the later id replaces the earlier one.
    materialIds[name] = id;
    const QDomElement mapped = firstElement(m, QStringLiteral("MappedGeometries"));
    // The keys lead to the material's name, and the name leads to the id in materialIds. A key
    // listed under two materials ends up with the later one.
    for (QDomNode child = mapped.firstChild(); !child.isNull(); child = child.nextSibling())
      keyToMaterial[child.isElement() ? child.toElement().text() : QString()] = name;
  }
}

// The web file of a light's photometric profile: copied into the project's
// IES folder, or without a project the package's own beside the destination
// drawing; empty when it is no profile or is left out.
QString revexImporter::lightWebFile(const QString& profile, const QString& profileName, const QString& folder,
                                   const QString& iesFolder)
{
  QString webFile;
  if (isPhotometricProfile(profile))
  {
    QString name;
    // With a project the profile is copied into its folder, and a failed copy leaves the result
    // empty. Without one, a profile outside the package is used where it lies, and one inside is
    // copied beside the destination drawing or left out with a warning.
    if (!iesFolder.isEmpty() && kvnCopyResourceInto(profile, iesFolder, name))
      webFile = iesFolder + QLatin1Char('/') + name;
    else if (iesFolder.isEmpty() && !insideFolder(profile, folder))
      webFile = QFileInfo(profile).absoluteFilePath();
    else if (iesFolder.isEmpty() && !resourcesFolder().isEmpty() &&
             kvnCopyResourceInto(profile, resourcesFolder(), name))
      webFile = resourcesFolder() + QLatin1Char('/') + name;
    else if (iesFolder.isEmpty())
      warn(QStringLiteral("No project is open: the light profile %1 of the package is left out").arg(profileName));
  }
  return webFile;
}

// The package's lights, each added to the package's block (made for the
// first when there is no geometry).
void revexImporter::importLights(const QString& lightFile, const QString& packagePath, const QString& folder,
                                 OdDbBlockTableRecordPtr& block)
{
  OdDbDatabase* pDb = m_pDb;
  const auto warner = [this](const QString& t) { warn(t); };
  const QString iesFolder = projectFolder(5);
  const QDomElement lightRoot = readXml(lightFile, "lights", warner);
  for (const QDomElement& l : selectElements(lightRoot, QStringLiteral("LightExport"), false))
  {
    OdDbLightPtr light = OdDbLight::createObject();
    light->setDatabaseDefaults(pDb);
    light->setName(OdString::fromQString(text(l, "Name")));
    // Only the exact text "true" switches the light on; a missing element leaves it off.
    light->setOn(text(l, "Active") == QLatin1String("true"));
    // This is a copy, so the changes made here and in applyKind reach the light only through
    // setShadowParameters further down.
    OdGiShadowParameters shadow = light->shadowParameters();
    shadow.extendedLightShape = OdGiShadowParameters::kLinear;
    const LightKind kind = applyKind(text(l, "LightType"), shadow, number(text(l, "Width")),
                                     number(text(l, "Height")), text(l, "ShapeVisible") == QLatin1String("true"));
    light->setLightType(kind.type);
    shadow.shadowsOn = text(l, "ShadowsOn") == QLatin1String("true");
    light->setCastShadows(shadow.shadowsOn);
    // A colour text that Qt cannot read gives an invalid colour, whose parts are 0, so the light
    // turns black.
    const QColor colour(text(l, "Color"));
    OdCmColor cm;
    cm.setRGB(OdUInt8(colour.red()), OdUInt8(colour.green()), OdUInt8(colour.blue()));
    light->setLightColor(cm);
    // Degrees in the file, radians in the drawing: 90 becomes about 1.5708.
    light->setHotspotAndFalloff(number(text(l, "ConeAngle")) * kPi / 180.0,
                                integer(text(l, "FallOff")) * kPi / 180.0);
    light->setShadowParameters(shadow);

    QString profile = text(l, "IES_File");
    profile.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!profile.isEmpty())
    {
      const QString profileName = QFileInfo(profile).fileName();
      // A path that exists is used as it stands. Otherwise the package is tried: the path from its
      // root, the same below IES, and the bare name below IES.
      if (!QFileInfo(profile).isFile())
        for (const QString& candidate : {folder + QLatin1Char('/') + profile, folder + QStringLiteral("/IES/") + profile,
                                         folder + QStringLiteral("/IES/") + profileName})
          if (QFileInfo(candidate).isFile())
          {
            profile = candidate;
            break;
          }
      const QString webFile = lightWebFile(profile, profileName, folder, iesFolder);
      if (!webFile.isEmpty())
        light->setWebFile(OdString::fromQString(webFile));
    }
    // The angle is stored as a direction: the X axis is turned about Z, so 90 degrees gives
    // (0,1,0).
    OdGeVector3d rotation = OdGeVector3d::kXAxis;
    light->setWebRotation(rotation.rotateBy(number(text(l, "ProfileRotation")) * kPi / 180.0, OdGeVector3d::kZAxis));

    const OdGePoint3d source = point(l, "Source");
    OdGePoint3d target = point(l, "Target");
    // A source at height 3 with a distribution of 2 gets its target at height 1. If the
    // distribution is 0 or unreadable the points stay equal, and the light gets a straight
    // downward direction below.
    if (kind.moveTarget && source.isEqualTo(target))
      target = OdGePoint3d(source.x, source.y, source.z - integer(text(l, "Distribution")));
    light->setPosition(source);
    const bool hasTarget = !source.isEqualTo(target);
    light->setHasTarget(hasTarget);
    if (hasTarget)
      light->setTargetLocation(target);
    else
      light->setLightDirection(OdGeVector3d(0.0, 0.0, -1.0));
    // A product, so a missing value or unit gives intensity 0; 100 with a unit factor of 2 gives
    // 20.
    light->setIntensity(number(text(l, "IntensityValue")) * number(text(l, "IntensityUnits")) * 0.1);
    const int temperature = integer(text(l, "Temperature"));
    if (temperature != 0)
    {
      light->setLampColorType(OdDbLight::kKelvin);
      light->setLampColorTemp(temperature);
    }
    // Made here only when a first light is really at hand, so a light file without entries leaves
    // no empty block. The caller's pointer is filled too, and the reference is made from it.
    if (block.isNull())
      block = packageBlock(pDb, packagePath);
    block->appendOdDbEntity(light);
  }
}

bool revexImporter::import(const LoadingOptions& options, OdDbDatabase* pDb, OdDbObjectId& resultId)
{
  // The object can be used again: the failure text and the search caches of an earlier import are
  // dropped first, and the database is set before the first warning that needs it.
  m_lastFailure.clear();
  m_search = TextureSearch();
  m_pDb = pDb;
  m_destination = options.destinationFilename;
  const QString packagePath = options.sourceFilename;
  const QString fileName = QFileInfo(packagePath).fileName();
  // The one refusal without a text, as there is no drawing and no host to report to.
  if (!pDb)
    return false;
  // A module set on the importer comes before the registered service.
  IkvnPhysicsMaterialsModule* materials =
    m_materials ? m_materials : kvnFindService<IkvnPhysicsMaterialsModule>();
  if (!QFileInfo(packagePath).isFile())
    return warn(QStringLiteral("Unable to import! File doesn't exists ") + packagePath), false;
  if (!materials)
    return warn(QStringLiteral("Unable to import! No Materials Manager module available.")), false;

  // Unpacked where nobody else reads it.
  FolderRemoval removal;
  QString why;
  removal.folder = kvnMakePrivateFolder(tempRoot(pDb), QStringLiteral("kvnRevex-"), &why);
  if (removal.folder.isEmpty())
    return warn(QStringLiteral("%1: no folder can be made to unpack it: %2").arg(fileName, why)), false;
  // Kept in the member so that texture copying can tell files that will vanish with this folder
  // from those that stay.
  m_packageFolder = removal.folder;
  const QString folder = removal.folder;
  QStringList refused;
  QString error;
  if (!kvnExtractArchive(packagePath, folder, nullptr, &refused, &error))
    return warn(QStringLiteral("%1 is not a readable exchange package: %2").arg(fileName, error)), false;
  // Refused members do not stop the import; whether enough is left is decided by the file lists
  // below.
  if (!refused.isEmpty())
    warn(QStringLiteral("%1: members left out: %2").arg(fileName, refused.join(QStringLiteral(", "))));
  const QFileInfoList geometry = topLevel(folder, {QStringLiteral("*.bin"), QStringLiteral("*.obj")});
  const QFileInfoList materialFiles = topLevel(folder, {QStringLiteral("*.materials")});
  const QFileInfoList lightFiles = topLevel(folder, {QStringLiteral("*.lights")});
  // Geometry and materials are required, lights are not. If both are missing the message names the
  // geometry.
  if (geometry.isEmpty() || materialFiles.isEmpty())
    return warn(QStringLiteral("%1 holds no %2 file").arg(fileName,
                                                         geometry.isEmpty() ? QStringLiteral("geometry")
                                                                            : QStringLiteral("materials"))),
           false;

  kvnRenderSessionsSuspended suspended;
  // Taken just before the first change to the drawing; on a failure, blocks not in this set are
  // erased.
  const std::set<OdDbObjectId> blocksBefore = blockRecords(pDb);
  try
  {
    // Materials.
    QMap<QString, OdDbObjectId> materialIds;
    QMap<QString, QString> keyToMaterial;
    importMaterials(options, materials, packagePath, folder, materialFiles.first().absoluteFilePath(), materialIds,
                    keyToMaterial);

    // Geometry.
    OdDbBlockTableRecordPtr block;
    QFile geometryFile(geometry.first().absoluteFilePath());
    // Geometry that does not open is a warning and not the end, since the lights can still make a
    // block of their own.
    if (!geometryFile.open(QIODevice::ReadOnly))
      warn(QStringLiteral("Unable to load geometry file: ") + geometry.first().fileName());
    else
    {
      block = packageBlock(pDb, packagePath);
      // The reader gets both maps, so materials must be complete at this point: a geometry key
      // gives a name, and the name gives the id.
      readModelRecords(geometryFile, block, true, options.enableSmoothNormalsAngle, options.smoothNormalsAngle,
                       options.enableEdgeVisibilityAngle, options.edgeVisibilityAngle, options.createBackFaces, nullptr,
                       keyToMaterial, materialIds, 0);
    }

    // Lights.
    if (!lightFiles.isEmpty())
      importLights(lightFiles.first().absoluteFilePath(), packagePath, folder, block);

    // The reference.
    if (!block.isNull())
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(pDb);
      reference->setBlockTableRecord(block->objectId());
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      // The result is set only here. With neither geometry nor lights there is no block, and the
      // import succeeds with the caller's id unchanged.
      resultId = space->appendOdDbEntity(reference);
    }
  }
  catch (const OdError& e)
  {
    // The block pointer lives inside the try, so it has been released by the time the blocks are
    // opened again for erasing.
    eraseNewBlocks(pDb, blocksBefore);
    warn(fileName + QStringLiteral(": ") + e.description().toQString());
    return false;
  }
  catch (const std::exception& e)
  {
    eraseNewBlocks(pDb, blocksBefore);
    warn(fileName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    return false;
  }
  m_packageFolder.clear();
  m_search = TextureSearch();
  // Warnings given along the way were stored as a failure; after a success they must not be taken
  // for one.
  m_lastFailure.clear();
  return true;
}
} // namespace kvn
