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
#include "OdLyLayerFilter.h"
#include "OdSharedPtr.h"
#include "OdRxObject.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class OdDbDatabase;
class OdDbLayerTableRecord;
class OdqPropertyModel;
class QMenu;
class QTreeView;
class QWidget;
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
  // The last edit was the name filter's, which sends its text as it is typed.
  bool nameFilterTyped = false;
  QString currentLayersState;
  kvnLayersTableReactorPtr tableReactor;
  QPointer<QTreeView> filtersTreeView;
  // The current filter's expression as the last refresh of this manager
  // read it; the filter-properties edits work on it. One per manager, so
  // two drawings' pages never share it.
  QString filterExpressionBuffer;
  // Unreadable expressions already reported on the console.
  QSet<QString> reportedExpressions;
  // The rows the layers grid lists at most (the current and the selected
  // layer always): a drawing of hundreds of thousands of layers keeps its page
  // within what the property model reads; the console says it once.
  static constexpr int kMaxLayerRows = 5000;
  int maxLayerRows = kMaxLayerRows;
  bool toldLayerRows = false;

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

// The filter tree's context menu: invert, create a property filter, create a
// group filter from the console's selection, delete, rename. Each action ends
// in a queued refresh. Null when the drawing gives no filters.
QMenu* createFiltersContextMenu(odqLayerPropertyManager* manager, QWidget* parent);
// Posts a refresh of the page followed by a forced rebuild of the branches named.
void refreshManagerPages(odqLayerPropertyManager* manager, bool layers, bool filters, bool operations);
// A new property filter with an empty expression nested in the parent.
// Throws OdError 255 when the filter class is not registered.
OdSmartPtr<OdLyLayerFilter> createPropertyFilter(OdLyLayerFilter* parent, const QString& name);
// A new group filter of the layers of the console's selection, nested in the parent.
OdSmartPtr<OdLyLayerFilter> createGroupFilterFromSelection(OdLyLayerFilter* parent, const QString& name);
// Why a filter nested in the parent may not take the name: empty when it may.
QString filterNameRefusal(const OdLyLayerFilter* parent, const OdLyLayerFilter* self, const QString& name);

// Conditions VARIABLE=="value" joined by AND in an expression buffer.
// The value of the variable's condition; empty without one.
QString expressionValue(const QString& buffer, const QString& variable);
// Replaces the variable's condition or appends it with " AND ".
void setExpressionCondition(QString& buffer, const QString& variable, const QString& value);
// Removes the variable's condition with the word that joins it.
void removeExpressionCondition(QString& buffer, const QString& variable);
// The three-state cycle: no condition, "True", "False", no condition; a
// value that is neither true nor false goes to "True".
QString nextBooleanValue(const QString& buffer, const QString& variable);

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
