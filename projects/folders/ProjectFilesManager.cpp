/*
 * Keeps a project's files in a working folder on disk and presents them as a filtered, sorted file
 * tree. A manager locks its folder, lays out the fixed sub-folders and remembers a listing of the
 * content as the baseline; whatever differs from it at the end is work, which finish packs into
 * the project file before it removes the folder. Two records beside the folder carry this across
 * runs: the run record lets a later start detect a crash, and the kept record marks work that
 * could not be saved. Callers take the lock before touching a folder, and finish releases it last.
 */
#include "ProjectFilesManager.h"
#include "kvnSafeRemoval.h"

#include "kvnProjectFolders.h"

#include "kvnArchiveWriter.h"
#include "kvnReadableFile.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnDrawingFiles.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString applicationName()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->applicationName() : QCoreApplication::applicationName();
}

// The open drawing of that identity, or null.
OdDbDatabasePtr openDrawing(const QUuid& identity)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return app ? app->databaseFromGuid(identity) : OdDbDatabasePtr();
}

// Mode 0644, given to imported copies whatever the source had, so a copy of a read-only file can
// still be changed in the project.
const QFileDevice::Permissions kDataFileMode =
  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
  QFileDevice::ReadGroup | QFileDevice::ReadOther;
} // namespace

QUuid kvnReadDrawingIdentity(QString text)
{
  text = text.trimmed();
  // Hyphens go in from the back so that the earlier offsets still hold: 32 digits with insertions
  // at 20, 16, 12 and 8 become the 8-4-4-4-12 form of 36 characters. Text of another length gives
  // the null identity, which callers read as "an ordinary name".
  if (text.size() == 32)
    for (int at : {20, 16, 12, 8})
      text.insert(at, QLatin1Char('-'));
  return text.size() == 36 ? QUuid(text) : QUuid();
}

QJsonObject kvnReadImportPaths(const QByteArray& text)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return QJsonObject();
  QJsonObject record;
  const QJsonObject read = document.object();
  // Only text members are records; anything else is dropped.
  for (auto it = read.begin(); it != read.end(); ++it)
    if (it.value().isString())
      record.insert(it.key(), it.value());
  return record;
}

ProjectFilesManager::ProjectFilesManager()
{
  m_model.setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
  // Without this the file model reports no entry as editable, and flags would have nothing to pass
  // on for renaming.
  m_model.setReadOnly(false);
  setSourceModel(&m_model);
  // Whether a folder is empty and whether a drawing's folder holds rows come
  // from the model's rows.
  connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this]() { refilterSoon(); });
  connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this]() { refilterSoon(); });
  connect(&m_model, &QAbstractItemModel::modelReset, this, [this]() { refilterSoon(); });
}

void ProjectFilesManager::refilterSoon()
{
  // Listing a folder can raise many row signals in a row; the flag folds them into one refilter.
  // The queued call runs after the signal has been handled, so the filter is not invalidated while
  // the models are still taking in the change.
  if (m_refilterPending)
    return;
  m_refilterPending = true;
  QMetaObject::invokeMethod(
    this,
    [this]() {
      m_refilterPending = false;
      invalidateFilter();
    },
    Qt::QueuedConnection);
}

void ProjectFilesManager::drawingsChanged()
{
  // Whether a folder named after a drawing's identity is shown depends on that drawing being open,
  // which no signal of the file model reports.
  invalidateFilter();
}

ProjectFilesManager::~ProjectFilesManager()
{
  QString kept;
  if (!finish(&kept))
    qWarning().noquote() << kept;
  // The source model is a member and is destroyed before the proxy base class, so the proxy lets
  // go of it first. When finish has removed the folder this has already happened, and doing it
  // again changes nothing.
  setSourceModel(nullptr);
}

namespace
{
QString keptRecordOf(const QString& folder)
{
  return folder + ProjectFilesManager::keptRecordSuffix();
}

bool writeKeptRecord(const QString& folder, const QString& projectFile, const QString& reason)
{
  // QSaveFile puts the record in place on commit, so a crash during writing leaves the old record
  // or none, not half of one.
  QSaveFile file(keptRecordOf(folder));
  const QByteArray text =
    QJsonDocument(QJsonObject{{QStringLiteral("projectFile"), projectFile}, {QStringLiteral("reason"), reason}})
      .toJson(QJsonDocument::Indented);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

// Whether the path is a folder (no link) this user owns.
bool isOwnFolder(const QString& path)
{
  struct stat info;
  // lstat looks at the entry itself, so a link to a folder is refused even when its target belongs
  // to this user.
  return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid();
}

bool isWorkingFolderName(const QString& name)
{
  // The form createTemporaryWorkingFolder gives its folders: an identity as 32 hex digits without
  // hyphens. Records beside anything else are ignored, so nothing but such folders can be removed
  // on their strength.
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{32}$"));
  return pattern.match(name).hasMatch();
}

QString runRecordOf(const QString& folder)
{
  return folder + ProjectFilesManager::runRecordSuffix();
}

// The files of a listing that hold work: folders come and go with the files
// in them, and the material thumbnails are made again from the drawings
// whenever one opens.
ProjectFilesManager::Listing filesOf(ProjectFilesManager::Listing listing)
{
  static const QRegularExpression thumbnail(QStringLiteral("^Materials/.*_OdDbMaterial_[0-9A-Fa-f]+\\.jpg$"));
  // Erasing returns the next iterator, so the loop advances in one of two ways. A key ending in
  // "/" is a folder; "Materials/x_OdDbMaterial_1F.jpg" is a thumbnail; both are left out, and
  // "Materials/x.jpg" stays.
  for (auto it = listing.begin(); it != listing.end();)
    it = it.key().endsWith(QLatin1Char('/')) || thumbnail.match(it.key()).hasMatch() ? listing.erase(it)
                                                                                       : std::next(it);
  return listing;
}
} // namespace

bool ProjectFilesManager::readRunRecord(const QByteArray& text, QString* projectFile, Listing* files)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return false;
  const QJsonObject fields = document.object();
  const QJsonValue file = fields.value(QStringLiteral("projectFile"));
  *projectFile =
    file.isString() && QDir::isAbsolutePath(file.toString()) ? QDir::cleanPath(file.toString()) : QString();
  const QJsonValue listing = fields.value(QStringLiteral("listing"));
  if (!listing.isObject())
    return false;
  const QJsonObject entries = listing.toObject();
  for (auto it = entries.begin(); it != entries.end(); ++it)
  {
    const QJsonArray pair = it.value().toArray();
    // A size and a time: numbers a double holds exactly, else the record is unreadable.
    const auto exact = [](const QJsonValue& v) { return v.isDouble() && std::fabs(v.toDouble()) <= 9.0e15; };
    if (pair.size() != 2 || !exact(pair.at(0)) || !exact(pair.at(1)))
      return false;
    files->insert(it.key(), qMakePair(static_cast<qint64>(pair.at(0).toDouble()),
                                      static_cast<qint64>(pair.at(1).toDouble())));
  }
  return true;
}

