#ifndef KVN_DRAFT_TOOLS_TEXTS_H
#define KVN_DRAFT_TOOLS_TEXTS_H

// Texts the draft tools' commands share, made once: the keywords (translated;
// answers are compared with them exactly) and the linetype names (not
// translated).
#include "OdString.h"

namespace kvn {
namespace drafttools {

const OdString& keywordContinue();
const OdString& keywordDeleteAll();
const OdString& keywordExit();
const OdString& keywordReset();
const OdString& keywordRestart();

const OdString& linetypeContinuous();
const OdString& linetypeDashed();

} // namespace drafttools
} // namespace kvn

#endif
