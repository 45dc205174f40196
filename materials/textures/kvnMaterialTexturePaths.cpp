// Where a material's texture files are: its textures folder, the file a
// texture name stands for (the order of the candidates is the contract), and
// the copies that make a texture part of the project. Copies never replace a
// file and get mode 0644; a copy's target is the textures folder and the
// name's file-name part, or a free name where a file of other content has it.
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnSafeRemoval.h"
#include "kvnResourceCopy.h"
#include "kvnFileNames.h"

#include "TargaImage.h"

#include "IkvnAppSettings.h"
#include "kvnConversions.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdGeVector3d.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>

namespace
{
// Every lookup here tests candidates on disk in a fixed order, and a name found nowhere comes back
// as a guess, so callers must test the result themselves. Resolving can also write: in project
// mode a texture that only the recursive search finds is copied into the textures folder of a
// database material. copyTextureIntoProject asks its own shorter list of sources first and turns
// to the resolver only when that list holds no file. It then stores the new name in the record,
// while standardMaterialMap turns the resolved path into one relative to the drawing.
const QFileDevice::Permissions kFileMode =
  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// True for a folder as well as for a file, so code about to copy asks isFile() instead.
bool exists(const QString& path)
{
  return !path.isEmpty() && QFileInfo::exists(path);
}

// Folds ".." by text alone, without asking the disk: "/p/Textures/../Textures/a.png" becomes
// "/p/Textures/a.png".
QString absolute(const QString& path)
{
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The text after the last "/".
QString fileNamePart(const QString& name)
{
  // Without a "/" lastIndexOf gives -1 and mid(0) keeps the whole name; "sub/" gives an empty
  // string.
  return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// A file name a copy may be made under: no folder, no "." or "..".
bool isPlainFileName(const QString& name)
{
  // Callers pass the result of fileNamePart, so a slash needs no test here; what is left to refuse
  // is the end of names such as "maps/.." or "maps/".
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

void copyFile(const QString& source, const QString& target)
{
  (void)kvnCopyMaterialFile(source, target);
}

// Needs both services: without settings or a project manager the resolver acts as in remote mode,
// with no recursive search and no copy.
bool projectMode()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app && getProjectManager() && !app->isRemoteMode();
}

// Empty without a project manager; the resolver then leaves the project candidates out.
QString projectTextures(IkvnProjectManager* projects, OdDbDatabase* pDb)
{
  return projects ? projects->projectPathForKind(4, pDb, true) : QString();
}

QString projectRoot(IkvnProjectManager* projects)
{
  QString root = projects ? projects->projectPathForKind(0, nullptr, true) : QString();
  // Callers append "/Textures", so a trailing slash would give "//" in the path.
  if (root.endsWith(QLatin1Char('/')))
    root.chop(1);
  return root;
}

QString libraryTextures(IkvnProjectManager* projects)
{
  return projects ? projects->libraryPathForKind(4) : kvnMaterialLibraryContentsPath() + QStringLiteral("/Textures");
}

// The first file the recursive search finds; empty when none.
QString firstFound(IkvnProjectManager* projects, const QString& folder, const QString& name)
{
  if (!projects || folder.isEmpty() || name.isEmpty())
    return QString();
  const QStringList found = projects->findFiles(folder, name, true);
  // Files of one name may lie in several subfolders; the first in the order of findFiles wins.
  return found.isEmpty() ? QString() : found.first();
}

// The library candidate of a name written against the old library layout.
QString libraryCandidate(const QString& contents, const QString& name)
{
  QString candidate = contents + QLatin1Char('/') + name;
  // The old layout counts only when the name does not exist as written: "../Materials/e.png" is
  // then looked for as "Textures/e.png" below contents. The result may still not exist, so callers
  // test it.
  if (!exists(candidate) && candidate.contains(QLatin1String("../Materials/")))
    candidate.replace(QStringLiteral("../Materials/"), QStringLiteral("Textures/"));
  return candidate;
}

// The files a texture name is copied from, in order: the name itself, below
// the source folder, beside the drawing (with one), in the library.
QStringList copySources(const QString& name, const QString& sourceFolder, const QString* beside,
                        const QString& contents)
{
  QStringList candidates{name};
  if (!sourceFolder.isEmpty())
    candidates << sourceFolder + QLatin1Char('/') + name;
  if (beside)
    candidates << *beside + QLatin1Char('/') + name;
  candidates << contents + QStringLiteral("/Textures/") + name << libraryCandidate(contents, name);
  return candidates;
}
} // namespace

// False means that nothing was copied: the source is no file, the target is taken (even by the
// same content) or the copy failed. The target's folder is created when needed.
bool kvnCopyMaterialFile(const QString& source, const QString& target)
{
  if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
    return false;
  QDir().mkpath(QFileInfo(target).absolutePath());
  if (!QFile::copy(source, target))
    return false;
  // QFile::copy hands on the source's permissions, so without this line an executable source would
  // give an executable texture.
  QFile::setPermissions(target, kFileMode);
  return true;
}

// A file that already holds these bytes counts as written and is not touched. path is also an
// output: when other content has the name and replaceOther is false, it comes back as a free name
// in the same folder, so callers must use it after the call.
bool kvnWriteMadeFile(QString& path, const QByteArray& bytes, bool replaceOther)
{
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (info.exists())
  {
    QFile file(path);
    if (file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
      return true;
    if (!replaceOther)
      path = folder + QLatin1Char('/') + uniqueFileName(info.fileName(), folder);
  }
  QDir().mkpath(folder);
  QSaveFile file(path);
  // QSaveFile writes a temporary file and puts it in place on commit, so a short or failed write
  // leaves an earlier file as it was.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Empty for a material without a database and for a drawing without a file name, so one test
// covers both.
QString kvnOdAdvancedMaterialWrapper::drawingFolder() const
{
  OdDbDatabase* pDb = m_id.isNull() ? nullptr : m_id.database();
  if (!pDb)
    return QString();
  const QString file = pDb->getFilename().toQString();
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// A material in a database gets the project's folder for that database. A file inside the project
// gets the mirror of its own folder, ".../Materials/guidD/Oak.jsinfo" giving ".../Textures/guidD".
// The rest, even an empty wrapper, get the library's Textures.
QString kvnOdAdvancedMaterialWrapper::texturesFolder() const
{
  if (m_id.isNull() || !m_id.database())
  {
    IkvnProjectManager* projects = getProjectManager();
    if (projects && !m_filePath.isEmpty() && projects->isProjectPath(m_filePath))
    {
      QString path = m_filePath;
      path.replace(QStringLiteral("/Materials/"), QStringLiteral("/Textures/"), Qt::CaseInsensitive);
      return QFileInfo(path).absolutePath();
    }
    return kvnMaterialLibraryContentsPath() + QStringLiteral("/Textures");
  }
  return projectTextures(getProjectManager(), m_id.database());
}

// Tries the name as it stands, then one branch picked by the name's prefix and the kind of
// material, then the library. A database material has two more chances: the bare file name in the
// project's textures, and the recursive search. When all fail, the branch's guess is returned.
QString kvnOdAdvancedMaterialWrapper::resolveTexturePath(const QString& name) const
{
  if (name.isEmpty())
    return QString();
  if (exists(name))
    return absolute(name);
  const bool inProjectMode = projectMode();
  IkvnProjectManager* projects = getProjectManager();
  const bool projectMaterial = isProjectMaterial();
  const QString file = fileNamePart(name);
  OdDbDatabase* pDb = m_id.isNull() ? nullptr : m_id.database();
  QString found;
  // The prefix is met by going one folder up: from "/lib/Textures", "Textures/bark.png" gives
  // "/lib/Textures/../Textures/bark.png", folded to "/lib/Textures/bark.png".
  if (name.startsWith(QLatin1String("Textures/")))
    found = absolute(texturesFolder() + QStringLiteral("/../") + name);
  else if (name.startsWith(QLatin1String("/Textures/")))
    found = absolute(texturesFolder() + QStringLiteral("/..") + name);
  else if (!projectMaterial)
    found = absolute(texturesFolder() + QLatin1Char('/') + name);
  else if (pDb)
  {
    const QString beside = drawingFolder();
    const QString textures = projectTextures(projects, pDb);
    OdDbDatabase* original = m_id.originalDatabase();
    const QString originalTextures =
      original && original != pDb ? projectTextures(projects, original) : QString();
    // The order decides which of two files with one name is used: beside the drawing first, then
    // the project. In a project folder the full name precedes the bare one, so "sub/leaf.png"
    // prefers its subfolder but still finds a flat copy.
    QStringList candidates;
    if (!beside.isEmpty())
      candidates << absolute(beside + QLatin1Char('/') + name);
    if (!textures.isEmpty())
      candidates << absolute(textures + QLatin1Char('/') + name) << absolute(textures + QLatin1Char('/') + file);
    if (!originalTextures.isEmpty())
      candidates << originalTextures + QLatin1Char('/') + name << originalTextures + QLatin1Char('/') + file;
    const QString own = texturesFolder();
    if (!own.isEmpty())
      candidates << own + QLatin1Char('/') + name << own + QLatin1Char('/') + file;
    found = name;
    for (const QString& candidate : candidates)
      if (exists(candidate))
      {
        found = candidate;
        break;
      }
  }
  else if (m_filePath.contains(QLatin1Char('_')))
  {
    QString folder = QFileInfo(m_filePath).absolutePath();
    folder.replace(QStringLiteral("/Materials"), QStringLiteral("/Textures"));
    found = name;
    for (const QString& candidate :
         {absolute(folder + QLatin1Char('/') + name), absolute(folder + QLatin1Char('/') + file),
          texturesFolder() + QLatin1Char('/') + name, texturesFolder() + QLatin1Char('/') + file})
      if (exists(candidate))
      {
        found = candidate;
        break;
      }
    // This hit is returned where it lies; no copy is made.
    if (!exists(found) && inProjectMode)
    {
      const QString hit = firstFound(projects, projectRoot(projects) + QStringLiteral("/Textures"), file);
      if (!hit.isEmpty())
        found = hit;
    }
  }
  else
    found = name;
  if (exists(found))
    return found;
  const QString library = absolute(libraryTextures(projects) + QLatin1Char('/') + name);
  if (exists(library))
    return library;
  OdDbMaterialPtr material;
  // An OdError leaves material null, which skips the project steps below and returns the guess.
  try
  {
    material = projectMaterial ? dbMaterial() : OdDbMaterialPtr();
  }
  catch (const OdError&)
  {
  }
  if (!material.isNull())
  {
    const QString textures = projectTextures(projects, material->database());
    const QString inProject = textures.isEmpty() ? QString() : absolute(textures + QLatin1Char('/') + file);
    if (exists(inProject))
      return inProject;
    if (inProjectMode && isPlainFileName(file))
    {
      for (const QString& folder : {projectRoot(projects) + QStringLiteral("/Textures"), libraryTextures(projects)})
      {
        // A hit in the project ends the loop before the library is searched.
        if (exists(found))
          break;
        const QString hit = firstFound(projects, folder, file);
        if (hit.isEmpty())
          continue;
        found = hit;
        const QString own = texturesFolder();
        // This call still returns the place of the hit; a later one finds the copy in the textures
        // folder.
        if (!own.isEmpty())
          copyFile(hit, own + QLatin1Char('/') + fileNamePart(hit));
      }
    }
  }
  return found;
}

// Goes through the resolver, so it too can copy a file.
QString kvnOdAdvancedMaterialWrapper::relativeTexturePath(const QString& name) const
{
  if (name.isEmpty())
    return QString();
  return QDir(texturesFolder()).relativeFilePath(resolveTexturePath(name));
}

// The returned path need not exist. A project material uses the image beside its file only when it
// is there, and otherwise a path in the project named after the material.
QString kvnOdAdvancedMaterialWrapper::thumbnailPath() const
{
  const bool projectMaterial = isProjectMaterial();
  if (!m_filePath.isEmpty())
  {
    const QFileInfo info(m_filePath);
    const QString beside = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpg");
    if (exists(beside) || !projectMaterial)
      return beside;
  }
  IkvnProjectManager* projects = getProjectManager();
  if (!projectMaterial || !projects)
    return QString();
  OdDbDatabase* pDb = m_id.isNull() ? nullptr : m_id.database();
  const QString folder = projects->projectPathForKind(7, pDb, true);
  return folder + QLatin1Char('/') + materialDisplayName(*this) + QStringLiteral(".jpg");
}

// True only when value was changed. False can still follow a copy: "c.png" found beside the
// drawing is copied, but its stored name stays the same.
bool kvnOdAdvancedMaterialWrapper::copyTextureIntoProject(QJsonObject& value, const QString& sourceFolder) const
{
  const QString name = kvnMaterialSurfaceLayer::textureName(value);
  const QString file = fileNamePart(name);
  if (name.isEmpty() || !isPlainFileName(file))
    return false;
  const QString textures = texturesFolder();
  if (textures.isEmpty())
    return false;
  const QString contents = kvnMaterialLibraryContentsPath();
  const QString beside = drawingFolder();
  const QString* besideDrawing = m_id.isNull() || !m_id.database() ? nullptr : &beside;
  QString target = textures + QLatin1Char('/') + file;
  QString newName = file;
  if (!exists(target))
  {
    bool copied = false;
    for (const QString& candidate : copySources(name, sourceFolder, besideDrawing, contents))
      if (QFileInfo(candidate).isFile())
      {
        copyFile(candidate, target);
        copied = true;
        break;
      }
    if (!copied)
    {
      // The resolver may itself have copied its hit to target; copyFile then finds the name taken
      // and does nothing.
      const QString resolved = resolveTexturePath(name);
      if (resolved != target)
        copyFile(resolved, target);
    }
  }
  else if (name != file)
  {
    // A file named with its folder whose name is taken in the textures folder by
    // a file of other content keeps its own picture: it goes under a free name.
    for (const QString& candidate : copySources(name, sourceFolder, besideDrawing, contents))
      if (QFileInfo(candidate).isFile())
      {
        QString copyName = file;
        // With the same content the file in place serves as the copy, and newName stays the bare
        // file name.
        if (!kvnSameFileContent(candidate, target) && kvnCopyResourceInto(candidate, textures, copyName))
        {
          target = textures + QLatin1Char('/') + copyName;
          newName = copyName;
        }
        break;
      }
  }
  if (exists(target) && target.toLower().endsWith(QLatin1String(".tga")))
  {
    bool ok = false;
    int channels = 0;
    const QImage image = loadTgaFile(target.toUtf8().constData(), ok, channels);
    const QString converted = target.left(target.size() - 3) + QLatin1String(channels == 4 ? "png" : "jpg");
    // The converted image never replaces another file.
    if (ok && !image.isNull() && !QFileInfo::exists(converted) && image.save(converted))
    {
      QFile::setPermissions(converted, kFileMode);
      // Removed only after the converted image is saved, so a failed conversion keeps the TGA in
      // use.
      kvnRemoveFile(target);
      target = converted;
      newName = QDir(textures).relativeFilePath(converted);
    }
  }
  if (newName != kvnMaterialSurfaceLayer::stringValue(value) && exists(target))
  {
    value.insert(QStringLiteral("stringValue"), newName);
    return true;
  }
  return false;
}

void kvnOdAdvancedMaterialWrapper::standardMaterialMap(OdDbMaterialMap& map, const QString& name,
                                                       const QVector2D& scale, const QVector2D& offset) const
{
  if (name.isEmpty())
  {
    map.setSourceFileName(OdString());
    return;
  }
  QString path = resolveTexturePath(name);
  IkvnProjectManager* projects = getProjectManager();
  // A second look for library materials, since the resolver does not translate "../Materials/"
  // names.
  if (!exists(path) && exists(m_filePath) && projects && projects->isLibraryPath(m_filePath))
  {
    const QString contents = kvnMaterialLibraryContentsPath();
    const QString inTextures = contents + QStringLiteral("/Textures/") + name;
    const QString old = libraryCandidate(contents, name);
    if (exists(inTextures))
      path = inTextures;
    else if (exists(old))
      path = old;
  }
  const QString beside = drawingFolder();
  const QString source = beside.isEmpty() ? path : QDir(beside).relativeFilePath(path);
  map.setSourceFileName(kvnToOdString(source));
  // Zero counts as 1, because a zero factor would make the transform singular.
  const double su = scale.x() == 0.0f ? 1.0 : scale.x();
  const double sv = scale.y() == 0.0f ? 1.0 : scale.y();
  OdDbMaterialMapper& mapper = map.mapper();
  mapper.setProjection(OdDbMaterialMapper::kPlanar);
  mapper.setAutoTransform(OdDbMaterialMapper::kObject);
  // y also serves as z: scale (2, 4) becomes (2, 4, 4). The translation applies first and is
  // scaled too, so scale 2 with offset 0.5 shifts by 1.
  mapper.setTransform(OdGeMatrix3d::scaling(OdGeScale3d(su, sv, sv)) *
                      OdGeMatrix3d::translation(OdGeVector3d(offset.x(), offset.y(), offset.y())));
}
