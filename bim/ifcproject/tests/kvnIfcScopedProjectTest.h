#ifndef KVN_IFC_SCOPED_PROJECT_TEST_H
#define KVN_IFC_SCOPED_PROJECT_TEST_H

// The project fixture in a drawing in metres, with a fake IFC module that
// gives materials; a test sets its own module flags after this SetUp.
#include "kvnFakeIfcProject.h"
#include "kvnIfcProjectTestFixture.h"

#include <memory>

class IfcScopedProjectTest : public IfcProjectTest
{
protected:
  void SetUp() override
  {
    IfcProjectTest::SetUp();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    m_scope.reset(new kvnIfcProjectScope(nullptr));
    m_scope->module().givesMaterials = true;
  }
  void TearDown() override
  {
    m_scope.reset();
    IfcProjectTest::TearDown();
  }

  std::unique_ptr<kvnIfcProjectScope> m_scope;
};

#endif
