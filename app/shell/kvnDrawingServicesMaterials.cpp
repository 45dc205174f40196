// Materials copied between drawings with their texture and material files.
#include "kvnDrawingServices.h"
#include "kvnMaterialCopies.h"

#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Works on the folder name between two slashes: "/p/Materials/x" becomes "/p/Textures/x". A path
// without "/Materials/" comes back unchanged, so the textures folder is then the materials folder
// itself.
QString replacedFolder(const QString& materials)
{
  QString textures = materials;
  return textures.replace(QStringLiteral("/Materials/"), QStringLiteral("/Textures/"));
}

void mapOf(OdDbMaterialMap& map, const kvnTextureMapping& mapping)
{
  // An empty name must stay empty: joined to the textures folder it would name the folder itself,
  // which can exist and would then be stored as the map's file.
  if (!map.sourceFileName().isEmpty())
    map.setSourceFileName(OdString::fromQString(kvnMapTexturePath(mapping, map.sourceFileName().toQString())));
}

} // namespace

QString kvnMapTexturePath(const kvnTextureMapping& mapping, const QString& path)
{
  QString p = path;
  const QString inSource = mapping.sourceTextures + QLatin1Char('/') + p;
  // A name stored relative to the source textures folder is turned into a full path here; one that
  // is not found there is used as it stands.
  if (QFileInfo::exists(inSource))
    p = inSource;
  const QString target = mapping.targetTextures + QLatin1Char('/') + QFileInfo(p).fileName();
  // QFile::copy does not overwrite, so a texture of that name already in the target folder is
  // kept, and the failed copy is no error.
  if (QFileInfo(p).isFile() && QDir().mkpath(mapping.targetTextures))
    QFile::copy(p, target);
  return QDir(mapping.targetDrawingFolder).relativeFilePath(p);
}

