// The frame output of a production with the view's own graphics: the
// console, the view system and kvnAnimator loaded as the program loads them,
// a drawing of 20 000 lines shown in a 1920 x 1080 view, and a camera cut of
// that size.
//   BM_PlainSave   an equal 1920 x 1080 picture saved as a JPEG file
//   BM_SaveFrame   the editor's frame output: the view's snapshot saved as
//                  the frame's JPEG file (no rescale: the sizes agree)
// Target: BM_SaveFrame at most 1.5 times BM_PlainSave.
#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationProductionModel.h"
#include "kvnCameraCut.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdGsView.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnBenchSceneMain.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <benchmark/benchmark.h>

#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QResizeEvent>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "kvnBenchCheck.h"

namespace
{
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Fixture for both benchmarks. start() does the untimed work once and leaves its results in the
// public members, which the timed loops then read through g_scene.
class FrameScene : public kvnModuleTest
{
public:
  void TestBody() override {}

  bool start()
  {
    // HOME has to change before the platform starts, so that whatever looks it up from then on
    // finds the temporary folder and not the user's own.
    qputenv("HOME", m_home.path().toUtf8());
    startPlatform();
    startEditor(OD_T("frameOutputBench"));
    // The application keeps a bare pointer to a member of this scene, so main sets it back to null
    // in its last callback.
    kvnTestApplication::instance()->window = &m_window;
    if (loadModule(OD_T("kvnConsole.dll")).isNull() || loadModule(OD_T("kvnViewSystem")).isNull())
      return false;
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    if (!m_console || !m_console->runScript({QStringLiteral("qnew")}))
      return false;
    OdDbDatabase* db = OdDbDatabase::cast(m_console->currentDatabase()).get();
    IkvnView* view = getViewSystem()->viewOfDatabase(db, 0, 0, true);
    if (!view || loadModule(OD_T("kvnAnimator")).isNull() || !kvnAnimator::instance())
      return false;
    {
      // The inner block ends the write access to model space before the view is resized and
      // zoomed.
      OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < 20000; ++i)
      {
        const double a = i * 0.0031;
        OdDbLinePtr line = OdDbLine::createObject();
        line->setDatabaseDefaults(db);
        // The start points run along a spiral whose radius is i * 0.01: 0 for the first line,
        // 199.99 for i = 19999. The end points stay within 200 by 100 units of the origin.
        line->setStartPoint(OdGePoint3d(std::cos(a) * i * 0.01, std::sin(a) * i * 0.01, 0.0));
        line->setEndPoint(OdGePoint3d(std::cos(a * 3) * 200.0, std::sin(a * 5) * 100.0, 0.0));
        // Colour indices cycle from 1 to 200: i = 199 gives 200 and i = 200 gives 1 again. Index
        // 0, which means ByBlock, is not reached.
        line->setColorIndex(OdUInt16(1 + i % 200));
        space->appendOdDbEntity(line);
      }
    }
    // The view's widget stands in a window that is not shown: its new size reaches the view directly.
    QWidget* widget = view->widget();
    const QSize before = widget->size();
    widget->resize(kWidth, kHeight);
    QResizeEvent resized(widget->size(), before);
    QCoreApplication::sendEvent(widget, &resized);
    QCoreApplication::processEvents();
    // The zoom follows the resize, because extents fitted to the old size would not fill the new
    // view.
    getViewSystem()->zoomExtents(db);

