#include "kvnProjectArchive.h"

#include "kvnArchiveWriter.h"
#include "kvnSafeArchive.h"

#include "IkvnApplication.h"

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

// The application's progress window, told the count and the name of each entry.
class Progress
{
public:
  explicit Progress(const QString& title)
  {
    if (IkvnApplication* app = getApplication())
      m_window = app->createProgressWindow(title, false);
  }
  void operator()(int index, int count, const QString& name)
  {
    if (m_window.isNull())
      return;
    m_window->setText(QStringLiteral("%1 / %2: %3").arg(index + 1).arg(count).arg(name));
  }

private:
  OdSharedPtr<kvnIProgressWindow> m_window;
};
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
  kvnArchiveWriteOptions options = given;
  options.deflateAll = true;
  if (!options.progress)
  {
    auto progress = std::make_shared<Progress>(tr("Saving Project"));
    options.progress = [progress](int index, int count, const QString& name) { (*progress)(index, count, name); };
  }
  return kvnWriteArchive(archivePath, folder, entries, error, options);
}

bool unpackProjectFile(const QString& archivePath, const QString& folder, QString* error)
{
  kvnArchiveLimits limits;
  const QStorageInfo volume(folder);
  const qint64 free = volume.isValid() ? volume.bytesAvailable() : 0;
  limits.maxTotalBytes = free > 0 ? free : 0;
  limits.maxMemberBytes = limits.maxTotalBytes;
  limits.maxMembers = kMaxProjectEntries;
  QStringList written, refused;
  QString reason;
  Progress progress(tr("Opening Project"));
  const bool extracted = kvnExtractArchive(archivePath, folder, &written, &refused, &reason, limits,
                                           [&progress](int index, int count, const QString& name) {
                                             progress(index, count, name);
                                           });
  if (!refused.isEmpty())
  {
    if (error)
      *error = tr("the archive holds the unsafe entry \"%1\"").arg(refused.first());
    return false;
  }
  if (!extracted && error)
    *error = reason;
  return extracted;
}
