#ifndef KVN_DRAFT_CONSOLE_TEST_H
#define KVN_DRAFT_CONSOLE_TEST_H

// The draft tools module loaded with the console and the view system, a new
// drawing current; a command run at the console with each prompt answered
// in order as it waits (picks after a cursor move, typed texts, whatever a
// test hands in). A prompt not expected gets no answer and is cancelled,
// which leaves steps over.
#include "IkvnViewSystem.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnTestCurves.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdPropSource.h"

#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

// Runs the command at the console; once the prompt waits with a tool panel
// shown, the flag at path is set on the panel (pressed: whether it took).
// What the console said during the run, joined by '|'.
inline QString runPressingOnPanel(kvnConsoleService* console, OdDbDatabase* db, const QString& command,
                                  const QString& prompt, const OdString& path, bool& pressed)
{
  pressed = false;
  std::function<void(int)> press = [&](int tries) {
    QTimer::singleShot(0, console, [&, tries]() {
      if (console->pendingPrompt(db).prompt == prompt && !console->toolPanels(db).isEmpty())
      {
        OdPropSource::Action_t action = 0;
        pressed = console->toolPanels(db).first()->setPropertyValue(path, OD_T("true"), action);
        return;
      }
      if (tries > 0)
        press(tries - 1);
    });
  };
  press(400);
  const int before = console->history().size();
  console->runScript({command});
  return console->history().mid(before).join(QLatin1Char('|'));
}

class kvnDraftConsoleTest : public kvnModuleTest
{
protected:
  // After startPlatform() and startEditor(): the console, the view system
  // (unless a test registers its own) and the draft tools.
  void loadDraftModules(bool withViewSystem = true)
  {
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    if (withViewSystem)
    {
      ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    }
    ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  }
  // The same and a new drawing.
  void loadDraftTools()
  {
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  }
  // The new drawing shown in a view of the view system.
  void openInView()
  {
    ASSERT_NO_FATAL_FAILURE(loadDraftTools());
    ASSERT_NE(getViewSystem()->viewOfDatabase(db(), 0, 0, true), nullptr);
  }
  // The platform, the editor named so and the new drawing in a view.
  void startInView(const OdChar* editorName)
  {
    startPlatform();
    startEditor(editorName);
    ASSERT_NO_FATAL_FAILURE(openInView());
  }
  void stopDraftTools()
  {
    m_console = nullptr;
    stopPlatform();
  }
  OdDbDatabase* db() const { return m_console ? dynamic_cast<OdDbDatabase*>(m_console->currentDatabase()) : nullptr; }

  OdDbObjectId append(OdDbEntity* entity, OdDbObjectId space = OdDbObjectId())
  {
    OdDbBlockTableRecordPtr block =
        (space.isNull() ? db()->getModelSpaceId() : space).safeOpenObject(OdDb::kForWrite);
    entity->setDatabaseDefaults(db());
    return block->appendOdDbEntity(entity);
  }
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId space = OdDbObjectId())
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(a);
    line->setEndPoint(b);
    return append(line, space);
  }
  // The entities as the drawing's working selection, as if picked before the command.
  void preselect(std::initializer_list<OdDbObjectId> ids)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
    for (const OdDbObjectId& id : ids)
      set->append(id);
    m_console->setWorkingSelectionSet(db(), set);
  }
  static QString handle(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }
  // Once the drawing's prompt with this text waits, the view hovers over
  // the points and picks the last.
  void pickWhenAsked(const QString& prompt, std::vector<OdGePoint3d> points, int tries = 200)
  {
    QTimer::singleShot(0, m_console, [this, prompt, points, tries]() {
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      if (waiting.prompt != prompt)
      {
        if (tries > 0)
          pickWhenAsked(prompt, points, tries - 1);
        return;
      }
      for (size_t i = 0; i + 1 < points.size(); ++i)
        m_console->pushHover(points[i]);
      m_console->pushPick(points.back());
    });
  }

  kvnConsoleService* m_console = nullptr;
};

class kvnDraftPromptTest : public kvnDraftConsoleTest
{
protected:
  struct Step
  {
    QString prompt;
    std::function<void()> answer;
  };

  void step(const char* prompt, std::function<void()> answer)
  {
    m_steps.push_back({QString::fromLatin1(prompt), std::move(answer)});
  }
  void pick(const char* prompt, const OdGePoint3d& point)
  {
    step(prompt, [this, point]() {
      m_console->pushHover(point);
      m_console->pushPick(point);
    });
  }
  // A typed answer: no cursor moved before it.
  void type(const char* prompt, const QString& text)
  {
    step(prompt, [this, text]() { m_console->handOverText(text); });
  }
  // Looks at the drawing while a prompt waits, then leaves it waiting for
  // the next step.
  void check(const char* prompt, std::function<void()> look)
  {
    step(prompt, [this, look]() {
      look();
      m_skipNext = true;
    });
  }
  void drive()
  {
    QTimer::singleShot(0, m_console, [this]() {
      if (m_steps.empty())
        return;
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      // A look leaves the same prompt to the next step, at once: the
      // console waits for one round of events only.
      while (!m_steps.empty() && waiting.waits() && waiting.prompt.trimmed() == m_steps.front().prompt)
      {
        m_prompts << waiting.prompt.trimmed();
        Step next = m_steps.front();
        m_steps.pop_front();
        m_skipNext = false;
        next.answer();
        if (!m_skipNext)
          break;
      }
      drive();
    });
  }
  // Runs the command through the steps, the end of the steps cancelling
  // it; every step taken and the console idle after. The steps stay for
  // the caller's own checks.
  void runSteps(const QString& command)
  {
    m_prompts.clear();
    drive();
    m_console->runScript({command});
    EXPECT_TRUE(m_steps.empty()) << "steps left, first: " << m_steps.front().prompt.toStdString();
    EXPECT_TRUE(m_console->isIdle());
  }

  std::deque<Step> m_steps;
  // The prompts answered by the last run, in order.
  QStringList m_prompts;
  bool m_skipNext = false;
};

#endif
