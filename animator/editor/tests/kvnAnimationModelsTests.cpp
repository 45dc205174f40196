// The editor's models and dialogs: the track tree with its removals, its
// pictures and its keyframe tool tips, the production list with its editors,
// the output settings dialog and its summary, and the production
// confirmation.
#include "kvnAnimationEditorTest.h"

#include "OdDbLine.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// A cut of the given output settings.
kvnCameraCut settingsCut(int w, int h, int format, double fps, int encoding, int quality)
{
  // Fields not set here, such as clipName and cameraViewId, keep the defaults of a new
  // kvnCameraCut, so two cuts made by this helper differ in nothing but the six arguments.
  kvnCameraCut cut;
  cut.imageWidth = w;
  cut.imageHeight = h;
  cut.outputFormat = format;
  cut.fps = fps;
  cut.encoding = encoding;
  cut.quality = quality;
  return cut;
}

// Adds to the editor fixture the lookup of a dialog's widgets by object name, the texts of a combo
// box and a way to put named views into the test drawing.
class ModelsTest : public kvnAnimationEditorTest
{
protected:
  void TearDown() override
  {
    // The dialogs and kvnCameraCut::outputFolder() share these two settings, and tests here write
    // them. Left behind, a stored path would break TheOutputFolderFallsBackToTheUserFolders, which
    // counts on the path being unset.
    kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(kvnCameraCut::kProductionPathKey));
    kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(kvnCameraCut::kProductionDeleteImagesKey));
    kvnAnimationEditorTest::TearDown();
  }
  template <class T>
  static T* child(QWidget* parent, const char* name)
  {
    // Google Test's ASSERT macros need a function returning void, so a missing widget is reported
    // with its name by EXPECT_NE and null goes back to the caller. A renamed object name in a
    // dialog shows up here first.
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QStringList itemTexts(QComboBox* box)
  {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
      out << box->itemText(i);
    return out;
  }
  OdDbObjectId addNamedView(const QString& name)
  {
    // The table is opened for write because add() changes it. The record gets its name before it
    // is added, as a symbol table files its records by name.
    OdDbViewTablePtr table = db()->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::createObject();
    view->setName(OdString::fromQString(name));
    return table->add(view);
  }
};

// ---- Track tree

TEST_F(ModelsTest, TheTrackTreeHasARowPerTrackAndElement)
{
  // The list gives the number of elements per track: the first track has three, the second has
  // none.
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {3, 0});
  kvnAnimationModel model(id);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.rowCount(), 2);
  const QModelIndex first = model.index(0, 0), second = model.index(1, 0);
  // rowCount() answers 1 for a track without elements and for an element alike, while
  // hasChildren() is false for both. Code that walks the tree must therefore ask hasChildren() or
  // test index() for validity, not trust the row count alone.
  struct Row { QModelIndex index; int rows; bool children; } rows[] = {
    {first, 3, true}, {second, 1, false}, {model.index(2, 0, first), 1, false}};
  for (const Row& r : rows)
  {
    EXPECT_EQ(model.rowCount(r.index), r.rows);
    EXPECT_EQ(model.hasChildren(r.index), r.children);
  }
  // Children hang on column 0, the usual Qt rule for trees. The same track asked through column 1
  // has no rows.
  EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
  EXPECT_FALSE(model.index(0, 0, second).isValid());
  // The first track has elements 0 to 2, so row 3 is one past its end and gives an invalid index.
  EXPECT_FALSE(model.index(3, 0, first).isValid());
  EXPECT_FALSE(model.parent(first).isValid());
  EXPECT_EQ(model.parent(model.index(2, 0, first)), first);
  EXPECT_EQ(model.data(first).toString(), QStringLiteral("Track 0"));
  EXPECT_EQ(model.data(first, Qt::SizeHintRole).toSize(), QSize(0, 35));
  EXPECT_EQ(model.data(model.index(0, 0, first)).toString(),
            kvnAnimationItem::animationType2String(in(read(id))->constTracks()[0]->elementAt(0).animationType()));
  EXPECT_EQ(model.data(model.index(0, 0, first), Qt::SizeHintRole).toSize(), QSize(0, 30));
  EXPECT_FALSE(model.data(model.index(0, 1)).isValid());
  EXPECT_FALSE(model.data(first, Qt::UserRole).isValid());
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString());
  // A model on a null id is empty and can still be asked for its rows.
  EXPECT_EQ(kvnAnimationModel(OdDbObjectId()).rowCount(), 0);
}