void ProjectFilesManager::writeRunRecord()
{
  // Only a folder this manager owns gets a record, and none is written once finish has begun,
  // since a record left then would make the next start treat a finished run as a crash.
  if (!m_ownsWorkingFolder || m_root.isEmpty() || m_finished)
    return;
  QJsonObject files;
  // The baseline is written, not the present content. After a crash the next start compares the
  // folder with it, and the differences are the unsaved work.
  for (auto it = m_packBackListing.begin(); it != m_packBackListing.end(); ++it)
    files.insert(it.key(), QJsonArray{static_cast<double>(it.value().first), static_cast<double>(it.value().second)});
  const QByteArray text =
    QJsonDocument(QJsonObject{{QStringLiteral("projectFile"), m_packBackFile}, {QStringLiteral("listing"), files}})
      .toJson(QJsonDocument::Compact);
  QSaveFile file(runRecordOf(m_root));
  if (!(file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()))
    qWarning().noquote() << QStringLiteral("the record of the working folder %1 cannot be written; work left there "
                                           "by a crash of this run would not be offered again")
                              .arg(m_root);
}

namespace
{
// The working folders of the application with a record of that suffix beside
// them that this user owns (folder, record), by folder name.
QList<QPair<QFileInfo, QFileInfo>> recordedFolders(const QString& suffix)
{
  QList<QPair<QFileInfo, QFileInfo>> found;
  // Also the folder of the temporary location that held them before, as it
  // lies, only when it is this user's own.
  QStringList parents{ProjectFilesManager::workingFoldersParent()};
  const QString legacy = ProjectFilesManager::legacyWorkingFoldersParent();
  if (legacy != parents.first() && isOwnFolder(legacy))
    parents << legacy;
  for (const QString& parent : parents)
  {
    if (parent.isEmpty())
      continue;
    const QDir dir(parent);
    for (const QString& name : dir.entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name))
    {
      const QString folderName = name.left(name.size() - suffix.size());
      const QFileInfo record(dir.filePath(name));
      // The record must be a plain file of this user, because it names the path that work is later
      // written to.
      if (isWorkingFolderName(folderName) && !record.isSymLink() && record.ownerId() == ::getuid())
        found.append(qMakePair(QFileInfo(dir.filePath(folderName)), record));
    }
  }
  return found;
}
} // namespace

QStringList ProjectFilesManager::keepWorkOfEndedRuns()
{
  QStringList kept;
  for (const auto& entry : recordedFolders(runRecordSuffix()))
  {
    const QFileInfo& folder = entry.first;
    const QFileInfo& recordInfo = entry.second;
    // A folder a running instance holds is that instance's.
    QLockFile lock(folder.filePath() + QStringLiteral(".lock"));
    // Zero means that age alone does not make a lock stale, so an instance that has run for days
    // keeps its folder. The lock is held to the end of this round, which keeps other instances out
    // while the folder is judged or removed.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
      continue;
    // Nothing to keep, or kept already: the kept record says all.
    if (!folder.isSymLink() && (!folder.exists() || QFileInfo::exists(keptRecordOf(folder.filePath()))))
    {
      kvnRemoveFile(recordInfo.filePath());
      continue;
    }
    // Neither removed nor marked: a link or someone else's folder is left as it is, together with
    // its record.
    if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid())
      continue;
    QString projectFile;
    Listing recorded;
    QFile record(recordInfo.filePath());
    // A record above 256 MiB is not read and counts as unreadable, which leads to keeping the
    // folder.
    const bool read = record.open(QIODevice::ReadOnly) && record.size() <= (256 << 20) &&
                      readRunRecord(record.readAll(), &projectFile, &recorded);
    record.close();
    // A record that does not read keeps the folder: nothing is lost on a guess.
    if (read && filesOf(listing(folder.filePath())) == filesOf(recorded))
    {
      kvnRemoveFolderTree(folder.filePath());
      kvnRemoveFile(recordInfo.filePath());
      continue;
    }
    const QString reason =
      QStringLiteral("The program ended before the work was saved back into the project (it was stopped or crashed).");
    // The kept record comes first and the run record goes after it. A crash in between leaves
    // both, and the next call then drops the run record; in the other order the folder could end
    // up with neither and no start would find it.
    if (writeKeptRecord(folder.filePath(), projectFile, reason))
    {
      kvnRemoveFile(recordInfo.filePath());
      kept.append(folder.fileName());
    }
  }
  return kept;
}

