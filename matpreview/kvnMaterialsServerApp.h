#ifndef KVN_MATERIALS_SERVER_APP_H
#define KVN_MATERIALS_SERVER_APP_H

// The material preview server: the receiver of the parent's requests, the
// parent watchdog, and the thumbnails written into the server's own output
// folder, each reported to the parent by the path it was written to.
#include "BVRemoteMatsServerReceiver.h"
#include "BVStarterProcess.h"
#include "kvnMaterialsPreviewManager.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class kvnMaterialPreviewScene;

class kvnMaterialsServerReceiver : public BVRemoteMatsServerReceiver
{
public:
  kvnMaterialsServerReceiver(const QString& sessionPath, const QString& contentsPath, int queueId);
  ~kvnMaterialsServerReceiver() override;

  void onExitRequested() override;
  void onGenerateMaterialMaps(const char*, const char*, int, int, int, int, float, MaterialQualityType,
                              MaterialImageFormat, const char*, bool, bool) override;
  void onCreateMaterialPreview(const char* materialName, uint64_t windowHandle, int width, int height,
                               const char* materialFile, int renderSeconds, const char* previewGeometry,
                               double lightIntensity, PreviewOnRenderBusyPolicy busyPolicy, float textureScale,
                               const char* outputImagePath) override;
  // Lets every request taken so far finish.
  void finishRequests() { waitForRequests(); }

protected:
  // Queues a thumbnail request's output path as it arrives, before the request runs on a thread
  // of its own, so that the paths of one key keep the order of their requests.
  void onMessage(const char* name, const char* data, int length) override;
};

class kvnMaterialsServerApp : public QObject
{
  Q_OBJECT

public:
  kvnMaterialsServerApp(const QString& sessionPath, const QString& contentsPath, int queueId);
  ~kvnMaterialsServerApp() override;

  kvnMaterialsServerReceiver* receiver() const { return m_receiver.get(); }
  MaterialsPreviewManager* manager() const { return m_manager.get(); }
  // The folder every thumbnail is written into (mode 0700, removed at exit);
  // empty when none could be made in the temporary folder.
  QString outputFolder() const { return hasOutputFolder() ? m_output->path() : QString(); }
  // The request's path queued for the key; the next finished thumbnail of the key takes the oldest.
  void addPendingOutput(const QByteArray& materialKey, const QString& outputPath);
  // Saves the frame into the output folder and tells the parent where it is.
  void onThumbnailRendered(const QByteArray& materialKey, kvnMaterialPreviewScene& session);
  std::shared_ptr<kvnMaterialPreviewScene> previewSession(const QByteArray& name) const;
  // Stops the jobs and tells the parent the server goes, once.
  void shutdown();
  // The parent watchdog's period.
  static constexpr int kWatchdogMs = 1000;
  // How long a server that found its parent gone waits for its event loop to
  // end before it ends the process itself (a start-up still at work).
  static constexpr int kExitGraceMs = 5000;

  static kvnMaterialsServerApp* instance();

private:
  bool hasOutputFolder() const { return m_output && m_output->isValid(); }

  std::unique_ptr<QTemporaryDir> m_output;
  std::unique_ptr<MaterialsPreviewManager> m_manager;
  std::unique_ptr<kvnMaterialsServerReceiver> m_receiver;
  // The parent watchdog runs on a thread of its own from the first moment on,
  // so that neither the start-up nor a busy main thread keeps it from its tick.
  void watch();
  void stopWatching();
  BVStarterProcess m_starterAtStart;
  std::mutex m_watchLock;
  std::condition_variable m_watchWake;
  bool m_stopWatching = false;
  kvnMaterialsServerReceiver* m_watched = nullptr;
  std::thread m_watchdog;
  std::mutex m_outputsLock;
  std::map<QByteArray, std::deque<QString>> m_pendingOutputs;
  unsigned m_written = 0;
  std::atomic<bool> m_closing{false};
  bool m_shutDown = false;
};

// The queue id: the second argument after the program as a decimal number, else 0.
int previewServerQueueId(const QStringList& arguments);
// The program's body: start-up, the event loop, shutdown; always 0.
int kvnMaterialsServerMain(int argc, char** argv);

#endif