TEST_F(ModelsTest, EachKindOfTrackShowsItsPicture)
{
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId lineId = addToModelSpace(line);
  // Letting go of the pointer closes the new line, so that it is no longer held open for write
  // when the track is bound to its id and the model looks it up.
  line.release();
  const OdDbObjectId id = newAnimation(QStringLiteral("A"));
  {
    // The inner scope closes the animation before the model below is built and reads it.
    kvnDbAnimationPtr animation = write(id);
    // Appends a track bound by entity id when one is given, and then sets its name. With a null id
    // and an empty name the track stays bound to nothing, which is the last of the five cases.
    auto add = [&](const QString& name, const OdDbObjectId& entity) {
      kvnAnimationTrackPtr track(new kvnAnimationTrack());
      if (!entity.isNull())
        track->setEntityId(entity);
      // No drawing: a spawned object's name needs no library lookup here.
      track->setEntityUniqueName(name == QLatin1String("Oak") ? nullptr : db(), name);
      animation->editTracks().push_back(track);
    };
    add(QStringLiteral("Camera"), OdDbObjectId());
    add(QStringLiteral("Environment"), OdDbObjectId());
    add(QStringLiteral("Oak"), OdDbObjectId());
    add(QString(), lineId);
    add(QString(), OdDbObjectId());
  }
  kvnAnimationModel model(id);
  // The order follows the calls of add() above: row 0 is the camera, row 1 the environment, row 2
  // the named object, row 3 the line bound by id and row 4 the unbound track. A track added above
  // needs its entry here at the same place.
  const char* const pictures[] = {":/animation/icons/img_015.png", ":/animation/icons/sun-black-512.png",
                                  ":/animation/icons/_0051_add-mark.png", ":/animation/icons/running-man.png",
                                  nullptr};
  for (int row = 0; row < 5; ++row)
  {
    const QVariant shown = model.data(model.index(row, 0), Qt::DecorationRole);
    if (!pictures[row])
    {
      EXPECT_FALSE(shown.isValid()) << "a track bound to nothing has no picture";
      continue;
    }
    // The model hands out a QImage, not a QIcon or QPixmap. The check is an ASSERT because
    // value<QImage>() on another type could yield an empty image, and the failures below would
    // then mislead.
    ASSERT_EQ(shown.userType(), int(QMetaType::QImage)) << row;
    const QImage image = shown.value<QImage>();
    EXPECT_EQ(image.size(), QSize(32, 32)) << row;
    const QImage resource = QImage(QString::fromLatin1(pictures[row]));
    // A wrong resource path loads as a null image. Without this check the comparison below would
    // blame the model for a picture that the test itself could not find.
    ASSERT_FALSE(resource.isNull()) << pictures[row];
    // The pixels are compared exactly, so the scaling here must use the same size, aspect mode and
    // smooth filter as the model. Changing one side alone fails the test.
    EXPECT_EQ(image, resource.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)) << row;
    EXPECT_FALSE(model.data(model.index(row, 1), Qt::DecorationRole).isValid());
  }
  // The buttons of the editor find their pictures too.
  for (const char* name : {"create", "remove", "edit", "productionPanel", "previousCut", "stop", "playPause",
                           "nextCut", "addCut", "removeCut", "production"})
  {
    QPushButton* b = button(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << name;
  }
}