bool ProjectFilesManager::finish(QString* message)
{
  if (m_finished)
    return true;
  // Set before the work is done, so the destructor does not try a second time after an explicit
  // call that failed.
  m_finished = true;
  const QString root = m_root;
  bool gone = true;
  // A folder that is not owned is just unlocked, without saving or removing. A root of "." is
  // excluded because it would be the current folder of the process.
  if (m_ownsWorkingFolder && !root.isEmpty() && root != QLatin1String(".") && QFileInfo(root).isDir())
  {
    QString reason = m_keepReason;
    // A reason set by keepAtEnd skips the saving altogether; otherwise packBackIfChanged saves, or
    // fills in why it could not. It also answers true when there was nothing to save, and the
    // folder is removed then too.
    if (m_keepReason.isEmpty() && packBackIfChanged(&reason))
    {
      // The view lets go of the rows before the files vanish, so the removal does not run through
      // the proxy row by row.
      setSourceModel(nullptr);
      kvnRemoveFolderTree(root);
      kvnRemoveFile(keptRecordOf(root));
      kvnRemoveFile(runRecordOf(root));
    }
    else
    {
      // The work stays where it is, marked for the next start; the run
      // record goes only once the kept one is there.
      gone = false;
      if (writeKeptRecord(root, m_packBackFile, reason))
        kvnRemoveFile(runRecordOf(root));
      if (message)
        *message = m_keepReason.isEmpty()
                     ? reason
                     : QStringLiteral("%1 The work is kept in %2; the next start offers it.").arg(reason, root);
    }
  }
  // Released last: until here no other instance may judge or take over a folder that is being
  // saved or removed.
  m_lock.reset();
  return gone;
}

bool ProjectFilesManager::readKeptRecord(const QByteArray& text, QString* projectFile, QString* reason)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  const QJsonObject fields = document.object();
  const QJsonValue file = fields.value(QStringLiteral("projectFile"));
  const QJsonValue why = fields.value(QStringLiteral("reason"));
  // Only an absolute project file is one to write into.
  *projectFile = file.isString() && QDir::isAbsolutePath(file.toString()) ? QDir::cleanPath(file.toString()) : QString();
  *reason = why.isString() ? why.toString() : QString();
  return error.error == QJsonParseError::NoError && document.isObject();
}

ProjectFilesManager::ArchiveWriter& ProjectFilesManager::archiveWriter()
{
  // One writer for the whole process, returned by reference so that assigning to it replaces how
  // packBackIfChanged writes project files.
  static ArchiveWriter writer = [](const QString& archive, const QString& root, const QStringList& files,
                                   QString* error) { return kvnWriteArchive(archive, root, files, error); };
  return writer;
}

QList<ProjectFilesManager::KeptWork> ProjectFilesManager::keptWork()
{
  QList<KeptWork> found;
  for (const auto& recorded : recordedFolders(keptRecordSuffix()))
  {
    const QFileInfo& folder = recorded.first;
    // Only this user's own work: the record names where the project goes.
    if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid())
      continue;
    // A folder a running instance holds is that instance's.
    QLockFile lock(folder.filePath() + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
      continue;
    // The lock was just a test for a running instance. It is given back at once because
    // takeOverKeptWork takes it again for the manager; an instance that gets in between makes that
    // later takeLock fail.
    lock.unlock();
    QFile record(recorded.second.filePath());
    KeptWork work{folder.filePath(), QString(), QString()};
    if (record.open(QIODevice::ReadOnly))
      readKeptRecord(record.read(64 * 1024), &work.projectFile, &work.reason);
    found.append(work);
  }
  return found;
}

namespace {
// Which file stands at the path: its device, node, size and change time (a
// save that replaces the file gives another node); empty when there is none.
QByteArray fileStamp(const QString& path)
{
  struct stat info;
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
    return QByteArray();
  // A missing file gives an empty stamp, so "none then and none now" counts as unchanged, while a
  // file that has appeared or vanished counts as changed. The change time catches a rewrite that
  // put the size and modification time back.
  return QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino)) + ':' +
         QByteArray::number(qlonglong(info.st_size)) + ':' + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':' + QByteArray::number(qlonglong(info.st_ctim.tv_sec)) +
         '.' + QByteArray::number(qlonglong(info.st_ctim.tv_nsec));
}
} // namespace

std::unique_ptr<ProjectFilesManager> ProjectFilesManager::takeOverKeptWork(const QString& folder, QString* error)
{
  // Searching the kept work again repeats the checks of owner, link and lock, so a path that
  // merely looks like a working folder is refused.
  for (const KeptWork& work : keptWork())
  {
    if (work.folder != QDir::cleanPath(folder))
      continue;
    std::unique_ptr<ProjectFilesManager> manager(new ProjectFilesManager());
    if (!manager->takeLock(work.folder, error))
      return nullptr;
    manager->m_ownsWorkingFolder = true;
    manager->setRootFolder(work.folder, false);
    // Everything in the folder is work the project file does not hold yet.
    manager->m_packBack = true;
    manager->m_packBackFile = work.projectFile;
    manager->writeRunRecord();
    // Taken up, the work goes into the project file as it stands now.
    manager->m_packBackStamp = fileStamp(work.projectFile);
    return manager;
  }
  if (error)
    *error = QStringLiteral("%1 is no kept working folder").arg(folder);
  return nullptr;
}

ProjectFilesManager::Listing ProjectFilesManager::listing(const QString& folder)
{
  Listing files;
  for (const QString& file : kvnArchiveFilesBelow(folder, true))
  {
    // Size and modification time stand for the content, which keeps the comparison cheap but
    // treats a file saved again without a change as changed.
    const QFileInfo info(QDir(folder).filePath(file));
    files.insert(file, qMakePair(info.size(), info.lastModified().toMSecsSinceEpoch()));
  }
  return files;
}

bool ProjectFilesManager::keepAtEnd(const QString& reason)
{
  if (!m_ownsWorkingFolder || m_finished || m_root.isEmpty())
    return false;
  // A non-empty reason is what finish tests for, so an empty argument is replaced by a general
  // text; otherwise the request would be lost.
  m_keepReason = reason.isEmpty() ? QStringLiteral("kept at the end of the run") : reason;
  return true;
}

