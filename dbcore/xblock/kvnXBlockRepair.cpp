// Repair of block content outside any drawing: scales and units of a
// descriptor or package, and new identities for a package's drawings.
#include "kvnDbXBlock.h"
#include "kvnSafeRemoval.h"
#include "kvnFileNames.h"
#include "kvnOdDbXBlocksManager.h"

#include "kvnArchiveWriter.h"
#include "kvnCommandHelpers.h"
#include "kvnSafeArchive.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingUnits.h"

#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <functional>

namespace {

const char* const kMarker = "xBlockFix.info";
const char* const kDescriptor = "xBlockInfo.dat";
const int kMaxFolderDepth = 64;

QString tr(const char* text) { return QCoreApplication::translate("kvnDbXBlock", text); }

bool isPackagePath(const QString& path) { return path.endsWith(QLatin1String("kvnObj")); }

// The unpacked package, removed with everything in it at the end.
class Unpacked
{
public:
  explicit Unpacked(const QString& package)
    : m_path(kvnOdDbXBlocksManager::projectRoot() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces))
  {
    QDir().mkpath(m_path);
    QString error;
    QStringList refused;
    if (!kvnExtractArchive(package, m_path, nullptr, &refused, &error) || !refused.isEmpty())
    {
      // The destructor does not run for a constructor that throws.
      kvnRemoveFolderTree(m_path);
      throw OdError(eInvalidInput, OdString::fromQString(tr("The package %1 cannot be unpacked: %2")
                                                          .arg(QDir::toNativeSeparators(package),
                                                               error.isEmpty() ? kvnEscapedControls(refused.join(QLatin1String(", "))) : error)));
    }
  }
  ~Unpacked() { kvnRemoveFolderTree(m_path); }
  Unpacked(const Unpacked&) = delete;
  Unpacked& operator=(const Unpacked&) = delete;
  const QString& path() const { return m_path; }
  QString descriptor() const { return m_path + QLatin1Char('/') + QLatin1String(kDescriptor); }

private:
  QString m_path;
};

// The package replaced by an archive of the folder: written beside it, read
// back (it must hold the descriptor), then renamed over it.
void repack(const QString& package, const QString& folder)
{
  const QFileInfo info(package);
  const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                            QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString error;
  QByteArray descriptor;
  const bool written = kvnWriteArchive(temporary, folder, kvnArchiveFilesBelow(folder, true), &error) &&
                       kvnReadArchiveMember(temporary, QLatin1String(kDescriptor), descriptor) && !descriptor.isEmpty();
  if (!written && error.isEmpty())
    error = tr("the new archive does not read back");
  if (written)
  {
    // rename(2) replaces the old package in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(package).constData()) == 0)
      return;
    error = tr("it cannot be replaced");
  }
  kvnRemoveFile(temporary);
  throw OdError(eCreateFailed, OdString::fromQString(tr("The package %1 was not rewritten (%2); it stays as it was.")
                                                      .arg(QDir::toNativeSeparators(package), error)));
}

void checkKeys(const QList<kvnDbXBlock::RepresentationType>& keys)
{
  for (kvnDbXBlock::RepresentationType key : keys)
    if (int(key) < 0 || int(key) >= kvnDbXBlock::kRepresentations)
      throw OdError(eInvalidIndex);
}

// Fixes the descriptor file in place through its reader and writer.
void fixDescriptor(const QString& file, const std::function<void(kvnXBlockInfo&)>& change)
{
  kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
  QString error;
  if (!kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(file), info, &error))
    throw OdError(eFileNotFound, OdString::fromQString(error.isEmpty() ? tr("There is no xBlock descriptor %1.")
                                                                            .arg(QDir::toNativeSeparators(file))
                                                                      : error));
  info.units.resize(kvnDbXBlock::kRepresentations, OdDb::kUnitsUndefined);
  info.scales.resize(kvnDbXBlock::kRepresentations, 1.0);
  change(info);
  if (!kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(file), info))
    throw OdError(eCreateFailed, OdString::fromQString(tr("The xBlock descriptor %1 cannot be written.")
                                                         .arg(QDir::toNativeSeparators(file))));
}

void fixOnFile(const QString& path, const std::function<void(kvnXBlockInfo&)>& change)
{
  if (!isPackagePath(path))
  {
    fixDescriptor(path, change);
    return;
  }
  const Unpacked unpacked(path);
  if (!QFileInfo(unpacked.descriptor()).isFile())
    return;
  fixDescriptor(unpacked.descriptor(), change);
  repack(path, unpacked.path());
}

void unitsInto(kvnXBlockInfo& info, const QMap<kvnDbXBlock::RepresentationType, OdDb::UnitsValue>& units)
{
  for (auto it = units.cbegin(); it != units.cend(); ++it)
    info.units[int(it.key())] = it.value();
}

