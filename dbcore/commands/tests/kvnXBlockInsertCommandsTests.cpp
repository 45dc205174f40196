#include "kvnXBlockTestFixture.h"

#include "kvnDbCoreCommands.h"
#include "kvnXBlockInsertCommands.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdError.h"

namespace {

TEST(XBlockKeywordsTest, NamesBecomeSortedSafeUniqueKeywords)
{
  const QStringList keywords =
    xBlockKeywords({QStringLiteral("Pine"), QStringLiteral("Oak Tree"), QStringLiteral("Oak_Tree"),
                    QStringLiteral("a/b[c]"), QStringLiteral("Birch")});
  EXPECT_EQ(keywords, QStringList({QStringLiteral("Birch"), QStringLiteral("Oak_Tree"), QStringLiteral("Oak_Tree_2"),
                                   QStringLiteral("Pine"), QStringLiteral("a_b_c_")}));
}

class XBlockInstanceCommandTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    odedInitialize();
  }
  void TearDown() override
  {
    m_context.release();
    m_source.release();
    odedUninitialize();
    XBlockTest::TearDown();
  }
  OdEdCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_source = OdEdScriptedInputSource::createObject(script);
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    return m_context.get();
  }
  int references()
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased() && it->objectId().openObject()->isKindOf(OdDbBlockReference::desc()))
        ++n;
    return n;
  }
  void makeBlock(const char* name)
  {
    const QString file = xBlocks() + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('/') +
                         QString::fromLatin1(name) + QStringLiteral(".dwg");
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("drawing");
    f.close();
    OdDbObjectId blockId, containerId;
    kvnOdDbXBlocksManager::createXBlock(m_pDb, OdString::fromQString(QString::fromLatin1(name) + QStringLiteral(".dwg")),
                                        OdString(name), false, blockId, containerId);
  }
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
};

TEST_F(XBlockInstanceCommandTest, AnXBlockOfTheDrawingIsPlacedUntilEsc)
{
  EXPECT_THROW(_insertxblockinstance_func(context({})), OdError);
  makeBlock("Oak Tree");
  makeBlock("Pine");
  _insertxblockinstance_func(context({OD_T("Oak_Tree"), OD_T("5,5"), OD_T("9,9"), OD_T("^C")}));
  EXPECT_EQ(references(), 2);
  // Esc at the keyword ends the command with nothing placed.
  _insertxblockinstance_func(context({OD_T("^C")}));
  EXPECT_EQ(references(), 2);
}

} // namespace
