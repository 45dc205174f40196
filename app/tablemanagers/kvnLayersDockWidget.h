#ifndef KVN_LAYERS_DOCK_WIDGET_H
#define KVN_LAYERS_DOCK_WIDGET_H

// The dock of the layer manager. The manager inside it comes with the layer
// manager itself; until then the dock is empty.
#include <QDockWidget>

class kvnLayersDockWidget : public QDockWidget
{
  Q_OBJECT

public:
  explicit kvnLayersDockWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~kvnLayersDockWidget() override;
};

#endif
