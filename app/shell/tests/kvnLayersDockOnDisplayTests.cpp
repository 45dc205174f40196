// The layer manager in the main window as a user opens it: "layer" typed,
// its tool buttons shown whole, a name filter typed into its field, the rows
// its grid shows as it is typed.
#include "kvnShellWindowTestSupport.h"
#include "../../tablemanagers/tests/kvnLayersDockTestSupport.h"

#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

using LayersDockOnDisplay = kvnMainWindowOnDisplayTest;

TEST_F(LayersDockOnDisplay, TheNameFilterTypedInTheManagerNarrowsTheGrid)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabase* pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
  ASSERT_NE(pDb, nullptr);
  {
    OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (const wchar_t* name : {L"Walls", L"Trees"})
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
      pLayer->setName(name);
      pTable->add(pLayer);
    }
  }
  m_console->executeCommand(QStringLiteral("layer"));
  kvnSettleEvents(300);
  QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("LayersDockable"));
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->isVisible());
  QPointer<QLineEdit> name = kvnNameFilterField(dock);
  ASSERT_NE(name, nullptr) << "the name filter of the All filter";
  EXPECT_TRUE(kvnShownLayers(dock).contains(QStringLiteral("Trees"))) << kvnShownLayers(dock).join(',').toStdString();

  // Typed as a user types, without Return: the grid follows at once.
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClicks(name, QStringLiteral("wall*"), Qt::NoModifier, 20);
  kvnSettleEvents(300);
  ASSERT_TRUE(name) << "the field typed into stays";
  EXPECT_EQ(name->text(), QStringLiteral("wall*")) << "no key lost";
  EXPECT_TRUE(name->hasFocus());
  const QStringList shown = kvnShownLayers(dock);
  EXPECT_TRUE(shown.contains(QStringLiteral("Walls"))) << shown.join(',').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("0"))) << "the current layer stays";
  EXPECT_FALSE(shown.contains(QStringLiteral("Trees"))) << shown.join(',').toStdString();
}

// Opened beside the other docks of the left side, the manager shows each of
// its tool buttons whole; a wider filter row below them scrolls.
TEST_F(LayersDockOnDisplay, TheManagerOpensWithItsToolButtonsWhole)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  // The project's and the model's browsers on the left, as their modules add them.
  for (const char* name : {"ProjectFiles", "ModelBrowser"})
  {
    auto* other = new QDockWidget(QString::fromLatin1(name), m_window.get());
    other->setObjectName(QString::fromLatin1(name));
    auto* content = new QLabel(QStringLiteral("content"));
    content->setMinimumHeight(150);
    other->setWidget(content);
    kvnFindService<IkvnMainWindow>()->addDockWidget(QString::fromLatin1(name), other, Qt::LeftDockWidgetArea,
                                                    QSize(320, 250));
    other->show();
  }
  kvnSettleEvents(300);
  m_console->executeCommand(QStringLiteral("layer"));
  kvnSettleEvents(300);
  QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("LayersDockable"));
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->isVisible());
  QWidget* operations = dock->findChild<QWidget*>(QStringLiteral("LayersOperations"));
  ASSERT_NE(operations, nullptr);
  const QList<QAbstractButton*> buttons = operations->findChildren<QAbstractButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (QAbstractButton* button : buttons)
  {
    if (!button->isVisibleTo(dock) || !button->objectName().startsWith(QLatin1String("LayersOperations/LayersOperationsToolbar/")))
      continue;
    const QRect shown = button->visibleRegion().boundingRect();
    EXPECT_EQ(shown, button->rect()) << button->objectName().toStdString() << " " << button->toolTip().toStdString()
                                     << ": shown " << shown.width() << "x" << shown.height() << " of "
                                     << button->width() << "x" << button->height() << ", dock " << dock->width()
                                     << "x" << dock->height();
  }
}

} // namespace
