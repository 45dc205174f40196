/*
 * Drives the animation editor panel: the user picks an animation of the current drawing, and its
 * tracks, camera cuts, preview and production are shown and steered from here. The id behind
 * kvnAnimator::globalEditingAnimationId is the shared state, and selectAnimation is where this
 * code writes it before bringing the models, undo reactor, buttons and views into line. Methods
 * reopen the animation by id when they need it and release it before dialogs or calls that open it
 * again. Time flows through setCurrentMillisecond, which stores the position, moves FBX scenes and
 * XBlocks along, and redraws. Drawing events arrive in refresh, which reselects the animation
 * remembered for that drawing and queues a rebuild of the selector.
 */
#include "kvnAnimationEditorWidget.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationModel.h"
#include "kvnAnimationProductionModel.h"
#include "kvnAnimationTreeView.h"
#include "kvnEncodingSettingsWidget.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnMainWindow.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnEngineRender.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdGsView.h"
#include "OdStaticRxObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The same joined string registers and unregisters the widget, while refresh compares its key with
// the single topics, so a topic added here falls into the last branch of refresh unless it gets
// its own.
const char* const kvnAnimationEditorWidget::kRefreshTopics =
  "<event-refresh:selection_changed>|<event-refresh:database_changed>|<event-refresh:database_closed>|"
  "<event-refresh:layout_changed>";
const char* const kvnAnimationEditorWidget::kCreateCommand =
  "createcameraanimation 10,0,1.8 20,10,1.8 30,0,1.8 Finish";

// A reactor on the edited animation. Undo and redo read the animation's tracks
// anew, so the tree's rows and the track objects it follows are rebuilt after
// them (queued: the restore is still telling its reactors).
struct kvnAnimationEditorWidget::UserView
{
  // The drawing the view was saved from. updateCameraView saves anew when a camera is applied in
  // another drawing, and restores into this one.
  OdDbDatabase* db;
  OdGePoint3d position, target;
  OdGeVector3d up;
  double width, height, lensLength;
  bool perspective;
};

// Lives as long as the widget's m_undoWatch and holds plain pointers both ways: watch() and the
// destructor detach it from the animation, and goodbye() forgets an animation that goes first.
class kvnAnimationEditorWidget::UndoWatch : public OdStaticRxObject<OdDbObjectReactor>
{
public:
  explicit UndoWatch(kvnAnimationEditorWidget* widget) : m_widget(widget) {}
  // Detaches first, or the animation would keep calling a reactor that no longer exists.
  ~UndoWatch() override { watch(nullptr); }
  // The animation knows a reactor by its address, so a copy would carry the pointer without being
  // registered.
  UndoWatch(const UndoWatch&) = delete;
  UndoWatch& operator=(const UndoWatch&) = delete;

  // Follows this animation only; none when null.
  void watch(const OdDbObject* animation)
  {
    // Repeated syncs of the same animation end here, which keeps the reactor from being added
    // twice.
    if (animation == m_animation)
      return;
    if (m_animation)
      m_animation->removeReactor(this);
    m_animation = animation;
    if (m_animation)
      m_animation->addReactor(this);
  }
  void modifyUndone(const OdDbObject*) override
  {
    // The widget may be deleted between the undo and the queued call; the QPointer is null by then
    // and the call does nothing.
    QPointer<kvnAnimationEditorWidget> widget(m_widget);
    QMetaObject::invokeMethod(
      m_widget, [widget]() {
        if (widget)
          widget->showRestoredAnimation();
      },
      Qt::QueuedConnection);
  }
  // The object is on its way out, so the pointer is just dropped. A later watch() then has no dead
  // object to call removeReactor on.
  void goodbye(const OdDbObject* object) override
  {
    if (object == m_animation)
      m_animation = nullptr;
  }

private:
  kvnAnimationEditorWidget* m_widget;
  const OdDbObject* m_animation = nullptr;
};

namespace
{
// Null without a console or a current database. The pointer is not owned by the caller, since the
// smart pointer of the cast ends with the return.
OdDbDatabase* currentDrawing()
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

bool isCameraTrack(const kvnAnimationTrackPtr& track)
{
  return track.get() && track->trackTypeIdentifier() == QLatin1String("Camera");
}

// Yes or No, without a default button.
bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
  // Anything but Yes counts as a refusal, including closing the box.
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) ==
         QMessageBox::Yes;
}

void updateViewsOf(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  if (views && db)
    views->updateViews(db);
}

// Empty in two cases, no view for the drawing and a view that names no renderer; hasGraphics tells
// them apart.
QString rendererOf(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
  return view ? view->rendererName() : QString();
}

bool hasGraphics(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
  return view && view->graphicsView();
}
} // namespace

// Both arguments are read to fill the fields and written back on OK alone; after Cancel they keep
// their values. The texts are passed on as typed, empty ones included.
bool editNameAndDescription(QString& name, QString& description)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QDialog dialog(app ? app->mainWindow() : nullptr);
  dialog.setWindowTitle(kvnAnimationEditorWidget::tr("Edit"));
  QVBoxLayout* layout = new QVBoxLayout(&dialog);
  QLineEdit* nameEdit = new QLineEdit(name);
  QLineEdit* descriptionEdit = new QLineEdit(description);
  nameEdit->setObjectName(QStringLiteral("name"));
  descriptionEdit->setObjectName(QStringLiteral("description"));
  const std::pair<const char*, QLineEdit*> rows[] = {{"Name:", nameEdit}, {"Description:", descriptionEdit}};
  for (const auto& row : rows)
  {
    QHBoxLayout* line = new QHBoxLayout;
    QLabel* label = new QLabel(kvnAnimationEditorWidget::tr(row.first));
    label->setBuddy(row.second);
    line->addWidget(label);
    line->addWidget(row.second);
    layout->addLayout(line);
  }
  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  name = nameEdit->text();
  description = descriptionEdit->text();
  return true;
}

// The latest last keyframe over the tracks, in milliseconds: tracks ending at 4000 and 9000 give
// 9000. Starting from 0 makes that the result for no animation or no tracks.
int editedAnimationLength()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  int length = 0;
  if (!animation.isNull())
    for (const kvnAnimationTrackPtr& track : constOf(animation)->constTracks())
      length = std::max(length, track->lastKeyframeTime());
  return length;
}

