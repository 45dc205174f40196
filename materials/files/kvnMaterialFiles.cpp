#include "kvnMaterialFiles.h"

#include "kvnOdAdvancedMaterialWrapper.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

namespace
{
const QLatin1String kInfoEnding(".jsinfo");

// The record of an existing, readable file within the record reader's limits.
bool readInfo(const QString& path, QJsonObject& object)
{
  return kvnOdAdvancedMaterialWrapper::readRecord(path, object);
}

} // namespace

QString kvnMaterialFiles::localeName()
{
  return QLocale::system().name();
}

QString kvnMaterialFiles::infoFilePath(const QString& path)
{
  return path.endsWith(kInfoEnding, Qt::CaseInsensitive) ? path : path + kInfoEnding;
}

QVariant kvnMaterialFiles::getMaterialInfo(const QString& path, const QString& key, const QString& locale)
{
  QJsonObject object;
  if (!readInfo(infoFilePath(path), object))
    return QVariant();
  const QString local = key + QLatin1Char('_') + locale;
  if (object.contains(local))
    return object.value(local).toVariant();
  const QString fallback = key + QStringLiteral("_en_GB");
  if (object.contains(fallback))
    return object.value(fallback).toVariant();
  return object.contains(key) ? object.value(key).toVariant() : QVariant();
}

void kvnMaterialFiles::setMaterialInfo(const QString& path, const QString& key, const QVariant& value,
                                       const QString& locale)
{
  const QString file = infoFilePath(path);
  QFile in(file);
  if (!QFileInfo(file).isFile() || in.size() > kvnOdAdvancedMaterialWrapper::kMaxFileBytes ||
      !in.open(QIODevice::ReadOnly))
    return;
  // A text that is not a JSON object is kept as it is, not replaced by the one key.
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
  in.close();
  if (error.error != QJsonParseError::NoError || !document.isObject())
  {
    qWarning().noquote() << "Material information not written, the file is not a JSON object:" << file;
    return;
  }
  QJsonObject object = document.object();
  object[key + QLatin1Char('_') + locale] = QJsonValue::fromVariant(value);
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    return;
  out.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
  out.commit();
}

QStringList kvnMaterialFiles::getMaterialInfoKeys(const QString& path)
{
  QJsonObject object;
  if (!readInfo(path + kInfoEnding, object))
    return QStringList();
  return object.keys();
}

QString kvnMaterialFiles::trimmedMaterialName(const QString& name)
{
  auto trims = [](QChar c) { return c.isNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'); };
  int end = name.size();
  while (end > 0 && trims(name.at(end - 1)))
    --end;
  int start = 0;
  while (start < end && trims(name.at(start)))
    ++start;
  return name.mid(start, end - start);
}

namespace
{
// A folder or name that would lead out of the library or into another path.
bool leavesLibrary(const QString& text)
{
  if (QDir::isAbsolutePath(text) || text.startsWith(QLatin1Char('\\')))
    return true;
  const QStringList parts = QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
  return parts.contains(QStringLiteral(".."));
}
} // namespace

QStringList kvnMaterialLibraryIndex::findGalleryMaterial(const QString& root, const QString& name,
                                                         bool partialMatch, const QString& subFolder,
                                                         bool fallbackToRoot)
{
  if (leavesLibrary(subFolder) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
    return QStringList();
  update(root);
  const QString folder = QDir::cleanPath(root + QLatin1Char('/') + subFolder);
  QStringList result = search(folder, name + QStringLiteral("*.jsinfo"));
  const QString trimmed = kvnMaterialFiles::trimmedMaterialName(name);
  if (result.isEmpty() && !trimmed.isEmpty())
    result = search(folder, trimmed + QStringLiteral("*.jsinfo"));
  if (result.isEmpty() && partialMatch && !trimmed.isEmpty())
    result = search(folder, QLatin1Char('*') + trimmed + QStringLiteral("*.jsinfo"));
  if (result.isEmpty() && fallbackToRoot && !subFolder.isEmpty())
    return findGalleryMaterial(root, name, partialMatch, QString(), true);
  return result;
}

void kvnMaterialLibraryIndex::update(const QString& root)
{
  if (!m_built || root != m_root || stale())
    build(root);
}

// A file added or removed changes its folder's modification time. A folder
// changed shortly before the build may change again within the same tick of
// the file system's clock, so the index is not trusted until it is older.
bool kvnMaterialLibraryIndex::stale() const
{
  if (m_racy && QDateTime::currentDateTimeUtc() < m_trustedFrom)
    return true;
  for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it)
    if (QFileInfo(it.key()).lastModified() != it.value())
      return true;
  return false;
}

void kvnMaterialLibraryIndex::build(const QString& root)
{
  m_root = root;
  m_built = true;
  m_entries.clear();
  m_folders.clear();
  const QDateTime started = QDateTime::currentDateTimeUtc();
  m_trustedFrom = started.addSecs(kClockTickSeconds);
  m_racy = false;
  const QString top = QDir::cleanPath(root);
  m_folders.insert(top, QFileInfo(top).lastModified());
  QDirIterator it(top, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    if (info.isDir() && !info.isSymLink())
      m_folders.insert(path, info.lastModified());
    else if (info.isFile() && info.fileName().endsWith(kInfoEnding, Qt::CaseInsensitive))
      m_entries.push_back({path, info.fileName()});
  }
  for (const QDateTime& modified : m_folders)
    m_racy = m_racy || modified.toUTC().addSecs(kClockTickSeconds) >= started;
}

// The walk's hits, in its order: the index keeps that order.
QStringList kvnMaterialLibraryIndex::search(const QString& folder, const QString& pattern) const
{
  const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                 QRegularExpression::CaseInsensitiveOption);
  const QString prefix = folder + QLatin1Char('/');
  QStringList hits;
  for (const Entry& entry : m_entries)
    if (entry.path.startsWith(prefix) && match.match(entry.fileName).hasMatch())
      hits.append(entry.path);
  return hits;
}
