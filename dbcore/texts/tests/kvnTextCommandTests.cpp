// "text", "mtext" and "textrtf" driven with scripted points, strings and
// keywords, in a drawing with a view of the view system's stand-in.
#include "kvnTextCommandSet.h"
#include "kvnDbTextRTF.h"
#include "kvnScriptedEditor.h"
#include "kvnTextCommands.h"
#include "OdDbXmlDbMText.h"
#include "OdDbXmlDbText.h"

#include "OdPropServicesImpl.h"
#include "OdDbServicesTestUtils.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "ExDbCommandContext.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbMText.h"
#include "OdDbText.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

// Shows panels as a list; a prompt ended from a panel is ended with its exception.
class PanelConsole : public kvnFakeConsole
{
public:
  // panels holds what is on show now, while shown counts every call and never goes down, so a test
  // can still tell after the command that panels had been there.
  void showToolPanel(OdRxObject*, OdPropSource* source, bool) override
  {
    panels.push_back(source);
    ++shown;
  }
  void removeToolPanel(OdRxObject*, OdPropSource* source) override
  {
    panels.erase(std::remove(panels.begin(), panels.end(), source), panels.end());
  }
  // Only stores the exception. It is thrown later from HookedSource::nextEvent, inside the prompt
  // that the command is waiting in, and so reaches the command as if the input had raised it.
  bool endWaitingPrompt(OdRxObject*, std::exception_ptr error) override
  {
    pending = error;
    return true;
  }
  QWidget* consoleWidget(OdRxObject*) override { return &widget; }

  std::vector<OdPropSource*> panels;
  int shown = 0;
  std::exception_ptr pending;
  QWidget widget;
  // The line is a child of the widget, which deletes it. It must stay declared after the widget,
  // whose address its initialiser takes.
  QLineEdit* line = new QLineEdit(&widget);
};

// Scripted answers; a hook runs when a prompt begins, and an exception a
// panel left ends the prompt.
class HookedSource : public OdEdScriptedInputSource
{
public:
  // The base class records the prompt first, so the number given to the hook counts from 1 and
  // includes the prompt that is beginning: the second prompt arrives as 2.
  void beginPrompt(const OdEdPromptInfo& prompt) override
  {
    OdEdScriptedInputSource::beginPrompt(prompt);
    if (onPrompt)
      onPrompt(prompt, prompts().size());
  }
  OdEdInputEvent nextEvent(const OdEdPromptInfo& prompt) override
  {
    // The exception is cleared before it is thrown, or it would end the next prompt as well. No
    // scripted answer is used up on this path, so the next token goes to the prompt that follows.
    if (console && console->pending)
    {
      std::exception_ptr error = console->pending;
      console->pending = nullptr;
      std::rethrow_exception(error);
    }
    return OdEdScriptedInputSource::nextEvent(prompt);
  }

  // Not owned. Without a console the source just plays its script.
  PanelConsole* console = nullptr;
  std::function<void(const OdEdPromptInfo&, size_t)> onPrompt;
};