// Builds the widgets, models and connections first, since the sync at the end uses the tree and
// both models. The selector stays empty here; reloadAnimationList fills it.
kvnAnimationEditorWidget::kvnAnimationEditorWidget(QWidget* parent) : QWidget(parent)
{
  QVBoxLayout* outer = new QVBoxLayout(this);
  QHBoxLayout* top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Editing Animation")));

  m_selector = new QComboBox;
  m_selector->setObjectName(QStringLiteral("animationSelector"));
  m_selector->setEditable(false);
  m_selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(m_selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &kvnAnimationEditorWidget::onSelectorChanged);

  m_playIcon = QIcon(QStringLiteral(":/animation/icons/play.png"));
  m_pauseIcon = QIcon(QStringLiteral(":/animation/icons/pause.png"));
  auto button = [](const char* name, const QString& icon, const QString& tip) {
    QPushButton* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(icon));
    b->setToolTip(tip);
    return b;
  };
  m_create = button("create", QStringLiteral(":/animation/icons/_0051_add-mark"), tr("Create New Animation"));
  m_remove = button("remove", QStringLiteral(":/animation/icons/_0052_close-mark.png"), tr("Remove Current Animation"));
  m_edit = button("edit", QStringLiteral(":/animation/icons/editing_big.png"), tr("Edit Animation Name and Description"));
  m_productionPanel =
    button("productionPanel", QStringLiteral(":/animation/icons/animations.png"), tr("Open Production Panel"));
  m_previousCut = button("previousCut", QStringLiteral(":/animation/icons/prev_track.png"), tr("Previous Camera Cut"));
  m_stop = button("stop", QStringLiteral(":/animation/icons/stop.png"), tr("Stop Camera Cut Preview"));
  m_playPause = button("playPause", QString(), tr("Play/Pause Camera Cut Preview"));
  m_playPause->setIcon(m_playIcon);
  m_nextCut = button("nextCut", QStringLiteral(":/animation/icons/next_track.png"), tr("Next Camera Cut"));
  m_addCut = button("addCut", QStringLiteral(":/animation/icons/_0051_add-mark"), QString());
  m_removeCut = button("removeCut", QStringLiteral(":/animation/icons/_0052_close-mark.png"), QString());
  m_production =
    button("production", QStringLiteral(":/animation/icons/animations.png"), tr("Execute Camera Cuts Production"));
  // Starts checked because the panel's widgets start visible; toggleProductionPanel takes the
  // visibility from this state.
  m_productionPanel->setCheckable(true);
  m_productionPanel->setChecked(true);
  m_production->setCheckable(true);
  // Nothing is edited or chosen yet. selectAnimation later enables remove and edit,
  // checkActiveProductionButtons the others.
  for (QPushButton* b : {m_remove, m_edit, m_previousCut, m_stop, m_playPause, m_nextCut, m_removeCut, m_production})
    b->setEnabled(false);

  m_millisecond = new QSpinBox;
  m_millisecond->setObjectName(QStringLiteral("millisecond"));
  m_millisecond->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_millisecond->setEnabled(false);
  // 10800000 ms are three hours.
  m_millisecond->setRange(0, 10800000);
  m_millisecond->setMinimumSize(90, 26);

  m_cameraCutList = new QTableView;
  m_cameraCutList->setObjectName(QStringLiteral("cameraCutList"));
  m_cameraCutList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_productionModel = new kvnAnimationProductionModel(kvnAnimator::globalEditingAnimationId(), this);
  m_cameraCutList->setModel(m_productionModel);
  m_cameraCutList->setItemDelegate(new kvnAnimationProductionModelDelegate(m_cameraCutList));
  m_cameraCutList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_cameraCutList->verticalHeader()->hide();
  QHeaderView* columns = m_cameraCutList->horizontalHeader();
  columns->setSectionResizeMode(0, QHeaderView::Stretch);
  columns->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  columns->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  columns->setSectionResizeMode(3, QHeaderView::Stretch);
  // These triggers include CurrentChanged, so making a cell current opens its editor.
  // selectAnimation takes that trigger away while it picks a row itself.
  m_cameraCutList->setEditTriggers(QAbstractItemView::AllEditTriggers);
  m_cameraCutList->setMinimumWidth(400);

  m_playbackTimer = new QTimer(this);
  connect(m_playbackTimer, &QTimer::timeout, this, &kvnAnimationEditorWidget::onPlaybackTimer);

  connect(m_create, &QPushButton::clicked, this, &kvnAnimationEditorWidget::createAnimation);
  connect(m_remove, &QPushButton::clicked, this, &kvnAnimationEditorWidget::removeAnimation);
  connect(m_edit, &QPushButton::clicked, this, &kvnAnimationEditorWidget::editAnimation);
  connect(m_productionPanel, &QPushButton::clicked, this, &kvnAnimationEditorWidget::toggleProductionPanel);
  connect(m_previousCut, &QPushButton::clicked, this, &kvnAnimationEditorWidget::previousCut);
  connect(m_stop, &QPushButton::clicked, this, &kvnAnimationEditorWidget::stopPreview);
  connect(m_playPause, &QPushButton::clicked, this, &kvnAnimationEditorWidget::playPause);
  connect(m_nextCut, &QPushButton::clicked, this, &kvnAnimationEditorWidget::nextCut);
  connect(m_addCut, &QPushButton::clicked, this, &kvnAnimationEditorWidget::addCut);
  connect(m_removeCut, &QPushButton::clicked, this, &kvnAnimationEditorWidget::removeCut);
  connect(m_production, &QPushButton::clicked, this, &kvnAnimationEditorWidget::startStopProduction);
  // Must follow setModel above, which gives the view a new selection model; a connection made
  // earlier would stay with the old one. Through it a row change from the user, previousCut or
  // nextCut updates the buttons and the stored cut.
  connect(m_cameraCutList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { checkActiveProductionButtons(current); });

  m_animationCamera = new QCheckBox(tr("Animation Camera"));
  m_animationCamera->setObjectName(QStringLiteral("animationCamera"));
  // clicked, unlike toggled, is not sent by setChecked, so selectAnimation can show an animation's
  // state in the box without starting a camera change.
  connect(m_animationCamera, &QCheckBox::clicked, this, [this]() { updateCameraView(); });

  top->addWidget(m_selector);
  top->addWidget(m_animationCamera);
  top->addWidget(m_edit);
  top->addWidget(m_create);
  top->addWidget(m_remove);
  top->addWidget(m_productionPanel);
  outer->addLayout(top);

  // A null id makes syncModelsToEditedAnimation load the edited animation at the end of the
  // constructor, whichever it is.
  m_trackModel = new kvnAnimationModel(OdDbObjectId(), this);
  m_trackModel->rebuildTree();
  m_trackTree = new kvnAnimationTreeView(this, nullptr);
  m_trackTree->setObjectName(QStringLiteral("trackTree"));
  kvnAnimationtreeViewHeader* header = new kvnAnimationtreeViewHeader(this, m_trackTree);
  m_trackTree->setHeader(header);
  m_trackTree->setModel(m_trackModel);
  // Resize modes are set per section, and the sections exist once the model is on the tree, so
  // these lines stay after setModel.
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  m_trackTree->setItemDelegate(new kvnAnimationModelDelegate(m_trackTree));
  m_trackTree->setMinimumWidth(640);
  m_trackTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  QHBoxLayout* body = new QHBoxLayout;
  body->addWidget(m_trackTree);
  QVBoxLayout* right = new QVBoxLayout;
  right->addWidget(m_cameraCutList);
  QHBoxLayout* cutButtons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{m_previousCut, m_stop, m_playPause, m_nextCut, m_production,
                                                    m_millisecond, m_addCut, m_removeCut})
    cutButtons->addWidget(w);
  right->addLayout(cutButtons);
  body->addLayout(right);
  outer->addLayout(body);

  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(QString::fromLatin1(kRefreshTopics), this);
  syncModelsToEditedAnimation();
  m_trackTree->updateTimelineGeometry();
}

