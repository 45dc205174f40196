/*
 * Turns a project's working folder into one zip archive and back. Packing lists the folder's
 * entries and hands them with the write options to kvnWriteArchive. Unpacking derives limits from
 * the archive's size and the free space, lets kvnExtractArchive do the work and then judges the
 * lists it filled. Both report through Progress, which stays silent when no IkvnMessages service
 * is found.
 */
#include "kvnProjectArchive.h"

#include "kvnArchiveWriter.h"
#include "kvnSafeArchive.h"
#include "kvnFileNames.h"

#include "IkvnMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <memory>

namespace
{
const int kMaxProjectEntries = 500000;

QString tr(const char* text)
{
  return QCoreApplication::translate("kvnProjectArchive", text);
}

// The application's progress window, told the count and the name of an entry
// at each tenth of the archive: every update lays the page out again.
class Progress
{
public:
  explicit Progress(const QString& title)
  {
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      m_window = app->createProgressWindow(title);
  }
  // The index counts from 0. The first and last entries are always shown, the others only when the
  // tenth changes: of 200 entries, indexes 0, 20, 40 and so on to 180, then 199.
  void operator()(int index, int count, const QString& name)
  {
    if (m_window.isNull())
      return;
    const int tenth = count > 0 ? int(qint64(index) * 10 / count) : 0;
    if (index > 0 && index + 1 < count && tenth == m_tenth)
      return;
    m_tenth = tenth;
    m_window->setText(QStringLiteral("%1 / %2: %3").arg(index + 1).arg(count).arg(name));
  }

private:
  OdSharedPtr<IkvnProgressWindow> m_window;
  int m_tenth = -1;
};

// The smallest bound wins. A 100 KB archive gets the 64 MB floor, since 100 times its size is only
// about 10 MB; a 1 GB archive would get 100 GB and is held to the 32 GB cap. Less free space
// lowers either.
kvnArchiveLimits projectUnpackLimits(const QString& archivePath, qint64 freeBytes)
{
  kvnArchiveLimits limits;
  const qint64 archiveBytes = QFileInfo(archivePath).size();
  const qint64 byRatio = qMax(kProjectUnpackFloorBytes, archiveBytes * kProjectUnpackRatio);
  const qint64 free = qMax<qint64>(freeBytes, 0);
  limits.maxTotalBytes = qMin(qMin(byRatio, kProjectUnpackMaxBytes), free);
  limits.maxMemberBytes = limits.maxTotalBytes;
  limits.maxMembers = kMaxProjectEntries;
  // Captures by value, because the callback outlives this function's locals. The tests run from
  // the absolute cap to the ratio, so the last message is reached only when free space was the
  // bound.
  limits.tooLarge = [byRatio, free](qint64 total) {
    const QString size = QString::number(double(total) / (1 << 20), 'f', 0);
    if (total > kProjectUnpackMaxBytes)
      return tr("the archive unpacks to %1 MB, more than the %2 GB a project may hold")
        .arg(size)
        .arg(kProjectUnpackMaxBytes >> 30);
    if (total > byRatio)
      return tr("the archive unpacks to %1 MB, more than %2 times its own size")
        .arg(size)
        .arg(kProjectUnpackRatio);
    return tr("the archive unpacks to %1 MB, more than the %2 MB free where it is opened")
      .arg(size)
      .arg(free >> 20);
  };
  return limits;
}
} // namespace

bool packProjectFolder(const QString& archivePath, const QString& folder, QString* error)
{
  return packProjectFolder(archivePath, folder, error, kvnArchiveWriteOptions());
}

bool packProjectFolder(const QString& archivePath, const QString& folder, QString* error,
                       const kvnArchiveWriteOptions& given)
{
  if (!QFileInfo(folder).isDir())
  {
    if (error)
      *error = tr("the project folder %1 does not exist").arg(folder);
    return false;
  }
  QDir().mkpath(QFileInfo(archivePath).absolutePath());
  // Hidden entries are left out by the walk; the archive itself too.
  const QStringList entries = kvnArchiveEntriesDepthFirst(folder, archivePath);
  // The caller's options are copied so that deflateAll can be forced on; a progress callback
  // already given is kept.
  kvnArchiveWriteOptions options = given;
  options.deflateAll = true;
  if (!options.progress)
  {
    // Shared, so that copies of the callback use one window and one last-shown tenth.
    auto progress = std::make_shared<Progress>(tr("Saving Project"));
    options.progress = [progress](int index, int count, const QString& name) { (*progress)(index, count, name); };
  }
  return kvnWriteArchive(archivePath, folder, entries, error, options);
}

bool unpackProjectFile(const QString& archivePath, const QString& folder, QString* error, QStringList* leftOut,
                       QStringList* damage)
{
  const QStorageInfo volume(folder);
  const kvnArchiveLimits limits = projectUnpackLimits(archivePath, volume.isValid() ? volume.bytesAvailable() : 0);
  QStringList written, refused, problems;
  QString reason;
  Progress progress(tr("Opening Project"));
  const bool extracted = kvnExtractArchive(
    archivePath, folder, &written, &refused, &reason, limits,
    [&progress](int index, int count, const QString& name) { progress(index, count, name); }, &problems);
  // Nothing of it can be read: refused with its reason.
  if (extracted && written.isEmpty() && !refused.isEmpty())
  {
    // When entries were refused and others were damaged, this refusal comes first and names the
    // first refused entry. An archive with no entries and no problems passes both tests.
    if (error)
      *error = tr("the archive holds only the unsafe entry \"%1\"").arg(kvnEscapedControls(refused.first()));
    return false;
  }
  if (extracted && written.isEmpty() && !problems.isEmpty())
  {
    if (error)
      *error = tr("nothing in it can be read (%1)").arg(problems.join(QStringLiteral("; ")));
    return false;
  }
  // Both lists are handed over even when extraction failed; the two refusals above leave the
  // caller's lists untouched.
  if (leftOut)
    *leftOut = refused;
  if (damage)
    *damage = problems;
  if (!extracted && error)
    *error = reason;
  return extracted;
}