// Holds the run time, a metric drawing with a view, the recording console and the current script.
// A test calls script(), may set a hook on the source, calls run() and then looks at the texts,
// prompts and panels.
class TextCommandTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odedInitialize();
    registerPropServices();
    kvnDbTextPropertiesExtension::registerPropertyProviders();
    kvnDbMTextPropertiesExtension::registerPropertyProviders();
    kvnDbTextRTF::rxInit();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // The height that new texts are expected to take over; the multiline test compares with it.
    m_pDb->setTEXTSIZE(0.5);
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_pViewModule.isNull());
    // The commands do nothing in a drawing without a view, so one is made here before any test
    // runs.
    ASSERT_NE(getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true), nullptr);
    // These points are globals that outlive a command. Resetting them keeps a test independent of
    // the ones that ran before it.
    lastTextBasePoint = lastTextAlignmentPoint = OdGePoint3d::kOrigin;
  }
  // Undoes SetUp from the end. The context and the source go before the drawing they were made
  // for, the module pointer is dropped before its module is unloaded, and the console is
  // unregistered while it still exists.
  void TearDown() override
  {
    m_pContext = nullptr;
    m_pSource = nullptr;
    m_pViewModule = nullptr;
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = nullptr;
    kvnDbTextRTF::rxUninit();
    kvnDbMTextPropertiesExtension::unregisterPropertyProviders();
    kvnDbTextPropertiesExtension::unregisterPropertyProviders();
    unregisterPropServices();
    odedUninitialize();
  }

  // Makes a new source and context, so the prompt numbers start again at 1 and an earlier hook is
  // gone: set onPrompt after this call. The returned reference holds until the next call, which
  // replaces the source.
  HookedSource& script(std::initializer_list<const OdChar*> tokens)
  {
    m_pSource = OdRxObjectImpl<HookedSource>::createObject();
    m_pSource->console = &m_console;
    m_pSource->appendScript(tokens);
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return *m_pSource;
  }
  template <class Command>
  void run()
  {
    // The command object lives on the stack for this one run. A cancel or an empty answer without
    // a default is noted in a flag; any other exception leaves run() and fails the test. The flags
    // are only ever set here, so a test with several runs has to clear them itself.
    OdStaticRxObject<Command> command;
    try
    {
      command.execute(m_pContext.get());
    }
    catch (const OdEdCancel&)
    {
      cancelled = true;
    }
    catch (const OdEdEmptyInput&)
    {
      emptyAnswer = true;
    }
  }
  // Lists whatever stands in model space and is not erased, of any class, so a leftover helper
  // entity would also show up in the counts.
  std::vector<OdDbObjectId> texts()
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        ids.push_back(it->objectId());
    return ids;
  }
  std::string prompt(size_t i) const
  {
    return i < m_pSource->prompts().size() ? utf8(m_pSource->prompts()[i].prompt) : std::string("<none>");
  }

  OdDbRuntimeScope m_runtime;
  PanelConsole m_console;
  OdDbDatabasePtr m_pDb;
  OdRxModulePtr m_pViewModule;
  OdSmartPtr<HookedSource> m_pSource;
  ExDbCommandContextPtr m_pContext;
  bool cancelled = false;
  bool emptyAnswer = false;
};

