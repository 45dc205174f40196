/*
 * Answers requests for material previews and maps, either with a picture made on the spot or
 * through the preview server. A request that cannot be sent is answered false from the event loop;
 * one that can is queued under its material name and then sent. Replies, drops, expiry and a lost
 * server take entries out under one mutex and call the callbacks after releasing it. The rest
 * finds preview scenes and their default pictures in a folder, and copies the thumbnails of
 * project materials into the project on the application's thread.
 */
#include "kvnMaterialPreviews.h"
#include "kvnSafeRemoval.h"
#include "kvnBoundedImage.h"

#include "kvnOdAdvancedMaterialWrapper.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnProjectManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace
{
// Side in pixels of a colour preview drawn here; the width and height of the request are not used
// for it.
const int kLocalPreviewSize = 288;

// The wide text lives only until the callback returns, so a callback that needs the path later has
// to copy it.
void callThumbnail(ThumbnailReadyCallback callback, const char* name, bool ok, const QString& path)
{
  if (!callback)
    return;
  const std::wstring text = path.toStdWString();
  callback(name, ok, text.c_str());
}

// The server's picture at the output the request named: read within the bound
// (the reply names the file) and written whole; the path answered, or empty.
QString placeThumbnail(const QString& served, const QString& output)
{
  // With no output named, or with the server's file already at the output, there is nothing to
  // copy and the file only has to exist.
  if (output.isEmpty() || QFileInfo(served).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
    return QFileInfo(served).isFile() ? served : QString();
  const QImage picture = QFileInfo(served).isFile() ? kvnReadBoundedImage(served, kvnMaxImageSide) : QImage();
  if (picture.isNull())
    return QString();
  // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed save leaves
  // an older output as it was.
  QSaveFile file(output);
  // The picture is encoded in the format of the output's suffix: sphere.jpg is written as JPEG,
  // and an output without a suffix as PNG.
  const QByteArray format = QFileInfo(output).suffix().toLower().toLatin1();
  if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, format.isEmpty() ? "PNG" : format.constData()) ||
      !file.commit())
    return QString();
  return output;
}

// The seven paths are empty strings and not null pointers, so the callback can read them without a
// check.
void failMaps(MaterialMapsReadyCallback callback, const char* name)
{
  if (callback)
    callback(name, false, L"", L"", L"", L"", L"", L"", L"");
}

// Takes the oldest request waiting under the name, or the newest, into
// entry; false when none waits.
template <typename Entry>
bool takePending(std::mutex& mutex, std::map<std::string, std::deque<Entry>>& pending, const char* name, bool newest,
                 Entry& entry)
{
  std::lock_guard<std::mutex> lock(mutex);
  // A null name is looked up as the empty string, the same key under which a request without a
  // name is queued.
  auto found = pending.find(name ? name : "");
  // A name keeps its list after the last entry is taken, so an empty list has to be checked for as
  // well as a missing one.
  if (found == pending.end() || found->second.empty())
    return false;
  if (newest)
  {
    entry = found->second.back();
    found->second.pop_back();
  }
  else
  {
    entry = found->second.front();
    found->second.pop_front();
  }
  return true;
}

// Posts the work to the application object, so it runs on that object's thread after the caller
// has returned to the event loop. Work must therefore own what it uses.
template <typename Work>
void later(Work work)
{
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, work, Qt::QueuedConnection);
  else
    work();
}
} // namespace

// New entries go to the back with the time they were made. Expiry looks only at the front, so
// times within one name should not go backwards.
void kvnPendingPreviews::addThumbnail(const std::string& name, ThumbnailReadyCallback callback,
                                      const QString& output, Clock::time_point now)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_thumbnails[name].push_back({callback, output, now});
}

void kvnPendingPreviews::addMaps(const std::string& name, MaterialMapsReadyCallback callback, Clock::time_point now)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_maps[name].push_back({callback, now});
}

void kvnPendingPreviews::thumbnailGenerated(const char* name, const QString& imagePath)
{
  Thumbnail entry{};
  if (!takePending(m_mutex, m_thumbnails, name, false, entry))
    return;
  // The picture is read and written after the lock is released, so a slow file does not hold up
  // new requests.
  const QString placed = placeThumbnail(imagePath, entry.output);
  // A failed request still gets a path: the output it named, or the server's path when it named
  // none.
  const QString answered = !placed.isEmpty() ? placed : entry.output.isEmpty() ? imagePath : entry.output;
  callThumbnail(entry.callback, name, !placed.isEmpty(), answered);
}