void ProjectFilesManager::packBackInto(const QString& projectFile)
{
  m_packBack = true;
  m_packBackFile = projectFile;
  // Declares that the project file holds what the folder holds now. Call it when the two agree,
  // because anything already different becomes part of the baseline and is not seen as work.
  m_packBackListing = listing(m_root);
  writeRunRecord();
  m_packBackStamp = fileStamp(projectFile);
}

// Accepts the project file as it stands, so that a save made on purpose is not taken for one by
// another program. The baseline listing is not touched.
void ProjectFilesManager::takePackBackStamp() { m_packBackStamp = fileStamp(m_packBackFile); }

bool ProjectFilesManager::packBackFileChangedElsewhere() const
{
  return !m_packBackFile.isEmpty() && fileStamp(m_packBackFile) != m_packBackStamp;
}

bool ProjectFilesManager::keepDamagedOriginalBefore(const QString& target, QString* kept, QString* error)
{
  // True means the caller may go on and write. Nothing has to be kept when no damaged file is
  // known, when the target is another file, or when the damaged file is gone.
  if (m_damagedFile.isEmpty() || QDir::cleanPath(target) != m_damagedFile || !QFileInfo(m_damagedFile).isFile())
    return true;
  const QFileInfo original(m_damagedFile);
  const QString stem = original.fileName().endsWith(QLatin1String(".kvnPrj"), Qt::CaseInsensitive)
                         ? original.fileName().chopped(7)
                         : original.fileName();
  QString copy = original.dir().filePath(stem + QStringLiteral(".damaged.kvnPrj"));
  for (int number = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++number)
    copy = original.dir().filePath(stem + QStringLiteral(".damaged-%1.kvnPrj").arg(number));
  // The copy is made whole beside the target before the target is replaced.
  if (!QFile::copy(m_damagedFile, copy))
  {
    if (error)
      *error = QStringLiteral("the damaged project file could not be kept as \"%1\"").arg(copy);
    return false;
  }
  // The damaged original is kept once; later saves replace a project file that this run has
  // written itself.
  m_damagedFile.clear();
  if (kept)
    *kept = copy;
  return true;
}

bool ProjectFilesManager::packBackIfChanged(QString* message)
{
  // Nothing to do counts as success: no project file to pack into was set up, the folder is gone,
  // or the content still equals the baseline.
  if (!m_packBack || m_root.isEmpty() || !QFileInfo(m_root).isDir() || listing(m_root) == m_packBackListing)
    return true;
  if (packBackFileChangedElsewhere())
  {
    if (message)
      *message = QStringLiteral("The project file \"%1\" was saved by another program since it was opened here, so "
                                "it was not overwritten. This run's work is kept in %2; the next start offers it "
                                "again.")
                   .arg(m_packBackFile, m_root);
    return false;
  }
  QString reason;
  QString kept;
  // The order matters. The damaged original is copied before the writer replaces it, and if that
  // copy fails the writer is not called, so the project file stays as it was.
  if (!m_packBackFile.isEmpty() && keepDamagedOriginalBefore(m_packBackFile, &kept, &reason) &&
      archiveWriter()(m_packBackFile, m_root, kvnArchiveFilesBelow(m_root, true), &reason))
  {
    if (!kept.isEmpty())
      qWarning().noquote() << QStringLiteral("The damaged project file \"%1\" is kept as \"%2\".").arg(m_packBackFile, kept);
    return true;
  }
  if (message)
    *message = m_packBackFile.isEmpty()
                 ? QStringLiteral("The project has no project file; its work is kept in %1.").arg(m_root)
                 : QStringLiteral("The project could not be saved into \"%1\" (%2). Its work is kept in %3, and "
                                  "the project file stays as it was; the next start offers the work again.")
                     .arg(m_packBackFile, reason.isEmpty() ? QStringLiteral("no reason given") : reason, m_root);
  return false;
}

QString ProjectFilesManager::workingFoldersParent()
{
  // A "Working" that is the user's own link to a folder of theirs stands for that folder.
  return kvnOwnFolderBehindLink(kvnWorkingFoldersFolder(applicationName()));
}

QString ProjectFilesManager::legacyWorkingFoldersParent()
{
  const QString name = applicationName();
  // The application's name becomes one folder name here, so a name that is no plain segment gives
  // no folder instead of a path that leads elsewhere.
  return kvnProjectFolders::isPlainSegment(name) ? QDir(QDir::tempPath()).filePath(name) : QString();
}

namespace
{
// The folder made when missing with mode 0700, its parents as usual; one that
// is there is taken only as this user's own folder, made private when others
// could read it.
bool makePrivateFolder(const QString& path, QString* error)
{
  const QByteArray native = QFile::encodeName(path);
  const bool made = QDir().mkpath(QFileInfo(path).absolutePath()) &&
                    (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST);
  struct stat info;
  // An existing folder passes mkdir through EEXIST, so owner and type are checked afterwards. Mode
  // 0755 & 077 leaves 055, meaning others have access, and chmod narrows it to 0700; a mode of
  // 0700 gives 0 and is left alone.
  if (made && isOwnFolder(path) && ::lstat(native.constData(), &info) == 0 &&
      ((info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0))
    return true;
  if (error)
    *error = QStringLiteral("the folder %1 for working folders cannot be made as this user's own (mode 0700)").arg(path);
  return false;
}
} // namespace

bool ProjectFilesManager::takeLock(const QString& folder, QString* error)
{
  // The lock file lies beside the folder, not in it, so it does not show up in listings or
  // archives and stays in force while the folder itself is removed.
  auto lock = std::make_unique<QLockFile>(folder + QStringLiteral(".lock"));
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0))
  {
    if (error)
      *error = lock->error() == QLockFile::LockFailedError
                 ? QStringLiteral("the working folder %1 is in use by another instance").arg(folder)
                 : QStringLiteral("the lock of the working folder %1 cannot be made").arg(folder);
    return false;
  }
  m_lock = std::move(lock);
  return true;
}