// Leaves the services first, so that no refresh reaches a half-destroyed widget. The undo reactor
// is then detached, and the tree lets go of its model while both still exist; as child objects
// they are deleted after this body.
kvnAnimationEditorWidget::~kvnAnimationEditorWidget()
{
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(QString::fromLatin1(kRefreshTopics), this);
  m_undoWatch.reset();
  m_trackTree->setModel(nullptr);
}

// ---------------------------------------------------------------------------
// Timeline position and zoom

void kvnAnimationEditorWidget::setCurrentMillisecond(int ms)
{
  // Ends repeats, such as a listener of currentPositionChanged setting the same time back. It also
  // means that a call with the unchanged time neither redraws nor emits.
  if (ms == m_currentMs)
    return;
  // Stored before the sync calls below, which read m_currentMs and take no time as argument.
  m_currentMs = ms;
  if (kvnDbAnimationPtr animation = openEditedAnimation())
  {
    OdDbDatabase* db = animation->database();
    // Scenes and blocks follow the time during production, or during playback with the FBX preview
    // on. Moving the position by hand while paused leaves them where they are.
    if (kvnAnimator::isProducing() || (kvnAnimator::isPlaying() && kvnAnimator::animatedFBXPreview()))
    {
      // Objects with an "Object Animation" element of their own are left out of the general sync,
      // which would otherwise overwrite the time their track gives them. They are gathered by id
      // and by unique name, as a track may carry either.
      QList<OdDbObjectId> excludedIds;
      QStringList excludedNames;
      // Compared as translated text, so the element's name must come from the same translation
      // context, QObject, to match.
      const QString objectAnimation = QObject::tr("Object Animation");
      for (const kvnAnimationTrackPtr& track : constOf(animation)->constTracks())
        for (const kvnAnimationItem& element : track->animationElements())
        {
          if (element.customParameterName() != objectAnimation)
            continue;
          if (!track->entityId().isNull() && !excludedIds.contains(track->entityId()))
            excludedIds.append(track->entityId());
          if (!track->entityUniqueName().isEmpty() && !excludedNames.contains(track->entityUniqueName()))
            excludedNames.append(track->entityUniqueName());
        }
      syncFbxSceneTimes(db, excludedIds);
      syncXBlockAnimationTimes(db, excludedIds, excludedNames);
    }
    // Spares the write access and the redraw when the animation already stores this position, for
    // example after selecting one that was left at the same time.
    if (constOf(animation)->currentPositionMs() != ms)
    {
      animation->upgradeOpen();
      animation->setCurrentPosition(ms);
      animation->recordGraphicsModified(true);
      animation->downgradeOpen();
      // The frame is taken from the camera of its time, whether or not the
      // view draws the animation before it is taken.
      if (kvnAnimator::isProducing())
      {
        const kvnDbAnimation* shown = constOf(animation);
        // The index is -1 when no cut is chosen and may not fit the list, and at() needs a valid
        // one. A cut without a camera track leaves the view as it is.
        const int cut = shown->selectedSceneCutIndex();
        if (cut >= 0 && cut < shown->sceneCuts().size() && shown->sceneCuts().at(cut).cameraTrack)
          shown->updateCurrentView(shown->sceneCuts().at(cut).cameraTrack);
      }
      updateViewsOf(db);
    }
  }
  // From here on the steps run without an edited animation too, so the ruler and the listeners
  // still follow the time.
  m_trackTree->updateTimelineGeometry();
  emit m_trackModel->layoutChanged();
  emit currentPositionChanged(ms);
  updateCameraView();
}

// Takes the time as given, without a lower bound: zooming out around an early position can ask for
// a negative one.
void kvnAnimationEditorWidget::setFirstVisibleMillisecond(int ms)
{
  if (ms == m_firstVisibleMs)
    return;
  m_firstVisibleMs = ms;
  m_trackTree->updateTimelineGeometry();
  emit m_trackModel->layoutChanged();
}

// Limits the zoom to 0.00001 through 1.0, then shifts the first visible time so that the current
// time keeps its place in the timeline.
void kvnAnimationEditorWidget::setZoom(double zoom)
{
  // Written as a negated comparison so that NaN, for which each comparison is false, also becomes
  // the minimum.
  if (!(zoom > 0.00001))
    zoom = 0.00001;
  else if (zoom > 1.0)
    zoom = 1.0;
  if (zoom == m_zoom)
    return;
  m_zoom = zoom;
  // The tree works out its own zoom from m_zoom in updateTimelineGeometry, so it is read once
  // before and once after that call.
  const double before = m_trackTree->zoom();
  m_trackTree->updateTimelineGeometry();
  // Keeps the distance from the first visible to the current time, multiplied by the tree's zoom,
  // constant. With first 2000, current 5000 and the tree's zoom going from 0.5 to 1.0: (2000 -
  // 5000) * 0.5 / 1.0 + 5000 = 3500, and 3000 * 0.5 equals 1500 * 1.0.
  const double first = double(m_firstVisibleMs - m_currentMs) * before / m_trackTree->zoom() + m_currentMs;
  setFirstVisibleMillisecond(int(first));
  // Needed although setFirstVisibleMillisecond emits it as well: that method returns early when
  // the first visible time did not move, as when it equals the current time.
  emit m_trackModel->layoutChanged();
  emit currentZoomChanged(zoom);
}

