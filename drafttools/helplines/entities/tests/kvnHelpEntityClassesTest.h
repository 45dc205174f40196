#ifndef KVN_HELP_ENTITY_CLASSES_TEST_H
#define KVN_HELP_ENTITY_CLASSES_TEST_H

// The drawing of the help line view tests with every help entity class
// registered, from the curve they share to the dividers, and the round trip
// of their records.
#include "kvnHLViewTestFixture.h"
#include "kvnHelpFilerRoundTrip.h"
#include "kvnHelpLineRegistration.h"

#include "kvnDbHelpArc.h"
#include "kvnDbHelpEntity.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"

class kvnHelpEntityClassesTest : public HLViewTest, protected kvnHelpFilerRoundTrip
{
protected:
  void SetUp() override
  {
    HLViewTest::SetUp();
    rxInitHelpEntityClasses();
  }
  void TearDown() override
  {
    rxUninitHelpEntityClasses();
    HLViewTest::TearDown();
  }
};

#endif
