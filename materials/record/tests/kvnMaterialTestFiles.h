#ifndef KVN_MATERIAL_TEST_FILES_H
#define KVN_MATERIAL_TEST_FILES_H

// Files the material tests make: text written to a path (folders made), read
// back; a project whose per-drawing folders are named by the drawing's identity.
#include "kvnFakeProjectManager.h"
#include "IkvnDrawingIdentity.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

inline QString kvnWriteMaterialFile(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return QString();
  return path;
}

inline QByteArray kvnReadMaterialFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QJsonObject kvnJson(const char* text)
{
  return QJsonDocument::fromJson(QByteArray(text)).object();
}

class kvnMaterialTestProject : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) override
  {
    IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
    return projectPathForKind(kind, pDb && app ? app->getDbGuid(pDb, false).toQString() : drawingIdentity, absolute);
  }
};

#endif
