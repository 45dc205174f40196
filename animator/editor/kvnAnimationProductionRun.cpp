// The preview and production run of the editor: the step its timers call,
// the cancel of its progress dialog, the readiness of the renderer's frame,
// the frame output and the hand-off of a produced video to the encoder.
#include "kvnAnimationEditorWidget.h"
#include "kvnSafeRemoval.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationProductionModel.h"
#include "kvnKeepAwake.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnEventLoop.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnRadeonRenderModule.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbViewTable.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"
#include "OdRxRasterServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QEventLoop>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace
{
// Whether the run holds the system and the display awake.
bool& keepingAwake()
{
  // One flag for the whole process, shared by all editor widgets. It keeps the timer steps from
  // repeating the request every few milliseconds.
  static bool flag = false;
  return flag;
}

// Clears the flag together with the request, so that the next step asks for the hold again.
void releaseKeepAwake()
{
  keepingAwake() = false;
  kvnKeepAwake::request(kvnKeepAwake::kNone);
}

// Gives null without a view system, a database or a view, so callers must check the result.
IkvnView* viewOf(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  return views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
}

// Whole milliseconds between frames, cut down: 24 fps gives 41, 30 fps gives 33. The result is at
// least 1, also above 1000 fps, and 1000 when no rate is set, because frame numbers are found by
// dividing by it.
int frameInterval(const kvnCameraCut& cut) { return cut.fps > 0.0 ? std::max(1, int(1000.0 / cut.fps)) : 1000; }

QString trackNameOf(const kvnCameraCut& cut) { return cut.cameraTrack.get() ? cut.cameraTrack->trackName() : QString(); }

// For these formats the frames themselves are the result: finishRun does not encode them, and
// produceCut reports the last frame instead of a video.
bool isSequenceFormat(int format) { return format == 8 || format == 9; }

// Frame images ask for the best quality; a still image for its own.
int qualityCode(const kvnCameraCut& cut)
{
  // For a cut that is not a still image, its quality acts through bitrateFactor instead.
  if (!cut.isImage)
    return 100;
  switch (cut.quality)
  {
  case 0: return 50;
  case 1: return 75;
  case 2: return 90;
  default: return 100;
  }
}

// The result can hold more than a codec name: entry 6 brings an extra option along. Values without
// an entry, such as 3 and 5, give an empty word.
QString codecWord(int encoding)
{
  switch (encoding)
  {
  case 0: return QStringLiteral("h264");
  case 1: return QStringLiteral("h265");
  case 2: return QStringLiteral("mjpeg");
  case 4: return QStringLiteral("flv1");
  case 6: return QStringLiteral("libxvid -vtag xvid");
  default: return QString();
  }
}

// Multiplied by pixels per frame and frames per second: 1920 x 1080 at 25 fps with quality 2 gives
// about 466560.
double bitrateFactor(int quality)
{
  switch (quality)
  {
  case 0: return 0.003;
  case 1: return 0.005;
  case 2: return 0.009;
  default: return 0.015;
  }
}

// A frame of the cut's size: the picture fitted in, its proportions kept, centred.
bool saveFitted(const QImage& picture, const QString& path, int width, int height, bool smooth)
{
  // A side of 0 would make a null image that cannot be painted on, so each side is at least 1.
  QImage frame(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  frame.fill(Qt::black);
  // An 800 x 600 picture in a 1920 x 1080 frame becomes 1440 x 1080 and is drawn at x 240, y 0,
  // which leaves black bands left and right.
  const QImage scaled = picture.scaled(frame.size(), Qt::KeepAspectRatio,
                                       smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
  {
    // The inner block ends the painter before the frame is saved.
    QPainter painter(&frame);
    painter.drawImage((frame.width() - scaled.width()) / 2, (frame.height() - scaled.height()) / 2, scaled);
  }
  // QSaveFile puts the new file in place only at commit, so a failed write leaves an earlier file
  // at the path untouched. Saving to a device gives no file name to go by, so the format is passed
  // from the suffix.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && frame.save(&file, QFileInfo(path).suffix().toLatin1().constData()) &&
         file.commit();
}

// The viewer's picture, written beside the frame, becomes the frame.
void convertExportedFrame(const QString& exported, const QString& frame)
{
  // The exported picture is removed only once the frame is written. If it is already gone, because
  // the frame was converted earlier, the image is null and nothing happens.
  const QImage image(exported);
  if (!image.isNull() && image.save(frame))
    kvnRemoveFile(exported);
}

// The picture the engine viewer writes for a frame: the frame's whole name
// but its extension (a dot in a track's name keeps frames apart), as PNG.
QString viewerPictureOf(const QFileInfo& frame)
{
  // A frame a.b12.jpg gives a.b12.png; cutting at the first dot would give a.png for every frame
  // of that track.
  return QFileInfo(frame.absolutePath() + QLatin1Char('/') + frame.completeBaseName() + QStringLiteral(".png"))
    .absoluteFilePath();
}
} // namespace

// Prefers the copy below the application's folder, then one on the search path. With neither it
// returns the bare name, so the result is never empty.
QString kvnAnimationEditorWidget::encoderProgram()
{
  const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg/bin/ffmpeg");
  if (QFileInfo(bundled).isExecutable())
    return bundled;
  const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  return found.isEmpty() ? QStringLiteral("ffmpeg") : found;
}

// Tells whether the picture on screen may be taken as the frame of the current time. More than
// minimumMs must have passed since LastFrameTime, a property kept on the playback timer, and a
// renderer that refines its picture must also have got far enough.
bool kvnAnimationEditorWidget::isFrameReady(int minimumMs, OdSmartPtr<kvnDbAnimation> animation)
{
  if (animation.isNull())
    animation = openEditedAnimation();
  OdDbDatabase* db = animation.isNull() ? nullptr : animation->database();
  animation.release();
  const IkvnView* view = viewOf(db);
  const QString renderer = view ? view->rendererName() : QString();
  // Without LastFrameTime the time passed counts as 0, which never exceeds a minimum of 0 or more.
  // A run therefore needs the property set before its first frame can be ready.
  const qint64 elapsed =
    m_playbackTimer->property("LastFrameTime").toDateTime().msecsTo(QDateTime::currentDateTime());
  const bool producing = kvnAnimator::isProducing();
  if (renderer == QLatin1String("Tavisto") || renderer == QLatin1String("RadeonRender"))
  {
    if (elapsed <= minimumMs)
      return false;
    // A renderer whose service is missing has nothing to wait for.
    if (renderer == QLatin1String("Tavisto"))
    {
      IkvnPhysicsRenderModule* physics = getPhysicsRenderModule();
      // A production waits for the complete frame; a preview is content once the progress count is
      // above 2.
      return !physics || (producing ? physics->isFrameComplete() : physics->progressCount() > 2);
    }
    IkvnRadeonRenderModule* radeon = getRadeonRenderModule();
    return !radeon || (producing ? radeon->isFrameComplete() : radeon->progressCount() > 2);
  }
  // This renderer is not asked for its progress, so time alone decides: more than 500 ms, or more
  // than the minimum if that is longer.
  if (renderer == QLatin1String("UnrealRender"))
    return elapsed > std::max(minimumMs, 500);
  return elapsed > minimumMs;
}

// One step of a preview or production: it takes the cut selected in the list, saves the frame
// shown if it is ready, moves the time on and ends the run after the last frame. The first step
// opens the progress dialog, and the dialog's own timer calls the steps that follow.
void kvnAnimationEditorWidget::onPlaybackTimer()
{
  // Steps run again from the event loops a step spins (questions, file
  // waits, the encoder) are dropped; only the modal dialog's loop steps the run.
  if (m_stepping)
    return;
  if (!keepingAwake())
  {
    keepingAwake() = true;
    kvnKeepAwake::request(kvnKeepAwake::kSystemAndDisplay);
  }
  const int row = m_cameraCutList->currentIndex().isValid() ? m_cameraCutList->currentIndex().row() : -1;
  kvnDbAnimationPtr animation = openEditedAnimation();
  OdDbDatabase* db = animation.isNull() ? nullptr : animation->database();
  if (animation.isNull() || row < 0 || row >= constOf(animation)->sceneCuts().size())
  {
    animation.release();
    // The flag stays set while the run is finished, so a timer event handled meanwhile cannot
    // start another step. With no cut to pass on, nothing is encoded.
    m_stepping = true;
    finishRun(nullptr);
    m_stepping = false;
    closeEndedRun(db);
    return;
  }
  if (kvnAnimator::isProducing() && row != constOf(animation)->selectedSceneCutIndex())
  {
    animation->upgradeOpen();
    animation->setSelectedSceneCutIndex(row);
    animation->downgradeOpen();
  }
  // A copy, because the animation is closed just below and is opened again by the calls that
  // follow.
  const kvnCameraCut cut = constOf(animation)->sceneCuts().at(row);
  const OdDbObjectId animationId = animation->objectId();
  animation.release();

  if (!cut.cameraViewId.isNull() && cut.cameraViewId.isValid())
  {
    IkvnViewSystem* views = getViewSystem();
    const OdDbObjectId shown = views ? views->currentNamedView(nullptr) : OdDbObjectId();
    if (cut.cameraViewId != shown)
    {
      const OdDbObjectId viewportId = db ? db->activeViewportId() : OdDbObjectId();
      // The scene state is saved only if none is kept yet. Otherwise a later change of view would
      // overwrite it with a state the run itself had brought about.
      if ((kvnAnimator::isPlaying() || kvnAnimator::isProducing()) &&
          !kvnDbAnimation::sceneHasSavedState(animationId, viewportId))
        kvnDbAnimation::saveSceneState(animationId, viewportId, cut);
      kvnDbAnimation::setNamedView(cut.cameraViewId);
    }
  }

  // openProgressDialog returns only when its dialog has closed, so the other steps of the run
  // happen inside this call. What follows then runs once more, with producing and playing normally
  // switched off.
  if (!m_progressDialog)
    openProgressDialog(cut);

  // Set only now: had it been set before the dialog opened, the steps from the dialog's timer
  // would all be dropped.
  m_stepping = true;
  bool finished = false;
  if (cut.isImage)
  {
    if (m_currentMs != cut.startMs)
      setCurrentMillisecond(cut.startMs);
    // A still image gets more than 2.5 seconds to settle, whatever the renderer, before it is
    // saved.
    if (isFrameReady(2500, kvnDbAnimationPtr()))
    {
      if (kvnAnimator::isProducing())
        saveFrameImage();
      m_playbackTimer->setProperty("LastFrameTime", QDateTime::currentDateTime());
      finished = true;
    }
  }
  else if (m_currentMs < cut.startMs)
  {
    setCurrentMillisecond(cut.startMs);
    offerRecovery(cut);
  }
  else
  {
    // The frame on screen is saved before the time moves on, and the next one is left to a later
    // step. With 25 fps from 0 to 120 ms the time goes 0, 40, 80, 120: nothing is saved at 0,
    // frames 1 and 2 here, and frame 3 by the block below.
    if (m_currentMs < cut.endMs && isFrameReady(0, kvnDbAnimationPtr()))
    {
      if (kvnAnimator::isProducing() && m_currentMs != cut.startMs)
        saveFrameImage();
      setCurrentMillisecond(m_currentMs + frameInterval(cut));
      m_playbackTimer->setProperty("LastFrameTime", QDateTime::currentDateTime());
    }
    // LastFrameTime has usually just been set above, so the last frame waits for a later step to
    // be drawn. A cut that ends where it starts comes straight here and still gets its one frame.
    if (m_currentMs >= cut.endMs && isFrameReady(0, kvnDbAnimationPtr()))
    {
      if (kvnAnimator::isProducing())
        saveFrameImage();
      m_playbackTimer->setProperty("LastFrameTime", QDateTime::currentDateTime());
      finished = true;
    }
  }

  // Equal start and end would divide by zero. From 1000 to 3000 ms, at 1500 ms, a bar from 0 to
  // 100 stands at 25.
  if (m_progressDialog && cut.endMs != cut.startMs)
  {
    const int low = m_progressDialog->minimum(), high = m_progressDialog->maximum();
    // setValue of a modal progress dialog handles pending events, so timer steps and a cancel can
    // arrive here. m_stepping is still set and drops the steps; a cancel clears the producing
    // flag, so finishRun encodes nothing.
    m_progressDialog->setValue(
      int(low + double(m_currentMs - cut.startMs) / double(cut.endMs - cut.startMs) * double(high - low)));
  }
  if (finished)
    finishRun(&cut);
  m_stepping = false;
  closeEndedRun(db);
}

// Called after each step, but acts only once neither flag is set. This is also how the dialog of a
// cancelled run goes away, since onProductionCanceled does not close it.
void kvnAnimationEditorWidget::closeEndedRun(OdDbDatabase* db)
{
  if (kvnAnimator::isProducing() || kvnAnimator::isPlaying() || !m_progressDialog)
    return;
  QProgressDialog* dialog = m_progressDialog;
  // Cleared before the dialog is closed, so that code run by the closing already finds no dialog.
  m_progressDialog = nullptr;
  if (QTimer* step = dialog->findChild<QTimer*>())
    step->stop();
  // Closing a QProgressDialog emits canceled, so onProductionCanceled runs here too. With the run
  // already ended it finds nothing left to stop.
  dialog->close();
  // The call usually comes from a timer the dialog owns, inside the dialog's own event loop, so
  // deleting it at once would pull both away from under the running code.
  dialog->deleteLater();
  kvnKeepAwake::request(kvnKeepAwake::kNone);
  if (IkvnViewSystem* views = getViewSystem())
    if (db)
      views->redrawViews(db);
}

// Offers to reuse frames of an earlier run and moves the current time past them. Both callers set
// m_stepping first, because the question runs an event loop in which timer steps could otherwise
// go on.
void kvnAnimationEditorWidget::offerRecovery(const kvnCameraCut& cut)
{
  // The frame at the start is shown, not saved: the first saved frame tells
  // whether an earlier production left frames.
  const int interval = frameInterval(cut);
  // An unattended run asks nothing: every frame is made anew.
  if (m_unattended || !QFileInfo::exists(cut.framePath((m_currentMs + interval) / interval)) ||
      QMessageBox::question(this, tr("Recover Saved Frames?"),
                            tr("Some frame is already present in the output folder.\nDo you want to recover the "
                               "previous frames and only produce the missing ones?"),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The frames kept go to the encoder with the new ones, in order. The run
  // goes on at the first frame missing; the last frame is always made anew.
  int at = m_currentMs + interval;
  // Frame numbers come from the same division as in saveFrameImage and rise by one per interval.
  // With an interval of 40 from 0 and files 1 to 4 present, those four are listed and the run goes
  // on at 200 ms.
  for (; at < cut.endMs && QFileInfo::exists(cut.framePath(at / interval)); at += interval)
    m_frameList.append(cut.framePath(at / interval));
  setCurrentMillisecond(at);
  m_playbackTimer->setProperty("LastFrameTime", QDateTime::currentDateTime());
}

// Sets up the dialog and its step timer, then blocks until the dialog closes. The time goes to the
// cut's start first, because offerRecovery counts on from there.
void kvnAnimationEditorWidget::openProgressDialog(const kvnCameraCut& cut)
{
  setCurrentMillisecond(cut.startMs);
  QProgressDialog* dialog = new QProgressDialog(this);
  dialog->setObjectName(QStringLiteral("productionProgress"));
  dialog->setModal(true);
  // The run alone closes it, also at the bar's end.
  dialog->setAutoReset(false);
  dialog->setAutoClose(false);
  dialog->setLabelText((kvnAnimator::isProducing() ? tr("Producing ") : tr("Preview ")) + trackNameOf(cut));
  dialog->setMinimumWidth(350);
  dialog->setMinimumHeight(135);
  connect(dialog, &QProgressDialog::canceled, this, &kvnAnimationEditorWidget::onProductionCanceled);
  m_progressDialog = dialog;
  // Emptied before offerRecovery, which fills it with the frames that are kept.
  m_frameList.clear();
  QTimer* step = new QTimer(dialog);
  step->setObjectName(QStringLiteral("stepTimer"));
  connect(step, &QTimer::timeout, this, &kvnAnimationEditorWidget::onPlaybackTimer);
  if (m_playbackTimer->isActive())
  {
    // From here on the dialog's timer drives the run. For a preview the flag is cleared as well,
    // so that its next step asks again to keep the display on.
    m_playbackTimer->stop();
    if (!kvnAnimator::isProducing())
      releaseKeepAwake();
  }
  // A production of frames offers to keep those an earlier one left.
  if (kvnAnimator::isProducing() && !cut.isImage)
  {
    m_stepping = true;
    offerRecovery(cut);
    m_stepping = false;
  }
  // Started only after the recovery question, so no step runs before the starting time is settled.
  step->start(10);
  kvnKeepAwake::request(kvnKeepAwake::kSystem);
  dialog->exec();
}

// Ends the run's state and encodes its frames if a video is due. It leaves the dialog open, so
// that encoding can be shown and cancelled in it; the caller closes it afterwards through
// closeEndedRun.
void kvnAnimationEditorWidget::finishRun(const kvnCameraCut* cut)
{
  m_playbackTimer->stop();
  if (m_progressDialog)
    if (QTimer* step = m_progressDialog->findChild<QTimer*>())
      step->stop();
  if (keepingAwake())
    releaseKeepAwake();
  m_production->setChecked(false);
  if (kvnAnimator::isProducing())
  {
    // Cleared before encoding, so from here on the run no longer counts as producing. A cancel
    // during encoding is recognised by isEncoding instead.
    kvnAnimator::isProducing() = false;
    if (cut && !cut->isImage && !isSequenceFormat(cut->outputFormat))
      encodeProducedFrames(*cut);
  }
  if (kvnAnimator::isPlaying())
    endPlaying();
}

void kvnAnimationEditorWidget::endPlaying()
{
  kvnAnimator::isPlaying() = false;
  setPlayIcon(false);
  // Playing can be started again only while a cut is selected.
  m_playPause->setEnabled(m_cameraCutList->currentIndex().isValid());
}

void kvnAnimationEditorWidget::encodeProducedFrames(const kvnCameraCut& cut)
{
  if (m_progressDialog)
  {
    m_progressDialog->setLabelText(QStringLiteral("Encoding animation video..."));
    // Lets the new label be painted before the encoder takes over.
    if (IkvnEventLoop* events = kvnFindService<IkvnEventLoop>())
      events->processPendingEvents();
  }
  // A viewer's picture whose conversion is still to come becomes its frame
  // now: the encoder reads every frame of the list.
  for (const QString& path : m_frameList)
  {
    const QFileInfo frame(path);
    const QString picture = viewerPictureOf(frame);
    if (picture != frame.absoluteFilePath() && !frame.exists() && QFileInfo::exists(picture))
      convertExportedFrame(picture, path);
  }
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  // Without the settings service or a stored value the frame images are kept.
  const bool deleteImages =
    settings &&
    settings->settings().value(QString::fromLatin1(kvnCameraCut::kProductionDeleteImagesKey), false).toBool();
  const int bitrate = int(double(qint32(cut.imageWidth * cut.imageHeight)) * cut.fps * bitrateFactor(cut.quality));
  // The finished video is opened only for someone present who has not cancelled.
  const bool openResult = !m_unattended && m_progressDialog && !m_progressDialog->wasCanceled();
  // No second run starts from the editor while the encoder works.
  const bool playEnabled = m_playPause->isEnabled(), productionEnabled = m_production->isEnabled();
  m_playPause->setEnabled(false);
  m_production->setEnabled(false);
  QString error;
  kvnAnimator::encodeAnimation(m_frameList, cut.framePath(-1), cut.outputExtension(), int(cut.fps),
                               codecWord(cut.encoding), bitrate, encoderProgram(), deleteImages, openResult, error);
  // Puts back the earlier state instead of plainly enabling, since a button may have been disabled
  // before.
  m_playPause->setEnabled(playEnabled);
  m_production->setEnabled(productionEnabled);
  // Asked again after the encoder, since the cancel may have come while it worked. The error is
  // kept for produceCut in any case, but after a cancel it is not shown.
  const bool cancelled = m_progressDialog && m_progressDialog->wasCanceled();
  m_runError = error;
  if (error.isEmpty() || cancelled)
    return;
  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  if (window && window->mainWindow() && messages && !m_unattended)
    messages->messageBox(tr("Animation Encoding"), error, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok,
                         0);
  if (IkvnConsole* console = getConsole())
    console->printMessage(error);
}

// Only clears the run's flags and stops what is going on. The dialog is taken down by
// closeEndedRun at the end of a later step, or of the step now running.
void kvnAnimationEditorWidget::onProductionCanceled()
{
  kvnAnimator::isProducing() = false;
  m_playbackTimer->stop();
  m_production->setChecked(false);
  if (kvnAnimator::isPlaying())
    endPlaying();
  // A run cancelled while its video is encoded stops the encoder.
  if (kvnAnimator::isEncoding())
    kvnAnimator::cancelEncoding();
}

// Writes the picture of the current time as a frame file, by one of several routes depending on
// the renderer. The path joins m_frameList once the route reports success; the order of that list
// is the order handed to the encoder.
void kvnAnimationEditorWidget::saveFrameImage()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull())
    return;
  const QModelIndex current = m_cameraCutList->currentIndex();
  if (!current.isValid() || current.row() >= constOf(animation)->sceneCuts().size())
    return;
  const kvnCameraCut cut = constOf(animation)->sceneCuts().at(current.row());
  OdDbDatabase* db = animation->database();
  animation.release();
  IkvnView* view = viewOf(db);
  const QString renderer = view ? view->rendererName() : QString();
  const QString path = cut.framePath(m_currentMs / frameInterval(cut));
  const QFileInfo frame(path);
  QDir().mkpath(frame.absolutePath());
  const int quality = qualityCode(cut);
  // An old frame is removed first, so that a failed save cannot leave it standing as the new one.
  if (frame.exists())
    kvnRemoveFile(path);

  if (renderer == QLatin1String("Tavisto"))
  {
    IkvnPhysicsRenderModule* physics = getPhysicsRenderModule();
    if (physics && physics->saveCurrentImage(path, quality))
      m_frameList.append(path);
    return;
  }
  if (renderer == QLatin1String("UnrealRender"))
  {
    IkvnEngineRender* engine = getEngineRender();
    if (!engine)
      return;
    const QString exported = viewerPictureOf(frame);
    if (!engine->exportImage(exported, QSize(cut.imageWidth, cut.imageHeight), quality))
      return;
    IkvnDocuments* app = kvnFindService<IkvnDocuments>();
    // The conversion runs half a second later and captures both paths by value, so it does not
    // depend on this widget. The frame is listed before that, which keeps the order;
    // encodeProducedFrames converts what is still waiting.
    if (app && app->waitForFile(exported, 60000, false) && exported != path)
      QTimer::singleShot(500, [exported, path]() { convertExportedFrame(exported, path); });
    m_frameList.append(path);
    return;
  }
  if (!view)
    return;
  OdGsView* graphics = view->graphicsView();
  if (!graphics)
    return;
  // The view's camera drawn at the cut's size, its field widened or made
  // taller to the cut's proportions: the frame shows at least what the view
  // shows, with no bands.
  if (IkvnViewSystem* views = getViewSystem())
  {
    // The height is at least 1 here to avoid dividing by zero. A field of 10 x 10 for a 16:9 cut
    // becomes about 17.8 x 10; a field of 20 x 10 for a square cut becomes 20 x 20.
    const double aspect = double(cut.imageWidth) / std::max(1, cut.imageHeight);
    double width = graphics->fieldWidth(), height = graphics->fieldHeight();
    if (width > 0.0 && height > 0.0 && aspect > 0.0)
    {
      if (width / height < aspect)
        width = height * aspect;
      else
        height = width / aspect;
      const QImage drawn =
        views->drawingImageWithCamera(db, cut.imageWidth, cut.imageHeight, graphics->position(), graphics->target(),
                                      graphics->upVector(), width, height, graphics->isPerspective());
      // Only a null picture falls through to the snapshot below. A drawn picture that cannot be
      // written leaves the frame out of the list.
      if (!drawn.isNull())
      {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) &&
            drawn.save(&file, frame.suffix().toLatin1().constData(), quality) && file.commit())
          m_frameList.append(path);
        return;
      }
    }
  }
  // The last resort takes the view as it appears on screen, in the size of its viewport, and
  // brings it to the cut's size afterwards.
  OdSmartPtr<OdRxRasterServices> raster = odrxDynamicLinker()->loadModule(OD_T("RxRasterServices"), true);
  if (raster.isNull())
    return;
  OdGsDCRect rect;
  graphics->getViewport(rect);
  OdGiRasterImagePtr snapshot;
  graphics->getSnapShot(snapshot, rect);
  if (snapshot.isNull() || !raster->saveRasterImage(snapshot, OdString::fromQString(path)))
    return;
  // Every frame of a cut has the cut's size: a video's frames are all alike.
  if (int(snapshot->pixelWidth()) != cut.imageWidth || int(snapshot->pixelHeight()) != cut.imageHeight)
  {
    // The snapshot just saved to the path: the program's own picture.
    const QImage saved(path);
    // This route adds black bands where the proportions differ. Only a still image of quality 0,
    // with code 50, is scaled the fast way.
    if (saved.isNull() || !saveFitted(saved, path, cut.imageWidth, cut.imageHeight, quality >= 75))
      return;
  }
  m_frameList.append(path);
}

