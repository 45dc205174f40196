#ifndef KVN_DRAWN_AT_ONCE_H
#define KVN_DRAWN_AT_ONCE_H

// Types a command at the console while the drawing's view draws at every
// prompt (a point answer hovered first, as a window paints while a prompt
// waits), then compares the view after the command with the view after
// "regenall": what the command made is drawn at once, whole, and "zoom e"
// frames it.
#include "kvnConsoleService.h"

#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdGsModelImpl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace kvn {
namespace testing {

// Prompts (the start of their text) and answers, Latin-1.
typedef std::vector<std::pair<const char*, const char*>> PromptAnswers;

inline int drawnPixels(const QImage& image)
{
  if (image.isNull())
    return 0;
  const QRgb background = image.pixel(0, 0) | 0xff000000u;
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += (image.pixel(x, y) | 0xff000000u) != background ? 1 : 0;
  return n;
}

// The view frames (0,0)-(40,40) and more; the checks are added to the test.
inline void expectDrawnAtOnce(kvnConsoleService* console, OdDbDatabase* pDb, const QString& command,
                              const PromptAnswers& answers)
{
  IkvnViewSystem* system = getViewSystem();
  ASSERT_NE(system, nullptr);
  IkvnView* view = system->viewOfDatabase(pDb);
  ASSERT_NE(view, nullptr);
  view->setView(OdGePoint3d(20, 20, 100), OdGePoint3d(20, 20, 0), OdGeVector3d::kYAxis, 80, 80, 0, false);
  const int before = drawnPixels(system->viewImage(view, false));

  std::deque<std::pair<QString, QString>> steps;
  for (const auto& answer : answers)
    steps.emplace_back(QString::fromLatin1(answer.first), QString::fromLatin1(answer.second));
  QString answered;
  int shown = 0, answeredAt = -1;
  const QMetaObject::Connection lines = QObject::connect(console, &kvnConsoleService::lineAdded, [&]() { ++shown; });
  std::function<void()> drive = [&]() {
    QTimer::singleShot(0, console, [&]() {
      if (steps.empty())
        return;
      const IkvnPendingPrompt waiting = console->pendingPrompt(pDb);
      // A new prompt: another text, or the same text asked again.
      if (waiting.waits() && waiting.prompt.trimmed().startsWith(steps.front().first) &&
          (waiting.prompt != answered || shown != answeredAt))
      {
        const QString text = steps.front().second;
        steps.pop_front();
        const QStringList xy = text.split(QLatin1Char(','));
        if (xy.size() == 2)
          console->pushHover(OdGePoint3d(xy[0].toDouble(), xy[1].toDouble(), 0));
        system->viewImage(view, false);
        answered = waiting.prompt;
        answeredAt = shown;
        console->handOverText(text);
      }
      drive();
    });
  };
  drive();
  console->runScript({command});
  QObject::disconnect(lines);
  EXPECT_TRUE(steps.empty()) << "steps left, first: " << steps.front().first.toStdString();
  ASSERT_TRUE(console->isIdle());
  OdGsModelImpl* model = dynamic_cast<OdGsModelImpl*>(view->graphicsModel(false));
  ASSERT_NE(model, nullptr);
  const QImage after = system->viewImage(view, false).copy();
  const OdGeExtents3d extents = model->extents();
  console->runScript({QStringLiteral("regenall")});
  const QImage regenerated = system->viewImage(view, false).copy();
  EXPECT_GT(drawnPixels(after), before) << "something new is drawn";
  EXPECT_EQ(drawnPixels(after), drawnPixels(regenerated));
  EXPECT_TRUE(after == regenerated) << "the view shows what a regeneration shows";
  const OdGeExtents3d full = model->extents();
  EXPECT_TRUE(extents.isValidExtents() && full.isValidExtents() &&
              extents.minPoint().isEqualTo(full.minPoint(), OdGeTol(1e-6)) &&
              extents.maxPoint().isEqualTo(full.maxPoint(), OdGeTol(1e-6)))
    << "the extents \"zoom e\" frames are whole";
}

} // namespace testing
} // namespace kvn

#endif