// Edits the XML as bytes, without a parser: after each "Image" marker the next <string> element is
// taken as the image's path. Returns false when the file cannot be read or written back; an image
// that cannot be resolved just keeps its text.
bool kvnFixMaterialXmlImages(const QString& targetTextures, const QString& sourceTextures, const QString& xmlPath)
{
  QDir().mkdir(targetTextures);
  QFile in(xmlPath);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  QByteArray bytes = in.readAll();
  in.close();
  const QByteArray marker("<string>Image</string>");
  const QByteArray open("<string>"), close("</string>");
  int position = bytes.indexOf(marker, 1);
  while (position >= 0) {
    const int v = bytes.indexOf(open, position + marker.size());
    const int e = v >= 0 ? bytes.indexOf(close, v + open.size()) : -1;
    if (v >= 0 && e >= 0) {
      QString value = QString::fromUtf8(bytes.mid(v + open.size(), e - v - open.size()));
      // Counted in UTF-8 bytes, not in characters, because the replacement below is made in the
      // byte array: "ü.png" has 5 characters but 6 bytes.
      const int length = e - v - open.size();
      if (kvnIsImageFileName(value)) {
        if (value.startsWith(QLatin1String("../")) && !QFileInfo::exists(value))
          value = sourceTextures + QLatin1Char('/') + value;
        const QString name = QFileInfo(value).fileName();
        const QString u = targetTextures + QLatin1Char('/') + name;
        // An image already under the source textures folder keeps its text in the XML; those
        // elsewhere can be shortened to the bare file name.
        const bool outsideSource =
          !QFileInfo(value).absoluteFilePath().startsWith(sourceTextures, Qt::CaseInsensitive);
        bool replace = false;
        if (QFileInfo(value).isFile()) {
          if (outsideSource) {
            QFile::copy(value, u);
            replace = true;
          }
        } else if (QFileInfo::exists(u) && outsideSource) {
          // The image is gone from its old place, but a file of the same name is in the target
          // folder, so the text can still be pointed at that one.
          replace = true;
        }
        if (replace) {
          const QByteArray bare = name.toUtf8();
          // Only the text between the tags changes: "/tmp/oak.png" becomes "oak.png".
          bytes.replace(v + open.size(), length, bare);
        }
      }
    }
    // The search goes on right behind the marker, which lies before the replaced text, so a change
    // in length does not upset the position.
    position = bytes.indexOf(marker, position + marker.size());
  }
  // A new file that replaces the description only when it is complete.
  QSaveFile out(xmlPath);
  return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// Creates a new material in the target, sets its properties one by one, then copies the files that
// belong to it. Does nothing without a source material, a target or the identity service.
void kvnDrawingMaterials::copyMaterialToDrawing(OdDbObject* pSourceObject, OdDbDatabase* pTarget)
{
  OdDbMaterialPtr pSource = OdDbMaterial::cast(pSourceObject);
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  if (pSource.isNull() || !pTarget || !identities)
    return;
  OdDbDictionaryPtr pMaterials = pTarget->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  // The object has to be in the database before its reference is asked for, because the reference
  // is made from its object id.
  pTarget->addOdDbObject(pMaterial);
  const QString newReference = identities->objectReference(pMaterial->objectId());
  const QString sourceReference = identities->objectReferenceOf(pSource);
  pMaterial->setName(OdString::fromQString(newReference));

  // The source project: up from the source drawing's folder to one that has "Materials".
  OdDbDatabase* pSourceDb = pSource->database();
  // Climbs one folder at a time until "Materials" is found; the size test ends the climb at "/" or
  // on an empty path.
  QString root = QFileInfo(pSourceDb ? pSourceDb->getFilename().toQString() : QString()).absolutePath();
  while (root.size() > 1 && !QFileInfo(root + QStringLiteral("/Materials")).isDir())
    root = QFileInfo(root + QStringLiteral("/..")).absoluteFilePath();
  IkvnProjectManager* projects = getProjectManager();
  const QString sourceMaterials =
    projects ? root + projects->projectPathForDrawing(7, pSourceDb, false) : QString();
  // Without a project manager both folders stay empty, and the list of files to copy is then empty
  // too.
  const QString targetMaterials = projects ? projects->projectPathForDrawing(7, pTarget, true) : QString();
  kvnTextureMapping mapping;
  mapping.sourceTextures = replacedFolder(sourceMaterials);
  mapping.targetTextures = replacedFolder(targetMaterials);
  mapping.targetDrawingFolder = QFileInfo(pTarget->getFilename().toQString()).absolutePath();

  // One map object serves all the channels. Each getter must fill it before mapOf changes it and
  // the setter stores it, or a channel would get the previous one's texture.
  OdDbMaterialMap map;
  pSource->bump(map);
  mapOf(map, mapping);
  pMaterial->setBump(map);
  pMaterial->setIlluminationModel(pSource->illuminationModel());
  OdDbMaterialColor color;
  pSource->ambient(color);
  pMaterial->setAmbient(color);
  pSource->diffuse(color, map);
  mapOf(map, mapping);
  pMaterial->setDiffuse(color, map);
  double percentage = 0.0;
  pSource->opacity(percentage, map);
  mapOf(map, mapping);
  pMaterial->setOpacity(percentage, map);
  double gloss = 0.0;
  pSource->specular(color, map, gloss);
  mapOf(map, mapping);
  pMaterial->setSpecular(color, map, gloss);
  OdDbMaterial::NormalMapMethod method;
  double strength = 0.0;
  pSource->normalMap(map, method, strength);
  mapOf(map, mapping);
  pMaterial->setNormalMap(map, method, strength);
  pMaterials->setAt(OdString::fromQString(newReference), pMaterial);

  // The source material's own files, copied under the new reference.
  const QFileInfoList files =
    sourceMaterials.isEmpty() || targetMaterials.isEmpty() || sourceReference.isEmpty()
      ? QFileInfoList()
      : QDir(sourceMaterials).entryInfoList({sourceReference + QStringLiteral("*")}, QDir::Files, QDir::Unsorted);
  // The list is left empty for an empty source reference, since the pattern would then be "*" and
  // match every file of the folder.
  for (const QFileInfo& file : files) {
    QString name = file.fileName();
    // With source reference "A1" and new reference "B7", "A1_x.xml" is copied as "B7_x.xml".
    name.replace(sourceReference, newReference);
    const QString target = QDir(targetMaterials).filePath(name);
    // A file already at the target is left as it is, and its XML is not edited again.
    if (QFileInfo::exists(target) || !QDir().mkpath(targetMaterials) || !QFile::copy(file.absoluteFilePath(), target))
      continue;
    // The edit is made in the copy; the source project's description stays untouched.
    if (target.toLower().endsWith(QLatin1String(".xml")))
      kvnFixMaterialXmlImages(mapping.targetTextures, mapping.sourceTextures, target);
  }

  // The shown drawing's gallery lists the new material at once.
  IkvnConsole* console = getConsole();
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (console && materials && console->currentDatabase() == pTarget)
    materials->invalidateSessionGallery();
}
