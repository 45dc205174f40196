// The thumbnails of gallery items: texture previews drawn here, the others
// rendered through the material service; one request per material at a time
// in a process-wide registry that routes the answer back to the item.
#include "kvnGalleryItems.h"
#include "kvnSafeRemoval.h"
#include "kvnBoundedImage.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnPhysicsRenderModule.h"

#include "OdDbMaterial.h"
#include "IkvnDocuments.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMetaObject>
#include <QRecursiveMutex>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>
#include <mutex>

namespace Tavisto
{
// Friends of the item: the registry sets its picture.
struct GalleryThumbnails
{
  static void setPicture(GalleryMaterialItem* item, const QImage& picture) { item->setPicture(picture); }
  // A stale mark counts as a picture too: markThumbnailLoaded sets it before the file has been
  // read, and a placeholder set then would only replace a thumbnail that picture() is about to
  // load.
  static bool hasPicture(const GalleryMaterialItem* item) { return !item->m_picture.isNull() || item->m_pictureStale; }
};

namespace
{
// One entry per material key. The paths and the geometry are those of the first item that asked;
// items that ask while the entry exists only join the list and get the same answer.
struct Request
{
  QString materialFile;
  QString thumbnailFile;
  QString geometry;
  // The items waiting for the picture; an item withdraws itself when it is
  // destroyed, under the lock.
  std::vector<GalleryMaterialItem*> items;
  // The channel file written for a drawing material's preview; the only file a completion deletes.
  QString temporaryFile;
};

// Recursive, because a preview answered during askServer runs onPreviewDone on the thread that
// already holds the lock in requestThumbnail, and an item destroyed there takes it as well.
QRecursiveMutex& registryLock()
{
  static QRecursiveMutex lock;
  return lock;
}

std::map<QString, Request>& registry()
{
  static std::map<QString, Request> requests;
  return requests;
}

// Separate from the registry lock; requestThumbnail is done with this one before it takes the
// other.
std::mutex& placeholderLock()
{
  static std::mutex lock;
  return lock;
}

// Keyed by width, then height. The 192 by 192 entry is also the master from which the other sizes
// are scaled.
std::map<int, std::map<int, QImage>>& placeholders()
{
  static std::map<int, std::map<int, QImage>> cache;
  return cache;
}

// Written whole or not at all: a file of its own beside the picture, then
// renamed over it (thumbnails can be made again, so they are not synced).
bool saveImage(const QImage& image, const QString& path)
{
  // A null picture leaves no file behind, since an existing file is taken for a finished thumbnail
  // everywhere else.
  if (image.isNull())
    return false;
  const QString partial = path + QStringLiteral(".part");
  {
    // The inner scope closes the file, and so flushes it, before the rename below.
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return false;
    // The format comes from the final path: Oak.jpg gives jpg, while the partial name Oak.jpg.part
    // would give part, which is no image format.
    QImageWriter writer(&file, QFileInfo(path).suffix().toLatin1());
    if (!writer.write(image))
    {
      file.close();
      kvnRemoveFile(partial);
      return false;
    }
  }
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
  {
    kvnRemoveFile(partial);
    return false;
  }
  return true;
}

// The caller holds the registry lock, so no listed item can finish its destructor during the loop.
// The queued call runs later in the item's own thread, whichever thread the answer came on, and Qt
// drops it if the item is gone by then.
void notifyItems(const Request& request)
{
  for (GalleryMaterialItem* item : request.items)
    if (item->model() && !item->isDestroying())
      QMetaObject::invokeMethod(item, "loadThumbnail", Qt::QueuedConnection);
}

// Works from the diffuse colour of the first layer: a texture picture when the channel names one,
// otherwise a plain square of the colour. Unlike askServer it finishes before it returns, so
// generateThumbnail can notify at once.
void drawTexturePreview(const Request& request)
{
  // The name without its extensions is the reference for the lookup below: Oak.xml.jsinfo becomes
  // Oak.
  QString name = QFileInfo(request.materialFile).fileName();
  name.remove(QStringLiteral(".xml"), Qt::CaseInsensitive);
  name.remove(QStringLiteral(".jsinfo"), Qt::CaseInsensitive);
  const kvnOdAdvancedMaterialWrapper material(request.materialFile);
  if (material.layerCount() > 0)
  {
    const QJsonObject channel = material.surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject();
    if (channel.value(QLatin1String("valueType")).toInt() == 2)
    {
      const QString texture = material.resolveTexturePath(channel.value(QLatin1String("stringValue")).toString());
      QImage picture;
      if (!texture.isEmpty() && QFileInfo(texture).isFile())
        picture = galleryThumbnailImage(texture, QSize(256, 256));
      else
      {
        IkvnDrawingMaterials* materials = kvnFindService<IkvnDrawingMaterials>();
        QString missing = materials ? materials->missingTexturePath() : QString();
        if (missing.isEmpty())
          missing = QStringLiteral(":/images/MissingTexture.png");
        picture = QImage(missing).scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
      saveImage(picture, request.thumbnailFile);
    }
    else
    {
      const QJsonArray rgb = channel.value(QLatin1String("scalarValue")).toArray();
      // Each part is held to 0 to 1 and a missing one counts as 0, so an array of 1.5 and 0.5
      // gives 1, 0.5 and 0, and a channel without a colour gives black.
      auto part = [&](int i) { return qBound(0.0, rgb.at(i).toDouble(0.0), 1.0); };
      QImage picture(288, 288, QImage::Format_ARGB32);
      picture.fill(QColor::fromRgbF(part(0), part(1), part(2), 1.0));
      saveImage(picture, request.thumbnailFile);
    }
  }
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  // Looks at the file rather than at a result, so a material without layers and a failed save both
  // come here.
  if (!QFileInfo::exists(request.thumbnailFile) && identities)
  {
    const OdDbObjectId id = identities->referenceToObjectId(name, nullptr);
    IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
    if (!id.isNull() && materials)
      materials->exportMaterialTexture(id, request.thumbnailFile);
  }
}

void askServer(const QString& key, const QString& materialFile, const Request& request)
{
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!materials)
    return;
  const QByteArray file = materialFile.toUtf8();
  // The key goes out as the preview's name and comes back to onPreviewDone, which finds the entry
  // by it; both sides must use the same key and UTF-8.
  const QByteArray name = key.toUtf8();
  const QByteArray geometry = request.geometry.toUtf8();
  const QByteArray output = request.thumbnailFile.toUtf8();
  float light = 1.0f;
  float scale = 1.0f;
  int quality = 1;
  materials->generateMaterialPreview(nullptr, 288, 288, file.constData(), name.constData(), quality,
                                     geometry.constData(), light, 2, scale, output.constData(),
                                     reinterpret_cast<void*>(&onPreviewDone));
}

// Called with the registry lock held; the request is the registry's own entry.
void generateThumbnail(const QString& key, Request& request)
{
  // Texture previews and files already there fall through to the notification at the end. A
  // preview asked of the service returns early instead, because its entry must stay until
  // onPreviewDone takes it out.
  if (!QFileInfo::exists(request.thumbnailFile))
  {
    if (request.geometry.toLower() == QLatin1String("texture"))
      drawTexturePreview(request);
    else if (QFileInfo(request.materialFile).isFile())
    {
      askServer(key, request.materialFile, request);
      return;
    }
    else
    {
      // Without a material file the key is looked up as a reference into the drawing, and the
      // material found is written to a file that the service can be given.
      IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
      const OdDbObjectId id = app ? app->referenceToObjectId(key, nullptr) : OdDbObjectId();
      const OdDbMaterialPtr material = OdDbMaterial::cast(id.isNull() ? OdDbObjectPtr() : id.openObject());
      if (material.isNull())
        return;
      const kvnOdAdvancedMaterialWrapper record(material);
      // Oak.jpg gives Oak.jsinfo, while Oak.png gives Oak.png.jsinfo.
      QString temporary = request.thumbnailFile;
      if (temporary.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        temporary.replace(temporary.size() - 4, 4, QStringLiteral(".jsinfo"));
      else
        temporary += QStringLiteral(".jsinfo");
      // A file that already has this name is neither overwritten nor recorded as temporary, so a
      // completion cannot delete it.
      if (QFileInfo::exists(temporary) || !record.saveToFile(temporary))
        return;
      // Recorded before the service is asked: an answer that arrives during the call erases the
      // entry, and request must not be touched after that.
      request.temporaryFile = temporary;
      askServer(key, temporary, request);
      return;
    }
  }
  // Notify first: request refers to the registry entry, which the erase destroys.
  notifyItems(request);
  registry().erase(key);
}
} // namespace

QImage galleryThumbnailImage(const QString& path, const QSize& size)
{
  if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
  {
    const QImage picture = app->thumbnailImage(path, size.width(), size.height());
    if (!picture.isNull())
      return picture;
  }
  // A picture from outside, read within the bound.
  return kvnReadBoundedImageFitted(path, size);
}

// Keeps the aspect ratio of the square master: a request for 100 by 50 returns 50 by 50, cached
// under 100 by 50.
QImage placeholderThumbnail(int width, int height)
{
  std::lock_guard<std::mutex> lock(placeholderLock());
  auto& cache = placeholders();
  // The lookup creates a null entry for a new size. Null means not made yet, so a failed attempt
  // is tried again on the next call.
  const QImage cached = cache[width][height];
  if (!cached.isNull())
    return cached;
  QImage& master = cache[192][192];
  if (master.isNull())
  {
    QImage picture;
    IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
    if (getPhysicsRenderModule() && materials)
    {
      if (const QImage* sphere = materials->getMaterialsPreviewDefaultThumbnail("sphere"))
        picture = *sphere;
    }
    else
      picture = QImage(QStringLiteral(":/data/images/command_toolbars/region.png"));
    if (!picture.isNull())
      master = picture.scaled(192, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  const QImage scaled = master.isNull() ? QImage() : master.scaled(width, height, Qt::KeepAspectRatio);
  cache[width][height] = scaled;
  return scaled;
}

// Drops the master as well, so the next placeholder asks the materials module for its sphere
// again.
void clearPlaceholderCache()
{
  std::lock_guard<std::mutex> lock(placeholderLock());
  placeholders().clear();
}

void requestThumbnail(GalleryMaterialItem* item)
{
  if (!GalleryThumbnails::hasPicture(item))
    GalleryThumbnails::setPicture(item, placeholderThumbnail(item->thumbnailSize().width(),
                                                             item->thumbnailSize().height()));
  QMutexLocker lock(&registryLock());
  const QString key = item->materialKey();
  auto found = registry().find(key);
  if (found != registry().end())
  {
    // Another item of the material (a list made again) waits for the same answer.
    std::vector<GalleryMaterialItem*>& items = found->second.items;
    if (std::find(items.begin(), items.end(), item) == items.end())
      items.push_back(item);
    return;
  }
  // References into a std::map survive the insertion of other entries, so request stays good until
  // its own entry is erased.
  Request& request = registry()[key];
  request.materialFile = item->filePath();
  request.thumbnailFile = item->thumbnailPath();
  request.geometry = item->previewGeometry();
  request.items.push_back(item);
  generateThumbnail(key, request);
}

// The success flag is not used, because loadThumbnail checks for the file itself. A name without
// an entry is ignored. The temporary path is copied out before the erase, and the file is deleted
// once the lock is released.
void onPreviewDone(const char* name, bool, const wchar_t* outputPath)
{
  (void)outputPath;
  QString temporary;
  {
    QMutexLocker lock(&registryLock());
    auto found = registry().find(QString::fromUtf8(name ? name : ""));
    if (found == registry().end())
      return;
    notifyItems(found->second);
    temporary = found->second.temporaryFile;
    registry().erase(found);
  }
  if (!temporary.isEmpty())
    kvnRemoveFile(temporary);
}

// Counts materials, not items: three items waiting for one material count as one.
int pendingThumbnailRequests()
{
  QMutexLocker lock(&registryLock());
  return int(registry().size());
}

GalleryMaterialItem::~GalleryMaterialItem()
{
  // Callers of notifyItems hold the same lock, so once this body has run no answer can reach the
  // item.
  QMutexLocker lock(&registryLock());
  m_destroying = true;
  for (auto& entry : registry())
  {
    std::vector<GalleryMaterialItem*>& items = entry.second.items;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
}

// The thumbnail file is looked at once per refresh.
void GalleryMaterialItem::refreshThumbnail(bool forceRefresh)
{
  bool present = QFileInfo::exists(m_thumbnailPath);
  if (!present && m_thumbnailPath.contains(QLatin1String(".xml."), Qt::CaseInsensitive))
  {
    // Oak.xml.jpg becomes Oak.jpg. The shorter path is kept even when that file is missing too, so
    // a new thumbnail is written under it.
    m_thumbnailPath.replace(QLatin1String(".xml."), QLatin1String("."), Qt::CaseInsensitive);
    present = QFileInfo::exists(m_thumbnailPath);
  }
  if (forceRefresh)
  {
    const QFileInfo thumbnail(m_thumbnailPath);
    const QString name = thumbnail.fileName();
    // Cut at the first dot: Oak.v2.jpg also removes Oak_cad.jpg beside it.
    const int dot = name.indexOf(QLatin1Char('.'));
    kvnRemoveFile(m_thumbnailPath);
    kvnRemoveFile(thumbnail.path() + QLatin1Char('/') + (dot < 0 ? name : name.left(dot)) + QStringLiteral("_cad.jpg"));
    present = false;
  }
  if (!present)
  {
    requestThumbnail(this);
    // A picture drawn here is there at once.
    present = QFileInfo::exists(m_thumbnailPath);
  }
  if (present)
    markThumbnailLoaded();
}

// notifyItems calls this by name, so it must stay invokable under exactly this name. Without a
// file the item keeps the picture it has.
void GalleryMaterialItem::loadThumbnail()
{
  if (QFileInfo::exists(m_thumbnailPath))
    markThumbnailLoaded();
}

void GalleryMaterialItem::markThumbnailLoaded()
{
  // Only marks the picture; the file is read when picture() is next called, so items that are not
  // drawn cost no reading.
  m_pictureStale = true;
  emit thumbnailUpdated();
}

QImage GalleryMaterialItem::picture() const
{
  if (m_pictureStale)
  {
    // Cleared before reading, so an unreadable file is tried once and not at every paint; the
    // earlier picture then stays.
    m_pictureStale = false;
    const QImage picture = galleryThumbnailImage(m_thumbnailPath, m_thumbnailSize);
    if (!picture.isNull())
      m_picture = picture;
  }
  return m_picture;
}
} // namespace Tavisto
