// A site object typed at the console is in the view when its command ends,
// without a regeneration, though the view drew at every prompt.
#include "kvnBorderTestFixture.h"
#include "kvnDrawnAtOnce.h"

TEST_F(BorderTest, ASiteObjectIsDrawnWhenItsCommandEnds)
{
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  const struct
  {
    const char* what;
    const char* command;
    kvn::testing::PromptAnswers answers;
  } cases[] = {
    {"pool", "Swimpool",
     {{"Specify first point", "10,30"}, {"Specify next point", "20,30"}, {"Specify next point", "20,35"},
      {"Specify next point", "10,35"}, {"Specify next point", ""}}},
    {"cone", "Cone", {{"Pick center point", "40,40"}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    kvn::testing::expectDrawnAtOnce(m_console, pDb, QString::fromLatin1(c.command), c.answers);
  }
}