TEST_F(ModelsTest, AnElementsToolTipDescribesTheHoveredKeyframe)
{
  typedef kvnAnimationItem I;
  const QVariantList six{1.0, 2.0, 3.0, 10.0, 20.0, 30.0}, three{1.0, 2.0, 3.0};
  // One keyframe value and the text it must give. A list of the wrong length is not shown in part:
  // two numbers for a point read as X:0 Y:0 Z:0, and a list given for a scale reads as 0. A
  // rotation with three numbers keeps its pivot and shows zero angles.
  struct Case
  {
    I::AnimationType type;
    I::ParameterType parameter;
    const char* name;
    // For rotation by angles the numbers after the pivot are stored as yaw, pitch, roll but shown
    // as pitch, yaw, roll: 10, 20, 30 becomes "Pitch:20 Yaw:10 Roll:30". Numbers are written with
    // six significant digits, so 45.1234567 becomes 45.1235.
    QVariant value;
    // The index matters for splines. A tangent is described at the first and the last key, here 0
    // and 2, and left out at key 1 between them, even though the value stored there holds six
    // numbers.
    int key;  // of three keys at 0, 1000 and 2000 ms
    // The built-in types begin with a space where a custom parameter has its name in front, as in
    // "Fov: Value:45.1235". A type without a description, such as LocationBySplineAndRotation,
    // gives an empty text.
    const char* text;
  } cases[] = {
    {I::LocationByPoints, I::Point, "", QVariantList{1.5, -2.0, 1e-7}, 1, " X:1.5 Y:-2 Z:1e-07"},
    {I::LocationByPoints, I::Point, "", QVariantList{1.0, 2.0}, 0, " X:0 Y:0 Z:0"},
    {I::LocationBySpline, I::Point, "", six, 0, " X:1 Y:2 Z:3 - Tangent: X:10 Y:20 Z:30"},
    {I::LocationBySpline, I::Point, "", six, 1, " X:1 Y:2 Z:3"},
    {I::LocationBySpline, I::Point, "", three, 2, " X:1 Y:2 Z:3 - Tangent: X:0 Y:0 Z:0"},
    {I::Scale, I::Number, "", 2.5, 1, " Scale:2.5"},
    {I::Scale, I::Number, "", three, 1, " Scale:0"},
    {I::RotationByAngles, I::Point, "", six, 1, " Pivot (X:1 Y:2 Z:3) Pitch:20 Yaw:10 Roll:30"},
    {I::RotationByAngles, I::Point, "", three, 1, " Pivot (X:1 Y:2 Z:3) Pitch:0 Yaw:0 Roll:0"},
    {I::RotationToTarget, I::Point, "", six, 1, " Pivot (X:1 Y:2 Z:3) Target (X:10 Y:20 Z:30)"},
    {I::RotationToEntity, I::Point, "", QVariantList{1.0, 2.0, 3.0, QStringLiteral("Site_Line_2A")}, 1,
     " Pivot (X:1 Y:2 Z:3) Target Entity:Site_Line_2A"},
    {I::RotationToEntity, I::Point, "", three, 1, " Pivot (X:1 Y:2 Z:3) Target Entity:"},
    {I::CustomParameter, I::Point, "Spot", three, 1, "Spot: X:1 Y:2 Z:3"},
    {I::CustomParameter, I::Number, "Fov", 45.1234567, 1, "Fov: Value:45.1235"},
    {I::CustomParameter, I::OnOff, "Lit", true, 1, "Lit: True"},
    {I::CustomParameter, I::OnOff, "Lit", false, 1, "Lit: False"},
    {I::CustomParameter, I::Text, "Object Animation", QStringLiteral("2:Walk"), 1, "Object Animation: 2:Walk"},
    {I::LocationBySplineAndRotation, I::Point, "", six, 1, ""},
  };
  for (const Case& c : cases)
  {
    const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1}, false);
    {
      kvnDbAnimationPtr animation = write(id);
      I& item = animation->editTracks()[0]->elementAt(0);
      item.setAnimationType(c.type, OdGePoint3d());
      // Clearing first leaves the three keys set below as the sole ones, so that key index 1
      // surely is the key at 1000 ms.
      item.clearValues();
      item.setParamsType(c.parameter);
      item.setCustomParameterName(QString::fromLatin1(c.name));
      for (int ms : {0, 1000, 2000})
        item.setValue(ms, c.value);
    }
    // The list is read again before the selection, since the animation was made after the editor
    // last filled it.
    m_editor->reloadAnimationList();
    m_editor->selectAnimation(id);
    kvnAnimationModel* model = m_editor->trackModel();
    const QModelIndex element = model->index(0, 0, model->index(0, 0));
    kvnAnimationTreeView* tree = m_editor->trackTree();
    // The hover state is set by hand in place of mouse moves. Node, zone, index and time belong
    // together: with keys 1000 ms apart, index 2 goes with 2000 ms.
    tree->hoveredNode = model->nodeOf(element);
    tree->hoverZone = kvnAnimationTreeView::ZoneKeyframe;
    tree->hoveredKeyframeIndex = c.key;
    tree->hoveredKeyframeTime = c.key * 1000;
    EXPECT_EQ(m_editor->keyframeValueDescription(), QString::fromLatin1(c.text)) << c.text;
    // The model takes the tool tip from the editor's description, so both texts must agree. It
    // appears in column 1, where the keyframes are drawn, and column 0 has none.
    EXPECT_EQ(model->data(element.sibling(0, 1), Qt::ToolTipRole).toString(), QString::fromLatin1(c.text));
    EXPECT_FALSE(model->data(element, Qt::ToolTipRole).isValid());
    // The next case makes another animation with the same name, so this one is erased to keep it
    // out of the reloaded list.
    write(id)->erase(true);
  }

  // Off a keyframe, or on no row, nothing is described.
  const OdDbObjectId id = newAnimation(QStringLiteral("B"), {1}, false);
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(id);
  kvnAnimationTreeView* tree = m_editor->trackTree();
  kvnAnimationModel* model = m_editor->trackModel();
  tree->hoveredNode = model->nodeOf(model->index(0, 0, model->index(0, 0)));
  // Node, time and index are all valid from here on, and the checks below spoil one condition at a
  // time: first the zone, then the index, then the node. The check with ZoneKeyframe in between
  // proves that the state is otherwise good.
  tree->hoveredKeyframeTime = 0;
  tree->hoveredKeyframeIndex = 0;
  tree->hoverZone = kvnAnimationTreeView::ZoneTrackBody;
  EXPECT_EQ(m_editor->keyframeValueDescription(), QString());
  tree->hoverZone = kvnAnimationTreeView::ZoneKeyframe;
  EXPECT_FALSE(m_editor->keyframeValueDescription().isEmpty());
  tree->hoveredKeyframeIndex = -1;
  EXPECT_EQ(m_editor->keyframeValueDescription(), QString());
  tree->hoveredKeyframeIndex = 0;
  tree->hoveredNode = nullptr;
  EXPECT_EQ(m_editor->keyframeValueDescription(), QString());
  // A model of its own has no editor to ask.
  kvnAnimationModel alone(id);
  EXPECT_FALSE(alone.data(alone.index(0, 1, alone.index(0, 0)), Qt::ToolTipRole).isValid());
}

TEST_F(ModelsTest, RemovingTracksRenumbersTheRestAndClearsTheSelection)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1, 2, 3});
  // The address of the second track is kept to show that removal moves the same track object down
  // to row 0 and does not rebuild it.
  const kvnAnimationTrack* second = in(read(id))->constTracks()[1].get();
  write(id)->setSelectedTrackIndex(0);
  kvnAnimationModel model(id);
  // Rows 2 and 3 are asked for, but the last row is 2. A range that runs past the end is refused
  // as a whole, so row 2 is not removed either: the next removal still leaves two tracks.
  EXPECT_FALSE(model.removeRows(2, 2));
  EXPECT_TRUE(model.removeRows(0, 1));
  ASSERT_EQ(in(read(id))->constTracks().size(), 2u);
  EXPECT_EQ(in(read(id))->constTracks()[0].get(), second);
  // The selected track was the one removed. The index is reset to -1 and does not slide on to the
  // track that took its place.
  EXPECT_EQ(in(read(id))->selectedTrackIndex(), -1);
  const QModelIndex track = model.index(1, 0);
  EXPECT_EQ(model.nodeOf(track)->trackIndex, 1);
  // Nodes cache the index of their track, and so do the nodes of the elements below them. After
  // the removal the former third track is row 1, and its elements must say 1 as well, or later
  // edits would reach the wrong track.
  EXPECT_EQ(model.nodeOf(model.index(2, 0, track))->trackIndex, 1);
  EXPECT_EQ(model.rowCount(track), 3);
  // The name was given when the track was made and travels with it, so row 0 now reads "Track 1".
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Track 1"));
}

