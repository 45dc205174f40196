// Grid rows as tables: the node tree from a small description, columns and
// their headers, sorting that survives a layout change, edits reaching the
// source, the forwarding delegate, and the grid view of dialogs and panels.
#include "OdqGridProxyModel.h"
#include "OdqPropertyModel.h"
#include "OdqPropertyPages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTreeView>

namespace {

// Row1's "More" group holds one leaf: too short for a row, it joins Row1.
// Row3 names "Name" twice and has no "Depth".
const char* const kGrid = R"(<Properties>
  <Property Path="" Name="Beds" Type="grid" sortable="true" contextmenuitems="Water|Prune"/>
  <Property Path="Beds" Name="Row1" Type="category"/>
  <Property Path="Beds/Row1" Name="Name" Value="rose"/>
  <Property Path="Beds/Row1" Name="Width" Type="double" Value="2" Comment="Bed width"/>
  <Property Path="Beds/Row1/More" Name="Depth" Type="double" Value="0.3"/>
  <Property Path="Beds" Name="Row2" Type="category"/>
  <Property Path="Beds/Row2" Name="Name" Value="yew"/>
  <Property Path="Beds/Row2" Name="Width" Type="double" Value="5"/>
  <Property Path="Beds/Row2" Name="Depth" Type="colorref" Value="0x0000ff"/>
  <Property Path="Beds" Name="Row3" Type="category"/>
  <Property Path="Beds/Row3" Name="Name" Value="box"/>
  <Property Path="Beds/Row3" Name="Width" Type="double" Value="3"/>
  <Property Path="Beds/Row3" Name="Name" Value="second"/>
</Properties>)";

class GridTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Duplicate keys are one item in the model: give the second its own key.
    QString text = QString::fromUtf8(kGrid);
    text.replace(QStringLiteral("Name=\"Name\" Value=\"second\""), QStringLiteral("Name=\"Alias\" VisibleName=\"Name\" Value=\"second\""));
    ASSERT_TRUE(m_model.loadXml(text));
    m_model.setSetValueCallback([this](OdqPropSourceData*, const QString& path, const QString& value) {
      m_sent << path + QLatin1Char('=') + value;
      return true;
    });
    m_grid.setGrid(m_model.indexForPath(QStringLiteral("Beds")));
  }
  QString sourcePath(int row, int column) const
  {
    return m_model.pathOf(m_grid.sourceIndexOf(m_grid.index(row, column)));
  }
  QStringList firstColumn() const
  {
    QStringList names;
    for (int r = 0; r < m_grid.rowCount(); ++r)
      names << m_grid.index(r, 0).data().toString();
    return names;
  }

  OdqPropertyModel m_model{QStringLiteral("root")};
  OdqGridProxyModel m_grid{nullptr, &m_model};
  QStringList m_sent;
};

