#ifndef KVN_ANIMATION_EDITOR_WIDGET_H
#define KVN_ANIMATION_EDITOR_WIDGET_H

// The content of the "Animation Editor" dock: the chooser of the drawing's
// animations with create, rename and remove, the track tree with its
// timeline position and zoom, and the production panel with the camera cut
// list and its preview and production buttons. The edited animation is the
// module's (kvnAnimator::globalEditingAnimationId); every handler opens it
// by id and releases it before returning.
#include "kvnSafeObjectId.h"

#include "OdDbObjectId.h"
#include "OdSmartPtr.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QWidget>

#include <memory>

class OdDbDatabase;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class kvnAnimationModel;
class kvnAnimationProductionModel;
class kvnAnimationTreeView;
class kvnDbAnimation;
struct kvnCameraCut;

// The "Edit" dialog of a name and a description (parent the main window);
// true and both written back when accepted.
bool editNameAndDescription(QString& name, QString& description);
// The latest last key over the edited animation's tracks (their start
// offsets left out); 0 without an edited animation or tracks.
int editedAnimationLength();

class kvnAnimationEditorWidget : public QWidget
{
  Q_OBJECT

public:
  // The refresh topics the widget subscribes to.
  static const char* const kRefreshTopics;
  // What "Create New Animation" runs at the console.
  static const char* const kCreateCommand;

  explicit kvnAnimationEditorWidget(QWidget* parent = nullptr);
  ~kvnAnimationEditorWidget() override;

  // ---- Timeline position and zoom
  int currentMillisecond() const { return m_currentMs; }
  int firstVisibleMillisecond() const { return m_firstVisibleMs; }
  double zoom() const { return m_zoom; }
  void setCurrentMillisecond(int ms);
  void setFirstVisibleMillisecond(int ms);
  // Kept between 0.00001 and 1; the playhead keeps its place on the screen.
  void setZoom(double zoom);
  int animationEndMillisecond() const { return editedAnimationLength(); }
  // While producing (or previewing animated FBX scenes): the drawing's FBX
  // scenes and animated xBlocks posed at the current position, but for the
  // objects that "Object Animation" elements drive.
  void syncFbxSceneTimes(OdDbDatabase* db, const QList<OdDbObjectId>& excludedIds);
  void syncXBlockAnimationTimes(OdDbDatabase* db, const QList<OdDbObjectId>& excludedIds,
                                const QStringList& excludedNames);

  // ---- The edited animation
  // The chooser refilled from the current drawing's model space; the edited
  // animation stays chosen when listed, else "None".
  void reloadAnimationList();
  // Track tree and production list shown for the edited animation.
  void syncModelsToEditedAnimation();
  void attachAnimationModels() { syncModelsToEditedAnimation(); }
  // The tree and the cuts rebuilt from the edited animation as undo or redo
  // left it.
  void showRestoredAnimation();
  // Applies "Animation Camera": the gizmo flag, and the view through a selected
  // camera track; for another animation shown without one, the user's view.
  void updateCameraView(bool otherAnimation = false);
  void applyAnimationCamera() { updateCameraView(); }
  // The track tree's hovered keyframe as one line ("Scale" keys: " Scale:2");
  // empty unless the pointer is on a keyframe.
  QString keyframeValueDescription() const;

  kvnAnimationModel* trackModel() const { return m_trackModel; }
  kvnAnimationTreeView* trackTree() const { return m_trackTree; }
  QTableView* cameraCutList() const { return m_cameraCutList; }
  kvnAnimationProductionModel* productionModel() const { return m_productionModel; }
  QTimer* playbackTimer() const { return m_playbackTimer; }
  QStringList& frameList() { return m_frameList; }
  QProgressDialog* progressDialog() const { return m_progressDialog; }