TEST_F(ModelsTest, RemovingElementsRenumbersThemAndClearsTheSelectedElement)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {4});
  write(id)->setSelectedElementIndex(2);
  kvnAnimationModel model(id);
  const QModelIndex track = model.index(0, 0);
  // Elements 1 and 2 of four go, and 2 was the selected one. The former element 3 closes the gap
  // and its node is renumbered to 1.
  EXPECT_TRUE(model.removeRows(1, 2, track));
  EXPECT_EQ(in(read(id))->constTracks()[0]->numElements(), 2);
  EXPECT_EQ(in(read(id))->selectedElementIndex(), -1);
  EXPECT_EQ(model.nodeOf(model.index(1, 0, track))->elementIndex, 1);
  // An element has no rows of its own to remove, so a removal with an element as parent is
  // refused.
  EXPECT_FALSE(model.removeRows(0, 1, model.index(0, 0, track)));
}

TEST_F(ModelsTest, InsertingAppendsATrackAndAnElement)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1});
  kvnAnimationModel model(id);
  // Without a parent the call adds a track, with a track as parent it adds an element to that
  // track. Both happen in the drawing's animation and in the model's nodes, which the row count
  // and elementIndex below confirm.
  EXPECT_TRUE(model.insertRows(1, 1));
  EXPECT_EQ(in(read(id))->constTracks().size(), 2u);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_TRUE(model.insertRows(1, 1, model.index(0, 0)));
  EXPECT_EQ(in(read(id))->constTracks()[0]->numElements(), 2);
  EXPECT_EQ(model.nodeOf(model.index(1, 0, model.index(0, 0)))->elementIndex, 1);
}

// ---- Production list

TEST_F(ModelsTest, TheProductionListShowsEachCutByColumnAndRole)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1});
  kvnAnimationProductionModel model(id);
  EXPECT_TRUE(model.insertRows(0, 1));
  EXPECT_FALSE(model.hasChildren());
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
  const QStringList shown = {model.data(model.index(0, 0)).toString(), model.data(model.index(0, 1)).toString(),
                             model.data(model.index(0, 2)).toString(), model.data(model.index(0, 3)).toString()};
  // A fresh cut has no camera track, hence the empty first column, and starts and ends at 0.
  EXPECT_EQ(shown, (QStringList{"", "0s", "0s", "1920x1080 Mp4 24fps H265 Medium Quality"}));
  {
    kvnDbAnimationPtr animation = write(id);
    kvnCameraCut& cut = animation->sceneCuts()[0];
    cut.cameraTrack = in(animation)->constTracks()[0];
    // The display role turns milliseconds into seconds without trailing zeros: 41 shows as
    // "0.041s" and 1500 as "1.5s". The edit role keeps the plain milliseconds for the editor.
    cut.startMs = 41;
    cut.endMs = 1500;
  }
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Track 0"));
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("0.041s"));
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("1.5s"));
  EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toInt(), 1500);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).value<const kvnAnimationTrack*>(),
            in(read(id))->constTracks()[0].get());
  // The edit role hands out the address of the cut inside the animation's own list, not a copy.
  // Such a pointer must not be kept across a change to the list.
  EXPECT_EQ(model.data(model.index(0, 3), Qt::EditRole).value<const kvnCameraCut*>(), &in(read(id))->sceneCuts()[0]);
  const char* tips[] = {"<p>Chose a Camera track to produce...</p>", "<p>Start Time in Milliseconds.</p>",
                        "<p>End Time in Milliseconds.</p>", "<p>Edit Output settings</p>"};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(model.data(model.index(0, c), Qt::ToolTipRole).toString(), QString::fromLatin1(tips[c]));
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.index(1, 0).isValid());
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("EndMs"));
  // Rows are numbered from 1 in the vertical header, so section 0 reads 1.
  EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
  EXPECT_EQ(kvnAnimationProductionModel(OdDbObjectId()).rowCount(), 0);
  EXPECT_FALSE(kvnAnimationProductionModel(OdDbObjectId()).insertRows(0, 1));
}

