// "Configure PSets" of a wall part: the three tables in map order, all checked
// for a new record, a switch that reaches the record at once (and back), a
// click that changes no check box changes nothing; and the layout element the
// palette reads.
#include "kvnWallPSetsDialog.h"

#include "OdPropBase.h"
#include "OdPropContext.h"
#include "OdStaticRxObject.h"

#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(WallPSetsDialog, TablesShowTheSetsAndASwitchReachesTheRecordAtOnce)
{
  kvnDbWallIfcData coping;
  initWallIfcData(coping, {L"ifccovering", L"ifcelement", L"ifcproduct"}, "COPING");
  int changes = 0;
  kvnWallPSetsDialog dialog(coping, nullptr, [&] { ++changes; });
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure PSets"));
  const struct
  {
    const kvnDbWallIfcData::PropertySets* sets;
    const char* header;
  } tables[] = {{&coping.classPropertySets, "Wall"},
                {&coping.elementPropertySets, "Element"},
                {&coping.productPropertySets, "Product"}};
  for (int i = 0; i < 3; ++i)
  {
    QTableWidget* table = dialog.table(i);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QString::fromLatin1(tables[i].header));
    ASSERT_EQ(table->rowCount(), int(tables[i].sets->size()));
    int row = 0;
    for (const auto& set : *tables[i].sets)
    {
      QTableWidgetItem* item = table->item(row++, 0);
      EXPECT_EQ(item->text().toStdWString(), set.first);
      EXPECT_EQ(item->checkState(), Qt::Checked);
      EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
      EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    }
  }
  EXPECT_EQ(dialog.table(0)->rowCount(), 2) << "Pset_CoveringCommon, Pset_Tiling";
  EXPECT_EQ(changes, 0) << "filling switches nothing";

  QTableWidgetItem* common = dialog.table(0)->item(0, 0);
  ASSERT_EQ(common->text(), QStringLiteral("Pset_CoveringCommon"));
  common->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(coping.classPropertySets.at(L"Pset_CoveringCommon")->getDoEnable());
  EXPECT_TRUE(coping.classPropertySets.at(L"Pset_Tiling")->getDoEnable());
  EXPECT_EQ(changes, 1);
  common->setCheckState(Qt::Checked);
  EXPECT_TRUE(coping.classPropertySets.at(L"Pset_CoveringCommon")->getDoEnable());
  EXPECT_EQ(changes, 2);
  // A change of the item that leaves its check box as it was switches nothing.
  common->setToolTip(QStringLiteral("hovered"));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(dialog.table(3), nullptr);
}

namespace {

class LayoutPage : public OdPropBase
{
public:
  const QLayout* layout = nullptr;
  bool getPropertyValues(OdPropContext& root) const override
  {
    addLayoutProperty(root, OD_T("WallAttributes"), layout);
    return true;
  }
};

} // namespace

TEST(WallPSetsDialog, TheLayoutElementCarriesTheLayoutsAddress)
{
  QVBoxLayout layout;
  OdStaticRxObject<LayoutPage> page;
  page.layout = &layout;
  OdString xml;
  ASSERT_TRUE(page.getPropertyValuesXml(xml));
  const QString text = xml.toQString();
  EXPECT_TRUE(text.contains(QStringLiteral("WallAttributes"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("category")));
  EXPECT_TRUE(text.contains(QStringLiteral("qlayoutaddr=\"%1\"").arg(quintptr(&layout)))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("expandable=\"false\"")));
}
