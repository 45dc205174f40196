// The geo-reference module loads by the names the program uses, notes its
// life in the call journal and unloads again.
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnCallJournal.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

TEST(GeoRefModule, LoadsByNameAndUnloads)
{
  QTemporaryDir dir;
  const QString journal = dir.filePath(QStringLiteral("calls.jsonl"));
  {
    const kvnCallJournal::ScopedFile journalOn(journal);

    OdStaticRxObject<ExSystemServices> system;
    odrxInitialize(&system);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    {
      OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("kvnGeoRef.tx"), false);
      ASSERT_FALSE(pModule.isNull());
      EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnGeoRef"), true).get(), pModule.get());
      EXPECT_TRUE(odrxDynamicLinker()->isModuleLoaded(OD_T("kvnGeoRef.dll")));
    }
    EXPECT_TRUE(odrxDynamicLinker()->unloadModule(OD_T("kvnGeoRef")));
    EXPECT_FALSE(odrxDynamicLinker()->isModuleLoaded(OD_T("kvnGeoRef")));
    odrxUninitialize();
  }
  QStringList calls;
  for (const QByteArray& line : kvn::testing::readFile(journal).trimmed().split('\n'))
  {
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(entry.value(QStringLiteral("module")).toString(), QStringLiteral("kvnGeoRef"));
    calls.append(entry.value(QStringLiteral("call")).toString());
  }
  EXPECT_EQ(calls, (QStringList{QStringLiteral("initApp"), QStringLiteral("uninitApp")}));
}