// Brings the drawing's FBX scenes to m_currentMs, except those in excludedIds, and hands the time
// to the engine when it renders the drawing.
void kvnAnimationEditorWidget::syncFbxSceneTimes(OdDbDatabase* db, const QList<OdDbObjectId>& excludedIds)
{
  if (!db)
    return;
  // Stands before the check below and so does not depend on it. The engine takes seconds: 1500 ms
  // are sent as 1.5.
  if (rendererOf(db) == QLatin1String("UnrealRender"))
    if (IkvnEngineRender* engine = getEngineRender())
      engine->setGameTimeSeconds(float(m_currentMs * 0.001));
  if (!kvnAnimator::isProducing() && !kvnAnimator::animatedFBXPreview())
    return;
  OdDbDictionaryPtr named = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject());
  if (named.isNull())
    return;
  OdDbDictionaryPtr scenes = OdDbDictionary::cast(named->getAt(OD_T("FBXScenesDictionary"), OdDb::kForRead));
  if (scenes.isNull())
    return;
  for (OdDbDictionaryIteratorPtr it = scenes->newIterator(); !it->done(); it->next())
  {
    kvnDbFbxSceneDescriptorPtr descriptor = kvnDbFbxSceneDescriptor::cast(it->getObject());
    // A scene without animations has no time to set, and an excluded one is driven by its own
    // track.
    if (descriptor.isNull() || descriptor->getAnimations().isEmpty() || excludedIds.contains(descriptor->getObjectId()))
      continue;
    kvnDbFbxSceneWrapperPtr scene = kvnDbFbxSceneWrapper::cast(descriptor->getObjectId().openObject());
    // Skips a scene with no current animation stack (-1), one without an owner, and one already at
    // this time, so that write access is asked for just where something changes.
    if (scene.isNull() || scene->getCurrentAnimationStack() == -1 || scene->ownerId().isNull() ||
        scene->getCurrentAnimationTime() == m_currentMs)
      continue;
    scene->upgradeOpen();
    scene->setCurrentTime(m_currentMs);
  }
}

// Does for XBlocks what syncFbxSceneTimes does for scenes: finds the block behind each record,
// sets its animation time and makes its references take up the changed record.
void kvnAnimationEditorWidget::syncXBlockAnimationTimes(OdDbDatabase* db, const QList<OdDbObjectId>& excludedIds,
                                                        const QStringList& excludedNames)
{
  if (!db || (!kvnAnimator::isProducing() && !kvnAnimator::animatedFBXPreview()))
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  const kvnOdDbXBlocksManager::RepresentationType representation =
    kvnOdDbXBlocksManager::currentRepresentationType(db, 0);
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  for (const OdDbObjectId& recordId : blocks)
  {
    if (excludedIds.contains(recordId))
      continue;
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(recordId.openObject());
    if (record.isNull())
      continue;
    const QString name = record->getName().toQString();
    // The block is found through the record's name. Without the identity service the id stays null
    // and the record is skipped.
    const OdDbObjectId xBlockId = app ? app->objectIdFromReference(name, db) : OdDbObjectId();
    // Exclusion is tested three ways, by record id above and by block id and name here, because a
    // track may refer to the object by any of them.
    if (xBlockId.isNull() || excludedIds.contains(xBlockId) || excludedNames.contains(name))
      continue;
    kvnDbXBlockPtr xBlock = kvnDbXBlock::cast(xBlockId.openObject());
    if (xBlock.isNull() || xBlock->getAnimationAssetsSelection().isEmpty() ||
        xBlock->getAnimationsTime() == m_currentMs)
      continue;
    // The instance of the representation now in use decides: if it is missing, unowned or hidden,
    // the block keeps its old time, and the work of updating it is saved.
    OdDbBlockReferencePtr instance = xBlock->getInstanceForRepresentation(representation, false, false);
    if (instance.isNull() || instance->ownerId().isNull() || instance->visibility() != OdDb::kVisible ||
        instance->tempVisibility() != OdDb::kVisible)
      continue;
    xBlock->upgradeOpen();
    xBlock->setAnimationsTime(xBlock->getAnimationAssetsSelection(), m_currentMs);
    xBlock->downgradeOpen();
    // Both are closed before the references are opened for writing, since the instance may itself
    // be one of them.
    xBlock.release();
    instance.release();
    record->upgradeOpen();
    OdDbObjectIdArray references;
    record->getBlockReferenceIds(references, true);
    for (const OdDbObjectId& referenceId : references)
      if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(referenceId.openObject(OdDb::kForWrite)))
      {
        // Ends with the same record as before. Going through the null id makes the second call a
        // real change, which setting the present value again need not be.
        reference->setBlockTableRecord(OdDbObjectId());
        reference->setBlockTableRecord(recordId);
      }
  }
}

// ---------------------------------------------------------------------------
// The edited animation

void kvnAnimationEditorWidget::rememberForCurrentDrawing(const OdDbObjectId& id)
{
  // The choice "None" is stored too, as a null handle tied to the drawing; the entry thus still
  // names its database for the validity check in rememberedForCurrentDrawing.
  if (OdDbDatabase* db = currentDrawing())
    m_animationOfDrawing.insert(db, id.isNull() ? kvnSafeObjectId(db, OdDbHandle()) : kvnSafeObjectId(id));
}

OdDbObjectId kvnAnimationEditorWidget::rememberedForCurrentDrawing()
{
  // Entries of closed drawings hold the drawing alive only until dropped here.
  for (auto it = m_animationOfDrawing.begin(); it != m_animationOfDrawing.end();)
    it = it.value().isDbValid() ? std::next(it) : m_animationOfDrawing.erase(it);
  // Without a drawing or an entry the result is the null id, which selectAnimation takes as "edit
  // nothing".
  OdDbDatabase* db = currentDrawing();
  const auto found = db ? m_animationOfDrawing.constFind(db) : m_animationOfDrawing.constEnd();
  return found == m_animationOfDrawing.constEnd() ? OdDbObjectId() : OdDbObjectId(found.value());
}

