#ifndef PROJECT_FILES_MANAGER_H
#define PROJECT_FILES_MANAGER_H

// The working folder of the current project and the item model the project
// browser shows of it. A working folder made here lies in the user's own
// working-folders folder (kvnWorkingFoldersFolder: "<data>/<application>/
// Working/<32 hex digits>", both made with mode 0700; a "Working" that is the
// user's own link to a folder of theirs stands for that folder), beside its lock "<32 hex digits>.lock", which is held for the
// folder's life and tells other instances that the folder is in use. Only a
// folder made here is removed again, then its lock; one unpacked from a project
// file whose files changed is packed back into it first (packBackInto). A
// folder that cannot be packed back stays, with the record "<32 hex
// digits>.kept" beside it (a JSON object: "projectFile", "reason"), so that no
// purge removes it and the next start offers it again (keptWork).
//
// While a folder made here is in use, the record "<32 hex digits>.run" lies
// beside it (a JSON object: "projectFile", and "listing", what the folder held
// when it last matched that file: each file's path, size and time). A run that
// ends leaves neither; a run that died (killed, crashed) leaves its folder,
// the record and a lock no live process holds. The next start
// (keepWorkOfEndedRuns) keeps such a folder as work that could not be packed
// back when its files differ from the listing, and removes it otherwise.
//
// "ProjectImportPaths.json" at the top of the working folder records where
// each imported file came from: one JSON object, member names the file's path
// in the working folder ("/objects/bench.fbx", lower-cased), values the
// source paths. The record is only ever looked up by name; nothing in it is
// used as a path to write or delete.
#include <QDir>
#include <QFileSystemModel>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

class OdDbDatabase;

// The drawing identity a folder or file name of the working folder stands for:
// 32 hexadecimal digits (the dashes added) or a UUID text; null otherwise.
QUuid kvnReadDrawingIdentity(QString text);
// The import record read from its text: empty for text that is not a JSON object.
QJsonObject kvnReadImportPaths(const QByteArray& text);
// The open drawings whose files are the path or lie below it (a folder).
QList<OdDbDatabase*> kvnOpenDrawingsAt(const QString& path);