std::unique_ptr<ProjectFilesManager> ProjectFilesManager::createTemporaryWorkingFolder(QString* error)
{
  const QString parent = workingFoldersParent();
  if (parent.isEmpty())
  {
    if (error)
      *error = QStringLiteral("there is no data folder of this user for working folders");
    return nullptr;
  }
  if (!makePrivateFolder(parent, error))
    return nullptr;
  std::unique_ptr<ProjectFilesManager> manager(new ProjectFilesManager());
  const QString folder = QDir(parent).filePath(QUuid::createUuid().toString(QUuid::Id128));
  // Locked before the folder exists, so there is no moment at which another instance could find it
  // without an owner.
  if (!manager->takeLock(folder, error))
    return nullptr;
  if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink() ||
      ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
  {
    if (error)
      *error = QStringLiteral("the working folder %1 cannot be made").arg(folder);
    return nullptr;
  }
  manager->m_ownsWorkingFolder = true;
  manager->setRootFolder(folder, false);
  // Written before the baseline is taken, so the import record belongs to the empty state and a
  // project nobody touched is not kept as work.
  manager->saveImportPaths();
  // A fresh folder holds nothing of a project file yet: what it holds now is
  // no work to keep.
  manager->m_packBackListing = listing(folder);
  manager->writeRunRecord();
  return manager;
}

std::unique_ptr<ProjectFilesManager> ProjectFilesManager::openFolder(const QString& folder, QString* error)
{
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
  {
    if (error)
      *error = QStringLiteral("the working folder must be an absolute path: \"%1\"").arg(folder);
    return nullptr;
  }
  const QString root = QDir::cleanPath(folder);
  if (!QDir().mkpath(root))
  {
    if (error)
      *error = QStringLiteral("cannot make the working folder %1").arg(root);
    return nullptr;
  }
  std::unique_ptr<ProjectFilesManager> manager(new ProjectFilesManager());
  if (!manager->takeLock(root, error))
    return nullptr;
  // Sets the root alone. The file model's root, the fixed folders and the import record are set up
  // by setRootFolder. Ownership is not claimed, as the folder is the caller's choice.
  manager->m_root = root;
  return manager;
}

void ProjectFilesManager::setRootFolder(const QString& folder, bool clean)
{
  const QString root = QDir::cleanPath(folder);
  QDir().mkpath(root);
  // Emptying is limited to a folder this manager owns; for a folder given by the caller the
  // request is ignored and the content stays.
  if (clean && m_ownsWorkingFolder && root != QLatin1String("."))
  {
    kvnRemoveFolderTree(root);
    QDir().mkpath(root);
  }
  m_root = root;
  m_model.setRootPath(root);
  m_tips.clear();
  // The model's root is set before this, and the import record is read after it, when the folder
  // is known to exist.
  ensureProjectLayout();
  QFile record(QDir(root).filePath(importPathsFileName()));
  if (record.open(QIODevice::ReadOnly))
    m_importPaths = kvnReadImportPaths(record.read(16 * 1024 * 1024));
  emit onProjectPathChanged();
}

void ProjectFilesManager::ensureProjectLayout()
{
  if (m_root.isEmpty())
    return;
  for (const QString& name : kvnProjectFolders::fixedFolderNames())
    QDir().mkpath(m_root + QLatin1Char('/') + name);
  // Links into the content library; walks over the project never follow them.
  const QString library = kvnProjectFolders::contentLibraryRoot();
  if (!library.isEmpty() && QFileInfo(library).isDir())
    for (int kind : {7, 5, 3, 6, 4})
    {
      const QString link = drawingPathForKind(kind, nullptr, true) + QStringLiteral("/Library.lnk");
      // A dangling link does not "exist" but still occupies the name, so both tests are needed
      // before a link is made.
      if (!QFileInfo::exists(link) && !QFileInfo(link).isSymLink())
        QFile::link(kvnProjectFolders::contentLibraryPathForKind(library, kind), link);
    }
  // The fixed folders themselves, and the current drawing's folders of the
  // kinds that take one (that drawing may be another project's).
  m_fixedFolders.clear();
  for (int kind : {0, 1, 2, 3, 5, 6, 7, 8, 9, 4, 10, 11})
    m_fixedFolders << drawingPathForKind(kind, nullptr, true);
  for (const QString& name : kvnProjectFolders::fixedFolderNames())
    if (!m_fixedFolders.contains(m_root + QLatin1Char('/') + name))
      m_fixedFolders << m_root + QLatin1Char('/') + name;
  m_lockedFiles = QStringList{QDir(m_root).filePath(importPathsFileName()),
                              QDir(m_root).filePath(QStringLiteral("ProjectInfo.json"))};
}

QString ProjectFilesManager::insideWorkingFolder(const QString& path) const
{
  if (m_root.isEmpty() || path.isEmpty() || path.split(QLatin1Char('/')).contains(QLatin1String("..")) ||
      path.contains(QLatin1Char('\\')))
    return QString();
  QString absolute = QDir::cleanPath(path);
  const QString rootSlash = m_root + QLatin1Char('/');
  // The slash at the end of the prefix keeps "/w2/a" from counting as inside "/w". A path that
  // does not begin with the root is read as relative to it: with root "/w", "/Textures/a.png"
  // becomes "/w/Textures/a.png".
  if (absolute != m_root && !absolute.startsWith(rootSlash))
  {
    // The relative form of a kind begins with "/".
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
      relative.remove(0, 1);
    absolute = QDir::cleanPath(rootSlash + relative);
  }
  return absolute == m_root || absolute.startsWith(rootSlash) ? absolute : QString();
}