// Runs for the user's choice and also when selectAnimation moves the selector; in the second case
// the id is already the edited one and selectAnimation finds no change.
void kvnAnimationEditorWidget::onSelectorChanged()
{
  if (!getConsole())
    return;
  const OdDbObjectId id = m_selector->currentData().value<OdDbObjectId>();
  selectAnimation(id);
  rememberForCurrentDrawing(id);
}

void kvnAnimationEditorWidget::reloadAnimationList()
{
  // Read before the list is cleared, to find the same animation again afterwards.
  const OdDbObjectId edited = kvnAnimator::globalEditingAnimationId();
  {
    // Clearing and refilling would send currentIndexChanged, and onSelectorChanged would make
    // "None" the edited animation halfway through.
    const QSignalBlocker block(m_selector);
    m_selector->clear();
    m_selector->addItem(tr("None"), QVariant::fromValue(OdDbObjectId()));
    if (OdDbDatabase* db = currentDrawing())
    {
      OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
      if (!space.isNull())
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
        {
          const OdDbObjectId id = it->objectId();
          if (id.isErased())
            continue;
          kvnDbAnimationPtr animation = kvnDbAnimation::cast(id.openObject());
          if (!animation.isNull())
            m_selector->addItem(constOf(animation)->animationName(), QVariant::fromValue(id));
        }
    }
    // An edited animation that is not in the list, because it was erased or belongs to another
    // drawing, falls back to row 0, "None".
    const int at = edited.isNull() ? -1 : m_selector->findData(QVariant::fromValue(edited));
    m_selector->setCurrentIndex(at < 0 ? 0 : at);
  }
  // The signals were blocked, so the row now shown has to be applied by hand. After a fallback to
  // "None" this is what clears the edited id.
  selectAnimation(m_selector->currentData().value<OdDbObjectId>());
}

// The one place here that changes the edited animation. Order matters: read the stored cut, set
// the global id, sync the selector and models that read it, redraw the old and the new animation,
// then settle camera and buttons. With an unchanged id it still redraws and rechecks the buttons,
// which refresh relies on.
void kvnAnimationEditorWidget::selectAnimation(OdDbObjectId animationId)
{
  // A copy, since the global is overwritten below while the old animation still has to be redrawn
  // without its editing state.
  const OdDbObjectId previous = kvnAnimator::globalEditingAnimationId();
  const bool changed = previous != animationId;
  // The cut a newly edited animation has selected (a new one its first), read
  // before the steps below have the buttons checked against no current row.
  int selectedCut = -1;
  if (changed)
    if (kvnDbAnimationPtr next = openAnimation(animationId, OdDb::kForRead))
      selectedCut = constOf(next)->selectedSceneCutIndex();
  kvnAnimator::globalEditingAnimationId() = animationId;
  if (!animationId.isNull())
  {
    const int at = m_selector->findData(QVariant::fromValue(animationId), Qt::UserRole, Qt::MatchExactly);
    // Sends currentIndexChanged, and onSelectorChanged calls this method again with the same id.
    // As the global is already set, that inner call sees no change and the recursion stops there.
    if (at >= 0 && at != m_selector->currentIndex())
      m_selector->setCurrentIndex(at);
  }
  if (changed)
  {
    syncModelsToEditedAnimation();
    // The old animation may be null or erased by now; openAnimation then gives null and there is
    // nothing to redraw.
    if (kvnDbAnimationPtr old = openAnimation(previous, OdDb::kForWrite))
      old->invalidateDrawings();
  }
  kvnDbAnimationPtr animation = openEditedAnimation(OdDb::kForWrite);
  m_remove->setEnabled(!animation.isNull());
  m_edit->setEnabled(!animation.isNull());
  if (!animation.isNull())
  {
    animation->invalidateDrawings();
    IkvnConsole* console = getConsole();
    OdDbDatabase* db = animation->database();
    if (console && db && !console->isDatabaseModified(db))
      console->setDatabaseModified(db, true);
    m_animationCamera->setChecked(constOf(animation)->areGizmosHidden());
  }
  else
    m_animationCamera->setChecked(false);
  // Closed before updateCameraView, which opens the animation for reading by itself and upgrades
  // that when it has to write.
  animation.release();
  if (changed)
    updateCameraView(true);
  if (getConsole())
    updateViewsOf(currentDrawing());
  // A row the user already has is left alone, and the stored cut is checked against the model,
  // which may have fewer rows.
  if (changed && selectedCut >= 0 && selectedCut < m_productionModel->rowCount() &&
      !m_cameraCutList->currentIndex().isValid())
  {
    // Chosen here, not by the user: no cell editor opens to take the keys from the command line.
    const QAbstractItemView::EditTriggers triggers = m_cameraCutList->editTriggers();
    m_cameraCutList->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    m_cameraCutList->setCurrentIndex(m_productionModel->index(selectedCut, 0));
    m_cameraCutList->setEditTriggers(triggers);
    // Setting the row has already run checkActiveProductionButtons through currentRowChanged.
    return;
  }
  checkActiveProductionButtons(QModelIndex());
}

// Selects a track, an element of it or a keyframe of that element, and sets the tree's hover state
// to the same place. An elementIndex of -1 means the track's own row, a kfIndex of -1 no keyframe.
void kvnAnimationEditorWidget::selectItem(int trackIndex, int elementIndex, int kfIndex)
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  m_trackTree->clearHover();
  QModelIndex index = m_trackModel->index(trackIndex, 0);
  // No element row under a track that is not there (not a row of the first track).
  if (elementIndex != -1)
    index = index.isValid() ? m_trackModel->index(elementIndex, 0, index) : QModelIndex();
  m_trackTree->setCurrentIndex(index);
  m_trackTree->hoveredIndex = index;
  if (index.isValid())
  {
    m_trackTree->hoveredNode = m_trackModel->nodeOf(index);
    m_trackTree->hoveredKeyframeIndex = kfIndex;
    const std::vector<kvnAnimationTrackPtr>* tracks = animation.isNull() ? nullptr : &constOf(animation)->constTracks();
    // The indexes are checked against the animation itself, not just the model. As size_t, a
    // negative trackIndex becomes huge and fails the comparison.
    if (kfIndex != -1 && tracks && elementIndex >= 0 && size_t(trackIndex) < tracks->size() &&
        elementIndex < (*tracks)[size_t(trackIndex)]->numElements())
    {
      const QList<int> keys = (*tracks)[size_t(trackIndex)]->elementAt(elementIndex).values().keys();
      // kfIndex is a position in the list of key times, not a time: with keys 0, 500 and 1200,
      // index 1 gives 500.
      if (kfIndex >= 0 && kfIndex < keys.size())
        m_trackTree->hoveredKeyframeTime = keys.at(kfIndex);
    }
  }
  OdDbDatabase* db = animation.isNull() ? nullptr : animation->database();
  // The database pointer is taken first, then the animation is closed, so that the palette and the
  // redraw do not meet it open.
  animation.release();
  if (db)
  {
    if (IkvnPropSystem* palette = getPropSystem())
      palette->refreshPalette(db);
    if (IkvnConsole* console = getConsole())
      console->refreshDisplay(db);
  }
  update();
}

