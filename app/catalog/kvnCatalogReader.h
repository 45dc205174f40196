#ifndef KVN_CATALOG_READER_H
#define KVN_CATALOG_READER_H

// The reading half of a catalog load: the catalog file's nested "Items" into
// categories and entries, folder categories filled by scanning the library
// folders on a bounded thread pool, and the current drawing's materials.
#include "kvnContentItem.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSet>

#include <atomic>

class OdDbDatabase;
class QEventLoop;
class QThreadPool;

namespace kvnCatalog {

// How folder scans spread over threads: the pool, one thread per folder, or
// the loading thread alone; Off scans nothing (folder categories are read
// from the file like any other).
enum class ScanThreads { Pool, PerFolder, Single, Off };

// Whether a folder entry becomes an entry of the catalog.
bool isContentFile(const QString& path);
// Appends the item to the category when its file, URL or drawing material
// can be found; categories always.
void appendIfReachable(kvnIContentItem* category, const kvnContentItemPtr& item);
// A material named after an object reference of another drawing, or of an
// object the drawing still holds.
bool isForeignMaterialName(const QString& name, const QString& dbId, OdDbDatabase* pDb);
// The name and description of a material file (".jsinfo"): "DisplayName",
// else "DisplayName_en_GB", and "Description", else "Description_en_GB";
// what the file lacks stays as given. False when the file does not open.
bool readMaterialInfoTexts(const QString& path, QString& name, QString& description);
// The first existing picture next to a file that can stand for it; empty when none.
QString thumbnailCandidate(const QString& path);

// What one load owns from its start to the moment its scans are all done.
class kvnCatalogLoad
{
public:
  kvnCatalogLoad(const QSize& iconSize, bool userCatalog);
  ~kvnCatalogLoad();

  // Reads one catalog file into the map of roots; false when the file gave
  // nothing (missing, not JSON, no "Items"), with one debug line.
  bool readCatalogFile(const QString& path);
  void readCategoryItems(kvnIContentItem* category, const QJsonObject& object, int depth = 0);
  // Fills the category from the folder; sub-folders are scanned on workers.
  void scanFolder(const kvnContentItemPtr& category, const QString& folder);
  // Waits for the workers in an event loop that takes no user input.
  void waitForScans();
  kvnContentItemPtr root(const QString& name) const { return m_roots.value(name); }

  int pendingScans() const { return m_pendingScans.load(); }
  // The most scan workers that were alive at once.
  int peakWorkers() const { return m_peakWorkers.load(); }

  // For the benchmark and the fuzz target: how later loads scan.
  static void setScanThreads(ScanThreads mode);
  // The most scan workers alive at once during the last load that ended.
  static int lastPeakWorkers();
  static constexpr int kMaxDepth = 64;

private:
  void fillFolderCategory(kvnIContentItem* category, const QString& folder);
  void startScan(const kvnContentItemPtr& category, const QString& folder);
  void listDrawingMaterials(kvnIContentItem* category);
  kvnContentItemPtr contentFileItem(kvnIContentItem* parent, const QString& path, bool scanVariant) const;
  kvnContentItemPtr subFolderCategory(kvnIContentItem* parent, const QString& path, bool prefixed) const;
  bool firstVisit(const QString& folder);
  void workerDone();

  QSize m_iconSize;
  bool m_userCatalog;
  QMap<QString, kvnContentItemPtr> m_roots;
  std::atomic<int> m_pendingScans{0};
  std::atomic<int> m_alive{0};
  std::atomic<int> m_peakWorkers{0};
  QMutex m_visitedMutex;
  QSet<QString> m_visited;
  QThreadPool* m_pool = nullptr;
  ScanThreads m_mode;
  QEventLoop* m_loop = nullptr;
  QMutex m_loopMutex;
};

} // namespace kvnCatalog

#endif
