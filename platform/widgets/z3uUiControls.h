#ifndef Z3UUI_CONTROLS_H
#define Z3UUI_CONTROLS_H

// The whole widget kit.
#include "ColorBookManager.h"
#include "ColorSelectorButton.h"
#include "IColorData.h"
#include "IEditableWidget.h"
#include "QDoubleSpinBoxEx.h"
#include "QLabeledWidgets.h"
#include "WidgetUtils.h"
#include "Z3UGraphicUtils.h"

#endif