QString ProjectFilesManager::recordName(const QString& absolute) const
{
  // The key is the path in the project with a leading slash, in lower case, as in
  // "/textures/bark.jpg", so a record is found whatever the case it is asked in. Reading, writing
  // and removing all go through here.
  return (QLatin1Char('/') + QDir(m_root).relativeFilePath(absolute)).toLower();
}

bool ProjectFilesManager::importFile(const QString& source, const QString& destination, QString* error)
{
  auto refuse = [&](const QString& message) {
    if (error)
      *error = message;
    return false;
  };
  const QFileInfo from(source);
  if (!from.exists())
    return refuse(QStringLiteral("there is no file %1").arg(source));
  QString why;
  if (!kvnIsReadableFile(source, &why))
    return refuse(QStringLiteral("%1 cannot be imported: %2").arg(source, why));
  QString target = insideWorkingFolder(destination);
  if (target.isEmpty())
    return refuse(QStringLiteral("the destination \"%1\" lies outside the project").arg(destination));
  // A destination that ends in "/" or is an existing folder means "into it", and the source's file
  // name is added. This comes before the check for a folder or link at the final path.
  if (destination.endsWith(QLatin1Char('/')) || QFileInfo(target).isDir())
    target += QLatin1Char('/') + from.fileName();
  if (QFileInfo(target).isDir() || QFileInfo(target).isSymLink())
    return refuse(QStringLiteral("the destination %1 is not a file").arg(target));
  // Importing a file onto itself is already done. Canonical paths are compared, so it is also
  // noticed when the source is given through a link.
  if (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() == from.canonicalFilePath())
    return true;
  if (!QDir().mkpath(QFileInfo(target).absolutePath()))
    return refuse(QStringLiteral("the folder of %1 cannot be made").arg(target));

  QFile in(source);
  QSaveFile out(target);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
    return refuse(QStringLiteral("%1 cannot be copied to %2").arg(source, target));
  QByteArray block;
  qint64 copied = 0;
  while (!in.atEnd())
  {
    block = in.read(1 << 20);
    // An empty block alone is no reason to stop; only together with an error does it end the loop.
    // The checks below then find the copy incomplete.
    if (block.isEmpty() && in.error() != QFileDevice::NoError)
      break;
    if (out.write(block) != block.size())
      break;
    copied += block.size();
  }
  // Every byte in the copy, before it replaces the target.
  const bool whole = in.error() == QFileDevice::NoError && in.atEnd() && copied == from.size() && out.flush() &&
                     out.error() == QFileDevice::NoError && out.size() == copied;
  if (!whole || !out.setPermissions(kDataFileMode) || !out.commit())
  {
    out.cancelWriting();
    return refuse(QStringLiteral("%1 cannot be copied to %2").arg(source, target));
  }
  m_importPaths.insert(recordName(target), source);
  saveImportPaths();
  // The index is not used; asking for the path makes the file model take in the new file.
  m_model.index(target);
  return true;
}

QString ProjectFilesManager::importSourceOf(const QString& path) const
{
  const QString target = QDir::cleanPath(path);
  if (m_root.isEmpty() || !QDir::isAbsolutePath(target) || !kvnPathIsBelow(m_root, target))
    return QString();
  return m_importPaths.value(recordName(target)).toString();
}

bool ProjectFilesManager::recordImportSource(const QString& path, const QString& source)
{
  const QString target = QDir::cleanPath(path);
  if (m_root.isEmpty() || !QDir::isAbsolutePath(target) || !kvnPathIsBelow(m_root, target) || target == m_root ||
      source.isEmpty())
    return false;
  QString from = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
  // A copy of a file inside the project records where the original was imported from, not the
  // project path. If "a.png" came from "/pics/a.png" and is copied to "b.png", then "b.png" gets
  // "/pics/a.png" too.
  if (kvnPathIsBelow(m_root, from))
    from = importSourceOf(from);
  // An original without a recorded source gives false; a source that is already recorded gives
  // true without writing the file again.
  if (from.isEmpty() || m_importPaths.value(recordName(target)).toString() == from)
    return !from.isEmpty();
  m_importPaths.insert(recordName(target), from);
  return saveImportPaths();
}

bool ProjectFilesManager::removeFile(const QString& path)
{
  const QString target = insideWorkingFolder(path);
  if (target.isEmpty() || target == m_root)
    return false;
  const QFileInfo info(target);
  // Folders are refused, but a link to a folder is allowed, as removing the link leaves its target
  // alone.
  if (info.isDir() && !info.isSymLink())
    return false;
  const bool removed = (info.exists() || info.isSymLink()) && kvnRemoveFile(target);
  const QString name = recordName(target);
  // The record is dropped even if the file had already gone. The answer tells just whether a file
  // or link was removed by this call.
  if (m_importPaths.contains(name))
  {
    m_importPaths.remove(name);
    saveImportPaths();
  }
  return removed;
}