TEST_F(ModelsTest, SetDataWritesOnlyChangesAndRemoveRowsChecksTheRange)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1, 1});
  kvnAnimationProductionModel model(id);
  ASSERT_TRUE(model.insertRows(0, 3));
  const kvnAnimationTrack* second = in(read(id))->constTracks()[1].get();
  EXPECT_FALSE(model.setData(model.index(0, 0), QVariant::fromValue(second)));
  EXPECT_EQ(in(read(id))->sceneCuts()[0].cameraTrack.get(), second);
  model.setData(model.index(0, 1), 250);
  model.setData(model.index(0, 2), 900);
  // A write through another role than the edit role is ignored, so the end stays at 900 and does
  // not become 901.
  model.setData(model.index(0, 2), 901, Qt::DisplayRole);
  EXPECT_EQ(in(read(id))->sceneCuts()[0].startMs, 250);
  EXPECT_EQ(in(read(id))->sceneCuts()[0].endMs, 900);
  // The clip name marks the middle one of three cuts, so that the removals below can be told apart
  // by what is left.
  write(id)->sceneCuts()[1].clipName = QStringLiteral("middle");
  EXPECT_FALSE(model.removeRows(2, 2));
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_TRUE(model.removeRows(0, 1));
  // After the first removal the marked cut is row 0 and the former third is row 1. Removing row 1
  // now leaves the marked one.
  EXPECT_TRUE(model.removeRows(1, 1));
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(in(read(id))->sceneCuts()[0].clipName, QStringLiteral("middle"));
}

TEST_F(ModelsTest, TheDelegateEditsEachColumn)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1, 1});
  {
    kvnDbAnimationPtr animation = write(id);
    kvnAnimationTrackPtr environment(new kvnAnimationTrack());
    environment->setEntityUniqueName(db(), QStringLiteral("Environment"));
    // Placing the environment in front shifts the camera tracks to 1 and 2, so that a position in
    // the combo box and an index into the tracks differ and cannot be mixed up unnoticed.
    animation->editTracks().insert(animation->editTracks().begin(), environment);
    kvnCameraCut cut;
    cut.cameraTrack = in(animation)->constTracks()[1];
    cut.startMs = 10;
    cut.endMs = 20;
    animation->sceneCuts().append(cut);
  }
  kvnAnimationProductionModel model(id);
  kvnAnimationProductionModelDelegate delegate;
  QWidget parent;
  const QStyleOptionViewItem option;

  // The editor has two owners, its Qt parent and this pointer. It is declared after the parent, so
  // it is destroyed first and takes itself off the parent's list, and nothing is deleted twice.
  std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, 0)));
  QComboBox* tracks = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(tracks, nullptr);
  EXPECT_EQ(itemTexts(tracks), (QStringList{"Track 0", "Track 1"}));
  // The environment is left out of the choice, so the item's data carries the track index: item 0
  // stands for track 1. Choosing item 1 below therefore stores track 2.
  EXPECT_EQ(tracks->itemData(0).toInt(), 1);
  delegate.setEditorData(tracks, model.index(0, 0));
  EXPECT_EQ(tracks->currentIndex(), 0);
  tracks->setCurrentIndex(1);
  delegate.setModelData(tracks, &model, model.index(0, 0));
  EXPECT_EQ(in(read(id))->sceneCuts()[0].cameraTrack.get(), in(read(id))->constTracks()[2].get());

  // The reset deletes the combo box, so the pointer to it must not be used from here on.
  editor.reset(delegate.createEditor(&parent, option, model.index(0, 2)));
  QSpinBox* ms = qobject_cast<QSpinBox*>(editor.get());
  ASSERT_NE(ms, nullptr);
  EXPECT_EQ(ms->maximum(), 9999999);
  delegate.setEditorData(ms, model.index(0, 2));
  EXPECT_EQ(ms->value(), 20);
  ms->setValue(3000);
  delegate.setModelData(ms, &model, model.index(0, 2));
  EXPECT_EQ(in(read(id))->sceneCuts()[0].endMs, 3000);

  editor.reset(delegate.createEditor(&parent, option, model.index(0, 3)));
  kvnEncodingSettingsWidget* settings = qobject_cast<kvnEncodingSettingsWidget*>(editor.get());
  ASSERT_NE(settings, nullptr);
  delegate.setEditorData(settings, model.index(0, 3));
  child<QLineEdit>(settings, "clipName")->setText(QStringLiteral("Take"));
  // The view calls setModelData() whether the dialog was confirmed or not, so the delegate has to
  // look at the dialog's result. Rejected leaves the cut as it was, and Accepted writes the same
  // edited name.
  settings->setResult(QDialog::Rejected);
  delegate.setModelData(settings, &model, model.index(0, 3));
  EXPECT_EQ(in(read(id))->sceneCuts()[0].clipName, QString());
  settings->setResult(QDialog::Accepted);
  delegate.setModelData(settings, &model, model.index(0, 3));
  EXPECT_EQ(in(read(id))->sceneCuts()[0].clipName, QStringLiteral("Take"));
  // The columns end at 3, and a column without an editor gives null.
  EXPECT_EQ(delegate.createEditor(&parent, option, model.index(0, 4)), nullptr);
}

// ---- Output settings