void scalesInto(kvnXBlockInfo& info, const QMap<kvnDbXBlock::RepresentationType, double>& scales)
{
  for (auto it = scales.cbegin(); it != scales.cend(); ++it)
    info.scales[int(it.key())] = it.value();
}

void moveTree(const QString& source, const QString& target, int depth)
{
  if (depth > kMaxFolderDepth || !QFileInfo(source).isDir())
    return;
  QDir().mkpath(target);
  const QDir from(source);
  for (const QFileInfo& sub : from.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    moveTree(sub.absoluteFilePath(), QDir(target).filePath(sub.fileName()), depth + 1);
  for (const QFileInfo& file : from.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
  {
    const QString to = QDir(target).filePath(file.fileName());
    if (!QFileInfo::exists(to))
      QFile::copy(file.absoluteFilePath(), to);
  }
  kvnRemoveFolderTree(source);
}

} // namespace

void kvnDbXBlock::fixScalesOnFile(const OdString& path, const QMap<RepresentationType, double>& scales)
{
  checkKeys(scales.keys());
  fixOnFile(path.toQString(), [&](kvnXBlockInfo& info) { scalesInto(info, scales); });
}

void kvnDbXBlock::fixUnitsOnFile(const OdString& path, const QMap<RepresentationType, OdDb::UnitsValue>& units)
{
  checkKeys(units.keys());
  fixOnFile(path.toQString(), [&](kvnXBlockInfo& info) { unitsInto(info, units); });
}

void kvnDbXBlock::moveFolderTree(const QString& source, const QString& target) { moveTree(source, target, 0); }

bool kvnDbXBlock::resetModelIdentities(const OdString& path, const QMap<RepresentationType, OdDb::UnitsValue>* units,
                                       const QMap<RepresentationType, double>* scales)
{
  const QString package = path.toQString();
  if (!isPackagePath(package))
    return false;
  if (units)
    checkKeys(units->keys());
  if (scales)
    checkKeys(scales->keys());
  const Unpacked unpacked(package);
  if (!QFileInfo(unpacked.descriptor()).isFile())
    throw OdError(eInvalidInput, OdString::fromQString(tr("The package %1 holds no xBlock descriptor; it was not repaired.")
                                                         .arg(QDir::toNativeSeparators(package))));
  const QString marker = unpacked.path() + QLatin1Char('/') + QLatin1String(kMarker);
  {
    QFile file(marker);
    if (file.exists() && file.open(QIODevice::ReadOnly))
    {
      if (QString::fromLatin1(file.readAll()).trimmed().toInt() > 0)
        return false;
    }
    file.close();
    kvnRemoveFile(marker);
  }
  if (units || scales)
    fixDescriptor(unpacked.descriptor(), [&](kvnXBlockInfo& info) {
      if (units)
        unitsInto(info, *units);
      if (scales)
        scalesInto(info, *scales);
    });

  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  QList<QPair<QString, QString>> moves;
  QDirIterator drawings(unpacked.path(), QStringList() << QStringLiteral("*.dwg"),
                        QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
  while (app && drawings.hasNext())
  {
    const QString drawing = drawings.next();
    OdDbHostAppServices* services = kvnOdDbXBlocksManager::readingServices();
    OdDbDatabasePtr pDb = services ? services->readFile(OdString::fromQString(drawing), false, false, Oda::kShareDenyNo)
                                   : OdDbDatabasePtr();
    if (pDb.isNull())
      throw OdError(eCantOpenFile, OdString::fromQString(drawing));
    const QString oldIdentity = app->getDbGuid(pDb, false).toQString();
    kvnOdDbXBlocksManager::bindDbXRefs(pDb, false);
    // The package's resource folders are renamed below, so nothing is moved here.
    const QString newIdentity = app->renewDbGuid(pDb, false).toQString();
    kvnChangeDrawingUnit(pDb, OdDb::kUnitsMeters, false);
    saveDatabaseAs(pDb, OdString::fromQString(drawing), OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
    pDb.release();
    if (oldIdentity.isEmpty() || newIdentity.isEmpty())
      continue;
    QDirIterator folders(unpacked.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
    {
      const QString folder = folders.next();
      if (QFileInfo(folder).fileName().compare(oldIdentity, Qt::CaseInsensitive) != 0)
        continue;
      QString renamed = folder;
      renamed.replace(oldIdentity, newIdentity, Qt::CaseInsensitive);
      moves.append(qMakePair(folder, renamed));
    }
  }
  for (const auto& move : moves)
    if (QFileInfo(move.first).isDir())
      moveFolderTree(move.first, move.second);

  {
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write("1") != 1)
      throw OdError(eCreateFailed, OdString::fromQString(marker));
  }
  repack(package, unpacked.path());
  return true;
}
