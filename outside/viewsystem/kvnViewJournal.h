#ifndef KVN_VIEW_JOURNAL_H
#define KVN_VIEW_JOURNAL_H

// The view system's lines of the call journal: module "kvnViewSystem", the
// call named "IkvnViewSystem::<operation>" or "IkvnView::<operation>".
#include "kvnCallJournal.h"

#include "OdDbObjectId.h"
#include "OdRxObject.h"

#include <QJsonObject>
#include <QString>

namespace kvnViewJournal {

inline bool enabled() { return kvnCallJournal::isEnabled(); }

void record(const char* call, const QJsonObject& args = QJsonObject(), const QJsonValue& result = QJsonValue());

// A drawing as the journal names it: its file name, or "<new drawing>", or null.
QJsonValue drawing(OdRxObject* db);
QJsonValue objectId(const OdDbObjectId& id);

} // namespace kvnViewJournal

// Records a call when the journal is on; the arguments are built only then.
#define KVN_VIEW_JOURNAL(call, ...)                                                                \
  do                                                                                               \
  {                                                                                                \
    if (kvnViewJournal::enabled())                                                                 \
      kvnViewJournal::record(call, ##__VA_ARGS__);                                                 \
  } while (false)

#endif
