/*
 * Shows the camera cuts of one animation as a flat table and lets each cell be edited. No cut is
 * cached: whenever the cuts are needed the animation is opened by its id, reads go through
 * constOf, and the writable list is reached only while the animation is open for write. An edit
 * starts in the delegate, which builds an editor for the column, fills it from the cut and, on
 * commit, closes its own hold on the animation before calling setData. The value passed depends on
 * the column: a track pointer, a number of milliseconds or the settings dialog itself.
 */
#include "kvnAnimationProductionModel.h"

#include "kvnAnimationEditing.h"
#include "kvnEncodingSettingsWidget.h"

#include <QComboBox>
#include <QCursor>
#include <QSpinBox>

namespace
{
// Six significant digits, not six decimals: 1500 ms reads 1.5s, while 1234567 ms is rounded to
// 1234.57s.
QString secondsText(qint32 ms) { return QString::number(ms * 0.001, 'g', 6) + QLatin1Char('s'); }

const kvnAnimationProductionModel* productionModel(const QModelIndex& index)
{
  // Null for an index without a model or one of another model, such as a proxy; the delegate then
  // opens no animation and leaves the cell alone.
  return dynamic_cast<const kvnAnimationProductionModel*>(index.model());
}
} // namespace

kvnAnimationProductionModel::kvnAnimationProductionModel(OdDbObjectId animationId, QObject* parent)
  : QAbstractItemModel(parent), m_animationId(animationId)
{
}

void kvnAnimationProductionModel::setAnimationId(const OdDbObjectId& id)
{
  // The rows of the old animation have no counterpart in the new one, so views must drop their
  // indexes. The id changes between the two signals, and whatever is read after the reset comes
  // from the new animation.
  beginResetModel();
  m_animationId = id;
  endResetModel();
}

QModelIndex kvnAnimationProductionModel::index(int row, int column, const QModelIndex& parent) const
{
  // hasIndex asks rowCount for the parent, which is 0 under a valid one, so no cell gets children.
  // The index carries just row and column, no pointer that a change to the cuts could leave
  // dangling.
  if (!hasIndex(row, column, parent) || row >= rowCount())
    return QModelIndex();
  return createIndex(row, column);
}

QModelIndex kvnAnimationProductionModel::parent(const QModelIndex&) const { return QModelIndex(); }

int kvnAnimationProductionModel::rowCount(const QModelIndex& parent) const
{
  if (parent.isValid())
    return 0;
  kvnDbAnimationPtr animation = openAnimation(m_animationId);
  return animation.isNull() ? 0 : constOf(animation)->sceneCuts().size();
}

int kvnAnimationProductionModel::columnCount(const QModelIndex&) const { return 4; }

bool kvnAnimationProductionModel::hasChildren(const QModelIndex&) const { return false; }

QVariant kvnAnimationProductionModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
    return QVariant();
  kvnDbAnimationPtr animation = openAnimation(m_animationId);
  // Rows are not stored here, so the cuts can have become fewer since the view got its index; such
  // a row reads as empty.
  if (animation.isNull() || index.row() >= constOf(animation)->sceneCuts().size())
    return QVariant();
  const kvnCameraCut& cut = constOf(animation)->sceneCuts().at(index.row());
  switch (index.column())
  {
  case 0:
    if (role == Qt::ToolTipRole)
      return tr("<p>Chose a Camera track to produce...</p>");
    // The pointer is null for a cut without a camera. Its const type is the one setData asks the
    // variant for.
    if (role == Qt::EditRole)
      return QVariant::fromValue(static_cast<const kvnAnimationTrack*>(cut.cameraTrack.get()));
    return cut.cameraTrack.get() ? cut.cameraTrack->trackName() : QString();
  case 1:
  case 2:
  {
    if (role == Qt::ToolTipRole)
      return index.column() == 1 ? tr("<p>Start Time in Milliseconds.</p>") : tr("<p>End Time in Milliseconds.</p>");
    const qint32 ms = index.column() == 1 ? cut.startMs : cut.endMs;
    return role == Qt::EditRole ? QVariant(ms) : QVariant(secondsText(ms));
  }
  case 3:
    if (role == Qt::ToolTipRole)
      return tr("<p>Edit Output settings</p>");
    // Hands out a pointer to the cut inside the animation, not a copy, so it is good only until
    // the list of cuts changes.
    if (role == Qt::EditRole)
      return QVariant::fromValue(&cut);
    return outputSettingsSummary(cut);
  default:
    return QVariant();
  }
}

