// The text-style chooser: the drawing's styles, "Set Current Style" and
// "Cancel", and the application's operation without a display.
#include "kvnApplication.h"
#include "kvnTextStyleChooser.h"

#include "IkvnConsole.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "kvnFakeConsole.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

namespace {

kvnApplication* app() { return kvnApplication::instance(); }

OdDbObjectId addStyle(OdDbDatabase* pDb, const OdChar* name)
{
  OdDbTextStyleTablePtr table = pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
  style->setName(name);
  return table->add(style);
}

TEST(kvnTextStyleChooser, SetCurrentStyleMakesTheChosenStyleCurrentAndCancelChangesNothing)
{
  OdDbDatabasePtr pDb = app()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  const OdDbObjectId labels = addStyle(pDb, OD_T("Labels"));
  const OdDbObjectId before = pDb->getTEXTSTYLE();
  ASSERT_NE(before, labels);
  {
    kvnTextStyleChooser chooser(pDb);
    const QList<QListWidgetItem*> found = chooser.styleList()->findItems(QStringLiteral("Labels"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    ASSERT_NE(chooser.styleList()->currentItem(), nullptr) << "the current style is selected";
    chooser.styleList()->setCurrentItem(found.first());
    chooser.cancelButton()->click();
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
  }
  EXPECT_EQ(pDb->getTEXTSTYLE(), before);
  {
    kvnTextStyleChooser chooser(pDb);
    chooser.styleList()->setCurrentItem(chooser.styleList()->findItems(QStringLiteral("Labels"), Qt::MatchExactly).first());
    chooser.setCurrentButton()->click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
  }
  EXPECT_EQ(pDb->getTEXTSTYLE(), labels);
}

TEST(kvnTextStyleChooser, WithoutADisplayTheDialogBlocksNothingAndChangesNothing)
{
  OdDbDatabasePtr pDb = app()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  addStyle(pDb, OD_T("Labels"));
  const OdDbObjectId before = pDb->getTEXTSTYLE();
  kvnFakeConsole console;
  console.current = pDb.get();
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  app()->showTextStyles();
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  EXPECT_EQ(pDb->getTEXTSTYLE(), before);
  EXPECT_EQ(console.printed, QStringLiteral("The text style dialog needs a display."));
}

} // namespace
