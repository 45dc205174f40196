// "ShowKeywords" through the console: the variable it stores and the entity
// prompt that reads it.
#include "kvnBorderTestFixture.h"

#include "kvnRecordingAppProps.h"
#include "kvnCommandUtilities.h"

#include "ExDbCommandContext.h"
#include "OdEdInputSource.h"


namespace {

const QString kVariable = QStringLiteral("Vars/ShowCommandKeywords");

} // namespace

class ShowKeywordsTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    // The entity input asks the drawing's view.
    m_views = loadModule(OD_T("kvnViewSystem"));
    ASSERT_FALSE(m_views.isNull());
    m_pDb = newDrawing();
  }
  void TearDown() override
  {
    m_pDb.release();
    m_views = nullptr;
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    BorderTest::TearDown();
  }
  // The prompt of the entity input by text, answered with the word.
  QString entityPrompt(const OdChar* answer, bool& found)
  {
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject({answer});
    ExDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    OdDbEntityPtr entity;
    OdArray<OdRxClass*> classes;
    try
    {
      found = kvnCommandUtilities::findEntityTxt(context.get(), OD_T("Select border"), entity, classes, true);
    }
    catch (const OdError&)
    {
      found = false;
    }
    return source->prompts().empty() ? QString() : source->prompts().front().prompt.toQString();
  }

  kvnRecordingAppProps m_props;
  OdRxModulePtr m_views;
  OdDbDatabasePtr m_pDb;
};

TEST_F(ShowKeywordsTest, TheAnswerIsStoredAndACancelKeepsTheVariable)
{
  struct Case
  {
    QStringList script;
    bool stored;
    bool expected;
  };
  const Case cases[] = {
    {{"ShowKeywords", ""}, true, false},        // absent: Hide is the default
    {{"ShowKeywords", "Show"}, true, true},
    {{"ShowKeywords", ""}, true, true},         // on: Show is the default
    {{"ShowKeywords", "*Cancel*"}, false, true},
    {{"ShowKeywords", "Hide"}, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.script.join(' ').toStdString());
    // Only bool writes are counted: the variable is written as a bool.
    const int writes = m_props.sets;
    m_console->runScript(c.script);
    EXPECT_EQ(m_props.sets, writes + (c.stored ? 1 : 0));
    EXPECT_EQ(m_props.values.value(kVariable), c.expected);
  }
  EXPECT_TRUE(historyHas(QStringLiteral("Select Show Keywords mode: [Hide/Show]")));
}

TEST_F(ShowKeywordsTest, TheEntityPromptCarriesItsKeywordsOnlyWhenShown)
{
  for (bool shown : {false, true})
  {
    SCOPED_TRACE(shown);
    m_console->runScript({QStringLiteral("ShowKeywords"), shown ? QStringLiteral("Show") : QStringLiteral("Hide")});
    bool found = true;
    const QString prompt = entityPrompt(OD_T("Draw"), found);
    EXPECT_EQ(prompt.endsWith(QStringLiteral(" [Draw / Exit]:")), shown) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(QLatin1Char(':')));
    EXPECT_TRUE(found) << "Draw is accepted either way";
    entityPrompt(OD_T("Exit"), found);
    EXPECT_FALSE(found);
  }
}