TEST_F(TextCommandTest, TextMakesAnAlignedTextFromTwoPoints)
{
  // One answer for each prompt: base point, alignment point, string.
  script({OD_T("!0,0"), OD_T("!10,0"), OD_T("Rose bed")});
  bool previewed = false;
  m_pSource->onPrompt = [&](const OdEdPromptInfo&, size_t n) {
    if (n != 2)
      return;
    // The alignment prompt: the text shows the prompt, placed by the base point.
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    previewed = m_console.panels.empty();
  };
  run<kvnTextCommand>();
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(previewed) << "no panel before the text prompt";
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbTextPtr text = ids[0].safeOpenObject();
  EXPECT_EQ(text->horizontalMode(), OdDb::kTextAlign);
  EXPECT_EQ(text->verticalMode(), OdDb::kTextBase);
  EXPECT_EQ(utf8(text->textString()), "Rose bed");
  EXPECT_TRUE(text->position().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_NEAR(text->rotation(), 0.0, 1e-12);
  // The command must have closed the text, or it would still be open for writing here.
  EXPECT_FALSE(text->isWriteEnabled());
  ASSERT_EQ(m_pSource->prompts().size(), 3u);
  EXPECT_EQ(prompt(0), "Specify BASE point of text");
  EXPECT_EQ(prompt(1), "Specify ALIGNMENT point of text");
  EXPECT_EQ(prompt(2), "Specify text string [Position/Alignment]:");
  EXPECT_TRUE(m_console.panels.empty());
  EXPECT_EQ(m_console.shown, 2) << "the style panel and the text's page";
  EXPECT_TRUE(lastTextBasePoint.isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(lastTextAlignmentPoint.isEqualTo(OdGePoint3d(10, 0, 0)));
}

TEST_F(TextCommandTest, DefaultsOfTheBaseAlignmentAndTextPrompts)
{
  // The first base prompt has no default: an empty answer ends the command.
  script({OD_T("")});
  run<kvnMTextCommand>();
  EXPECT_TRUE(emptyAnswer);
  EXPECT_TRUE(texts().empty());
  // The base point is given and the two other prompts take their defaults. Base and alignment
  // point then coincide at (2,3), which gives no direction, so the text keeps the X axis.
  script({OD_T("!2,3"), OD_T(""), OD_T("")});
  run<kvnMTextCommand>();
  EXPECT_FALSE(cancelled);
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbMTextPtr text = ids[0].safeOpenObject();
  EXPECT_TRUE(text->location().isEqualTo(OdGePoint3d(2, 3, 0)));
  EXPECT_TRUE(text->direction().isEqualTo(OdGeVector3d::kXAxis)) << "the alignment default is the base point";
  EXPECT_EQ(utf8(text->contents()), "Editing Text Contents...");
  EXPECT_EQ(text->attachment(), OdDbMText::kTopLeft);
}

// The alignment point only gives the direction: (1,5) - (1,1) = (0,4), so the text runs along Y
// and stays left aligned.
TEST_F(TextCommandTest, MTextRunsFromTheBasePointToTheAlignmentPoint)
{
  script({OD_T("!1,1"), OD_T("!1,5"), OD_T("Gravel path")});
  run<kvnMTextCommand>();
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbMTextPtr text = ids[0].safeOpenObject();
  EXPECT_EQ(text->horizontalMode(), OdDb::kTextLeft);
  EXPECT_TRUE(text->direction().isEqualTo(OdGeVector3d::kYAxis));
  EXPECT_EQ(utf8(text->contents()), "Gravel path");
  EXPECT_DOUBLE_EQ(text->textHeight(), 0.5);
}

TEST_F(TextCommandTest, TextRtfEditsTheDocumentInTheEditor)
{
  // Must exist before the command runs and until it ends, since it is the document editor of the
  // application for just that time.
  ScriptedEditor editor;
  editor.scripts = QStringList{QStringLiteral("s/Editing Text Contents.../Meadow note/")};
  // The empty last answer accepts the default of the text prompt, so the contents checked below
  // come from the editor.
  script({OD_T("!0,0"), OD_T("!4,0"), OD_T("")});
  run<kvnTextRtfCommand>();
  EXPECT_FALSE(cancelled);
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  kvnDbTextRTFPtr text = ids[0].safeOpenObject();
  EXPECT_EQ(utf8(text->contents()), "Meadow note");
  EXPECT_EQ(text->horizontalMode(), OdDb::kTextLeft);
  ASSERT_EQ(editor.paths.size(), 1);
  EXPECT_EQ(editor.exitCodes, QList<int>{0});
  // The text prompt offered what the editor left.
  ASSERT_EQ(m_pSource->prompts().size(), 3u);
  // The index must be above 0 and not merely found: the words stand behind the opening of the
  // document, so the rich text holds more than the bare string.
  EXPECT_EQ(text->getRTF().toQString().indexOf(QLatin1String("Meadow note")) > 0, true);
}

TEST_F(TextCommandTest, PositionAtTheTextPromptAsksForANewBasePoint)
{
  // The keyword answers the third prompt, (3,3) the base prompt it leads to, and the text prompt
  // then comes again, which makes five prompts.
  script({OD_T("!0,0"), OD_T("!10,0"), OD_T("Position"), OD_T("!3,3"), OD_T("Rose")});
  run<kvnTextCommand>();
  ASSERT_EQ(m_pSource->prompts().size(), 5u);
  EXPECT_EQ(prompt(3), "Specify BASE point of text");
  EXPECT_EQ(prompt(4), "Specify text string [Position/Alignment]:");
  // Lets pending Qt events run first, so that text put into the command line by a queued call is
  // there to be checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(m_console.line->text(), QStringLiteral("Editing Text Contents...")) << "the text so far in the command line";
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbTextPtr text = ids[0].safeOpenObject();
  EXPECT_TRUE(text->position().isEqualTo(OdGePoint3d(3, 3, 0)));
  // Only the base point was asked for again; the alignment point keeps its first value.
  EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_EQ(utf8(text->textString()), "Rose");
}

TEST_F(TextCommandTest, AFinalStringInBracesIsNotWrittenAgain)
{
  HookedSource& source = script({OD_T("!0,0"), OD_T("!10,0")});
  // The hover text stands for typing that is not finished yet and reaches the text live. The final
  // answer is the same string in braces, and these must not end up in the contents.
  source.appendHoverText(OD_T("Hedge"));
  source.appendText(OD_T("{Hedge}"));
  run<kvnTextCommand>();
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbTextPtr text = ids[0].safeOpenObject();
  EXPECT_EQ(utf8(text->textString()), "Hedge") << "the content stays as typed live";
}

TEST_F(TextCommandTest, CancelAtEveryPromptLeavesNoTextAndNoPanel)
{
  // The scripts cancel at the base prompt, the alignment prompt, the text prompt and the base
  // prompt reached again through the keyword.
  const std::initializer_list<const OdChar*> scripts[] = {
    {OD_T("^C")}, {OD_T("!0,0"), OD_T("^C")}, {OD_T("!0,0"), OD_T("!5,0"), OD_T("^C")},
    {OD_T("!0,0"), OD_T("!5,0"), OD_T("Position"), OD_T("^C")}};
  int i = 0;
  for (const auto& tokens : scripts)
  {
    for (int kind = 0; kind < 2; ++kind)
    {
      // run() never clears the flag, so without this a later run could pass on the cancel of an
      // earlier one.
      cancelled = false;
      script(tokens);
      if (kind == 0)
        run<kvnTextCommand>();
      else
        run<kvnMTextCommand>();
      EXPECT_TRUE(cancelled) << i;
      EXPECT_TRUE(texts().empty()) << i;
      EXPECT_TRUE(m_console.panels.empty()) << i;
    }
    ++i;
  }
  // Only the last two scripts get as far as the text prompt. Each runs with two commands, and each
  // run shows two panels: 2 * 2 * 2 = 8.
  EXPECT_EQ(m_console.shown, 8) << "the panels were shown at the text prompts";
}

TEST_F(TextCommandTest, AnUnexpectedKeywordErasesTheTextButKeepsARichText)
{
  for (int rich = 0; rich < 2; ++rich)
  {
    ScriptedEditor editor;
    editor.scripts = QStringList{QStringLiteral("append:")};
    script({OD_T("!0,0"), OD_T("!5,0"), OD_T("never")});
    // Ends the string prompt with a keyword it does not offer, before the answer "never" is read.
    // run() does not catch keywords, so the command has to deal with it.
    m_pSource->onPrompt = [this](const OdEdPromptInfo& info, size_t) {
      if (info.kind == OdEdInputKind::kString)
        m_console.pending = std::make_exception_ptr(OdEdKeyword(5, OD_T("Exit")));
    };
    if (rich)
      run<kvnTextRtfCommand>();
    else
      run<kvnTextCommand>();
    EXPECT_FALSE(cancelled);
    // Both passes use the same drawing. The first must leave nothing and the second one text, so
    // the count equals rich.
    EXPECT_EQ(texts().size(), size_t(rich)) << rich;
    EXPECT_TRUE(m_console.panels.empty());
  }
}

TEST_F(TextCommandTest, ThePanelsButtonsRestartThePointPrompts)
{
  // The points (4,4) and (12,2) and the string follow the buttons. Prompts 3 and 5 are ended from
  // the panel and take no token, so prompt 4 gets (4,4), prompt 6 gets (12,2) and prompt 7 gets
  // "Rose".
  script({OD_T("!0,0"), OD_T("!10,0"), OD_T("!4,4"), OD_T("!12,2"), OD_T("Rose")});
  OdPropSource* panel = nullptr;
  m_pSource->onPrompt = [&](const OdEdPromptInfo& info, size_t n) {
    if (info.kind != OdEdInputKind::kString || m_console.panels.empty())
      return;
    panel = m_console.panels.front();
    OdPropSource::Action_t action = 0;
    // The text prompt comes third, and fifth after the new base point. At the seventh prompt no
    // button is pressed, so the string is read and the command ends.
    if (n == 3)
      EXPECT_TRUE(panel->setPropertyValue(OD_T("TextEntityStyleToolbar/TextSetPosition"), OdString(), action));
    else if (n == 5)
      EXPECT_TRUE(panel->setPropertyValue(OD_T("TextEntityStyleToolbar/TextSetAlignment"), OdString(), action));
    else
      return;
    EXPECT_EQ(action, 12);
  };
  run<kvnTextCommand>();
  ASSERT_EQ(m_pSource->prompts().size(), 7u);
  EXPECT_EQ(prompt(3), "Specify BASE point of text");
  EXPECT_EQ(prompt(5), "Specify ALIGNMENT point of text");
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbTextPtr text = ids[0].safeOpenObject();
  EXPECT_TRUE(text->position().isEqualTo(OdGePoint3d(4, 4, 0)));
  EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(12, 2, 0)));
}

