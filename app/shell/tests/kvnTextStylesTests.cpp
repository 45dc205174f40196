// The application's text style operation without a display.
#include "kvnApplication.h"

#include "IkvnConsole.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "kvnFakeConsole.h"

#include <gtest/gtest.h>

namespace {

kvnApplication* app() { return kvnApplication::instance(); }

// The record gets its name before it joins the table, which keeps its records by name. Adding a
// style does not make it current, so TEXTSTYLE still names the style it named before.
OdDbObjectId addStyle(OdDbDatabase* pDb, const OdChar* name)
{
  OdDbTextStyleTablePtr table = pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
  style->setName(name);
  return table->add(style);
}

TEST(kvnTextStyles, WithoutADisplayTheDialogBlocksNothingAndChangesNothing)
{
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  addStyle(pDb, OD_T("Labels"));
  // With "Labels" beside the drawing's own style there is another style the operation could switch
  // to, so an unchanged id means something.
  const OdDbObjectId before = pDb->getTEXTSTYLE();
  kvnFakeConsole console;
  console.current = pDb.get();
  // The console lives on this test's stack, so it must be unregistered before the test returns.
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  kvnFindService<IkvnMessages>()->showTextStyles();
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  EXPECT_EQ(pDb->getTEXTSTYLE(), before);
  EXPECT_EQ(console.printed, QStringLiteral("The text style dialog needs a display."));
}

} // namespace