void kvnPendingPreviews::materialMapsGenerated(const char* name, bool ok, const QString (&maps)[7])
{
  Maps entry{};
  // An entry without a callback is taken out all the same. It uses up its own reply, so the next
  // reply meets the next request.
  if (!takePending(m_mutex, m_maps, name, false, entry) || !entry.callback)
    return;
  const MaterialMapsReadyCallback callback = entry.callback;
  // Only pointers into these strings are passed on, so they have to live until the callback
  // returns.
  std::wstring texts[7];
  for (int i = 0; i < 7; ++i)
    texts[i] = maps[i].toStdWString();
  callback(name, ok, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str(),
           texts[5].c_str(), texts[6].c_str());
}

// Takes the entry from the back, so older requests of the same name keep their places for the
// replies still to come.
void kvnPendingPreviews::thumbnailDropped(const char* name)
{
  Thumbnail entry{};
  if (takePending(m_mutex, m_thumbnails, name, true, entry))
    answerThumbnailLater(entry.callback, name, entry.output);
}

void kvnPendingPreviews::mapsDropped(const char* name)
{
  Maps entry{};
  if (takePending(m_mutex, m_maps, name, true, entry))
    answerMapsLater(entry.callback, name);
}

void kvnPendingPreviews::failAll()
{
  // The time is not looked at when all entries are to fail.
  failWhere(true, Clock::time_point());
}

void kvnPendingPreviews::failExpired(Clock::time_point now)
{
  // With now at minute 20, requests made before minute 5 are answered; one made exactly at minute
  // 5 stays.
  failWhere(false, now - kAnswerTimeLimit);
}

// Each list is in request order, so the expired ones are at its front.
void kvnPendingPreviews::failWhere(bool all, Clock::time_point before)
{
  // Entries are collected under the lock and answered after it. A callback may make a new request,
  // which locks the same mutex, and that mutex is not recursive.
  std::vector<std::pair<std::string, Thumbnail>> thumbnails;
  std::vector<std::pair<std::string, Maps>> maps;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_thumbnails)
      while (!entry.second.empty() && (all || entry.second.front().asked < before))
      {
        thumbnails.emplace_back(entry.first, entry.second.front());
        entry.second.pop_front();
      }
    for (auto& entry : m_maps)
      while (!entry.second.empty() && (all || entry.second.front().asked < before))
      {
        maps.emplace_back(entry.first, entry.second.front());
        entry.second.pop_front();
      }
  }
  // Thumbnails are answered before maps, each group by name and, within a name, in request order.
  for (const auto& entry : thumbnails)
    callThumbnail(entry.second.callback, entry.first.c_str(), false, entry.second.output);
  for (const auto& entry : maps)
    failMaps(entry.second.callback, entry.first.c_str());
}

void kvnPendingPreviews::clear()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_thumbnails.clear();
  m_maps.clear();
}

int kvnPendingPreviews::pendingCount() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  // Counts requests and not names: two requests waiting under one name count as two.
  size_t count = 0;
  for (const auto& entry : m_thumbnails)
    count += entry.second.size();
  for (const auto& entry : m_maps)
    count += entry.second.size();
  return int(count);
}

void kvnPendingPreviews::answerThumbnailLater(ThumbnailReadyCallback callback, const char* name,
                                             const QString& path)
{
  if (!callback)
    return;
  // The name is copied because the caller's pointer may be gone when the posted work runs.
  const std::string text = name ? name : "";
  later([callback, text, path]() { callThumbnail(callback, text.c_str(), false, path); });
}

void kvnPendingPreviews::answerMapsLater(MaterialMapsReadyCallback callback, const char* name)
{
  if (!callback)
    return;
  const std::string text = name ? name : "";
  later([callback, text]() { failMaps(callback, text.c_str()); });
}

kvnPreviewSceneFiles::kvnPreviewSceneFiles(const QString& folder)
  : m_folder(folder)
{
}