  // ---- The run (kvnAnimationProductionRun.cpp)
  // Whether the active view's renderer has finished the frame at the current
  // millisecond, at least minimumMs after the last frame was taken. The
  // animation (the edited one, opened here when null) is released before it returns.
  bool isFrameReady(int minimumMs, OdSmartPtr<kvnDbAnimation> animation);
  // The program the produced frames go to: the bundled one beside the
  // application, else the one on the PATH.
  static QString encoderProgram();
  // The production of the edited animation's cut at the row as the production
  // button starts it, without its questions, returning when it has ended (a
  // script's production at the console). False with the reason when the cut
  // cannot be produced or the run fails; the video's path or the reason in message.
  bool produceCut(int row, QString& message);

signals:
  void currentPositionChanged(int currentMillisecond);
  void currentZoomChanged(double currentZoom);
  void animationSizeChanged(int totalMilliseconds);

public slots:
  void refresh(const QString& qsKey, const QString& qsArg);
  void selectAnimation(OdDbObjectId animationId);
  void selectItem(int trackIndex, int elementIndex = -1, int kfIndex = -1);
  void checkActiveProductionButtons(QModelIndex current = QModelIndex());
  void onPlaybackTimer();
  void saveFrameImage();
  void onProductionCanceled();

private slots:
  void onSelectorChanged();
  void createAnimation();
  void removeAnimation();
  void editAnimation();
  void toggleProductionPanel();
  void previousCut();
  void stopPreview();
  void playPause();
  void nextCut();
  void addCut();
  void removeCut();
  void startStopProduction();

private:
  void rememberForCurrentDrawing(const OdDbObjectId& id);
  OdDbObjectId rememberedForCurrentDrawing();
  // The copy question and the name dialog for the animation the create command made.
  void completeNewAnimation(const OdDbObjectId& previous);
  // The name dialog for an animation; on Ok its name and description and the chooser.
  void renameAnimation(const OdDbObjectId& id);
  // The edited animation open for read when the index is a row of its cuts, else null.
  OdSmartPtr<kvnDbAnimation> openAnimationOfCut(const QModelIndex& cut) const;
  void setPlayIcon(bool pause);
  void startPlaybackTimer(int interval);
  // A production run of the current cut from startMs, as the confirmed production button starts it.
  void beginProduction(int startMs);
  // The run's steps: the modal progress dialog that steps the run, the end
  // of a cut, and the encoder hand-off of a produced video.
  void openProgressDialog(const kvnCameraCut& cut);
  // Asks whether the frames an earlier production left are kept; they are
  // listed and the run goes on at the first one missing.
  void offerRecovery(const kvnCameraCut& cut);
  // With both flags clear: the progress dialog closed and the drawing's views redrawn.
  void closeEndedRun(OdDbDatabase* db);
  void finishRun(const kvnCameraCut* cut);
  void encodeProducedFrames(const kvnCameraCut& cut);
  void endPlaying();

  QMap<OdDbDatabase*, kvnSafeObjectId> m_animationOfDrawing;
  kvnAnimationTreeView* m_trackTree;
  QTableView* m_cameraCutList;
  QComboBox* m_selector;
  QCheckBox* m_animationCamera;
  QPushButton* m_create;
  QPushButton* m_remove;
  QPushButton* m_edit;
  QPushButton* m_productionPanel;
  QPushButton* m_previousCut;
  QPushButton* m_stop;
  QPushButton* m_playPause;
  QPushButton* m_nextCut;
  QPushButton* m_addCut;
  QPushButton* m_removeCut;
  QSpinBox* m_millisecond;
  QPushButton* m_production;
  QIcon m_playIcon;
  QIcon m_pauseIcon;
  QTimer* m_playbackTimer;
  QPointer<QProgressDialog> m_progressDialog;
  QStringList m_frameList;
  bool m_stepping = false;
  // A run of produceCut: no question asked, no result opened, its error kept.
  bool m_unattended = false;
  QString m_runError;
  qint32 m_currentMs = 0;
  qint32 m_firstVisibleMs = 0;
  double m_zoom = 0.03;
  kvnAnimationModel* m_trackModel = nullptr;
  kvnAnimationProductionModel* m_productionModel = nullptr;
  // Told when undo or redo restores the edited animation.
  class UndoWatch;
  std::unique_ptr<UndoWatch> m_undoWatch;
  // The user's view while "Animation Camera" shows the animation's camera.
  struct UserView;
  std::unique_ptr<UserView> m_userView;
};

#endif
