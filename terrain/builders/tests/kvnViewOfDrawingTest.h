#ifndef KVN_VIEW_OF_DRAWING_TEST_H
#define KVN_VIEW_OF_DRAWING_TEST_H
// A module fixture whose drawing is shown in a view of the view system, for
// commands that pick in a view.
#include "IkvnViewSystem.h"

template <class Fixture>
class kvnViewOfDrawingTest : public Fixture
{
protected:
  void SetUp() override
  {
    Fixture::SetUp();
    ASSERT_FALSE(this->loadModule(OD_T("kvnViewSystem")).isNull());
    ASSERT_NE(getViewSystem()->viewOfDatabase(this->m_pDb.get(), 0, 0, true), nullptr);
  }
};

#endif
