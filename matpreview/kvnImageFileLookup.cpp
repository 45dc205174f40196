/*
 * Turns a path named by a material into a file on this machine, trying the most exact match first.
 * findImageFile asks imageSearchFolders for the folders once and goes through them up to three
 * times, the last time with searchFileInTree. The folders come from the environment and from
 * previewServerState(), which is read here without taking a lock, so the material file must be set
 * before the call and not change during it.
 */
#include "kvnImageFileLookup.h"
#include "kvnMaterialPreviewScene.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace
{
bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

void addUnlessListed(QStringList& list, const QString& folder)
{
  if (!list.contains(folder))
    list.append(folder);
}
} // namespace

QStringList imageSearchFolders()
{
  const kvnPreviewServerState& state = previewServerState();
  QStringList list;
  // An unset variable gives an empty string, taken out again by removeAll below.
  list.append(qEnvironmentVariable("MDL_SYSTEM_PATH"));
  list.append(qEnvironmentVariable("MDL_USER_PATH"));
  if (!state.sessionPath.isEmpty())
    addUnlessListed(list, state.sessionPath);
  if (!state.contentsPath.isEmpty())
    addUnlessListed(list, state.contentsPath);
  addUnlessListed(list, state.contentsPath + QStringLiteral("/Textures"));
  const QString materialFile = state.currentMaterialFile;
  if (!materialFile.isEmpty())
  {
    const QString folder = QFileInfo(materialFile).absolutePath();
    // For "/lib/Materials/Wood" this tries "/lib/Textures/Wood", and the library folder below is
    // "/lib".
    QString textures = folder;
    textures.replace(QRegularExpression(QStringLiteral("/Materials"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("/Textures"));
    if (QFileInfo(textures).isDir())
      addUnlessListed(list, textures);
    const int cut = folder.indexOf(QStringLiteral("/Materials/"));
    const QString library = cut >= 0 ? folder.left(cut) : folder;
    if (QFileInfo(library).isDir())
      addUnlessListed(list, library);
  }
  // The two variables are appended unchecked and may name the same folder.
  list.removeDuplicates();
  list.removeAll(QString());
  // Greatest name first, so a folder comes before those whose names it begins with.
  std::sort(list.begin(), list.end());
  std::reverse(list.begin(), list.end());
  return list;
}

bool findImageFile(const QString& requested, QString& found)
{
  found.clear();
  QString path = requested;
  // Backslashes must be changed before the lookups and the split at '/' below.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (isFile(path))
  {
    found = path;
    return true;
  }
  const QStringList folders = imageSearchFolders();
  for (const QString& folder : folders)
  {
    const QString candidate = folder + QLatin1Char('/') + path;
    if (isFile(candidate))
    {
      found = candidate;
      return true;
    }
  }
  const QString name = path.section(QLatin1Char('/'), -1);
  if (!name.isEmpty())
  {
    for (const QString& folder : folders)
    {
      const QString candidate = folder + QLatin1Char('/') + name;
      if (isFile(candidate))
      {
        found = candidate;
        return true;
      }
    }
    // Last because it is the slowest and the loosest: a file of that name anywhere in the tree
    // will do. isFile is checked again since the walk also lists broken links, which can match by
    // name.
    for (const QString& folder : folders)
    {
      QString inTree;
      if (searchFileInTree(folder, name, inTree) && isFile(inTree))
      {
        found = inTree;
        return true;
      }
    }
  }
  qDebug() << "image not found:" << requested;
  return false;
}

bool searchFileInTree(const QString& root, const QString& fileName, QString& found)
{
  found.clear();
  QStringList stack{root};
  while (!stack.isEmpty())
  {
    const QString folder = stack.takeLast();
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
      return false;
    // In the listing's own order, as the file system gives it.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext())
    {
      const QString path = it.next();
      const QFileInfo entry = it.fileInfo();
      if (entry.isDir())
      {
        // A link to a folder may loop: it is not followed.
        if (!entry.isSymLink())
          stack.append(path);
      }
      else if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
      {
        found = path;
        return true;
      }
    }
  }
  return false;
}
