/*
 * Reads and edits the JSON records of library materials, exports a material with its textures, and
 * finds library records by name. Exporting first points the record's texture channels at fresh
 * copies and saves the record last, so the file names the copies. The lookup runs on an index that
 * is filled by one walk over the library and checked for staleness before a search. Staleness
 * comes from inotify or, if watching fails, from the folders' modification times. The searches
 * compare case-folded names and give their hits in walk order.
 */
#include "kvnMaterialFiles.h"
#include "kvnSafeRemoval.h"

#include "kvnOdAdvancedMaterialWrapper.h"

#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "kvnResourceCopy.h"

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

#include <algorithm>

#include <sys/inotify.h>
#include <unistd.h>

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

// With the key DisplayName and the locale de_DE this tries DisplayName_de_DE, DisplayName_en_GB
// and DisplayName. The first one present decides, even if its value is empty. An unreadable file
// and an absent key both give an invalid QVariant.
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
  // The size is checked before readAll, so an oversized file is never loaded into memory.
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
  // Only the entry of this locale is set; the plain key and the other languages keep their values.
  // getMaterialInfo with the same locale finds this entry first.
  object[key + QLatin1Char('_') + locale] = QJsonValue::fromVariant(value);
  // QSaveFile writes to a temporary file and replaces the old one at commit, so a write that fails
  // midway leaves the old record intact.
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
  // The keys come with their language part, so DisplayName and DisplayName_en_GB are two entries.
  return object.keys();
}

void kvnMaterialFiles::makeTextureNameUnique(QString& oldPath, QString& newPath)
{
  const QString tag = QStringLiteral("_RevUnq_") + QString::number(QDateTime::currentMSecsSinceEpoch());
  if (!oldPath.isEmpty())
    oldPath = QFileInfo(oldPath).absoluteFilePath();
  if (!newPath.isEmpty())
    newPath = QFileInfo(newPath).absoluteFilePath();
  // Compared only after both paths were made absolute; otherwise a relative and an absolute
  // spelling of one file would look different and the new texture would be deleted. An empty
  // newPath still deletes oldPath, and the method then ends.
  if (!oldPath.isEmpty() && oldPath != newPath)
    kvnRemoveFile(oldPath);
  if (newPath.isEmpty())
    return;
  const int dot = newPath.lastIndexOf(QLatin1Char('.'));
  const QString suffix = dot >= 0 ? newPath.mid(dot) : QString();
  QString stem = dot >= 0 ? newPath.left(dot) : newPath;
  // An earlier tag is cut off before the new one is added, so names don't grow with each change:
  // wood_RevUnq_1700.png becomes wood, then wood_RevUnq_ with the present time and .png.
  const int tagged = stem.indexOf(QLatin1String("_RevUnq_"));
  if (tagged >= 0)
    stem.truncate(tagged);
  const QString target = stem + tag + suffix;
  if (!QFile::rename(newPath, target))
    QFile::copy(newPath, target);
  if (QFileInfo::exists(newPath) && newPath != target)
    kvnRemoveFile(newPath);
  newPath = target;
}

namespace
{
// The channels looked up in each surface layer. Occlusion and displacement belong to the record
// itself, and exportMaterial handles them separately.
const char* const kExportedChannels[] = {"clearcoat", "clearcoatRoughness", "diffuseColor", "emissiveColor", "ior",
                                         "metalness", "normal", "opacity", "roughness", "specularColor"};

// Takes the given name, else the display name made valid as a file name, else a fixed name. The
// ending is compared in any case: Oak becomes Oak.jsInfo, while Oak.JSINFO stays as it is.
QString exportName(const IkvnAdvancedMaterialWrapper& record, const QString& fileName)
{
  QString name = fileName;
  if (name.isEmpty())
  {
    name = toValidFileName(record.displayName());
  }
  if (name.isEmpty())
    name = QStringLiteral("ExportedMaterial.jsInfo");
  if (!name.endsWith(kInfoEnding, Qt::CaseInsensitive))
    name += QStringLiteral(".jsInfo");
  return name;
}

// A texture channel's file copied into textures, renamed relative to base.
void exportTexture(const IkvnAdvancedMaterialWrapper& record, QJsonObject& channel, const QString& textures,
                   IkvnProjectManager* projects, const QString& folder)
{
  if (kvnMaterialSurfaceLayer::valueType(channel) != kvnMaterialSurfaceLayer::kTexture)
    return;
  const QString source = record.resolveTexturePath(kvnMaterialSurfaceLayer::stringValue(channel));
  // A channel whose texture file is missing keeps the path it had.
  if (!QFileInfo(source).isFile())
    return;
  // A file of the name and other content already there keeps its own: the copy goes under a free name.
  QString copyName = QFileInfo(source).fileName();
  (void)kvnCopyResourceInto(source, textures, copyName);
  const QString target = textures + QLatin1Char('/') + copyName;
  // The base must match the place of the copy. Outside the library a copy beside the record is
  // named just wood.png; inside it the name counts from the library folder of kind 4, as in
  // UserTextures/wood.png.
  const QString base =
    projects && projects->isLibraryPath(target) ? projects->libraryPathForKind(4) : QDir(folder).absolutePath();
  channel.insert(QStringLiteral("stringValue"), QDir(base).relativeFilePath(target));
}
} // namespace

