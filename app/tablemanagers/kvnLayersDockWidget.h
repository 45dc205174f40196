#ifndef KVN_LAYERS_DOCK_WIDGET_H
#define KVN_LAYERS_DOCK_WIDGET_H

// The dock of the layer manager: one page area per open drawing, each with
// its own odqLayerPropertyManager (its property "LayerPropertyManager"), and
// always the area of the console's current drawing on show. It follows the
// refresh topics "database_changed" and "database_closed"; a closed
// drawing's area goes at once, while the drawing is still alive. A hidden
// dock builds no page (a drawing of many layers opens without one): it
// builds the current drawing's when it is shown.
#include <QDockWidget>
#include <QMap>

class OdDbDatabase;
class QScrollArea;
class odqLayerPropertyManager;

class kvnLayersDockWidget : public QDockWidget
{
  Q_OBJECT

public:
  explicit kvnLayersDockWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~kvnLayersDockWidget() override;

  QScrollArea* areaOf(OdDbDatabase* pDb) const { return m_areas.value(pDb); }
  int areaCount() const { return m_areas.size(); }
  static odqLayerPropertyManager* managerOf(QScrollArea* area);

public slots:
  void refresh(const QString& qsKey, const QString& qsArg);

  void setVisible(bool visible) override;

private:
  void rebuild(bool closing);
  void prune();

  QMap<OdDbDatabase*, QScrollArea*> m_areas;
  bool m_stale = false;    // a change came while hidden
  bool m_showing = false;  // built just before it shows
};

#endif
