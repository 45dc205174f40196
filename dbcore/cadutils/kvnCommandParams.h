#ifndef KVN_COMMAND_PARAMS_H
#define KVN_COMMAND_PARAMS_H

// The parameter text a macro starts a command with: "key=value" entries
// joined by ";", lower-cased, neither side trimmed:
//
//   CommandParams params = parseCommandParams(QStringLiteral("Mode=Rotated;RotationAngle=30"));
//   // params.valid, params.values: {"mode": "rotated", "rotationangle": "30"}
#include "OdString.h"

#include <QString>

#include <map>

class OdDbDatabase;
class OdDbUnitsFormatter;
class QWidget;

namespace kvn {
namespace utils {

struct CommandParams
{
  std::map<OdString, OdString> values;
  bool valid = false;
};

// An empty text is not valid. Parts without "=" are skipped; a part with
// more than one "=" voids the whole text (no values, not valid). A later
// equal key replaces the earlier value.
CommandParams parseCommandParams(const QString& text);
inline CommandParams parseCommandParameters(const QString& text) { return parseCommandParams(text); }

// The drawing's units formatter (of its base-database extension); null for
// no drawing or a drawing without one.
OdDbUnitsFormatter* unitsFormatter(OdDbDatabase* pDb);

// The parent window of the dialogs a command opens over the main window:
// none, whatever the command passes.
inline QWidget* noParentWindow(const void* = nullptr) { return nullptr; }

} // namespace utils
} // namespace kvn

#endif
