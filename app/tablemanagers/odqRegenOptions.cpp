/*
 * Shows the two switches of a shared RegenCatalogOptions as check rows and writes each edit
 * straight back to it.
 */
#include "odqRegenOptions.h"

#include "OdPropContext.h"

#include <QCoreApplication>

namespace {
OdString trText(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }
} // namespace

bool fillRegenOptionsPage(const RegenCatalogOptions& options, OdPropContext& root)
{
  // The row names are what setRegenOptionsValue looks for in the path, so both places must change
  // together.
  root.addProperty(OD_T("RegenSysContents"),
                   OdPropContext::valueToString(nullptr, OdVariant(options.regenerateSystemContents), OD_T("bool")),
                   OD_T("bool"))
    .setVisibleName(trText("Regenerate System Contents"));
  root.addProperty(OD_T("RegenUsersContents"),
                   OdPropContext::valueToString(nullptr, OdVariant(options.regenerateUserContents), OD_T("bool")),
                   OD_T("bool"))
    .setVisibleName(trText("Regenerate User Contents"));
  return true;
}

bool setRegenOptionsValue(RegenCatalogOptions& options, const OdString& path, const OdString& value)
{
  const QString p = path.toQString();
  const bool on = value.toQString() == QLatin1String("true");
  // The name is sought anywhere in the path, so categories in front of it do not matter. Other
  // paths return false and change nothing.
  if (p.contains(QLatin1String("RegenSysContents")))
    options.regenerateSystemContents = on;
  else if (p.contains(QLatin1String("RegenUsersContents")))
    options.regenerateUserContents = on;
  else
    return false;
  return true;
}

ConfigurablePropBasePtr createRegenOptionsPage(const std::shared_ptr<RegenCatalogOptions>& options)
{
  // Both handlers hold a copy of the shared pointer, so the options stay alive for them after the
  // caller lets go of its own.
  return ConfigurablePropBase::create(
    trText("Line Types"), [options](OdPropContext& root) { return fillRegenOptionsPage(*options, root); },
    [options](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
      return setRegenOptionsValue(*options, path, value);
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OdString());
}