// The folder does not change while the program runs.
const QStringList& kvnPreviewSceneFiles::files()
{
  if (!m_listed)
  {
    // A flag marks the folder as read, so a folder without matching files is not walked again on
    // each call.
    m_listed = true;
    QDirIterator it(m_folder, {QStringLiteral("*.mi"), QStringLiteral("*.jpg"), QStringLiteral("*.png")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      m_files.append(it.next());
  }
  return m_files;
}

QStringList kvnPreviewSceneFiles::sessionNames(bool radeonRender, bool physicsRender)
{
  QStringList names;
  if (radeonRender)
    names.append(QStringLiteral("Matball"));
  // The file names matter only for physicsRender, so without it the folder is not listed at all.
  if (!physicsRender)
    return names;
  for (const QString& path : files())
  {
    if (!path.endsWith(QLatin1String(".mi"), Qt::CaseInsensitive))
      continue;
    // For preview_Cloth.shader_decl.mi the two endings go first, and the part after the first
    // underscore gives Cloth. Plane.mi has no underscore and gives Plane.
    QString file = QFileInfo(path).fileName();
    file.remove(QLatin1String(".mi")).remove(QLatin1String(".shader_decl"));
    // remove() above is case-sensitive, so Plane.MI keeps its ending until this cut at the first
    // dot.
    QString base = file.section(QLatin1Char('.'), 0, 0);
    const int underscore = base.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
      base = base.mid(underscore + 1);
    // Trimmed before the duplicate check, so "x_ Plane .mi" gives Plane and is not listed beside
    // Plane.mi.
    base = base.trimmed();
    if (!names.contains(base))
      names.append(base);
  }
  return names;
}

QImage* kvnPreviewSceneFiles::defaultThumbnail(const char* scene)
{
  const QString key = QString::fromUtf8(scene ? scene : "").toLower();
  // A new scene gets a null image here. Map nodes do not move, so the pointer returned stays good
  // when other scenes are added.
  QImage& image = m_thumbnails[key];
  // Only a picture that was found ends the search early; a scene without one goes through the file
  // list again on the next call.
  if (!image.isNull())
    return &image;
  // The scene has to stand between an underscore and a dot: "Sphere" becomes _sphere. and matches
  // thumb_SPHERE.PNG, but not sphere.png.
  const QString pattern = QLatin1Char('_') + key + QLatin1Char('.');
  for (const QString& path : files())
  {
    if (path.endsWith(QLatin1String(".mi"), Qt::CaseInsensitive) || !path.contains(pattern, Qt::CaseInsensitive))
      continue;
    // The program's own scene pictures, installed beside it (the only folder
    // the module lists, applicationScenes), read as they are.
    image = QImage(path);
    // A matching file that cannot be read as an image is passed over for the next match.
    if (!image.isNull())
      break;
  }
  return &image;
}

bool kvnMaterialPreviews::isTextureGeometry(const QString& geometry)
{
  const QString lower = geometry.toLower();
  return lower == QLatin1String("texture") ||
         lower == QCoreApplication::translate("kvnMaterialPreviews", "Texture").toLower();
}

namespace
{
// The preview made here; false when the server is to render it. The old
// output goes first, so that a preview that could not be made is answered false.
bool makeLocalPreview(const QString& materialFile, const QString& output, const char* name,
                      ThumbnailReadyCallback callback)
{
  kvnOdAdvancedMaterialWrapper record(materialFile);
  QString texture;
  if (record.isValid())
  {
    const QJsonObject channel = record.surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject();
    kvnRemoveFile(output);
    if (kvnMaterialSurfaceLayer::valueType(channel) == kvnMaterialSurfaceLayer::kTexture)
    {
      texture = record.resolveTexturePath(kvnMaterialSurfaceLayer::stringValue(channel));
      // QFile::copy does not overwrite, so it depends on the removal above. The texture is copied
      // byte for byte, at its own size.
      if (QFileInfo(texture).isFile())
        QFile::copy(texture, output);
    }
    else
    {
      const QVector4D value = kvnMaterialSurfaceLayer::scalarValue(channel);
      // Brings each component into the 0 to 1 range that QColor takes: 2.0 becomes 1.0 and -1.0
      // becomes 0.0. The fourth component is not used, and the picture is opaque.
      auto component = [](float v) { return qreal(std::min(std::max(v, 0.0f), 1.0f)); };
      QImage image(kLocalPreviewSize, kLocalPreviewSize, QImage::Format_ARGB32);
      image.fill(QColor::fromRgbF(component(value.x()), component(value.y()), component(value.z()), 1.0));
      image.save(output);
    }
  }
  // Success is judged by the file on disk, so one check covers the copied texture and the drawn
  // colour.
  if (QFileInfo(output).isFile())
  {
    callThumbnail(callback, name, true, output);
    return true;
  }
  // A texture was named but is not at the output, so the request ends here with false and does not
  // go to the server.
  if (!texture.isEmpty())
  {
    callThumbnail(callback, name, false, output);
    return true;
  }
  return false;
}
} // namespace

void kvnMaterialPreviews::generateMaterialPreview(kvnPreviewLink* link, void* window, int width, int height,
                                                  const char* materialFile, const char* name, int quality,
                                                  const char* geometry, double light, int busyPolicy,
                                                  float uvScale, const char* output, ThumbnailReadyCallback callback)
{
  const QString file = QString::fromUtf8(materialFile ? materialFile : "");
  const QString outputPath = QString::fromUtf8(output ? output : "");
  const QString scene = QString::fromUtf8(geometry ? geometry : "");
  if (!QFileInfo(file).isFile())
  {
    kvnPendingPreviews::answerThumbnailLater(callback, name, outputPath);
    return;
  }
  // A local preview calls the callback before this function returns, unlike the failures around
  // it, which are answered from the event loop.
  if (isTextureGeometry(scene) && makeLocalPreview(file, outputPath, name, callback))
    return;
  if (!link || !link->isServerRunning())
  {
    kvnPendingPreviews::answerThumbnailLater(callback, name, outputPath);
    return;
  }
  const QByteArray lower = scene.toLower().toUtf8();
  // Queued before it is sent, since the reply may come on the listener thread before the send
  // returns and must find its entry.
  link->pending().addThumbnail(name ? name : "", callback, outputPath);
  link->sendPreviewRequest(uint64_t(reinterpret_cast<uintptr_t>(window)), width, height, materialFile, name,
                           quality, lower.constData(), light, busyPolicy, uvScale, output);
}

void kvnMaterialPreviews::generateMaterialMaps(kvnPreviewLink* link, int first, int second, const char* name,
                                               const char* materialFile, MaterialMapsReadyCallback callback,
                                               int third, int fourth, double value, int quality, int format,
                                               const char* outputFolder, bool firstFlag, bool secondFlag)
{
  // The link is tested for null before it is asked whether the server runs.
  if (!QFileInfo(QString::fromUtf8(materialFile ? materialFile : "")).isFile() || !link || !link->isServerRunning())
  {
    kvnPendingPreviews::answerMapsLater(callback, name);
    return;
  }
  link->pending().addMaps(name ? name : "", callback);
  // The first two numbers stand before the name in this function but after the material file in
  // the link's call. The value is narrowed from double to float.
  link->sendMapsRequest(name, materialFile, first, second, third, fourth, float(value), quality, format,
                        outputFolder, firstFlag, secondFlag);
}

namespace
{
void storeThumbnail(const QString& name, const QString& imagePath)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnProjectManager* projects = getProjectManager();
  if (!app || !projects)
    return;
  // A null id is passed on below as a null database.
  const OdDbObjectId id = app->objectIdFromReference(name, nullptr);
  const QString folder = projects->projectPathForKind(7, id.isNull() ? nullptr : id.database(), true);
  // Checked when the posted work runs, as the picture may have gone since the answer came.
  if (folder.isEmpty() || !QFileInfo(imagePath).isFile())
    return;
  QDir().mkpath(folder);
  const QString target = folder + QLatin1Char('/') + QFileInfo(name).fileName() + QStringLiteral(".jpg");
  // QFile::copy does not overwrite, so the old thumbnail is removed first. If it is still there
  // afterwards, it is kept and nothing is copied.
  kvnRemoveFile(target);
  // The permissions are set here because a copy takes over those of its source.
  if (!QFileInfo::exists(target) && QFile::copy(imagePath, target))
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
} // namespace

void kvnMaterialPreviews::storeProjectMaterialThumbnail(const char* name, bool ok, const wchar_t* imagePath)
{
  if (!ok)
    return;
  // Both texts are copied, as the pointers are good only during the callback and the work runs
  // later.
  const QString reference = QString::fromUtf8(name ? name : "");
  const QString path = QString::fromWCharArray(imagePath ? imagePath : L"");
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return;
  QMetaObject::invokeMethod(app, [reference, path]() { storeThumbnail(reference, path); }, Qt::QueuedConnection);
}