// Loads the edited animation into both models when their id differs and points the undo reactor at
// it. A model holding the null id is reloaded each time, which completeNewAnimation uses to force
// a rebuild.
void kvnAnimationEditorWidget::syncModelsToEditedAnimation()
{
  const OdDbObjectId edited = kvnAnimator::globalEditingAnimationId();
  if (m_trackModel->animationId().isNull() || m_trackModel->animationId() != edited)
  {
    // The tree is taken off the model during the rebuild, as the nodes its indexes refer to are
    // replaced. hoveredNode is such a node pointer and is cleared for the same reason.
    m_trackTree->setModel(nullptr);
    m_trackModel->setAnimationId(edited);
    m_trackModel->rebuildTree();
    m_trackTree->hoveredNode = nullptr;
    m_trackTree->setModel(m_trackModel);
  }
  emit animationSizeChanged(animationEndMillisecond());
  if (m_productionModel->animationId().isNull() || m_productionModel->animationId() != edited)
  {
    m_productionModel->setAnimationId(edited);
    emit m_productionModel->layoutChanged();
  }
  if (!m_undoWatch)
    m_undoWatch.reset(new UndoWatch(this));
  // With nothing to edit this is null, and watch() then just detaches from the previous animation.
  kvnDbAnimationPtr animation = openAnimation(edited);
  m_undoWatch->watch(animation.get());
}

// Rebuilds without comparing ids: after an undo the id is the same but the tracks are new, and
// syncModelsToEditedAnimation would skip the tree.
void kvnAnimationEditorWidget::showRestoredAnimation()
{
  m_trackTree->setModel(nullptr);
  m_trackModel->rebuildTree();
  m_trackTree->hoveredNode = nullptr;
  m_trackTree->setModel(m_trackModel);
  // Setting the model anew loses which rows were expanded.
  m_trackTree->expandAll();
  emit animationSizeChanged(animationEndMillisecond());
  emit m_productionModel->layoutChanged();
}

// Shows the selected camera track's view while the box is ticked, and gives the user's own view
// back when it is unticked or another animation is selected. Ticked with a non-camera track of the
// same animation selected, it leaves the view as it stands.
void kvnAnimationEditorWidget::updateCameraView(bool otherAnimation)
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  // After a change to "None" the method goes on without an animation, because a saved view may
  // still have to be restored.
  if (animation.isNull() && !otherAnimation)
    return;
  const bool checked = m_animationCamera->isChecked();
  if (!animation.isNull())
  {
    if (constOf(animation)->areGizmosHidden() != checked)
    {
      animation->upgradeOpen();
      // The method returns a reference to write through, so the animation must be open for writing
      // at this point.
      animation->hideAnimationGizmos() = checked;
      animation->downgradeOpen();
    }
    const kvnAnimationTrackPtr selected = constOf(animation)->selectedTrack();
    OdDbDatabase* db = animation->database();
    IkvnViewSystem* views = getViewSystem();
    IkvnView* view = views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
    OdGsView* shown = view ? view->graphicsView() : nullptr;
    if (checked && isCameraTrack(selected))
    {
      // Saved once per drawing. This method runs for each new time, and saving again would replace
      // the user's view with the camera's.
      if (shown && (!m_userView || m_userView->db != db))
        m_userView.reset(new UserView{db, shown->position(), shown->target(), shown->upVector(), shown->fieldWidth(),
                                      shown->fieldHeight(), shown->lensLength(), shown->isPerspective()});
      constOf(animation)->updateCurrentView(selected);
      return;
    }
  }
  animation.release();
  // Unticked, or another animation showing no camera: the view the user had
  // before the camera took it.
  if ((!checked || otherAnimation) && m_userView)
  {
    // Copied because m_userView is reset before setView; should the view change lead back here,
    // there is nothing left to restore a second time. If the drawing has no view now, the saved
    // one is kept.
    const UserView v = *m_userView;
    IkvnViewSystem* views = getViewSystem();
    if (IkvnView* view = views ? views->viewOfDatabase(v.db, 0, 0, false) : nullptr)
    {
      m_userView.reset();
      view->setView(v.position, v.target, v.up, v.width, v.height, v.lensLength, v.perspective);
      views->updateViews(v.db);
    }
  }
}

