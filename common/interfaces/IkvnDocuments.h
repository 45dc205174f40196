#ifndef IKVN_DOCUMENTS_H
#define IKVN_DOCUMENTS_H

// Drawing and other files: the host services and reading a drawing through them, the
// drawing-format modules, the recent files, file names and thumbnails, a drawing's
// resources and references moved with it, and waiting for a file.
// The application is the provider (kvnFindService<IkvnDocuments>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnConversions.h"
#include "kvnFileNames.h"
#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>

#define KVN_DOCUMENTS_IID "kvn.IDocuments"

class IkvnDocuments
{
public:
  virtual ~IkvnDocuments() = default;

  static constexpr const char* serviceId() { return KVN_DOCUMENTS_IID; }

  // The program's host services; null once the application is being destroyed
  // and in programs that have none.
  virtual OdDbHostAppServices* hostAppServices() const { return nullptr; }
  OdDbHostAppServices* drawingHostServices() const { return hostAppServices(); }

  // The extensions a file-dialog filter names ("*.dwg" ...), joined by the
  // separator; only the first with an empty separator.
  virtual QString filterExtensions(const QString& filter, const QString& separator) const
  {
    return kvnFilterExtensions(filter, separator);
  }
  // The drawing-format modules of the host services, names or paths; empty without them.
  virtual OdStringArray databaseModulesOfApplication(OdRxObject* pDb, bool names) const
  {
    (void)pDb; (void)names;
    return OdStringArray();
  }
  // The loaded drawing-format module responsible for a database; null when none.
  virtual OdRxModule* databaseModuleForObject(OdRxObject* pDb)
  {
    (void)pDb;
    return nullptr;
  }
  // The drawing-format module of a file extension (any case, with or without "."); null when none.
  virtual OdRxModule* databaseModuleForExtension(const OdString& extension)
  {
    (void)extension;
    return nullptr;
  }
  OdRxModule* moduleForExtension(const OdString& extension) { return databaseModuleForExtension(extension); }

  // Reads a drawing through the host services (version entry, units check,
  // resource repair); errors reach the caller. Null without host services.
  virtual OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion = false,
                                          bool partialLoad = false, Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                                          const OdPassword& password = OdPassword())
  {
    (void)fileName; (void)allowCPConversion; (void)partialLoad; (void)shareMode; (void)password;
    return OdDbDatabasePtr();
  }

  // Runs target(source, fileName, targetValue) through the host services
  // while they name fileName as the file being worked on; false without host
  // services.
  virtual bool callWithCurrentFileOfHost(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                                         OdRxObject* source, const OdString& fileName, int targetValue)
  {
    (void)target; (void)source; (void)fileName; (void)targetValue;
    return false;
  }

  // The recent drawing and project files of the customisation manager; empty without it.
  virtual QStringList drawingHistory() const { return QStringList(); }
  virtual QStringList projectHistory() const { return QStringList(); }
  QStringList recentProjectFiles() const { return projectHistory(); }

  // The module that handles a drawing's file format: none is loaded here.
  QObject* formatHandlerOf(OdRxObject* pDb) const
  {
    (void)pDb;
    return nullptr;
  }

  // Hands a drawing's images, textures and light profiles to the copies into
  // the project folders of its identity; nothing without a project manager.
  virtual void relocateDrawingResources(OdDbDatabasePtr pDb, const QString& drawingPath)
  {
    (void)pDb; (void)drawingPath;
  }

  // Waits until the file exists, at most timeout ms.
  virtual bool waitForFile(const QString& path, int timeout, bool watch)
  {
    (void)path; (void)timeout; (void)watch;
    return false;
  }

  OdDbDatabasePtr readDrawing(const OdString& fileName, bool allowCPConversion = false, bool partialLoad = false,
                              Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                              const OdPassword& password = OdPassword())
  {
    return readDrawingFile(fileName, allowCPConversion, partialLoad, shareMode, password);
  }

  bool isImageFile(const QString& fileName) const { return isImageFileName(fileName); }
  QImage drawingPreviewImage(const QString& path) { return drawingFilePreview(path); }
  QImage drawingThumbnail(const QString& path) { return drawingFilePreview(path); }

  QString toValidFileName(const QString& text) const { return ::toValidFileName(text); }

  // Names ending, in any case, in .png .jpg .jpeg .bmp .tif .tiff .tga or .hdr.
  virtual bool isImageFileName(const QString& fileName) const { return kvnIsImageFileName(fileName); }
  // A thumbnail of any file at the size (transparent background), from the
  // thumbnail cache; null without one.
  virtual QImage fileThumbnail(const QString& path, int width, int height)
  {
    (void)path; (void)width; (void)height;
    return QImage();
  }
  // fileThumbnail, a material file (".jsinfo") shown by its sibling ".jpg" when there is one.
  QImage thumbnailImage(const QString& path, int width, int height)
  {
    if (path.endsWith(QLatin1String(".jsinfo"), Qt::CaseInsensitive))
    {
      const QString picture = path.left(path.size() - 7) + QStringLiteral(".jpg");
      if (QFileInfo::exists(picture))
        return fileThumbnail(picture, width, height);
    }
    return fileThumbnail(path, width, height);
  }
  // The preview a drawing file carries, read without opening the drawing;
  // null when it has none or it cannot be trusted.
  virtual QImage drawingFilePreview(const QString& path)
  {
    (void)path;
    return QImage();
  }

  // After a drawing of the project moved or got a new identity: external
  // references of the old path point to the new one (relative to this
  // drawing's folder), and the old prefix becomes the new one in material
  // names, image paths and light profile paths. Nothing is saved.
  virtual void repointDrawingReferences(OdDbDatabasePtr pDb, const QString& oldPath, const QString& oldPrefix,
                                        const QString& newPath, const QString& newPrefix)
  {
    (void)pDb; (void)oldPath; (void)oldPrefix; (void)newPath; (void)newPrefix;
  }
};

Q_DECLARE_INTERFACE(IkvnDocuments, KVN_DOCUMENTS_IID)

#endif
