/*
 * Stands in for a renderer in tests: the setters append a line of text to one shared journal and
 * store the new state in plain members, and the getters answer from those members. Reads leave no
 * journal line, so the journal gives the order of changes only.
 */
#ifndef KVN_RECORDING_ENGINE_RENDER_H
#define KVN_RECORDING_ENGINE_RENDER_H

// An engine renderer that keeps its scene settings in a map and writes
// every call the animation makes, in order, into a journal.
#include "IkvnEngineRender.h"

#include <QObject>
#include <QStringList>

class kvnRecordingEngineRender : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  QStringList journal;
  QMap<QString, QVariant> settings;
  OdUInt32 scene = 0;

  QString assetsLibraryPath() override { return QString(); }
  void setSceneSettings(const QString& key, const QVariant& value, bool apply, bool save) override
  {
    // The flags print as 1 or 0: key "a", value 5, apply true, save false gives "set a=5 1 0".
    journal << QStringLiteral("set %1=%2 %3 %4").arg(key, value.toString()).arg(apply).arg(save);
    settings.insert(key, value);
  }
  // Hands out the map itself, so a write through this reference changes what getSceneSettings
  // returns without a journal line.
  QMap<QString, QVariant>& currentSceneSettings() override { return settings; }
  QVariant getSceneSettings(const QString& key, QVariant defaultValue) override
  {
    return settings.value(key, defaultValue);
  }
  int currentScene(OdDbDatabase*) const override { return int(scene); }
  void setCurrentScene(OdDbDatabase*, long handle) override
  {
    journal << QStringLiteral("scene %1").arg(handle);
    scene = OdUInt32(handle);
  }
  void setProductionMode(bool producing, bool animation, bool preview, bool pathTracing) override
  {
    journal << QStringLiteral("mode %1 %2 %3 %4").arg(producing).arg(animation).arg(preview).arg(pathTracing);
  }
  void suspendSessionDbReactors() override { journal << QStringLiteral("suspend"); }
  void resumeSessionDbReactors() override { journal << QStringLiteral("resume"); }
};

#endif