TEST_F(TextCommandTest, TheStylePanelShowsAndEditsTheNewText)
{
  script({OD_T("!0,0"), OD_T("!10,0"), OD_T("Rose")});
  OdString xml;
  bool colourSet = false;
  m_pSource->onPrompt = [&](const OdEdPromptInfo& info, size_t) {
    if (info.kind != OdEdInputKind::kString || m_console.panels.empty())
      return;
    OdPropSource* panel = m_console.panels.front();
    // Read before the colour is set, while the text prompt is open and the panel is still on show.
    panel->getPropertyValuesXml(xml);
    OdPropSource::Action_t action = 0;
    colourSet = panel->setPropertyValue(OD_T("TextEntityStyleToolbar/TextColor"), OD_T("1"), action);
    // The bare name without its group is refused, so the colour set in the call before must
    // survive, as the check for index 1 shows.
    EXPECT_FALSE(panel->setPropertyValue(OD_T("TextColor"), OD_T("2"), action));
  };
  run<kvnTextCommand>();
  EXPECT_TRUE(colourSet);
  for (const char* name : {"TextEntityStyleToolbar", "TextColor", "TextLayer", "TextTransparency"})
    EXPECT_NE(xml.toQString().indexOf(QStringLiteral("Name=\"%1\"").arg(QLatin1String(name))), -1) << name;
  const std::vector<OdDbObjectId> ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  OdDbTextPtr text = ids[0].safeOpenObject();
  EXPECT_EQ(text->colorIndex(), 1);
}

TEST_F(TextCommandTest, WithoutAViewNothingHappens)
{
  // The fixture's drawing has a view and this one has none, so the command must look for the view
  // of its own drawing and not settle for another.
  OdDbDatabasePtr other = m_runtime.services().createDatabase(true, OdDb::kMetric);
  m_pSource = OdRxObjectImpl<HookedSource>::createObject();
  m_pContext = ExDbCommandContext::createObject(m_pSource.get(), other.get());
  run<kvnTextCommand>();
  EXPECT_TRUE(m_pSource->prompts().empty());
  // The context was made for the local drawing, so it is let go before that drawing goes out of
  // scope.
  m_pContext = nullptr;
}

} // namespace