    // Set before the first saveFrameImage(), with a temporary folder as the value.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QString::fromLatin1(kvnCameraCut::kProductionPathKey),
                                                          m_out.path());
    kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
    animation->setDatabaseDefaults(db);
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    track->setEntityUniqueName(db, QStringLiteral("Camera"));
    track->setName(QStringLiteral("Cam"));
    track->addElement();
    track->elementAt(0).setValue(0, QVariantList{0.0, 0.0, 0.0});
    // The last key lies at 10000 ms, the same time as the cut's endMs below, so the camera has
    // values over the whole cut.
    track->elementAt(0).setValue(10000, QVariantList{1.0, 0.0, 0.0});
    animation->editTracks().push_back(track);
    kvnCameraCut cut;
    cut.cameraTrack = track;
    cut.clipName = QStringLiteral("Walk");
    cut.imageWidth = kWidth;
    cut.imageHeight = kHeight;
    cut.endMs = 10000;
    animation->sceneCuts().append(cut);
    const OdDbObjectId id = OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite))
                              ->appendOdDbEntity(animation);
    // Letting go of the last pointer closes the new animation, which stays open for writing until
    // then. The editor opens it by id below.
    animation.release();

    QDockWidget* dock = kvnAnimator::instance()->dockWidget();
    m_editor = dock ? qobject_cast<kvnAnimationEditorWidget*>(dock->widget()) : nullptr;
    if (!m_editor)
      return false;
    // The animation went straight into the drawing, so the list is reloaded before its id can be
    // selected.
    m_editor->reloadAnimationList();
    m_editor->selectAnimation(id);
    m_editor->cameraCutList()->setCurrentIndex(m_editor->productionModel()->index(0, 0));
    m_editor->setCurrentMillisecond(41);
    OdGsDCRect rect;
    view->graphicsView()->getViewport(rect);
    // The corners of a device rectangle may run either way, hence the absolute values: y from 1080
    // to 0 still gives a height of 1080.
    m_shown = QSize(int(std::abs(rect.m_max.x - rect.m_min.x)), int(std::abs(rect.m_max.y - rect.m_min.y)));
    m_editor->saveFrameImage();
    // With no frame made, value(0) is an empty path, the image loaded from it is null and start()
    // returns false.
    m_frame = m_editor->frameList().value(0);
    // BM_PlainSave encodes this picture, read back from the first frame, so both benchmarks
    // compress like content.
    m_picture = QImage(m_frame);
    return !m_picture.isNull();
  }

  // Declared before the window, the folders are destroyed after it, and their contents go with
  // them.
  QTemporaryDir m_home, m_out;
  QMainWindow m_window;
  kvnConsoleService* m_console = nullptr;
  kvnAnimationEditorWidget* m_editor = nullptr;
  QSize m_shown;
  QString m_frame;
  QImage m_picture;
};

// The benchmarks use this without a null check, so it must be set before they run; main hands it
// to the runner.
FrameScene* g_scene = nullptr;

// The file holds a picture of the view's size with the drawing in it: not
// one colour all over.
void pictureChecked(benchmark::State& state, const QString& path)
{
  const QImage read(path);
  kvnBenchCheck(state, !read.isNull(), "the file written does not read back");
  if (read.isNull())
    return;
  kvnBenchExpect(state, "width", read.width(), kWidth);
  kvnBenchExpect(state, "height", read.height(), kHeight);
  const QRgb corner = read.pixel(0, 0);
  bool drawn = false;
  // Every 7th pixel both ways is compared with the corner, at most 275 x 155 samples, stopping at
  // the first hit. The grey must differ by more than 40, so faint JPEG noise does not count: with
  // a corner of 0, a sample of 40 is still blank and 41 is drawn.
  for (int y = 0; y < read.height() && !drawn; y += 7)
    for (int x = 0; x < read.width() && !drawn; x += 7)
      drawn = qGray(read.pixel(x, y)) > qGray(corner) + 40 || qGray(read.pixel(x, y)) + 40 < qGray(corner);
  kvnBenchCheck(state, drawn, "the picture is blank");
}

void BM_PlainSave(benchmark::State& state)
{
  // Each round overwrites the same file, so the checks after the loop see the last one.
  const QString path = g_scene->m_out.path() + QStringLiteral("/plain.jpg");
  bool saved = false;
  for (auto _ : state)
    benchmark::DoNotOptimize(saved = g_scene->m_picture.save(path, "JPG"));
  state.counters["width"] = g_scene->m_picture.width();
  state.counters["height"] = g_scene->m_picture.height();
  kvnBenchCheck(state, saved, "the picture was not saved");
  pictureChecked(state, path);
}

void BM_SaveFrame(benchmark::State& state)
{
  for (auto _ : state)
  {
    // Emptied each round, so that the count checked below is the last round's alone and value(0)
    // is its file.
    g_scene->m_editor->frameList().clear();
    g_scene->m_editor->saveFrameImage();
  }
  state.counters["width"] = g_scene->m_shown.width();
  state.counters["height"] = g_scene->m_shown.height();
  state.counters["frames"] = g_scene->m_editor->frameList().size();
  // The last output made one frame, the view's snapshot at its size.
  kvnBenchExpect(state, "frames", g_scene->m_editor->frameList().size(), 1);
  // m_shown was measured once in start(), so this confirms that the resize reached the view.
  kvnBenchCheck(state, g_scene->m_shown == QSize(kWidth, kHeight), "the view is not 1920 x 1080");
  pictureChecked(state, g_scene->m_editor->frameList().value(0));
}
} // namespace

BENCHMARK(BM_PlainSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(
      argc, argv, g_scene, "frameOutputBench: no frame was made",
      {},
      [](FrameScene&) { kvnTestApplication::instance()->window = nullptr; });
}