TEST_F(ModelsTest, TheFormatsFollowTheOutputTypeAndTheEncodingsTheFormat)
{
  kvnEncodingSettingsWidget dialog;
  QComboBox* type = child<QComboBox>(&dialog, "outputType");
  QComboBox* format = child<QComboBox>(&dialog, "outputFormat");
  QComboBox* encoding = child<QComboBox>(&dialog, "encoding");
  // The dialog opens on still images, which have neither an encoding nor a frame rate, so both
  // boxes are disabled.
  EXPECT_EQ(itemTexts(format), (QStringList{"Jpg", "Png", "Hdr"}));
  EXPECT_FALSE(encoding->isEnabled());
  EXPECT_FALSE(child<QComboBox>(&dialog, "frameRate")->isEnabled());
  type->setCurrentIndex(1);
  EXPECT_EQ(itemTexts(format), (QStringList{"Avi", "Mp4", "Flv", "Mov", "Mkv", "Jpeg Sequence", "Png Sequence"}));
  EXPECT_TRUE(encoding->isEnabled());
  // Image sequences count as video output but have no encoding, so their lists are empty. The rows
  // jump between formats to show that the list is rebuilt at every change and nothing of the
  // former format stays behind.
  const struct { const char* format; QStringList encodings; } table[] = {
    {"Avi", {"H264", "H265", "Mjpeg", "XVid", "Uncompressed"}}, {"Mp4", {"H264", "H265"}}, {"Mov", {"Quicktime"}},
    {"Flv", {"Flv"}}, {"Mkv", {"H264", "H265"}}, {"Jpeg Sequence", {}}, {"Png Sequence", {}}};
  for (const auto& row : table)
  {
    format->setCurrentText(QString::fromLatin1(row.format));
    EXPECT_EQ(itemTexts(encoding), row.encodings) << row.format;
  }
  format->setCurrentText(QStringLiteral("Avi"));
  // Item 3 of the Avi list is XVid. It is not the first item, so a list refilled by the size
  // switch below would be noticed as a lost choice.
  encoding->setCurrentIndex(3);
  QCheckBox* custom = child<QCheckBox>(&dialog, "customSize");
  custom->click();
  EXPECT_EQ(encoding->currentText(), QStringLiteral("XVid"));
  // The dialog is never shown in this test, so isVisible() would be false for both widgets.
  // isVisibleTo() tells whether they would appear along with the dialog.
  EXPECT_FALSE(child<QComboBox>(&dialog, "frameSize")->isVisibleTo(&dialog));
  EXPECT_TRUE(child<QSpinBox>(&dialog, "width")->isVisibleTo(&dialog));
  custom->click();
  EXPECT_TRUE(child<QComboBox>(&dialog, "frameSize")->isVisibleTo(&dialog));
  EXPECT_EQ(child<QComboBox>(&dialog, "quality")->currentText(), QStringLiteral("High"));
}

TEST_F(ModelsTest, ACutReadsBackAsItWasLoaded)
{
  const OdDbObjectId front = addNamedView(QStringLiteral("Front"));
  const OdDbObjectId gone = addNamedView(QStringLiteral("Gone"));
  // The arguments are in another order than those of settingsCut(): here fps comes before the
  // format. Both take plain numbers, so a swap would compile without complaint.
  auto cutOf = [](bool image, int w, int h, double fps, int format, int encoding, int quality, OdDbObjectId view) {
    kvnCameraCut cut = settingsCut(w, h, format, fps, encoding, quality);
    cut.isImage = image;
    cut.cameraViewId = view;
    cut.clipName = QStringLiteral("clip");
    cut.maxIterations = 300;
    cut.enablePathTracing = true;
    return cut;
  };
  // 1000x500 and 720x48 match no listed frame size and come back through the custom size. Encoding
  // 6 in the Avi row lies beyond the five items offered there, so a stored encoding is a value of
  // its own and not a position in the box. The sequence's 25 fps comes back as 24.
  const struct { kvnCameraCut cut; bool custom; const char* rate; double fpsBack; } table[] = {
    {cutOf(false, 1920, 1080, 24, 4, 1, 1, OdDbObjectId()), false, "24", 24},
    {cutOf(false, 1000, 500, 23.976, 3, 6, 3, front), true, "23.976", 23.976},
    {cutOf(false, 720, 48, 30, 7, 0, 0, front), true, "30", 30},
    {cutOf(false, 1280, 720, 25, 8, 0, 2, OdDbObjectId()), false, "24", 24},
    {cutOf(true, 3840, 2160, 24, 1, 0, 2, OdDbObjectId()), false, "24", 24},
  };
  for (const auto& row : table)
  {
    kvnEncodingSettingsWidget dialog;
    dialog.loadCut(row.cut);
    EXPECT_EQ(child<QCheckBox>(&dialog, "customSize")->isChecked(), row.custom) << row.cut.imageWidth;
    EXPECT_EQ(child<QComboBox>(&dialog, "frameRate")->currentText(), QString::fromLatin1(row.rate));
    EXPECT_EQ(itemTexts(child<QComboBox>(&dialog, "cameraView")), (QStringList{"Default", "Front", "Gone"}));
    kvnCameraCut back;
    // The view is set beforehand, so the check below shows that writing the dialog back does not
    // lose the view the cut already had.
    back.cameraViewId = row.cut.cameraViewId;
    dialog.writeToCut(back);
    EXPECT_EQ(back.isImage, row.cut.isImage);
    EXPECT_EQ(back.imageWidth, row.cut.imageWidth);
    EXPECT_EQ(back.imageHeight, row.cut.imageHeight);
    EXPECT_EQ(back.fps, row.fpsBack);
    EXPECT_EQ(back.outputFormat, row.cut.outputFormat);
    EXPECT_EQ(back.encoding, row.cut.isImage || row.cut.outputFormat == 8 ? 0 : row.cut.encoding);
    EXPECT_EQ(back.quality, row.cut.quality);
    EXPECT_EQ(back.cameraViewId, row.cut.cameraViewId);
    EXPECT_EQ(back.clipName, QStringLiteral("clip"));
    EXPECT_EQ(back.maxIterations, 300);
    EXPECT_TRUE(back.enablePathTracing);
  }
  // An erased camera view: no item is current.
  OdDbObjectPtr(gone.safeOpenObject(OdDb::kForWrite))->erase(true);
  kvnEncodingSettingsWidget dialog;
  dialog.loadCut(cutOf(false, 1920, 1080, 24, 4, 1, 1, gone));
  EXPECT_EQ(child<QComboBox>(&dialog, "cameraView")->currentIndex(), -1);
  EXPECT_EQ(itemTexts(child<QComboBox>(&dialog, "cameraView")), (QStringList{"Default", "Front"}));
}

