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

  QString m_root;           // empty: no project open
  QString drawingIdentity;  // the name projectPathForDrawing uses
  QMap<QString, QVariant> info;

  void openProject(const OdString&, const OdString&, const OdString&, bool, bool, bool) override {}

  QString projectPathForKind(int kind, const QString& name, bool absolute) override
  {
    static const char* const folders[] = {"", "/Models", "/Objects", "/Images", "/Textures", "/IES",
                                          "/Environments", "/Materials", "/MDL", "/IFC", "/Templates",
                                          "/RenderScenes"};
    if (m_root.isEmpty() || kind < 0 || kind > 11)
      return QString();
    QString relative = QString::fromLatin1(folders[kind]);
    if (!name.isEmpty() && ((kind >= 3 && kind <= 8) || kind == 11))
      relative += QLatin1Char('/') + name;
    QDir().mkpath(m_root + relative);
    return absolute ? m_root + relative : relative;
  }
  QString projectPathForDrawing(int kind, OdDbDatabase*, bool absolute) override
  {
    return projectPathForKind(kind, drawingIdentity, absolute);
  }
  QString projectFilePathForDrawing(const QString& fileName, int kind, OdDbDatabase* pDb) override
  {
    return projectPathForDrawing(kind, pDb, true) + QLatin1Char('/') + fileName;
  }
  QStringList findProjectFiles(const QString& folder, const QString& fileName, bool recursive) override
  {
    QStringList found;
    QDirIterator it(folder, {fileName}, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
      found.append(it.next());
    found.sort();
    return found;
  }
  bool isInProject(const QString& path) override
  {
    if (!path.contains(QLatin1Char('/')))
      return true;
    const QString above = m_root.left(m_root.lastIndexOf(QLatin1Char('/'))).toLower();
    return !m_root.isEmpty() && QFileInfo(path).absoluteFilePath().toLower().contains(above);
  }
  bool isProjectOpen() override { return !m_root.isEmpty(); }
  QVariant projectInfoValue(const QString& key) override { return info.value(key); }
  void setProjectInfoValue(const QString& key, const QVariant& value) override { info.insert(key, value); }
};

#endif
