// What a drafting command typed at the console makes is in the view when the
// command ends, without a regeneration, though the view drew at every prompt.
#include "kvnDrawnAtOnce.h"
#include "kvnDraftConsoleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"

namespace {

// If loading the modules fails, the fatal failure stays visible in SetUp: googletest then skips
// the test body but still runs TearDown.
class DrawnAtOnceTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnDrawnAtOnceTests"));
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
  }
  void TearDown() override
  {
    stopDraftTools();
  }
};

} // namespace

TEST_F(DrawnAtOnceTest, WhatADraftingCommandMakesIsDrawnWhenItEnds)
{
  const struct
  {
    const char* what;
    const char* command;
    kvn::testing::PromptAnswers answers;
  } cases[] = {
    {"linear dimension", "dimension_linear",
     {{"First point:", "0,0"}, {"Next point:", "10,0"}, {"Dimension position:", "5,3"}}},
    {"polyline", "pline",
     {{"First Point", "0,0"}, {"<Line>Next", "10,0"}, {"<Line>Next", "10,10"}, {"<Line>Next", ""}}},
    {"copy", "copy",
     {{"Select any entity to copy", "LINE"}, {"Select any entity to copy", ""}, {"Specify base point", "0,0"},
      {"Specify second point", "20,20"}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case starts in a new drawing, so nothing made by the case before can count as drawn by
    // this one.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
    ASSERT_FALSE(pDb.isNull());
    // A line to copy, its handle the answer "LINE".
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(pDb);
    line->setStartPoint(OdGePoint3d(-5, -5, 0));
    line->setEndPoint(OdGePoint3d(-2, -5, 0));
    OdDbObjectId id;
    {
      // The block closes the model space record before the command runs; id is declared outside
      // because the handle is read from it later.
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      id = space->appendOdDbEntity(line);
    }
    // Dropping the last pointer closes the line, which was still open for write, so the command
    // can open it.
    line.release();
    const std::string handle = id.getHandle().ascii().toQString().toStdString();
    // The table is const and the handle is known only now, so a copy is patched. The handle string
    // must outlive the call below, because the answer is set from its c_str().
    kvn::testing::PromptAnswers answers = c.answers;
    for (auto& answer : answers)
      if (std::string(answer.second) == "LINE")
        answer.second = handle.c_str();
    kvn::testing::expectDrawnAtOnce(m_console, pDb, QString::fromLatin1(c.command), answers);
  }
}