TEST_F(ModelsTest, TheSummaryHasAFormForEachGroupOfFormats)
{
  auto summary = [](int w, int h, int format, double fps, int encoding, int quality) {
    return outputSettingsSummary(settingsCut(w, h, format, fps, encoding, quality));
  };
  // The three forms differ in what they leave out. A still image has no frame rate and no
  // encoding, a sequence has a frame rate but no encoding, and a video has both.
  EXPECT_EQ(summary(1920, 1080, 1, 24, 0, 2), QStringLiteral("1920x1080 Png High Quality"));
  EXPECT_EQ(summary(1280, 720, 9, 30, 0, 1), QStringLiteral("1280x720 Png Sequence 30fps Medium Quality"));
  EXPECT_EQ(summary(3840, 2160, 4, 23.976, 0, 3), QStringLiteral("3840x2160 Mp4 23.976fps H264 Extreme Quality"));
  // Encoding 9 and quality 7 have no name and give empty texts. The spaces around them stay, hence
  // the three spaces before "Quality".
  EXPECT_EQ(summary(640, 480, 3, 24, 9, 7), QStringLiteral("640x480 Avi 24fps   Quality"));
  EXPECT_EQ(cutSummary(kvnCameraCut()), QStringLiteral("1920x1080 Mp4 24fps H265 Medium Quality"));
  EXPECT_EQ(formatName(10), QString());
  EXPECT_EQ(qualityName(-1), QString());
}

TEST_F(ModelsTest, TheDialogStaysOnItsScreen)
{
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect available = screen->availableGeometry();
  QCursor::setPos(available.center());
  // The position is read back, because a platform need not put the pointer exactly where it was
  // asked to.
  const QPoint pointer = QCursor::pos();
  {
    kvnEncodingSettingsWidget dialog;
    dialog.resize(200, 150);
    // With 50 pixels left to the corner, a dialog of 200x150 would hang over the edge. It is then
    // moved so that its bottom right corner lies at the pointer. The expected place uses the
    // dialog's real size, as its layout may make it larger than asked.
    dialog.move(available.bottomRight() - QPoint(50, 50));
    dialog.show();
    EXPECT_EQ(dialog.pos(), pointer - QPoint(dialog.width(), dialog.height()));
  }
  {
    kvnEncodingSettingsWidget dialog;
    dialog.resize(200, 150);
    // Here the dialog fits on the screen, so showing it must not move it towards the pointer.
    dialog.move(available.topLeft() + QPoint(10, 10));
    dialog.show();
    EXPECT_EQ(dialog.pos(), available.topLeft() + QPoint(10, 10));
  }
}

// ---- Production confirmation

