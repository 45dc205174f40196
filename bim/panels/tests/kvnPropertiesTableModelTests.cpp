// The name and value table over its owner's vector, and the tri-state
// delegate: its painted states and a click on its editor.
#include "kvnPropertiesTableModel.h"
#include "kvnTristateDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
typedef kvnPropertiesTableModel::Rows Rows;

// The model shares the owner's vector, so a change made by the owner is seen at the next query,
// without another setInternalData call.
TEST(PropertiesTableModel, ShowsTheOwnersPairsWithoutCopyingThem)
{
  kvnPropertiesTableModel model(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 2);
  // A model with no data must answer with an empty value instead of reaching for a row.
  EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
  EXPECT_EQ(model.getInternalData(), nullptr);

  auto rows = std::make_shared<Rows>(Rows{{"Name", "Wall"}, {"Height", "2.5"}, {"Tag", "W1"}});
  model.setInternalData(rows);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "Height");
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "2.5");
  // Only the display role returns text. The edit role stays empty, which matches the missing
  // editable flag.
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::EditRole).isValid());
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::ToolTipRole).isValid());
  EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
  EXPECT_EQ(model.getInternalData(), rows);

  (*rows)[1].second = "3.0";
  rows->push_back({"Extra", "1"});
  // The three rows have become four. The vector itself cannot send row signals, so an owner that
  // changes it has to see to it that attached views refresh.
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "3.0");
}

// Paints one cell through the delegate, off screen, with the value as its check state: 0, 1 or 2.
QImage paintedCell(const QVariant& value, bool selected)
{
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), value);
  kvnTristateDelegate delegate(nullptr);
  QImage image(24, 24, QImage::Format_ARGB32);
  // A new image has undefined pixels; without a fill, two images could not be compared.
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 24, 24);
  option.palette = QApplication::palette();
  if (selected)
    option.state |= QStyle::State_Selected;
  delegate.paint(&painter, option, model.index(0, 0));
  return image;
}

// The reference picture, drawn by the application's own style on the same size and background, so
// the test holds under whichever style is active.
QImage expectedBox(QStyle::State state)
{
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionButton button;
  button.rect = QRect(0, 0, 24, 24);
  button.state = state;
  QApplication::style()->drawControl(QStyle::CE_CheckBox, &button, &painter, nullptr);
  return image;
}

TEST(TristateDelegate, PaintsEachCheckStateAsItsBoxAndASelectedCellOnTheHighlight)
{
  const QImage unchecked = paintedCell(0, false), partial = paintedCell(1, false), checked = paintedCell(2, false);
  EXPECT_EQ(unchecked, expectedBox(QStyle::State_Enabled | QStyle::State_Off));
  EXPECT_EQ(partial, expectedBox(QStyle::State_Enabled | QStyle::State_NoChange));
  EXPECT_EQ(checked, expectedBox(QStyle::State_Enabled | QStyle::State_On));
  // Guards the comparisons above: a style that drew all states alike would satisfy them without
  // proving anything.
  EXPECT_NE(unchecked, checked);
  EXPECT_NE(unchecked, partial);
  EXPECT_NE(partial, checked);

  const QImage selected = paintedCell(0, true);
  const QColor highlight = QApplication::palette().brush(QPalette::Current, QPalette::Highlight).color();
  // The bottom right corner of the 24 by 24 cell shows the background rather than the box.
  EXPECT_EQ(selected.pixelColor(23, 23), highlight);
  EXPECT_EQ(unchecked.pixelColor(23, 23), QColor(Qt::white));
}

TEST(TristateDelegate, AClickOnTheEditorCallsBackOnceWritesTheNextStateAndCloses)
{
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), 0, Qt::EditRole);
  std::vector<std::pair<QModelIndex, Qt::CheckState>> calls;
  // Declared before the view, which does not own its delegate, so the delegate outlives it.
  kvnTristateDelegate delegate([&](const QModelIndex& index, Qt::CheckState state) { calls.push_back({index, state}); });
  QTableView view;
  view.setModel(&model);
  view.setItemDelegate(&delegate);
  view.setEditTriggers(QAbstractItemView::AllEditTriggers);
  view.show();
  const QModelIndex cell = model.index(0, 0);
  view.edit(cell);
  // The editor is found by its object name, so renaming it in the delegate breaks this search.
  QCheckBox* box = view.findChild<QCheckBox*>(QStringLiteral("Checkbox"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTristate());
  EXPECT_TRUE(box->autoFillBackground());
  EXPECT_EQ(box->checkState(), Qt::Unchecked);

  box->click();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, cell);
  // A tri-state box goes from unchecked to partly checked on its first click, so 0 becomes 1.
  EXPECT_EQ(calls[0].second, Qt::PartiallyChecked);
  EXPECT_EQ(model.data(cell, Qt::EditRole).toInt(), int(Qt::PartiallyChecked));
  EXPECT_EQ(view.indexWidget(cell), nullptr);
  // A closed editor is deleted later through an event. No event loop runs here, so the event is
  // sent by hand before the check that the box is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.findChild<QCheckBox*>(QStringLiteral("Checkbox")), nullptr);
}
} // namespace