class ProjectFilesManager : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  // A fresh working folder of this process; null with the reason when the
  // folder or its lock cannot be made.
  static std::unique_ptr<ProjectFilesManager> createTemporaryWorkingFolder(QString* error);
  // An existing folder as the working folder (made when missing, kept at the end).
  static std::unique_ptr<ProjectFilesManager> openFolder(const QString& folder, QString* error);

  // A working folder an earlier run kept because it could not be packed back.
  struct KeptWork
  {
    QString folder;
    QString projectFile;
    QString reason;
  };
  // The kept folders no running instance holds, by folder name.
  static QList<KeptWork> keptWork();
  // Takes a kept folder over as the working folder: locked, removed at the
  // end once packed into its project file, kept again when that fails.
  static std::unique_ptr<ProjectFilesManager> takeOverKeptWork(const QString& folder, QString* error);
  static QString keptRecordSuffix() { return QStringLiteral(".kept"); }
  static QString runRecordSuffix() { return QStringLiteral(".run"); }
  // What a folder holds: each file's path below it, size and time of last change.
  typedef QMap<QString, QPair<qint64, qint64>> Listing;
  // A run record's fields: the project file only when absolute. False for
  // text that is no such record.
  static bool readRunRecord(const QByteArray& text, QString* projectFile, Listing* files);
  // The folders of runs that ended without finishing their project: those
  // holding files their project file does not are kept (keptWork offers
  // them), the others removed. The folders kept, by folder name.
  static QStringList keepWorkOfEndedRuns();
  // The record's fields: the project file only when absolute, both empty
  // when missing or not text. False for text that is no JSON object.
  static bool readKeptRecord(const QByteArray& text, QString* projectFile, QString* reason);

  // What packs a folder into a project file (the shared archive writer); tests put their own here.
  typedef std::function<bool(const QString& archive, const QString& root, const QStringList& files, QString* error)>
    ArchiveWriter;
  static ArchiveWriter& archiveWriter();
  // The folder that holds this user's working folders of the application.
  static QString workingFoldersParent();
  // Where they were kept before ("<temp>/<application>"): its kept and ended
  // runs' folders are still offered and taken up there, when it is this user's own.
  static QString legacyWorkingFoldersParent();
  static QString importPathsFileName() { return QStringLiteral("ProjectImportPaths.json"); }
  ~ProjectFilesManager() override;

  QString rootPath() const { return m_root; }
  bool ownsWorkingFolder() const { return m_ownsWorkingFolder; }

  // From now on the folder's files belong to projectFile: when they changed by
  // the end, the folder is packed into it (the file is replaced only when the
  // new one is complete) before the folder goes, and it stays, with a warning,
  // when that fails or projectFile is empty.
  // The project file as it is then is what the folder goes back into: one
  // replaced or changed since (another program saved it) is not overwritten.
  void packBackInto(const QString& projectFile);
  QString packBackFile() const { return m_packBackFile; }
  // The project file as it stands now is the one the folder goes back into
  // (taken-over work once the project before it has closed, and saved into it).
  void takePackBackStamp();
  // The end keeps the folder as it is, with the reason, and packs nothing
  // into the project file. False for a folder not made here.
  bool keepAtEnd(const QString& reason);
  // Whether the project file is no longer the one packBackInto named: made,
  // replaced or changed since, or gone.
  bool packBackFileChangedElsewhere() const;
  // What the end does: true when the folder may go; the reason otherwise.
  bool packBackIfChanged(QString* message = nullptr);
  // The folder was read from a damaged project file: before anything is
  // packed into that file, it is copied beside itself as it is
  // ("<name>.damaged.kvnPrj", numbered when taken), so that nothing it held
  // is lost.
  void keepDamagedOriginal(const QString& projectFile) { m_damagedFile = QDir::cleanPath(projectFile); }
  QString damagedProjectFile() const { return m_damagedFile; }
  // Before a save into target: the copy of the damaged file it is (kept, empty
  // when target is none); false with the reason when the copy cannot be made.
  bool keepDamagedOriginalBefore(const QString& target, QString* kept, QString* error);
  // The end of the project, once: a folder made here is packed back when it
  // changed and removed, or kept with its record when it cannot be packed
  // (false, with where the work is); then the lock goes.
  bool finish(QString* message = nullptr);

  // Shows the folder (made when missing) as the working folder: lays it out,
  // reads its import record and tells onProjectPathChanged. clean: emptied first.
  void setRootFolder(const QString& folder, bool clean);
  // The fixed folders, made when missing, and the links into the content library.
  void ensureProjectLayout();
  // Copies source into the working folder. The destination is relative to the
  // working folder or absolute inside it; a folder (or a text ending in "/")
  // takes the source's file name. The copy is made beside the target and
  // replaces it only when complete, mode 0644; the source is recorded after.
  // A source that is the target itself is left alone. False when nothing was copied.
  bool importFile(const QString& source, const QString& destination, QString* error = nullptr);
  // Deletes a file (never a folder) of the working folder and its import record.
  bool removeFile(const QString& path);
  bool saveImportPaths();
  const QJsonObject& importPaths() const { return m_importPaths; }
  // The source recorded for a file of the working folder; empty when none.
  QString importSourceOf(const QString& path) const;
  // Records source as where the file of the working folder came from; a
  // source inside the working folder passes on its own record (none: nothing
  // recorded). False when the file lies outside.
  bool recordImportSource(const QString& path, const QString& source);

  // The absolute path inside the working folder that a relative or absolute
  // path names; empty when it leads outside.
  QString insideWorkingFolder(const QString& path) const;

  QString projectPathForKind(int kind, const QString& subFolder, bool absolute) const;
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) const;
  QString projectFileForKind(const QString& fileName, int kind, OdDbDatabase* pDb) const;

  QModelIndex indexForPath(const QString& path) const;
  // "ProjectImportPaths.json" and "ProjectInfo.json" of the working folder: shown, never selectable.
  const QStringList& lockedFiles() const { return m_lockedFiles; }
  // Whether the browser lists the entry at the path (filterAcceptsRow).
  bool isShown(const QString& path) const;
  QString filePathAt(const QModelIndex& index) const;
  bool isDirAt(const QModelIndex& index) const;
  static QString folderDisplayName(const QString& name);

  // The open drawings changed: which drawings' resource folders are listed is
  // decided again at once.
  void drawingsChanged();

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // A rename; the open drawings of the file or folder renamed follow it.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  void onProjectPathChanged();

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool filterAcceptsColumn(int, const QModelIndex&) const override { return true; }

private:
  ProjectFilesManager();
  // The file model's rows changed, so the filter may answer otherwise: it is
  // asked again once the event loop runs, once however many rows changed.
  void refilterSoon();
  bool takeLock(const QString& folder, QString* error);
  // The import record's member name of a path inside the working folder.
  QString recordName(const QString& absolute) const;
  // A drawing's folder of a kind that takes one ("/Textures/<identity>").
  bool isResourceFolder(const QString& path) const;

  static Listing listing(const QString& folder);
  // The run record of the folder in use, written again whole.
  void writeRunRecord();

  QJsonObject m_importPaths;
  bool m_ownsWorkingFolder = false;
  bool m_packBack = false;
  bool m_finished = false;
  QString m_packBackFile;
  QString m_damagedFile;
  QString m_keepReason;
  Listing m_packBackListing;
  // The project file's identity when it was named (empty: there was none).
  QByteArray m_packBackStamp;
  QStringList m_fixedFolders;
  QStringList m_lockedFiles;
  QFileSystemModel m_model;
  bool m_refilterPending = false;
  QString m_root;
  std::unique_ptr<QLockFile> m_lock;
  // Encoded tool-tip pictures by path, with the file's time stamp and size.
  struct Tip
  {
    qint64 stamp;
    qint64 size;
    QString html;
  };
  mutable QHash<QString, Tip> m_tips;
};

#endif