TEST_F(ModelsTest, TheConfirmationSummarisesTheCutAndNeedsAFolderAndAName)
{
  QTemporaryDir folder;
  // The stored folder really exists, so that the missing clip name is the one thing that keeps the
  // button disabled further down.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QString::fromLatin1(kvnCameraCut::kProductionPathKey), folder.path());
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1});
  {
    kvnDbAnimationPtr animation = write(id);
    kvnCameraCut cut;
    cut.cameraTrack = in(animation)->constTracks()[0];
    cut.startMs = 12345;
    cut.endMs = 90000;
    animation->sceneCuts().append(cut);
  }
  kvnConfirmStartProductionWidget dialog(read(id));
  QPushButton* produce = child<QPushButton>(&dialog, "produce");
  // No cut has been chosen yet. The summary stays empty and production is blocked, and the same
  // goes for index 1, which is one past the single cut.
  dialog.updateSummary();
  EXPECT_FALSE(produce->isEnabled());
  EXPECT_EQ(child<QLineEdit>(&dialog, "summary")->text(), QString());
  dialog.cutIndex = 1;
  dialog.updateSummary();
  EXPECT_FALSE(produce->isEnabled());

  dialog.cutIndex = 0;
  dialog.updateSummary();
  EXPECT_EQ(child<QLineEdit>(&dialog, "summary")->text(), QStringLiteral("1920x1080 Mp4 24fps H265 Medium Quality"));
  EXPECT_EQ(child<QLineEdit>(&dialog, "outputFolder")->text(), folder.path());
  // The box holds seconds with two decimals, so 12345 ms is shown as 12.35.
  EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "recordingStart")->value(), 12.35);
  EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "recordingEnd")->value(), 90.0);
  EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "lastKeyframe")->value(), 1.0);
  EXPECT_EQ(child<QLabel>(&dialog, "startWarning")->text(), QString());
  // The end at 90 s lies beyond the last keyframe at 1 s. The warning is a hint and does not
  // block: the button is enabled below while the end is unchanged.
  EXPECT_EQ(child<QLabel>(&dialog, "endWarning")->text(), QStringLiteral("<font color='red'>Check End Time</font>"));
  EXPECT_FALSE(produce->isEnabled());  // no clip name yet
  // Pending events run first, so that a delayed write would have happened by now. Had the rounded
  // 12.35 been written back, the start would be 12350.
  QCoreApplication::processEvents();
  EXPECT_EQ(in(read(id))->sceneCuts()[0].startMs, 12345);  // opening changed nothing

  child<QLineEdit>(&dialog, "clipName")->setText(QStringLiteral("Take"));
  EXPECT_EQ(in(read(id))->sceneCuts()[0].clipName, QStringLiteral("Take"));
  EXPECT_TRUE(produce->isEnabled());
  // An empty name is not stored, so the cut keeps the last usable one.
  child<QLineEdit>(&dialog, "clipName")->setText(QString());
  EXPECT_EQ(in(read(id))->sceneCuts()[0].clipName, QStringLiteral("Take"));

  // A folder that does not exist is still remembered in the settings, but it blocks production. An
  // empty text, further down, is not stored at all and leaves the former path in place.
  child<QLineEdit>(&dialog, "outputFolder")->setText(folder.path() + QStringLiteral("/missing"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QString::fromLatin1(kvnCameraCut::kProductionPathKey)).toString(),
            folder.path() + QStringLiteral("/missing"));
  EXPECT_FALSE(produce->isEnabled());
  child<QLineEdit>(&dialog, "outputFolder")->setText(QString());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QString::fromLatin1(kvnCameraCut::kProductionPathKey)).toString(),
            folder.path() + QStringLiteral("/missing"));

  child<QCheckBox>(&dialog, "removeImages")->click();
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value(QString::fromLatin1(kvnCameraCut::kProductionDeleteImagesKey)).toBool());
}

TEST_F(ModelsTest, TheRecordingRangeIsStoredAtOnceAndResetToTheKeys)
{
  const OdDbObjectId id = newAnimation(QStringLiteral("A"), {1});
  {
    kvnDbAnimationPtr animation = write(id);
    kvnCameraCut cut;
    cut.cameraTrack = in(animation)->constTracks()[0];
    cut.endMs = 900;
    animation->sceneCuts().append(cut);
    // The extra key at 100 ms lies between the first key and the last, so a reset must still give
    // 0 to 1000.
    write(id)->editTracks()[0]->elementAt(0).setValue(100, QVariantList{0.0, 0.0, 0.0});
  }
  {
    kvnConfirmStartProductionWidget dialog(read(id));
    dialog.cutIndex = 0;
    dialog.updateSummary();
    child<QDoubleSpinBox>(&dialog, "recordingStart")->setValue(20.5);
    // Events are processed before the cut is read, so the stored value is seen even if the dialog
    // writes it from the event loop. 20.5 s is stored as 20500 ms.
    QCoreApplication::processEvents();
    EXPECT_EQ(in(read(id))->sceneCuts()[0].startMs, 20500);
    child<QPushButton>(&dialog, "reset")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(in(read(id))->sceneCuts()[0].startMs, 0);
    EXPECT_EQ(in(read(id))->sceneCuts()[0].endMs, 1000);
    child<QDoubleSpinBox>(&dialog, "recordingEnd")->setValue(0.5);
    QCoreApplication::processEvents();
    // Rejecting the dialog takes nothing back: the end of 0.5 s was stored when it was set and is
    // still 500 ms afterwards.
    dialog.reject();
  }
  EXPECT_EQ(in(read(id))->sceneCuts()[0].endMs, 500);

  // A cut without a camera track shows zero keys and keeps its range on reset.
  write(id)->sceneCuts()[0].cameraTrack.reset();
  kvnConfirmStartProductionWidget dialog(read(id));
  dialog.cutIndex = 0;
  dialog.updateSummary();
  EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "lastKeyframe")->value(), 0.0);
  EXPECT_EQ(child<QLabel>(&dialog, "endWarning")->text(), QString());
  child<QPushButton>(&dialog, "reset")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(in(read(id))->sceneCuts()[0].endMs, 500);
}

TEST_F(ModelsTest, TheOutputFolderFallsBackToTheUserFolders)
{
  kvnCameraCut video, still;
  still.isImage = true;
  // With no path stored, the kind of output decides: a video goes to the user's video folder and a
  // still image to the pictures folder.
  EXPECT_EQ(video.outputFolder(), kvnFindService<IkvnAppSettings>()->expandPathVariables(QStringLiteral("{Video}")));
  EXPECT_EQ(still.outputFolder(), kvnFindService<IkvnAppSettings>()->expandPathVariables(QStringLiteral("{Pictures}")));
  // A stored value wins over the fallback for still images too. It is taken as text whatever its
  // type, so the number 42 gives the folder "42", and whether that folder exists is not checked at
  // this point.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QString::fromLatin1(kvnCameraCut::kProductionPathKey), 42);
  EXPECT_EQ(still.outputFolder(), QStringLiteral("42"));
}

} // namespace
