#ifndef ODQ_REGEN_OPTIONS_H
#define ODQ_REGEN_OPTIONS_H

// The options page of a content catalogue rebuild: two switches, the
// system's and the user's catalogue, both on at start.
#include "ConfigurablePropBase.h"

#include <memory>

struct RegenCatalogOptions
{
  bool regenerateSystemContents = true;
  bool regenerateUserContents = true;
};

bool fillRegenOptionsPage(const RegenCatalogOptions& options, OdPropContext& root);
// A switch is on exactly when the value is "true"; the action is left alone.
bool setRegenOptionsValue(RegenCatalogOptions& options, const OdString& path, const OdString& value);
ConfigurablePropBasePtr createRegenOptionsPage(const std::shared_ptr<RegenCatalogOptions>& options);

#endif