namespace
{
// The view of a drawing's active viewport as its record keeps it.
struct ViewportView
{
  // Stays false if the viewport record could not be read; setViewportView then changes nothing.
  bool valid = false;
  OdGePoint2d centre;
  double height = 0, width = 0, twist = 0, lensLength = 0;
  OdGePoint3d target;
  OdGeVector3d direction;
  bool perspective = false;
};

ViewportView viewportViewOf(OdDbDatabase* db)
{
  ViewportView v;
  OdDbObjectPtr viewport = db ? db->activeViewportId().openObject() : OdDbObjectPtr();
  if (const OdDbAbstractViewTableRecord* record = dynamic_cast<const OdDbAbstractViewTableRecord*>(viewport.get()))
  {
    v.valid = true;
    v.centre = record->centerPoint();
    v.height = record->height();
    v.width = record->width();
    v.twist = record->viewTwist();
    v.lensLength = record->lensLength();
    v.target = record->target();
    v.direction = record->viewDirection();
    v.perspective = record->perspectiveEnabled();
  }
  return v;
}

// Puts the view back into the active viewport's record and the views shown.
void setViewportView(OdDbDatabase* db, const ViewportView& v)
{
  if (!v.valid || !db)
    return;
  try
  {
    OdDbObjectPtr viewport = db->activeViewportId().openObject(OdDb::kForWrite);
    OdDbAbstractViewTableRecord* record = dynamic_cast<OdDbAbstractViewTableRecord*>(viewport.get());
    if (!record)
      return;
    record->setCenterPoint(v.centre);
    record->setHeight(v.height);
    record->setWidth(v.width);
    record->setViewTwist(v.twist);
    record->setLensLength(v.lensLength);
    record->setTarget(v.target);
    record->setViewDirection(v.direction);
    record->setPerspectiveEnabled(v.perspective);
    // Closes the record, open for write until here, before the views are told to update.
    viewport.release();
    if (IkvnViewSystem* views = getViewSystem())
      views->updateViews(db);
  }
  catch (const OdError&)
  {
    // Given back from a destructor: a viewport that cannot be opened keeps its view.
  }
}
} // namespace

