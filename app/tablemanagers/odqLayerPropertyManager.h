#ifndef ODQ_LAYER_PROPERTY_MANAGER_H
#define ODQ_LAYER_PROPERTY_MANAGER_H

// The layer manager of one drawing: the layers, the layer states and the
// filter tree written as one property page, loaded into three property
// models (toolbar "LayersOperations", tree "Filters", grid "Layers"), and
// every edit of those models turned back into a change of the drawing.
//
//   odqLayerPropertyManager* m = createLayerPropertyManager(pDb, parent);
//   setPageValue(m, "Layers/Walls/Lock", "true");   // true: refresh follows
//   refreshPage(m);
//
// Change notifications of the layer table set the rebuild flags and post
// one queued refresh; further notifications while it is pending add none.
#include "OdDbObjectId.h"
#include "OdSharedPtr.h"
#include "OdRxObject.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class OdDbDatabase;
class OdDbLayerTableRecord;
class OdqPropertyModel;
class QTreeView;
class kvnLayersTableReactor;
typedef OdSmartPtr<kvnLayersTableReactor> kvnLayersTableReactorPtr;

class odqLayerPropertyManager : public QObject
{
  Q_OBJECT

public:
  explicit odqLayerPropertyManager(QObject* parent = nullptr);
  ~odqLayerPropertyManager() override;

  OdRxObject* database = nullptr;
  OdSharedPtr<OdqPropertyModel> filtersModel;
  bool invertFilter = false;
  OdSharedPtr<OdqPropertyModel> layersModel;
  OdSharedPtr<OdqPropertyModel> operationsModel;
  OdDbObjectId selectedLayerId;
  bool rebuildFilterWidgets = false;
  bool rebuildLayerWidgets = false;
  bool layersStateModified = false;
  QString currentLayersState;
  kvnLayersTableReactorPtr tableReactor;
  QPointer<QTreeView> filtersTreeView;

  OdDbDatabase* drawing() const;
  // Posts one refresh of the page unless one is pending already.
  void scheduleRefresh();
  bool isRefreshPending() const { return m_refreshPending; }
  // The page text the last refresh built (for checks).
  QString lastPageText() const { return m_lastPage; }

signals:
  void onWidgetsUpdated();

public slots:
  void onFiltersContextMenu(const QPoint& pos);

private:
  friend bool refreshPage(odqLayerPropertyManager* manager);
  bool m_refreshPending = false;
  QString m_lastPage;
};

// Throws OdError 122 for a null drawing; null when the first refresh fails.
odqLayerPropertyManager* createLayerPropertyManager(OdRxObject* database, QObject* parent);
bool refreshPage(odqLayerPropertyManager* manager);
bool setPageValue(odqLayerPropertyManager* manager, const QString& path, const QString& value);
bool pagePossibleValues(odqLayerPropertyManager* manager, const QString& path, QStringList* values,
                        QStringList* extra);
// The page text of the manager's drawing as a refresh writes it.
QString layerPageText(odqLayerPropertyManager* manager);

// "New Layer", then "New Layer_1", "New Layer_2", ...: the first free name.
OdSmartPtr<OdDbLayerTableRecord> addUniqueLayer(OdDbDatabase* database, const QString& baseName);
// Redraws (and with regenerate regenerates) the drawing's views.
void updateDrawingViews(OdRxObject* database, bool regenerate);
// Why a layer may not take the name: empty when it may.
QString layerRenameRefusal(OdDbDatabase* database, const OdDbObjectId& layerId, const QString& name);
// Why a layer may not be removed: empty when it may.
QString layerRemovalRefusal(OdDbDatabase* database, const OdDbObjectId& layerId);

#endif