// Changes the record passed in: after the call its texture channels name the exported copies, not
// the sources.
bool kvnMaterialFiles::exportMaterial(IkvnAdvancedMaterialWrapper& record, const QString& folder,
                                      const QString& fileName)
{
  QString name = exportName(record, fileName);
  QDir().mkpath(folder);
  IkvnProjectManager* projects = getProjectManager();
  const QString textures = projects && projects->isLibraryPath(folder)
                             ? projects->libraryPathForKind(4) + QStringLiteral("/UserTextures")
                             : folder;
  QDir().mkpath(textures);
  // exportTexture changes only this local object, so it has to be set back into the record. The
  // same holds for displacement and the layers below.
  QJsonObject occlusion = record.occlusion();
  exportTexture(record, occlusion, textures, projects, folder);
  record.setOcclusion(occlusion);
  QJsonObject displacement = record.displacement();
  exportTexture(record, displacement, textures, projects, folder);
  record.setDisplacement(displacement);
  for (int i = 0; i < record.layerCount(); ++i)
  {
    QJsonObject layer = record.surfaceLayer(i);
    for (const char* key : kExportedChannels)
    {
      QJsonObject channel = layer.value(QLatin1String(key)).toObject();
      exportTexture(record, channel, textures, projects, folder);
      layer.insert(QLatin1String(key), channel);
    }
    record.setSurfaceLayer(i, layer);
  }
  // The folder part goes first, so that the name made unique is the one written.
  name = ::uniqueFileName(QFileInfo(name).fileName(), folder);
  return record.saveToFile(QDir(folder).absolutePath() + QLatin1Char('/') + name);
}

// Trims the end first, then the start: 01_Oak-12 becomes 01_Oak, then Oak. Digits inside the name
// stay, and a name such as 2024 becomes empty, which callers must expect.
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
  // Backslashes count as separators here, so a parent step written with them is found too. Only a
  // whole part equal to two dots is refused: Wood/../x is, Wood..old is not.
  const QStringList parts = QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
  return parts.contains(QStringLiteral(".."));
}
} // namespace

// The index owns the inotify descriptor, which is why it can't be copied.
kvnMaterialLibraryIndex::~kvnMaterialLibraryIndex()
{
  stopWatching();
}

// For Oak_01 the searches are Oak_01*.jsinfo, then Oak*.jsinfo, then, with partialMatch,
// *Oak*.jsinfo. A later one runs only if those before it found nothing.
QStringList kvnMaterialLibraryIndex::findGalleryMaterial(const QString& root, const QString& name,
                                                         bool partialMatch, const QString& subFolder,
                                                         bool fallbackToRoot)
{
  if (leavesLibrary(subFolder) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
    return QStringList();
  update(root);
  // Cleaned in the same way as the top folder in build, since search compares paths as plain text.
  const QString folder = QDir::cleanPath(root + QLatin1Char('/') + subFolder);
  QStringList result = search(folder, name, false);
  const QString trimmed = kvnMaterialFiles::trimmedMaterialName(name);
  // An empty trimmed name would be a prefix of every entry and return the whole folder, so it is
  // not searched.
  if (result.isEmpty() && !trimmed.isEmpty())
    result = search(folder, trimmed, false);
  if (result.isEmpty() && partialMatch && !trimmed.isEmpty())
    result = search(folder, trimmed, true);
  // The second call passes an empty sub-folder, so it can't recurse again.
  if (result.isEmpty() && fallbackToRoot && !subFolder.isEmpty())
    return findGalleryMaterial(root, name, partialMatch, QString(), true);
  return result;
}

void kvnMaterialLibraryIndex::update(const QString& root)
{
  // stale is asked last because it is meaningful only for an index already built for this root.
  if (!m_built || root != m_root || stale())
    build(root);
}

// Any event on a watched folder makes the index stale. Without watches: a
// file added or removed changes its folder's modification time; a folder
// changed shortly before the build may change again within the same tick of
// the file system's clock, so the index is not trusted until it is older.
bool kvnMaterialLibraryIndex::stale()
{
  if (m_notify >= 0)
  {
    char buffer[4096];
    bool changed = false;
    // The descriptor is non-blocking, so the loop ends once the queue is empty. The events are
    // consumed here, so an answer of true must be followed by a build or the change is forgotten.
    while (::read(m_notify, buffer, sizeof buffer) > 0)
      changed = true;
    return changed;
  }
  if (m_racy && QDateTime::currentDateTimeUtc() < m_trustedFrom)
    return true;
  for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it)
    if (QFileInfo(it.key()).lastModified() != it.value())
      return true;
  return false;
}