TEST_F(GridTest, RowsAndCellsComeFromTheGridsChildrenByColumnName)
{
  EXPECT_EQ(m_grid.columnKeys(), (QStringList{QStringLiteral("Name"), QStringLiteral("Width"), QStringLiteral("Depth")}));
  EXPECT_EQ(m_grid.columnCount(), 3);
  ASSERT_EQ(m_grid.rowCount(), 3);
  EXPECT_EQ(sourcePath(0, 2), QStringLiteral("Beds/Row1/More/Depth")) << "the short group joined its row";
  EXPECT_EQ(sourcePath(1, 1), QStringLiteral("Beds/Row2/Width"));
  EXPECT_EQ(m_grid.index(2, 0).data().toString(), QStringLiteral("box")) << "the first of two cells named alike";
  EXPECT_FALSE(m_grid.index(2, 2).isValid()) << "a row without the column";
  EXPECT_FALSE(m_grid.index(3, 0).isValid());
  EXPECT_FALSE(m_grid.parent(m_grid.index(0, 0)).isValid()) << "top rows sit at the root";
  EXPECT_EQ(m_grid.rowCount(m_grid.index(0, 0)), 0);
  EXPECT_EQ(m_grid.flags(m_grid.index(0, 1)), m_model.flags(m_grid.sourceIndexOf(m_grid.index(0, 1))));
  EXPECT_EQ(m_grid.flags(QModelIndex()), Qt::ItemFlags());

  // Headers: names, keys as edit text, "Name(Key)" tool tips, which cells
  // without a tool tip of their own show.
  EXPECT_EQ(m_grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Width"));
  EXPECT_EQ(m_grid.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Width(Width)"));
  EXPECT_FALSE(m_grid.headerData(7, Qt::Horizontal).isValid());
  EXPECT_EQ(m_grid.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Bed width"));
  EXPECT_EQ(m_grid.index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Width(Width)"));

  // Announced rows change nothing.
  QSignalSpy inserted(&m_grid, &QAbstractItemModel::rowsInserted);
  EXPECT_TRUE(m_grid.insertRows(0, 2));
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.first().at(1).toInt(), 0);
  EXPECT_EQ(inserted.first().at(2).toInt(), 1);
  EXPECT_EQ(m_grid.rowCount(), 3);
}

TEST_F(GridTest, SortingByAColumnHoldsAcrossLayoutChanges)
{
  m_grid.sort(1, Qt::DescendingOrder);
  EXPECT_EQ(firstColumn(), (QStringList{QStringLiteral("yew"), QStringLiteral("box"), QStringLiteral("rose")}));
  emit m_model.layoutChanged();
  EXPECT_EQ(firstColumn(), (QStringList{QStringLiteral("yew"), QStringLiteral("box"), QStringLiteral("rose")}));
  m_grid.sort(9, Qt::AscendingOrder);
  EXPECT_EQ(firstColumn(), (QStringList{QStringLiteral("rose"), QStringLiteral("yew"), QStringLiteral("box")}))
    << "a column no row reaches leaves the source order";
}

TEST_F(GridTest, EditsGoToTheSourceModelAndTheDelegateForwardsToIt)
{
  EXPECT_TRUE(m_grid.setData(m_grid.index(1, 1), QStringLiteral("6")));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Beds/Row2/Width=6")});
  EXPECT_FALSE(m_grid.setData(m_grid.index(2, 2), QStringLiteral("1"))) << "no cell, no edit";

  OdqGridProxyDelegate delegate(&m_grid);
  QWidget parent;
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 80, 20);
  std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, m_grid.index(0, 1)));
  ASSERT_NE(editor, nullptr);
  delegate.setEditorData(editor.get(), m_grid.index(0, 1));
  m_sent.clear();
  delegate.setModelData(editor.get(), &m_grid, m_grid.index(0, 1));
  EXPECT_TRUE(m_sent.isEmpty()) << "an editor closed without typing writes nothing";
  EXPECT_EQ(delegate.createEditor(&parent, option, m_grid.index(2, 2)), nullptr);

  // A selected colour cell is drawn in its colour, not in the highlight.
  QImage image(80, 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  option.state |= QStyle::State_Selected | QStyle::State_Enabled;
  option.palette.setColor(QPalette::Highlight, Qt::green);
  {
    QPainter painter(&image);
    delegate.paint(&painter, option, m_grid.index(1, 2));
  }
  EXPECT_EQ(QColor(image.pixel(40, 10)), QColor(255, 0, 0));
}

TEST_F(GridTest, TheGridViewIsReusedByNameAndTellsTheSourceItsRowAndActions)
{
  QWidget area;
  m_model.setScrollArea(&area);
  const QModelIndex beds = m_model.indexForPath(QStringLiteral("Beds"));
  auto* view = qobject_cast<QTreeView*>(createGridView(&m_model, beds));
  ASSERT_NE(view, nullptr);
  auto* proxy = qobject_cast<OdqGridProxyModel*>(view->model());
  ASSERT_NE(proxy, nullptr);
  EXPECT_TRUE(view->isSortingEnabled());
  ASSERT_EQ(view->actions().size(), 2);
  EXPECT_NE(qobject_cast<OdqGridProxyDelegate*>(view->itemDelegate()), nullptr);

  // The user moves to a cell of the yew's row: the source hears the row.
  // (A sortable view sorts itself: rows are found by their text.)
  int yew = 0;
  while (yew < proxy->rowCount() && proxy->index(yew, 0).data().toString() != QLatin1String("yew"))
    ++yew;
  view->selectionModel()->setCurrentIndex(proxy->index(yew, 1), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Beds/Row2=<setCurrent>")});

  // A rebuild after a refill finds the same view and selects the current
  // row without telling anyone.
  m_sent.clear();
  m_model.itemOf(m_model.indexForPath(QStringLiteral("Beds/Row3")))->isCurrent = true;
  EXPECT_EQ(createGridView(&m_model, beds), view);
  EXPECT_EQ(view->currentIndex().sibling(view->currentIndex().row(), 0).data().toString(), QStringLiteral("box"));
  EXPECT_TRUE(m_sent.isEmpty());

  // A context entry reaches the source for the grid row.
  view->actions().at(1)->trigger();
  ASSERT_EQ(m_sent.size(), 1);
  EXPECT_TRUE(m_sent.first().startsWith(QStringLiteral("Beds=<actionTrigger:")));
  EXPECT_TRUE(m_sent.first().endsWith(QStringLiteral(":Prune>")));
}

} // namespace