// Produces one cut without asking anything and returns only when the run is over. On success the
// message holds the path of the video or of the last frame, on failure the reason.
bool kvnAnimationEditorWidget::produceCut(int row, QString& message)
{
  if (kvnAnimator::isProducing() || kvnAnimator::isPlaying())
  {
    message = tr("An animation is playing or being produced already.");
    return false;
  }
  if (row < 0 || row >= m_productionModel->rowCount())
  {
    message = tr("The animation has no camera cut %1.").arg(row + 1);
    return false;
  }
  // The steps take their cut from the list's current row, so selecting it here is what decides
  // which cut is produced.
  m_cameraCutList->setCurrentIndex(m_productionModel->index(row, 0));
  // Brings the production button up to date; its enabled state then serves as the test whether the
  // cut can be produced.
  checkActiveProductionButtons();
  kvnDbAnimationPtr animation = openAnimationOfCut(m_cameraCutList->currentIndex());
  if (animation.isNull() || !m_production->isEnabled())
  {
    message = tr("The cut cannot be produced: it needs a 3D representation and a view that renders it.");
    return false;
  }
  const kvnCameraCut cut = constOf(animation)->sceneCuts().at(row);
  OdDbDatabase* db = animation->database();
  animation.release();
  // The drawing's view as the run found it, given back when it ends: the
  // camera's frames move it, and a run no view draws never restores it.
  const ViewportView before = viewportViewOf(db);
  // Restores the view on every return from here on. It refers to the view kept above, which is
  // declared earlier and so outlives it.
  struct GiveBack
  {
    OdDbDatabase* db;
    const ViewportView& view;
    ~GiveBack() { setViewportView(db, view); }
  } giveBack{db, before};
  struct Unattended
  {
    bool& flag;
    ~Unattended() { flag = false; }
  } unattended{m_unattended};
  m_unattended = true;
  // Error and frames of an earlier run would otherwise be reported as the outcome of this one.
  m_runError.clear();
  m_frameList.clear();
  beginProduction(cut.startMs);
  QEventLoop wait;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &wait, [&wait, this]() {
    // Waiting for the dialog to go matters: finishRun clears the producing flag before it encodes,
    // so the flags alone would end the wait while the video is still being made.
    if (!kvnAnimator::isProducing() && !kvnAnimator::isPlaying() && !m_progressDialog)
      wait.quit();
  });
  poll.start(20);
  wait.exec();
  const QStringList frames = m_frameList;
  if (!m_runError.isEmpty())
  {
    message = m_runError;
    return false;
  }
  if (frames.isEmpty())
  {
    message = tr("No frame was produced.");
    return false;
  }
  const bool video = !cut.isImage && !isSequenceFormat(cut.outputFormat);
  message = video ? cut.framePath(-1) : frames.last();
  // A cancelled run can leave frames and no error, so the video file itself is checked.
  if (video && !QFileInfo(message).isFile())
  {
    message = tr("The run ended before its video was made.");
    return false;
  }
  return true;
}
