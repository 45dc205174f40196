#ifndef KVN_LAYERS_TABLE_REACTOR_H
#define KVN_LAYERS_TABLE_REACTOR_H

// Keeps a layer manager's page in step with its drawing's layer table: a
// change of the table marks the widgets for a rebuild and posts a refresh
// (one while one is pending). Never rebuilds inside the notification.
#include "OdDbObject.h"

#include <QPointer>

class odqLayerPropertyManager;

class kvnLayersTableReactor : public OdDbObjectReactor
{
public:
  static OdSmartPtr<kvnLayersTableReactor> create();
  ~kvnLayersTableReactor() override;

  // Moves the reactor from the old manager's layer table to the new one's.
  void setParent(odqLayerPropertyManager* manager);
  odqLayerPropertyManager* parent() const { return m_manager.data(); }

  void modified(const OdDbObject* object) override;
  // The table leaves memory with its drawing: the manager no longer reads it.
  void goodbye(const OdDbObject* object) override;

protected:
  kvnLayersTableReactor() = default;

private:
  QPointer<odqLayerPropertyManager> m_manager;
  OdDbObjectId m_table;
};
typedef OdSmartPtr<kvnLayersTableReactor> kvnLayersTableReactorPtr;

#endif
