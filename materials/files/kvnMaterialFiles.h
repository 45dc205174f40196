#ifndef KVN_MATERIAL_FILES_H
#define KVN_MATERIAL_FILES_H

// Material files of the library: the information keys of ".jsinfo" files
// (a key in the system locale's language, then in British English, then
// without a language) and the library lookup by name, answered from an index
// of the library's ".jsinfo" files in the order a folder walk finds them.
#include "IkvnPhysicsMaterialsModule.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kvnMaterialFiles
{
// path with ".jsinfo" appended unless it ends so (in any case).
QString infoFilePath(const QString& path);
// The system locale's name.
QString localeName();
QVariant getMaterialInfo(const QString& path, const QString& key, const QString& locale = localeName());
// Writes the key in the locale's language; never creates a file.
void setMaterialInfo(const QString& path, const QString& key, const QVariant& value,
                     const QString& locale = localeName());
// The keys of path + ".jsinfo" (always appended), sorted.
QStringList getMaterialInfoKeys(const QString& path);
// Renames the texture newPath to carry a new time tag (one tag only), after
// deleting oldPath when it is another file; both become absolute.
void makeTextureNameUnique(QString& oldPath, QString& newPath);
// Writes the record into folder as a material file with copies of its
// textures (the record's own drawing material is not changed); false when
// the file cannot be written. Inside the content library the textures go to
// its user textures; elsewhere beside the file, named relative to the folder.
bool exportMaterial(IkvnAdvancedMaterialWrapper& record, const QString& folder, const QString& fileName);
// name without trailing digits, "-" and "_", then without leading ones.
QString trimmedMaterialName(const QString& name);
} // namespace kvnMaterialFiles

class kvnMaterialLibraryIndex
{
public:
  // The coarsest modification time a file system keeps.
  static constexpr int kClockTickSeconds = 2;

  kvnMaterialLibraryIndex() = default;
  ~kvnMaterialLibraryIndex();
  kvnMaterialLibraryIndex(const kvnMaterialLibraryIndex&) = delete;
  kvnMaterialLibraryIndex& operator=(const kvnMaterialLibraryIndex&) = delete;

  // The ".jsinfo" files below root + "/" + subFolder whose names match the
  // three searches in turn, with the fall-back to the whole library. A
  // sub-folder or name that leads out of the library finds nothing.
  QStringList findGalleryMaterial(const QString& root, const QString& name, bool partialMatch,
                                  const QString& subFolder, bool fallbackToRoot);

private:
  struct Entry
  {
    QString path;
    // The file name, case-folded.
    QString name;
  };
  // Rebuilds the index when the root changed or a folder of it did.
  void update(const QString& root);
  bool stale();
  void build(const QString& root);
  void watch(const QString& folder);
  void stopWatching();
  // The walk's hits of name + "*.jsinfo", or of "*" + name + "*.jsinfo" when contained.
  QStringList search(const QString& folder, const QString& name, bool contained) const;
  QStringList searchPattern(const QString& folder, const QString& pattern) const;

  QString m_root;
  bool m_built = false;
  // In walk order, and the same sorted by name.
  std::vector<Entry> m_entries;
  std::vector<int> m_byName;
  // Changes to the library's folders, when every folder could be watched.
  int m_notify = -1;
  // Otherwise every folder of the library with its modification time at the build.
  QHash<QString, QDateTime> m_folders;
  // A folder changed within a clock tick of the build: rebuilt until m_trustedFrom.
  bool m_racy = false;
  QDateTime m_trustedFrom;
};

#endif