bool kvnAnimationProductionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != Qt::EditRole || !index.isValid())
    return false;
  kvnDbAnimationPtr animation = openAnimation(m_animationId);
  if (animation.isNull() || index.row() >= constOf(animation)->sceneCuts().size())
    return false;
  const kvnCameraCut& current = constOf(animation)->sceneCuts().at(index.row());
  switch (index.column())
  {
  case 0:
  {
    const kvnAnimationTrack* track = value.value<const kvnAnimationTrack*>();
    // A track is accepted only if this animation holds it, and the cut then takes the animation's
    // own smart pointer at that index instead of the raw one from the variant. Choosing the same
    // track again does not open the animation for write.
    const int at = constOf(animation)->indexOf(track);
    if (track != current.cameraTrack.get() && at >= 0)
    {
      animation->upgradeOpen();
      animation->sceneCuts()[index.row()].cameraTrack = constOf(animation)->constTracks()[size_t(at)];
    }
    break;
  }
  case 1:
  case 2:
  {
    const int ms = value.toInt();
    // Compared before upgradeOpen, so leaving the editor with the same number does not open the
    // animation for write.
    if (ms != (index.column() == 1 ? current.startMs : current.endMs))
    {
      animation->upgradeOpen();
      kvnCameraCut& cut = animation->sceneCuts()[index.row()];
      (index.column() == 1 ? cut.startMs : cut.endMs) = ms;
    }
    break;
  }
  case 3:
    // The value is the dialog itself, which writes its settings straight into the cut, so it must
    // still exist during this call. A null pointer changes nothing.
    if (kvnEncodingSettingsWidget* dialog = value.value<kvnEncodingSettingsWidget*>())
    {
      animation->upgradeOpen();
      dialog->writeToCut(animation->sceneCuts()[index.row()]);
    }
    break;
  default:
    break;
  }
  return false;
}

QVariant kvnAnimationProductionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // Section must stay below 4, the size of the titles array and the column count. Row headers go
  // to the base class, which numbers them from 1.
  if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < 4)
  {
    const QString titles[] = {tr("Camera"), tr("StartMs"), tr("EndMs"), tr("Settings")};
    return titles[section];
  }
  return QAbstractItemModel::headerData(section, orientation, role);
}

bool kvnAnimationProductionModel::insertRows(int row, int count, const QModelIndex& parent)
{
  // Views answer the begin and end signals by reading the model: the
  // animation is open for write only around the change itself.
  if (openAnimation(m_animationId, OdDb::kForWrite).isNull() || count <= 0 || row < 0 || row > rowCount())
    return false;
  // The last row of the range is inclusive: 2 rows inserted at row 3 are announced as 3 to 4.
  beginInsertRows(parent, row, row + count - 1);
  if (kvnDbAnimationPtr animation = openAnimation(m_animationId, OdDb::kForWrite))
    for (int i = 0; i < count; ++i)
      animation->sceneCuts().insert(row + i, kvnCameraCut());
  endInsertRows();
  return true;
}

bool kvnAnimationProductionModel::removeRows(int row, int count, const QModelIndex& parent)
{
  if (openAnimation(m_animationId, OdDb::kForWrite).isNull() || count <= 0 || row < 0 || row + count > rowCount())
    return false;
  beginRemoveRows(parent, row, row + count - 1);
  // Goes from the last row to the first so that the indexes still to be removed do not shift: for
  // row 1 and count 2 it removes 2, then 1.
  if (kvnDbAnimationPtr animation = openAnimation(m_animationId, OdDb::kForWrite))
    for (int i = row + count - 1; i >= row; --i)
      animation->sceneCuts().removeAt(i);
  endRemoveRows();
  return true;
}

Qt::ItemFlags kvnAnimationProductionModel::flags(const QModelIndex& index) const
{
  const Qt::ItemFlags base = QAbstractItemModel::flags(index);
  // The base flags do not include editable, and without it a view would not open the delegate's
  // editors.
  return index.isValid() ? base | Qt::ItemIsEditable : base;
}

// ---------------------------------------------------------------------------

kvnAnimationProductionModelDelegate::kvnAnimationProductionModelDelegate(QObject* parent) : QItemDelegate(parent) {}

void kvnAnimationProductionModelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
  QItemDelegate::paint(painter, option, index);
}