// A closed drawing drops the selection, a layout change rechecks the buttons, and the other topics
// select what was remembered for the current drawing.
void kvnAnimationEditorWidget::refresh(const QString& qsKey, const QString&)
{
  if (qsKey == QLatin1String("<event-refresh:database_closed>"))
  {
    // Dropped before selectAnimation, whose updateCameraView(true) would otherwise try to restore
    // a view in the closed drawing.
    m_userView.reset();
    selectAnimation(OdDbObjectId());
  }
  else if (qsKey == QLatin1String("<event-refresh:layout_changed>"))
    checkActiveProductionButtons(QModelIndex());
  else if (getConsole())
    selectAnimation(rememberedForCurrentDrawing());
  // Queued so that the list is rebuilt after the event's other receivers have run. With this as
  // context, Qt discards the call if the widget is deleted first.
  QMetaObject::invokeMethod(this, [this]() { reloadAnimationList(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// The animation buttons

void kvnAnimationEditorWidget::createAnimation()
{
  const OdDbObjectId previous = kvnAnimator::globalEditingAnimationId();
  selectAnimation(OdDbObjectId());
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  OdDbDatabase* before = currentDrawing();
  const OdDbObjectId newestBefore = before ? console->newestEntity(before) : OdDbObjectId();
  console->runCommandNow(QString::fromLatin1(kCreateCommand), true, nullptr);
  // The command has ended: the animation it made is its drawing's newest
  // entity. Nothing follows when it made none.
  OdDbDatabase* db = currentDrawing();
  const OdDbObjectId made = db ? console->newestEntity(db) : OdDbObjectId();
  // An unchanged newest entity means that the command added nothing; an entity of another class is
  // not taken for the animation either.
  if (made.isNull() || made == newestBefore || made.isErased() || kvnDbAnimation::cast(made.openObject()).isNull())
    return;
  selectAnimation(made);
  // Done here because the selector has no row for the new animation yet, so onSelectorChanged does
  // not run to remember it.
  rememberForCurrentDrawing(made);
  completeNewAnimation(previous);
}

// Offers to copy the tracks of the previously edited animation into the new one, then asks for its
// name and description whether or not anything was copied.
void kvnAnimationEditorWidget::completeNewAnimation(const OdDbObjectId& previous)
{
  kvnDbAnimationPtr created = openEditedAnimation(OdDb::kForWrite);
  if (created.isNull())
    return;
  const OdDbObjectId createdId = created->objectId();
  // If both ids are the same, the object is already open for writing above; it is not opened again
  // nor offered as its own source.
  kvnDbAnimationPtr old = previous == createdId ? kvnDbAnimationPtr() : openAnimation(previous);
  if (!old.isNull() && !constOf(old)->constTracks().empty() &&
      askYesNo(this, tr("Copy Animation Tracks?"), tr("Do you want to copy the current animation tracks on the new animation?")))
  {
    constOf(old)->copyContent(created);
    old.release();
    created.release();
    // The id did not change, only the tracks did. The null id makes the sync rebuild the tree all
    // the same; both animations are closed by then, so the sync can open the new one.
    m_trackModel->setAnimationId(OdDbObjectId());
    syncModelsToEditedAnimation();
    created = openAnimation(createdId, OdDb::kForWrite);
    if (created.isNull())
      return;
  }
  old.release();
  created.release();
  renameAnimation(createdId);
}

void kvnAnimationEditorWidget::renameAnimation(const OdDbObjectId& id)
{
  kvnDbAnimationPtr animation = openAnimation(id);
  if (animation.isNull())
    return;
  QString name = constOf(animation)->animationName();
  QString description = constOf(animation)->animationDescription();
  // Closed while the dialog is up, since its event loop can run other code that opens the
  // animation. It is opened again by id afterwards, and nothing is written if it was erased
  // meanwhile.
  animation.release();
  if (!editNameAndDescription(name, description))
    return;
  if (kvnDbAnimationPtr renamed = openAnimation(id, OdDb::kForWrite))
  {
    renamed->setName(name);
    renamed->setDescription(description);
  }
  // The selector holds a copy of the name, so it is refilled to show the new one.
  reloadAnimationList();
}

void kvnAnimationEditorWidget::removeAnimation()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull())
    return;
  const OdDbObjectId id = animation->objectId();
  const QString name = constOf(animation)->animationName();
  animation.release();
  if (!askYesNo(this, tr("Remove Confirmation"), tr("Do you really want to remove ") + name))
    return;
  // The tracks leave through the model while the animation still exists, so the tree holds no rows
  // of an erased object.
  if (const int rows = m_trackModel->rowCount())
    m_trackModel->removeRows(0, rows);
  if (kvnDbAnimationPtr erased = openAnimation(id, OdDb::kForWrite))
    erased->erase(true);
  // Finds the erased animation no longer in the list and so falls back to "None", which also
  // clears the edited id.
  reloadAnimationList();
}

void kvnAnimationEditorWidget::editAnimation() { renameAnimation(kvnAnimator::globalEditingAnimationId()); }

// ---------------------------------------------------------------------------
// The production panel

void kvnAnimationEditorWidget::toggleProductionPanel()
{
  const bool shown = m_productionPanel->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{m_cameraCutList, m_previousCut, m_stop, m_playPause, m_nextCut,
                                                    m_addCut, m_removeCut, m_production, m_millisecond})
    w->setVisible(shown);
}

// Moves the current row and keeps the column. The row change then stores the cut and updates the
// buttons through currentRowChanged; on the first row nothing happens.
void kvnAnimationEditorWidget::previousCut()
{
  const QModelIndex current = m_cameraCutList->currentIndex();
  if (current.isValid() && current.row() > 0)
    m_cameraCutList->setCurrentIndex(m_productionModel->index(current.row() - 1, current.column()));
}

void kvnAnimationEditorWidget::nextCut()
{
  const QModelIndex current = m_cameraCutList->currentIndex();
  if (current.isValid() && current.row() < m_productionModel->rowCount() - 1)
    m_cameraCutList->setCurrentIndex(m_productionModel->index(current.row() + 1, current.column()));
}

// Gives the animation just when the row also exists in its cut list, so that callers may use
// sceneCuts().at(cut.row()) without a check of their own. Null covers no row, no animation and a
// row beyond the list.
kvnDbAnimationPtr kvnAnimationEditorWidget::openAnimationOfCut(const QModelIndex& cut) const
{
  if (!cut.isValid())
    return kvnDbAnimationPtr();
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull() || cut.row() >= constOf(animation)->sceneCuts().size())
    return kvnDbAnimationPtr();
  return animation;
}

void kvnAnimationEditorWidget::setPlayIcon(bool pause) { m_playPause->setIcon(pause ? m_pauseIcon : m_playIcon); }

// Resets the reference times kept as properties on the timer. A timer that already runs keeps its
// present interval; the argument counts when it is started.
void kvnAnimationEditorWidget::startPlaybackTimer(int interval)
{
  const QDateTime now = QDateTime::currentDateTime();
  m_playbackTimer->setProperty("StartTime", now);
  m_playbackTimer->setProperty("LastFrameTime", now);
  if (!m_playbackTimer->isActive())
    m_playbackTimer->start(interval);
}

// Pauses a running preview at its present time, or starts the current cut.
void kvnAnimationEditorWidget::playPause()
{
  if (kvnAnimator::isPlaying())
  {
    kvnAnimator::isPlaying() = false;
    setPlayIcon(false);
    m_playbackTimer->stop();
    return;
  }
  const QModelIndex current = m_cameraCutList->currentIndex();
  kvnDbAnimationPtr animation = openAnimationOfCut(current);
  if (animation.isNull())
    return;
  if (current.row() != constOf(animation)->selectedSceneCutIndex())
  {
    animation->upgradeOpen();
    animation->setSelectedSceneCutIndex(current.row());
    animation->downgradeOpen();
  }
  // A copy, as it is used after the animation has been released.
  const kvnCameraCut cut = constOf(animation)->sceneCuts().at(current.row());
  animation.release();
  // At or past the end the cut starts over; before that, playback goes on from the present time,
  // even from one ahead of the cut's start.
  if (m_currentMs >= cut.endMs)
    setCurrentMillisecond(cut.startMs);
  kvnAnimator::isPlaying() = true;
  setPlayIcon(true);
  // Milliseconds per frame, cut to whole ones: 30 fps give int(33.33) = 33. A rate of zero or less
  // would make no usable interval and becomes one second.
  startPlaybackTimer(cut.fps > 0 ? int(1000.0 / cut.fps) : 1000);
}

