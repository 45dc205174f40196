#ifndef KVN_FAKE_PROJECT_MANAGER_H
#define KVN_FAKE_PROJECT_MANAGER_H

// A project manager over a folder tree: the project root is a folder, kinds
// are its sub-folders, the information a map. Register it as "kvn.IProjMan".
#include "IkvnProjectManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QObject>

class kvnFakeProjectManager : public QObject, public IkvnProjectManager
{
  Q_OBJECT
  Q_INTERFACES(IkvnProjectManager)

public:
  explicit kvnFakeProjectManager(const QString& root = QString()) : m_root(root) {}

  using IkvnProjectManager::addFileToProject;
  using IkvnProjectManager::projectFileForKind;
  using IkvnProjectManager::projectPathForKind;

  QString m_root;           // empty: no project open
  QString drawingIdentity;  // the sub-folder drawingPathForKind uses
  QMap<QString, QVariant> info;
  QStringList listedFolders;  // what listProjectFiles walked, a line a call

  QVariant projectInfoValue(const QString& key) override { return info.value(key); }
  void setProjectInfoValue(const QString& key, const QVariant& value) override { info.insert(key, value); }
  QJsonObject projectInfoJson() override { return QJsonObject::fromVariantMap(info); }
  // Copies into the folder with mode 0644; an existing copy is kept.
  void addFileToProject(const OdString& source, const OdString& destination) override
  {
    QString folder = destination.toQString();
    const QString file = source.toQString();
    if (m_root.isEmpty() || folder.isEmpty() || !QFileInfo(file).isFile())
      return;
    if (!QDir::isAbsolutePath(folder))
      folder = m_root + QLatin1Char('/') + folder;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    if (QFileInfo::exists(target) || !QFile::copy(file, target))
      return;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
  }
  // The opening and saving calls, recorded.
  QStringList opened;  // "file|name|description|flags" of each openProject
  int newProjects = 0;
  int saves = 0;
  bool saveAnswer = true;
  QString projectFile;
  QString library;  // the content library root; empty: none
  void openProject(const OdString& file, const OdString& name, const OdString& description, bool resetTemplate,
                   bool deleteAfterOpen, bool relaunch) override
  {
    opened.append(QStringLiteral("%1|%2|%3|%4%5%6")
                    .arg(file.toQString(), name.toQString(), description.toQString())
                    .arg(int(resetTemplate))
                    .arg(int(deleteAfterOpen))
                    .arg(int(relaunch)));
  }
  void newProject(bool) override { ++newProjects; }
  bool saveProject() override
  {
    ++saves;
    return saveAnswer;
  }
  QString currentProjectFile() override { return projectFile; }
  void setCurrentProjectFile(const QString& path) override { projectFile = path; }
  QString contentLibraryPathForKind(int kind) override
  {
    static const char* const folders[] = {"", "/Models", "/Objects", "/Backplates", "/Textures", "/IES",
                                          "/Environments", "/Materials", "/Materials", "", "/Templates"};
    if (library.isEmpty())
      return QString();
    return library + QLatin1String(kind >= 0 && kind <= 10 ? folders[kind] : "");
  }

  QString projectPathForKind(int kind, const QString& subFolder, bool absolute) override
  {
    static const char* const folders[] = {"", "/Models", "/Objects", "/Images", "/Textures", "/IES",
                                          "/Environments", "/Materials", "/MDL", "/IFC", "/Templates",
                                          "/RenderScenes"};
    if (m_root.isEmpty() || kind < 0 || kind > 11)
      return QString();
    QString relative = QString::fromLatin1(folders[kind]);
    if (!subFolder.isEmpty() && ((kind >= 3 && kind <= 8) || kind == 11))
      relative += QLatin1Char('/') + subFolder;
    QDir().mkpath(m_root + relative);
    if (absolute)
      return m_root + relative;
    return relative.isEmpty() ? QStringLiteral("/") : relative;
  }
  QString drawingPathForKind(int kind, OdDbDatabase*, bool absolute) override
  {
    return projectPathForKind(kind, drawingIdentity, absolute);
  }
  QString projectFileForKind(const OdString& fileName, int kind, OdDbDatabase* pDb) override
  {
    const QString folder = drawingPathForKind(kind, pDb, true);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName.toQString();
  }
  QStringList listProjectFiles(const QString& folder, const QString& pattern, bool recursive) override
  {
    listedFolders.append(folder);
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
      found.append(it.next());
    found.sort();
    return found;
  }
  // A bare name, or a path under the folder that holds the root.
  bool isProjectPath(const QString& path) override
  {
    if (!path.isEmpty() && QFileInfo(path).fileName() == path)
      return true;
    return !m_root.isEmpty() && kvnPathIsBelow(QFileInfo(m_root).absolutePath(), path);
  }
  bool isProjectReady() override { return !m_root.isEmpty(); }
};

#endif
