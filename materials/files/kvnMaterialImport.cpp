// A library material brought into a drawing: the drawing material it goes
// into (an earlier import of it, or a new one named by its own reference), its
// record, and its thumbnail and texture files copied into the project. The
// library's own files are not written, apart from a thumbnail it lacked.
#include "kvnMaterialStudioModule.h"
#include "kvnSafeRemoval.h"

#include "kvnMaterialFiles.h"
#include "kvnMaterialService.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnEventLoop.h"
#include "kvnServices.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdError.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>

namespace
{
// Set while an import runs: a nested import is refused.
bool g_importing = false;

// The destructor clears the flag on every way out, including a thrown OdError; otherwise later
// imports would be refused.
struct ImportGuard
{
  ImportGuard() { g_importing = true; }
  ~ImportGuard() { g_importing = false; }
};

void copyAsFile(const QString& from, const QString& to)
{
  // QFile::copy doesn't overwrite an existing target and takes over the source's permissions. A
  // read-only library file would thus give a read-only project file, so the copy is set to 0644.
  if (QFile::copy(from, to))
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther);
}
} // namespace

// On return id names the material that took the import. An id that opens is used as it is; a null
// id leads to a search for an earlier import, or straight to a new material with noReuse. Only a
// nested call or a null database returns false; an object of another class throws.
bool kvnMaterialStudioModule::importyMaterialToProject(OdDbDatabase* pDb, const QString& materialPath,
                                                       OdDbObjectId& id, bool noReuse, bool copyThumbnail) const
{
  if (g_importing || !pDb)
    return false;
  const ImportGuard guard;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnProjectManager* projects = getProjectManager();
  const QString root = libraryContentsPath();

  // A path that neither exists nor contains the library root is taken as relative to its Materials
  // folder, so Wood/Oak.jsinfo is looked for under root/Materials.
  QString x = materialPath;
  if (!QFileInfo::exists(materialPath) && !materialPath.contains(root))
    x = root + QStringLiteral("/Materials/") + materialPath;
  const QString fileName = QFileInfo(x).fileName();
  // Cuts the last ending only: Oak.jsinfo loses 10 - 3 = 7 characters, and A.B.jsinfo becomes A.B.
  // From here on x is a stem, to which the steps below append .jsinfo, .jpg or a texture suffix.
  if (fileName.contains(QLatin1Char('.')))
    x.truncate(x.size() - (fileName.size() - fileName.lastIndexOf(QLatin1Char('.'))));
  x = QFileInfo(x).absoluteFilePath();
  QString base = QFileInfo(x).fileName();
  const QString displayName = kvnMaterialFiles::getMaterialInfo(x, QStringLiteral("DisplayName")).toString();
  {
    // The conversion gets a string of its own, so x stays the stem.
    QString converted = x;
    const_cast<kvnMaterialStudioModule*>(this)->convertXMLMaterial2Json(converted, OdDbDatabasePtr(pDb), nullptr);
  }

  // The drawing material that takes the library material.
  bool makeNew = id.isNull() && noReuse;
  if (!id.isNull())
  {
    const OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    if (!object.isNull() && OdDbMaterial::cast(object.get()).isNull())
      throw OdError(eNotThatKindOfClass);
    // An id that no longer opens is treated like a null one and leads to a new material.
    if (object.isNull())
    {
      id = OdDbObjectId();
      makeNew = true;
    }
  }
  else if (!noReuse)
  {
    // An earlier import is looked for by file name first, then by display name if that differs.
    // The first hit counts.
    OdDbObjectIdArray found = findSessionMaterialsByName(pDb, base, true);
    if (found.isEmpty() && !displayName.isEmpty() && displayName != base)
      found = findSessionMaterialsByName(pDb, displayName, true);
    if (!found.isEmpty())
      id = found.first();
    const QString name = app && !id.isNull() ? app->objectReference(id) : QString();
    OdDbDictionaryPtr dictionary = OdDbDictionary::cast(pDb->getMaterialDictionaryId(false).openObject().get());
    // The hit is accepted only if its reference is also an entry of the drawing's material
    // dictionary. Without the identity service the name is empty, so a new material is made.
    const OdDbObjectId entry =
      name.isEmpty() || dictionary.isNull() ? OdDbObjectId() : dictionary->getAt(OdString::fromQString(name));
    if (!entry.isNull())
    {
      if (OdDbMaterial::cast(entry.openObject().get()).isNull())
        throw OdError(eNotThatKindOfClass);
      id = entry;
    }
    else
    {
      id = OdDbObjectId();
      makeNew = true;
    }
  }
  if (makeNew)
  {
    // A two-sided material named by its own reference, as the service makes one.
    const OdSharedPtr<IkvnAdvancedMaterialWrapper> made =
      kvnMaterialService::createExtendedMaterial(pDb, QString(), const_cast<kvnMaterialStudioModule*>(this));
    const OdDbMaterialPtr material = made->dbMaterial();
    if (material.isNull())
      throw OdError(eNotThatKindOfClass);
    id = material->objectId();
  }
  // Removes endings still inside the name: Oak.xml.jsinfo has become Oak.xml above and becomes Oak
  // here. x is not changed, so the library files are still found.
  base.remove(QStringLiteral(".xml"), Qt::CaseInsensitive);
  base.remove(QStringLiteral(".jsinfo"), Qt::CaseInsensitive);
  {
    // The block ends the life of the pointer opened for writing before the id is opened again for
    // the record.
    OdDbMaterialPtr material = OdDbMaterial::cast(id.openObject(OdDb::kForWrite).get());
    if (!material.isNull())
      material->setDescription(OdString::fromQString(base));
  }

  const QString reference = app ? app->objectReference(id) : QString();
  const QString projectFolder = projects ? projects->projectPathForKind(7, pDb, true) : QString();
  // Project files are named by the material's reference, not by the library name, so imports with
  // different references don't share files. An empty stem means there is no project folder, and
  // the copying below is skipped.
  const QString stem = projectFolder.isEmpty() ? QString() : projectFolder + QLatin1Char('/') + reference;
  if (!projectFolder.isEmpty())
    QDir().mkpath(projectFolder);

  // The library record goes into the drawing material only.
  OdDbMaterialPtr opened = OdDbMaterial::cast(id.openObject().get());
  kvnOdAdvancedMaterialWrapper record(opened);
  opened.release();
  QJsonObject library;
  if (kvnOdAdvancedMaterialWrapper::readRecord(x + QStringLiteral(".jsinfo"), library))
    record.setJson(library);
  // Set after setJson, which would otherwise bring the library's own display name back.
  record.setDisplayName(base);

  if (!stem.isEmpty())
  {
    // A material new to the project always takes the library's thumbnail
    // (its slots and lists show it); copyThumbnail replaces one there.
    if (QFileInfo::exists(x + QStringLiteral(".jpg")))
    {
      // copyAsFile can't replace a file, so the old thumbnail has to go first. This needs noReuse
      // as well as copyThumbnail; otherwise a thumbnail already there is kept.
      if (copyThumbnail && noReuse && QFileInfo::exists(stem + QStringLiteral(".jpg")))
        kvnRemoveFile(stem + QStringLiteral(".jpg"));
      if (!QFileInfo::exists(stem + QStringLiteral(".jpg")))
        copyAsFile(x + QStringLiteral(".jpg"), stem + QStringLiteral(".jpg"));
    }
    for (const char* suffix : {"_diffuse.jpg", "_alpha.jpg", "_emission.jpg", "_specular.jpg", "_glossy.jpg",
                               "_normal.jpg", "_ao.jpg", "_displacement.jpg"})
    {
      const QString from = x + QLatin1String(suffix);
      const QString to = stem + QLatin1String(suffix);
      if (!QFileInfo::exists(from))
        continue;
      // A texture already in the project is kept, so importing again doesn't overwrite it.
      if (!QFileInfo::exists(to))
        copyAsFile(from, to);
      // Only these two suffixes also set a channel of the record, and it names the project's copy,
      // not the library file. The other textures are just copied.
      if (QLatin1String(suffix) == QLatin1String("_ao.jpg"))
        record.setOcclusion(textureChannelValue(to, QVector2D(1, 1), QVector2D(0, 0)));
      else if (QLatin1String(suffix) == QLatin1String("_displacement.jpg"))
        record.setDisplacement(textureChannelValue(to, QVector2D(1, 1), QVector2D(0, 0)));
    }
  }
  // Comes after all changes to the record, since what is set later would not be part of this
  // write.
  record.writeDbMaterial(QFileInfo(x).absolutePath());
  {
    kvnOdAdvancedMaterialWrapper again(OdDbMaterial::cast(id.openObject().get()));
    again.writeDbMaterial(QFileInfo(x).absolutePath());
  }

  if (!QFileInfo::exists(x + QStringLiteral(".jpg")))
  {
    // The call takes bare pointers, so the byte arrays are locals that live until it returns.
    const QByteArray file = (x + QStringLiteral(".jsinfo")).toUtf8();
    const QByteArray name = reference.toUtf8();
    const QByteArray output = (x + QStringLiteral(".jpg")).toUtf8();
    const_cast<kvnMaterialStudioModule*>(this)->generateMaterialPreview(
      nullptr, 256, 256, file.constData(), name.constData(), 1, "texture", 1.0, 2, 1.0f, output.constData(),
      reinterpret_cast<void*>(&kvnMaterialStudioModule::storeProjectMaterialThumbnail));
  }
  IkvnEventLoop* events = kvnFindService<IkvnEventLoop>();
  IkvnServices* services = IkvnServices::instance();
  // While the application is closing nobody is notified, but the import still counts as done.
  if (events && services && !events->isClosing())
  {
    // Sent after the material was written, so listeners find the finished state. The guard is
    // still set, so an import that a listener starts from within this call is refused.
    services->broadcastRefresh(QStringLiteral("<event-refresh:sessionmaterial_changed>"), reference);
    // The slot is called by name and, with a direct connection, runs before this method returns.
    if (QWidget* widget = gallery())
      QMetaObject::invokeMethod(widget, "setContentSubPath", Qt::DirectConnection, Q_ARG(QString, QString()),
                                Q_ARG(bool, true));
  }
  return true;
}