bool ProjectFilesManager::saveImportPaths()
{
  if (m_root.isEmpty())
    return false;
  QSaveFile file(QDir(m_root).filePath(importPathsFileName()));
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray text = QJsonDocument(m_importPaths).toJson(QJsonDocument::Indented);
  // The bytes are flushed and the size compared before the commit, so a full disk leaves the
  // previous record in place.
  if (file.write(text) != text.size() || !file.flush() || file.size() != text.size())
  {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QString ProjectFilesManager::projectPathForKind(int kind, const QString& subFolder, bool absolute) const
{
  QString result;
  QString made;
  // Kinds 0 to 11 lie in the project; any other lies outside, where the path is returned as it is
  // and the absolute flag has no effect.
  if (kind >= 0 && kind <= 11)
  {
    if (m_root.isEmpty())
      return QString();
    QString relative = kvnProjectFolders::kindFolder(kind);
    if (kvnProjectFolders::takesSubFolder(kind) && !subFolder.isEmpty())
    {
      if (!kvnProjectFolders::isPlainSegment(subFolder))
        return QString();
      relative += QLatin1Char('/') + subFolder;
    }
    made = m_root + relative;
    // For a kind "/Textures" below the root "/w" this is "/w/Textures" or "/Textures". The kind
    // that is the root itself has an empty folder and is given as "/" in the relative form.
    result = absolute ? made : relative.isEmpty() ? QStringLiteral("/") : relative;
  }
  else
  {
    result = made = kvnProjectFolders::folderOutsideProjects(kind);
    if (result.isEmpty())
      return QString();
  }
  // Asking for a path also makes the folder, so callers can write into the result at once.
  QDir().mkpath(made);
  return result;
}

QString ProjectFilesManager::drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) const
{
  if (m_root.isEmpty())
    return QString();
  OdDbDatabasePtr current;
  if (!pDb)
    if (IkvnConsole* console = getConsole())
    {
      // The smart pointer keeps the current drawing alive until its identity has been read. With
      // no drawing at all the identity stays empty and the kind's own folder is returned.
      current = OdDbDatabase::cast(console->currentDatabase());
      pDb = current.get();
    }
  QString identity;
  if (pDb && kvnProjectFolders::takesSubFolder(kind))
    if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
      identity = app->getDbGuid(pDb).toQString();
  return projectPathForKind(kind, identity, absolute);
}

QString ProjectFilesManager::projectFileForKind(const QString& fileName, int kind, OdDbDatabase* pDb) const
{
  // A name containing a path is refused, so the result stays directly in the kind's folder. The
  // folder gets made; the file does not.
  if (!kvnProjectFolders::isPlainSegment(fileName))
    return QString();
  const QString folder = drawingPathForKind(kind, pDb, true);
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

QModelIndex ProjectFilesManager::indexForPath(const QString& path) const
{
  return mapFromSource(m_model.index(path, 0));
}

bool ProjectFilesManager::isShown(const QString& path) const
{
  const QModelIndex entry = m_model.index(path, 0);
  // Asks the filter about this one entry. Whether its parent folders are shown is not part of the
  // answer.
  return entry.isValid() && filterAcceptsRow(entry.row(), entry.parent());
}

QString ProjectFilesManager::filePathAt(const QModelIndex& index) const
{
  return m_model.filePath(mapToSource(index));
}

bool ProjectFilesManager::isDirAt(const QModelIndex& index) const
{
  return m_model.isDir(mapToSource(index));
}

QString ProjectFilesManager::folderDisplayName(const QString& name)
{
  static const char* const kNames[] = {
    QT_TRANSLATE_NOOP("ProjectFilesManager", "Models"),       QT_TRANSLATE_NOOP("ProjectFilesManager", "Objects"),
    QT_TRANSLATE_NOOP("ProjectFilesManager", "Images"),       QT_TRANSLATE_NOOP("ProjectFilesManager", "Textures"),
    QT_TRANSLATE_NOOP("ProjectFilesManager", "IES"),          QT_TRANSLATE_NOOP("ProjectFilesManager", "Environments"),
    QT_TRANSLATE_NOOP("ProjectFilesManager", "Materials"),    QT_TRANSLATE_NOOP("ProjectFilesManager", "Templates"),
    QT_TRANSLATE_NOOP("ProjectFilesManager", "RenderScenes"), QT_TRANSLATE_NOOP("ProjectFilesManager", "MDL"),
    QT_TRANSLATE_NOOP("ProjectFilesManager", "ArtificialLights"), QT_TRANSLATE_NOOP("ProjectFilesManager", "Project"),
    QT_TRANSLATE_NOOP("ProjectFilesManager", "Layers")};
  // The comparison ignores case, so a folder "textures" on disk is shown as "Textures" or its
  // translation. The table holds marked source texts and the translation is looked up on each
  // call, so it follows the current language.
  for (const char* fixed : kNames)
    if (name.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0)
      return QCoreApplication::translate("ProjectFilesManager", fixed);
  return name;
}

QVariant ProjectFilesManager::data(const QModelIndex& index, int role) const
{
  const QVariant base = QSortFilterProxyModel::data(index, role);
  if (role == Qt::DisplayRole && base.type() == QVariant::String)
  {
    QString text = base.toString().trimmed();
    const QUuid identity = kvnReadDrawingIdentity(text);
    if (!identity.isNull())
    {
      OdDbDatabasePtr pDb = openDrawing(identity);
      // A folder named after an open drawing shows the drawing's name: for "/a/yard.dwg" that is
      // "yard". When no open drawing has the identity a general text is shown.
      text = pDb.isNull() ? QStringLiteral("Imported Resources") : QFileInfo(pDb->getFilename().toQString()).baseName();
    }
    return folderDisplayName(text);
  }
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (!app || (role != Qt::DecorationRole && role != Qt::ToolTipRole))
    return base;
  const QString path = filePathAt(index);
  if (role == Qt::DecorationRole)
  {
    const QImage picture = app->fileThumbnail(path, 32, 32);
    return picture.isNull() ? base : QVariant(picture);
  }
  const QFileInfo info(path);
  const qint64 stamp = info.lastModified().toMSecsSinceEpoch();
  const auto cached = m_tips.constFind(path);
  // A tip stays valid while the file's time and size are the same. Files without a picture are
  // stored with empty text, so the thumbnail is not asked for again at each hover.
  if (cached != m_tips.constEnd() && cached->stamp == stamp && cached->size == info.size())
    return cached->html.isEmpty() ? base : QVariant(cached->html);
  const QImage picture = app->fileThumbnail(path, 256, 256);
  QString html;
  if (!picture.isNull())
  {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    html = QStringLiteral("<html><p align='center'>%2</p><p><img src=\"data:image/png;base64,%1\" /></p></html>")
             .arg(QString::fromLatin1(png.toBase64()), data(index, Qt::DisplayRole).toString());
  }
  m_tips.insert(path, Tip{stamp, info.size(), html});
  return html.isEmpty() ? base : QVariant(html);
}

QList<OdDbDatabase*> kvnOpenDrawingsAt(const QString& path)
{
  QList<OdDbDatabase*> found;
  IkvnConsole* console = getConsole();
  if (!console || path.isEmpty())
    return found;
  // Both sides are made clean absolute paths before they are compared as text. For a folder the
  // drawings anywhere below it are found; the added slash keeps "/w/Models2/a.dwg" out of the
  // result for "/w/Models".
  const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QList<OdDbDatabase*> open;
  console->openDatabases(open);
  for (OdDbDatabase* pDb : open)
  {
    const QString file = QDir::cleanPath(console->databaseFilePath(pDb).toQString());
    if (!file.isEmpty() && (file == target || file.startsWith(target + QLatin1Char('/'))))
      found.append(pDb);
  }
  return found;
}

bool ProjectFilesManager::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != Qt::EditRole || index.column() != 0)
    return QSortFilterProxyModel::setData(index, value, role);
  // The file model would rename what this model does not let be edited.
  if (!(flags(index) & Qt::ItemIsEditable))
    return false;
  const QString from = QDir::cleanPath(QFileInfo(filePathAt(index)).absoluteFilePath());
  const QString name = value.toString();
  // Leaving the editor without a change counts as success, an empty name as a refusal; neither
  // touches the disk.
  if (name.isEmpty() || name == QFileInfo(from).fileName())
    return !name.isEmpty();
  if (!kvnProjectFolders::isPlainSegment(name) || name.contains(QLatin1Char('\\')))
    return false;
  const QString to = QFileInfo(from).absolutePath() + QLatin1Char('/') + name;
  if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
    return false;
  IkvnConsole* console = getConsole();
  IkvnDrawingFiles* drawings = kvnFindService<IkvnDrawingFiles>();
  // What was open there and where each file lay, taken before the rename.
  QList<QPair<OdDbDatabase*, QString>> open;
  if (console && drawings)
    for (OdDbDatabase* pDb : kvnOpenDrawingsAt(from))
      open.append({pDb, QDir::cleanPath(console->databaseFilePath(pDb).toQString())});
  // Renamed on disk; the file model hears it from its watcher as any change.
  if (!QDir().rename(from, to))
    return false;
  for (const auto& drawing : open)
    drawings->fileOfDatabaseMoved(drawing.first, to + drawing.second.mid(from.size()));
  return true;
}

