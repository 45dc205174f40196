#ifndef KVN_MATERIAL_PREVIEWS_H
#define KVN_MATERIAL_PREVIEWS_H

// Material previews and maps: the callbacks waiting for the preview server's
// replies, the link's sending side as the requests use it, the previews made
// here without the server, the preview scenes and their default thumbnails.
// Every request is answered exactly once: by its reply, or with ok false when
// it was not sent (from the event loop), when the server exits or is lost,
// or after kAnswerTimeLimit. Only the callbacks pending at shut-down are
// dropped uncalled.
#include "IkvnPhysicsMaterialsModule.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

class kvnPendingPreviews
{
public:
  using Clock = std::chrono::steady_clock;
  // Long enough for the slowest render of a preview or of a material's maps.
  static constexpr std::chrono::minutes kAnswerTimeLimit{15};

  void addThumbnail(const std::string& name, ThumbnailReadyCallback callback, const QString& output,
                    Clock::time_point now = Clock::now());
  void addMaps(const std::string& name, MaterialMapsReadyCallback callback, Clock::time_point now = Clock::now());

  // Replies: the oldest callback of the name is taken out under the lock and
  // called outside it, on the calling thread; a name without one is dropped.
  void thumbnailGenerated(const char* name, const QString& imagePath);
  void materialMapsGenerated(const char* name, bool ok, const QString (&maps)[7]);
  // The newest request of the name was not sent after all: answered from the event loop.
  void thumbnailDropped(const char* name);
  void mapsDropped(const char* name);
  // Every pending request is answered with ok false (the server exited or was lost).
  void failAll();
  // Requests made before now - kAnswerTimeLimit are answered with ok false.
  void failExpired(Clock::time_point now);
  // Pending callbacks are dropped uncalled.
  void clear();
  int pendingCount() const;

  // Answers with ok false from the event loop (at once without an application).
  static void answerThumbnailLater(ThumbnailReadyCallback callback, const char* name, const QString& path);
  static void answerMapsLater(MaterialMapsReadyCallback callback, const char* name);

private:
  struct Thumbnail
  {
    ThumbnailReadyCallback callback;
    QString output;
    Clock::time_point asked;
  };
  struct Maps
  {
    MaterialMapsReadyCallback callback;
    Clock::time_point asked;
  };
  void failWhere(bool all, Clock::time_point before);

  mutable std::mutex m_mutex;
  std::map<std::string, std::deque<Thumbnail>> m_thumbnails;
  std::map<std::string, std::deque<Maps>> m_maps;
};

// The sending side of the preview link. The render link's sender is one;
// tests put a fake in its place.
class kvnPreviewLink
{
public:
  virtual ~kvnPreviewLink() = default;
  virtual bool isServerRunning() const = 0;
  virtual void sendPreviewRequest(uint64_t window, int width, int height, const char* materialFile,
                                  const char* name, int quality, const char* geometry, double light, int busyPolicy,
                                  float uvScale, const char* output) = 0;
  virtual void sendMapsRequest(const char* name, const char* materialFile, int first, int second, int third,
                               int fourth, float value, int quality, int format, const char* outputFolder,
                               bool firstFlag, bool secondFlag) = 0;
  kvnPendingPreviews& pending() { return m_pending; }

private:
  kvnPendingPreviews m_pending;
};

// The preview scenes and default thumbnails found in a folder and its
// subfolders, which are listed once, on first use.
class kvnPreviewSceneFiles
{
public:
  explicit kvnPreviewSceneFiles(const QString& folder);

  QStringList sessionNames(bool radeonRender, bool physicsRender);
  // Never null; the image is null when no file of the scene was found.
  QImage* defaultThumbnail(const char* scene);

private:
  const QStringList& files();

  QString m_folder;
  bool m_listed = false;
  QStringList m_files;
  // By lower-case scene name; entries stay where they are.
  std::map<QString, QImage> m_thumbnails;
};

namespace kvnMaterialPreviews
{
// True for the geometry "texture" in any case, or its translation.
bool isTextureGeometry(const QString& geometry);
void generateMaterialPreview(kvnPreviewLink* link, void* window, int width, int height, const char* materialFile,
                             const char* name, int quality, const char* geometry, double light, int busyPolicy,
                             float uvScale, const char* output, ThumbnailReadyCallback callback);
void generateMaterialMaps(kvnPreviewLink* link, int first, int second, const char* name, const char* materialFile,
                          MaterialMapsReadyCallback callback, int third, int fourth, double value, int quality,
                          int format, const char* outputFolder, bool firstFlag, bool secondFlag);
// The thumbnail of a material imported into the project, whose object
// reference is name: copied into the project's materials folder of its
// drawing. The work is handed to the GUI thread.
void storeProjectMaterialThumbnail(const char* name, bool ok, const wchar_t* imagePath);
} // namespace kvnMaterialPreviews

#endif