void kvnAnimationEditorWidget::stopPreview()
{
  m_playbackTimer->stop();
  // Cleared before the time is set, so that the jump to 0 does not count as playback in
  // setCurrentMillisecond.
  kvnAnimator::isPlaying() = false;
  setCurrentMillisecond(0);
}

// Adds a cut for the selected camera track, spanning its keyframes: keys from 2000 to 7000 give a
// cut from 2000 to 7000. Without a camera track selected nothing is added.
void kvnAnimationEditorWidget::addCut()
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull())
    return;
  const kvnAnimationTrackPtr selected = constOf(animation)->selectedTrack();
  if (!isCameraTrack(selected))
    return;
  // Closed before the row is inserted and the animation opened for writing; selected keeps the
  // track itself alive.
  animation.release();
  const int row = m_productionModel->rowCount();
  if (!m_productionModel->insertRow(row))
    return;
  if (kvnDbAnimationPtr edited = openEditedAnimation(OdDb::kForWrite))
  {
    // The row was inserted at the end, at rowCount(), so the new cut is the last one.
    kvnCameraCut& cut = edited->sceneCuts().last();
    cut.cameraTrack = selected;
    cut.startMs = selected->firstKeyframeTime();
    cut.endMs = selected->lastKeyframeTime();
  }
  checkActiveProductionButtons();
}

void kvnAnimationEditorWidget::removeCut()
{
  const QModelIndex current = m_cameraCutList->currentIndex();
  if (!current.isValid())
    return;
  m_productionModel->removeRow(current.row());
  // The list may have another current row after the removal, or none; called without an index, the
  // check reads it afresh.
  checkActiveProductionButtons();
}

// One button for both directions: during a run it cancels, otherwise it asks for confirmation and
// starts the current cut.
void kvnAnimationEditorWidget::startStopProduction()
{
  if (kvnAnimator::isProducing())
  {
    onProductionCanceled();
    return;
  }
  // The click toggled the checkable button; it shows the run's state only.
  m_production->setChecked(false);
  const QModelIndex current = m_cameraCutList->currentIndex();
  kvnDbAnimationPtr animation = openAnimationOfCut(current);
  if (animation.isNull())
    return;
  int startMs = 0;
  {
    kvnConfirmStartProductionWidget confirm(animation, this);
    confirm.setObjectName(QStringLiteral("confirmProduction"));
    confirm.cutIndex = current.row();
    confirm.updateSummary();
    const int answer = confirm.exec();
    animation.release();
    if (answer != QDialog::Accepted)
      return;
    // The dialog ran its own event loop, so the edited animation and its cuts may have changed;
    // both are checked again before the start time is read.
    kvnDbAnimationPtr edited = openEditedAnimation();
    if (edited.isNull() || current.row() >= constOf(edited)->sceneCuts().size())
      return;
    startMs = constOf(edited)->sceneCuts().at(current.row()).startMs;
  }
  beginProduction(startMs);
}

// Starts the run at startMs; the timer then calls onPlaybackTimer for its steps.
void kvnAnimationEditorWidget::beginProduction(int startMs)
{
  // Placed before isProducing is set, so that moving to the start is not yet treated as a produced
  // frame.
  setCurrentMillisecond(startMs);
  m_production->setChecked(true);
  kvnAnimator::isProducing() = true;
  // The playing flag goes with a run as well, and the play button is locked so that it cannot
  // pause the run.
  if (!kvnAnimator::isPlaying())
  {
    kvnAnimator::isPlaying() = true;
    setPlayIcon(true);
    m_playPause->setEnabled(false);
  }
  startPlaybackTimer(10);
}

// Does two things: stores the list's current row as the animation's selected cut, and enables the
// buttons to match. An invalid index means "use the list's current row", so it does not clear a
// selection by itself.
void kvnAnimationEditorWidget::checkActiveProductionButtons(QModelIndex current)
{
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (animation.isNull())
  {
    for (QPushButton* b : {m_previousCut, m_stop, m_playPause, m_nextCut, m_addCut, m_removeCut, m_production})
      b->setEnabled(false);
    return;
  }
  const QModelIndex index = current.isValid() ? current : m_cameraCutList->currentIndex();
  const int selectedCut = index.isValid() ? index.row() : -1;
  // Compared first, as this runs often and would otherwise open the animation for writing without
  // a change. With no current row, -1 is stored.
  if (constOf(animation)->selectedSceneCutIndex() != selectedCut)
  {
    animation->upgradeOpen();
    animation->setSelectedSceneCutIndex(selectedCut);
    animation->downgradeOpen();
  }
  OdDbDatabase* db = animation->database();
  const int type = int(kvnOdDbXBlocksManager::currentRepresentationType(db, 0));
  // The drawing platform's own graphics name no renderer: a view that has them
  // gives its frames by a snapshot.
  const bool lacksRenderer = type == kvnDbXBlock::kCAD3D && rendererOf(db).isEmpty() && !hasGraphics(db);
  const bool cameraSelected = isCameraTrack(constOf(animation)->selectedTrack());
  animation.release();

  m_stop->setEnabled(kvnAnimator::isPlaying());
  // Preview is offered for each representation type above kArtistic2D, while production below
  // needs at least kCAD3D, a current cut and something to render with.
  m_playPause->setEnabled(type > kvnDbXBlock::kArtistic2D);
  setPlayIcon(kvnAnimator::isPlaying());
  m_production->setEnabled(index.isValid() && type >= kvnDbXBlock::kCAD3D && !lacksRenderer);
  m_previousCut->setEnabled(index.isValid() && index.row() > 0);
  m_nextCut->setEnabled(index.isValid() && index.row() < m_productionModel->rowCount() - 1);
  // Depends on the selected track and not on the cut list, so a first cut can be added while the
  // list is empty.
  m_addCut->setEnabled(cameraSelected);
  m_removeCut->setEnabled(index.isValid());
}

// The run's steps, its cancel and the frame output: kvnAnimationProductionRun.cpp.