bool ProjectFilesManager::isResourceFolder(const QString& path) const
{
  // A drawing finds its resources by its identity: such a folder keeps its name.
  // Asked for every row shown: the names first, the disk only for a folder of that name.
  const QFileInfo info(path);
  if (kvnReadDrawingIdentity(info.fileName()).isNull())
    return false;
  for (int kind = 0; kind <= 11; ++kind)
    if (kvnProjectFolders::takesSubFolder(kind) && info.absolutePath() == m_root + kvnProjectFolders::kindFolder(kind))
      return info.isDir();
  return false;
}

Qt::ItemFlags ProjectFilesManager::flags(const QModelIndex& index) const
{
  Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
  const QString path = filePathAt(index);
  // Locked files lose every flag, so they appear in the tree but cannot be selected or opened
  // through it. Fixed and resource folders lose only the editing flag, which setData checks before
  // it renames.
  if (m_lockedFiles.contains(path))
    return Qt::NoItemFlags;
  if (m_fixedFolders.contains(path) || isResourceFolder(path))
    result &= ~Qt::ItemIsEditable;
  return result;
}

bool ProjectFilesManager::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  const QModelIndex entry = m_model.index(sourceRow, 0, sourceParent);
  const QString path = m_model.filePath(entry);
  const QString root = m_model.rootPath();
  // The root and the folders above it must pass, because a proxy cannot map an entry whose parent
  // is filtered out.
  const bool outside = path == root || !path.startsWith(root);
  if (applicationName().endsWith(QLatin1String("ZELL"), Qt::CaseInsensitive))
    return outside || path.contains(QLatin1String("/Models"), Qt::CaseInsensitive) ||
           path.contains(QLatin1String("/Objects"), Qt::CaseInsensitive) ||
           path.contains(QLatin1String("/IFC"), Qt::CaseInsensitive);
  const QFileInfo info(path);
  if (info.suffix().toLower() == QLatin1String("kvnimpopts"))
    return false;
  if (outside)
    return true;
  if (info.isDir())
  {
    // A folder the model lists rows under is not empty, whatever the disk
    // says meanwhile: its rows go only with the removals the proxy is told of.
    // One without rows is looked at on disk; no rows under it can disagree.
    const QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Top-level folders have one part, such as "Models", and are shown even when empty.
    // "Models/Trees" has two and is hidden while it is empty. The row count is tested first, so
    // the disk is read just for folders without rows.
    if (parts.size() >= 2 && m_model.rowCount(entry) == 0 && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
      return false;
    const QString name = info.fileName().toLower();
    if (name == QLatin1String("renderscenes") || name == QLatin1String("mdl") ||
        name == QLatin1String("artificiallights"))
      return false;
  }
  QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  last = last.mid(last.lastIndexOf(QLatin1Char('\\')) + 1);
  const QUuid identity = kvnReadDrawingIdentity(last);
  // A resource folder is shown while its drawing is open, and otherwise as long as the model lists
  // something in it. This test relies on the refilter that row changes and drawingsChanged
  // trigger.
  if (!identity.isNull())
    return !openDrawing(identity).isNull() || m_model.rowCount(entry) > 0;
  return true;
}
