#ifndef KVN_DEPENDENCIES_COMMAND_H
#define KVN_DEPENDENCIES_COMMAND_H

// "dependencies": the external files of the current drawing as a read-only
// table in a property dialog, one row per entry of the drawing's file
// dependency manager under a header row of ten labels.
#include "ConfigurablePropBase.h"

class OdFileDependencyManager;
class OdPropContext;

// The listing's source: the values callback, no choices, every edit refused.
void createDependencyPropSource(ConfigurablePropBasePtr& result, const OdString& pageName,
                                ConfigurablePropBase::Values values, ConfigurablePropBase::PossibleValues possibleValues,
                                ConfigurablePropBase::SetValue setValue, const OdString& secondText);
// Writes the header and one row per readable entry under root; always true.
bool writeDependencyProperties(OdFileDependencyManager& manager, OdPropContext& root);

#endif
