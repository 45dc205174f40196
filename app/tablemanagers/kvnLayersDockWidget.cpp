#include "kvnLayersDockWidget.h"

kvnLayersDockWidget::kvnLayersDockWidget(QWidget* parent, Qt::WindowFlags flags) : QDockWidget(parent, flags) {}

kvnLayersDockWidget::~kvnLayersDockWidget() = default;
