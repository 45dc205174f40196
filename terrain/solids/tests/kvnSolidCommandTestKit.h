#ifndef KVN_SOLID_COMMAND_TEST_KIT_H
#define KVN_SOLID_COMMAND_TEST_KIT_H

// What the command tests of the solids share: the entities of model space, a
// console fixture on a new drawing with the terrain module loaded, and a
// panel fixture that runs a command on a drawing of its own through scripted
// input.
#include "kvnModelSpaceOf.h"
#include "kvnSettingsScope.h"
#include "kvnSolidTestKit.h"
#include "kvnStepSource.h"
#include "kvnTerrainConsoleTest.h"

#include <initializer_list>
#include <vector>

// One edit of a command's panel and whether the command takes it.
struct kvnPanelEdit
{
  const OdChar* path;
  const OdChar* value;
  bool taken;
};

// During a run: the panel's XML as the command gives it, then the edits.
template <class C>
QString editPanel(C& command, std::initializer_list<kvnPanelEdit> edits)
{
  OdString text;
  EXPECT_TRUE(command.getPropertyValuesXml(text));
  OdPropSource::Action_t action = 0;
  for (const kvnPanelEdit& edit : edits)
    EXPECT_EQ(command.setPropertyValue(edit.path, edit.value, action), edit.taken)
      << OdString(edit.path).toQString().toStdString() << " = " << OdString(edit.value).toQString().toStdString();
  return text.toQString();
}

// The console with the terrain module on a new drawing ("qnew"), in metres
// when asked; the commands' kept values are reset before and after.
class kvnSolidConsoleTest : public kvnTerrainConsoleTest
{
protected:
  kvnSolidConsoleTest(const OdString& commandGroup, bool metres)
    : kvnTerrainConsoleTest(commandGroup), m_metres(metres)
  {
  }
  virtual void resetValues() {}

  void SetUp() override
  {
    resetValues();
    kvnTerrainConsoleTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    newDrawing();
    if (m_metres)
      current()->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    kvnTerrainConsoleTest::TearDown();
    resetValues();
  }

  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }

  SettingsScope m_settings;

private:
  bool m_metres;
};

// The solid kinds and the property services without the console's module:
// a command runs on m_pDb (not stamped, in metres when asked) through
// runCommandWith; the commands' kept values are reset before and after.
class kvnSolidPanelTest : public kvnSolidModuleTest
{
protected:
  kvnSolidPanelTest(const OdString& commandGroup, std::vector<kvnSolidKindClass> kinds, bool metres)
    : kvnSolidModuleTest(commandGroup, std::move(kinds), true), m_metres(metres)
  {
  }
  virtual void resetValues() {}

  void SetUp() override
  {
    resetValues();
    kvnSolidModuleTest::SetUp();
  }
  void TearDown() override
  {
    kvnSolidModuleTest::TearDown();
    resetValues();
  }
  OdDbDatabasePtr newDrawing() override
  {
    OdDbDatabasePtr pDb = m_services.createDatabase(true, OdDb::kMetric);
    if (m_metres)
      pDb->setINSUNITS(OdDb::kUnitsMeters);
    return pDb;
  }

  SettingsScope m_settings;

private:
  bool m_metres;
};

#endif
