#ifndef KVN_DRAFT_TOOLS_TEXTS_H
#define KVN_DRAFT_TOOLS_TEXTS_H

// Texts the draft tools' commands share, made once: the keywords (translated;
// answers are compared with them exactly) and the blank that joins them into
// a keyword list, the linetype names (not translated), the settings group of
// the smart selection and the choices of its combo boxes (translated when
// first asked for).
#include "OdArray.h"
#include "OdString.h"

#include <QString>

namespace kvn {
namespace drafttools {

const OdString& keywordContinue();
const OdString& keywordDeleteAll();
const OdString& keywordExit();
const OdString& keywordReset();
const OdString& keywordRestart();
// " ": keywordExit() + keywordSeparator() + keywordDeleteAll().
const OdString& keywordSeparator();

const OdString& linetypeContinuous();
const OdString& linetypeDashed();

// "SelectSmartDialog".
const QString& selectSmartSettingsGroup();
// The five methods; the five sub-methods of Add mode; the three of Remove
// mode (inside, inside and intersection, intersection only); the seven
// property filters without "None".
const OdArray<OdString>& selectionMethodNames();
const OdArray<OdString>& subSelectionMethodNamesAdd();
const OdArray<OdString>& subSelectionMethodNamesRemove();
const OdArray<OdString>& propertyFilterNames();

} // namespace drafttools
} // namespace kvn

#endif
