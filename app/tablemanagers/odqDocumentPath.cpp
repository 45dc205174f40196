/*
 * Tries a typed name in ever wider places and stops at the first existing file, so an earlier
 * place hides a file of the same name in a later one.
 */
#include "odqDocumentPath.h"

#include "IkvnProjectManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

OdString resolveDocumentPath(const OdString& typed)
{
  const QString text = typed.toQString();
  if (text == QLatin1String("...") || text.isEmpty() || QFileInfo(text).isFile())
    return typed;
  IkvnProjectManager* projects = getProjectManager();
  if (projects && projects->isProjectOpen())
  {
    const QString inProject = projects->projectPathFor(text, 0, nullptr);
    if (!inProject.isEmpty() && QFileInfo(inProject).isFile())
      return OdString::fromQString(inProject);
    const QString root = projects->projectPathForKind(0, QString(), true);
    if (!root.isEmpty())
    {
      // Only the file name is searched for: a typed "old/a.dwg" looks for "a.dwg", so a folder
      // that does not fit this project is ignored.
      const QStringList found = projects->findProjectFiles(root, QFileInfo(text).fileName(), true);
      if (!found.isEmpty())
        return OdString::fromQString(found.first());
    }
  }
  const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(text));
  if (beside.isFile())
    return OdString::fromQString(beside.absoluteFilePath());
  return typed;
}
