#ifndef KVN_FAKE_ENGINE_RENDER_H
#define KVN_FAKE_ENGINE_RENDER_H

// An engine renderer whose asset library is a folder of the test's choice.
// Register it as "kvn.IUnrealRender".
#include "IkvnEngineRender.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QObject>

class kvnFakeEngineRender : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  QString library;
  // The game times the viewer was set to, in order.
  QList<float> gameTimes;
  // The images asked for ("path width height quality"); with writesImages a
  // PNG of that size is written at once, else nothing arrives. exportAnswer
  // is the request's answer.
  QStringList exportedImages;
  bool writesImages = true;
  bool exportAnswer = true;
  QString assetsLibraryPath() override { return library; }
  bool exportImage(const QString& file, QSize size, int quality) override
  {
    exportedImages << QStringLiteral("%1 %2 %3 %4").arg(file).arg(size.width()).arg(size.height()).arg(quality);
    if (exportAnswer && writesImages)
    {
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::darkBlue);
      image.save(file, "PNG");
    }
    return exportAnswer;
  }
  void setGameTimeSeconds(float seconds) override { gameTimes << seconds; }
  void setSceneSettings(const QString&, const QVariant&, bool, bool) override {}
  // How often its sessions' drawing reactors were suspended and resumed.
  int suspended = 0, resumed = 0;
  void suspendSessionDbReactors() override { ++suspended; }
  void resumeSessionDbReactors() override { ++resumed; }
};

#endif
