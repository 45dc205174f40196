#ifndef KVN_PANEL_EDIT_TEST_H
#define KVN_PANEL_EDIT_TEST_H

// A new metric drawing for the edit and modify panels, and a row edited as
// the palette edits it.
#include "kvnEditPanels.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropSource.h"

#include <gtest/gtest.h>

class kvnPanelEditTest : public ::testing::Test
{
protected:
  void SetUp() override { m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric); }
  // The palette's edit of the row of the key under the panel's root; the
  // action it reported.
  static bool editKey(kvn::drafttools::EditPanel& panel, const OdString& key, const char* value,
                      OdPropSource::Action_t* action)
  {
    OdPropSource::Action_t got = 0;
    const OdString path = OdString(OD_T("Properties/")) + panel.keyRoot() + key;
    const bool ok = panel.setPropertyValue(path, OdString(value), got);
    if (action)
      *action = got;
    return ok;
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  bool m_multi = false;
};

#endif
