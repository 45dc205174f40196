#pragma once
// The hatch pattern pictures are the main program's resources; tests that
// show them link kvnHatchPatternIcons and register them with this.
#include <QtGlobal>

inline void kvnInitHatchPatternIcons() { Q_INIT_RESOURCE(kvnHatchPatternIcons); }