void kvnMaterialLibraryIndex::watch(const QString& folder)
{
  if (m_notify < 0)
    return;
  // Writes to a file's content are left out: the index holds only paths and names, which such
  // writes don't change.
  const uint32_t events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
  // One folder that can't be watched, for example at the system's watch limit, gives up watching
  // altogether. Later calls then return at once, and stale uses the modification times.
  if (::inotify_add_watch(m_notify, QFile::encodeName(folder).constData(), events) < 0)
    stopWatching();
}

void kvnMaterialLibraryIndex::stopWatching()
{
  if (m_notify >= 0)
    ::close(m_notify);
  // The value -1 also tells stale and build to work with modification times.
  m_notify = -1;
}

void kvnMaterialLibraryIndex::build(const QString& root)
{
  m_root = root;
  m_built = true;
  m_entries.clear();
  m_byName.clear();
  m_folders.clear();
  // Closes the descriptor of the previous build before its number is overwritten; otherwise each
  // rebuild would leak one.
  stopWatching();
  m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const QDateTime started = QDateTime::currentDateTimeUtc();
  m_trustedFrom = started.addSecs(kClockTickSeconds);
  m_racy = false;
  const QString top = QDir::cleanPath(root);
  // Watched before the walk starts, so a file added to the top folder meanwhile leaves an event
  // and makes the index stale.
  watch(top);
  m_folders.insert(top, QFileInfo(top).lastModified());
  QDirIterator it(top, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    // A link to a folder is not recorded, and the iterator doesn't follow it either.
    if (info.isDir() && !info.isSymLink())
    {
      watch(path);
      m_folders.insert(path, info.lastModified());
    }
    else if (info.isFile() && info.fileName().endsWith(kInfoEnding, Qt::CaseInsensitive))
      m_entries.push_back({path, info.fileName().toCaseFolded()});
  }
  // The times are gathered from the start because watching may fail in the middle of the walk.
  // They are dropped only when it held to the end.
  if (m_notify >= 0)
    m_folders.clear();
  // A folder changed at 10:00:00 with the build started at 10:00:01 is racy, as 10:00:02 is not
  // before the start. The index is then rebuilt on each lookup until 10:00:03.
  for (const QDateTime& modified : m_folders)
    m_racy = m_racy || modified.toUTC().addSecs(kClockTickSeconds) >= started;
  // Holds positions in m_entries, so the entries keep their walk order and the two vectors must be
  // rebuilt together.
  m_byName.resize(m_entries.size());
  for (size_t i = 0; i < m_entries.size(); ++i)
    m_byName[i] = int(i);
  std::sort(m_byName.begin(), m_byName.end(),
            [this](int a, int b) { return m_entries[size_t(a)].name < m_entries[size_t(b)].name; });
}

// The hits in the walk's order. The ending takes the last seven characters:
// the name's part must end before it.
QStringList kvnMaterialLibraryIndex::search(const QString& folder, const QString& name, bool contained) const
{
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('[')))
    return searchPattern(folder, contained ? QLatin1Char('*') + name + QStringLiteral("*.jsinfo")
                                           : name + QStringLiteral("*.jsinfo"));
  const QString key = name.toCaseFolded();
  // The slash keeps a folder Wood from also matching files in Woodland.
  const QString prefix = folder + QLatin1Char('/');
  const int ending = kInfoEnding.size();
  std::vector<int> hits;
  if (contained)
  {
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
      const Entry& entry = m_entries[i];
      // The first occurrence is enough: if it reaches into the ending, later ones do too. For
      // wood.jsinfo the limit is 11 - 7 = 4, so wood fits and wood.js does not.
      const int at = entry.name.indexOf(key);
      if (at >= 0 && at + key.size() <= entry.name.size() - ending && entry.path.startsWith(prefix))
        hits.push_back(int(i));
    }
  }
  else
  {
    // Names sharing a prefix lie side by side in m_byName, so the loop starts at the first name
    // not below the key and stops at the first without the prefix.
    auto first = std::lower_bound(m_byName.begin(), m_byName.end(), key,
                                  [this](int a, const QString& k) { return m_entries[size_t(a)].name < k; });
    for (auto it = first; it != m_byName.end() && m_entries[size_t(*it)].name.startsWith(key); ++it)
    {
      const Entry& entry = m_entries[size_t(*it)];
      if (key.size() <= entry.name.size() - ending && entry.path.startsWith(prefix))
        hits.push_back(*it);
    }
    // Positions follow the walk, so sorting them turns name order back into walk order.
    std::sort(hits.begin(), hits.end());
  }
  QStringList result;
  for (int i : hits)
    result.append(m_entries[size_t(i)].path);
  return result;
}

// Names with wildcards of their own: Qt's name filter rules over every entry.
QStringList kvnMaterialLibraryIndex::searchPattern(const QString& folder, const QString& pattern) const
{
  // The expression is anchored at both ends, so the pattern must cover the whole file name. Only
  // the name is matched, never the folders.
  const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                 QRegularExpression::CaseInsensitiveOption);
  const QString prefix = folder + QLatin1Char('/');
  QStringList hits;
  for (const Entry& entry : m_entries)
    if (entry.path.startsWith(prefix) && match.match(QFileInfo(entry.path).fileName()).hasMatch())
      hits.append(entry.path);
  return hits;
}