QSize kvnAnimationProductionModelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  return QItemDelegate::sizeHint(option, index);
}

QWidget* kvnAnimationProductionModelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                           const QModelIndex& index) const
{
  const kvnAnimationProductionModel* model = productionModel(index);
  kvnDbAnimationPtr animation = model ? openAnimation(model->animationId()) : kvnDbAnimationPtr();
  if (animation.isNull())
    return nullptr;
  switch (index.column())
  {
  case 0:
  {
    // Each item keeps the track's index among all tracks as its data, because other track types
    // are left out: with cameras at tracks 0 and 2, box rows 0 and 1 hold 0 and 2. setEditorData
    // and setModelData rely on that data, not on the box row.
    QComboBox* tracks = new QComboBox(parent);
    const std::vector<kvnAnimationTrackPtr>& all = constOf(animation)->constTracks();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i]->trackTypeIdentifier() == QLatin1String("Camera"))
        tracks->addItem(all[i]->trackName(), int(i));
    return tracks;
  }
  case 1:
  case 2:
  {
    QSpinBox* ms = new QSpinBox(parent);
    ms->setRange(0, 9999999);
    return ms;
  }
  case 3:
  {
    kvnEncodingSettingsWidget* dialog = new kvnEncodingSettingsWidget(parent);
    dialog->move(QCursor::pos());
    return dialog;
  }
  default:
    return nullptr;
  }
}

void kvnAnimationProductionModelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  const kvnAnimationProductionModel* model = productionModel(index);
  kvnDbAnimationPtr animation = model ? openAnimation(model->animationId()) : kvnDbAnimationPtr();
  if (animation.isNull() || index.row() >= constOf(animation)->sceneCuts().size())
    return;
  const kvnCameraCut& cut = constOf(animation)->sceneCuts().at(index.row());
  // The camera is looked up by the index kept as item data. If it is not in the box, findData
  // gives -1, the box shows no choice, and committing it unchanged writes nothing.
  if (QComboBox* tracks = qobject_cast<QComboBox*>(editor); tracks && index.column() == 0)
    tracks->setCurrentIndex(tracks->findData(constOf(animation)->indexOf(cut.cameraTrack.get()), Qt::UserRole,
                                             Qt::MatchExactly));
  else if (QSpinBox* ms = qobject_cast<QSpinBox*>(editor); ms && (index.column() == 1 || index.column() == 2))
    ms->setValue(index.column() == 1 ? cut.startMs : cut.endMs);
  else if (kvnEncodingSettingsWidget* dialog = qobject_cast<kvnEncodingSettingsWidget*>(editor))
  {
    dialog->move(QCursor::pos());
    dialog->loadCut(cut);
  }
}

void kvnAnimationProductionModelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                       const QModelIndex& index) const
{
  const kvnAnimationProductionModel* production = productionModel(index);
  kvnDbAnimationPtr animation = production ? openAnimation(production->animationId()) : kvnDbAnimationPtr();
  if (animation.isNull() || index.row() >= constOf(animation)->sceneCuts().size())
    return;
  if (QComboBox* tracks = qobject_cast<QComboBox*>(editor); tracks && index.column() == 0)
  {
    const std::vector<kvnAnimationTrackPtr>& all = constOf(animation)->constTracks();
    // The index is checked against the tracks again, since the box was filled when the editor
    // opened and the tracks may have changed since.
    const int at = tracks->currentIndex() < 0 ? -1 : tracks->currentData().toInt();
    if (at < 0 || size_t(at) >= all.size())
      return;
    const kvnAnimationTrack* track = all[size_t(at)].get();
    // setData opens the animation by id and upgrades it to write, and upgradeOpen cannot succeed
    // while another reader holds the object. So this hold ends first, here and in the branches
    // below.
    animation.release();
    model->setData(index, QVariant::fromValue(track), Qt::EditRole);
  }
  else if (QSpinBox* ms = qobject_cast<QSpinBox*>(editor); ms && (index.column() == 1 || index.column() == 2))
  {
    animation.release();
    model->setData(index, ms->value(), Qt::EditRole);
  }
  else if (kvnEncodingSettingsWidget* dialog = qobject_cast<kvnEncodingSettingsWidget*>(editor))
  {
    animation.release();
    // A cancelled dialog leaves the cut as it was.
    if (dialog->result() == QDialog::Accepted)
      model->setData(index, QVariant::fromValue(dialog), Qt::EditRole);
  }
}
