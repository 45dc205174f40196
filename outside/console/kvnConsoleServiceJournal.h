#ifndef KVN_CONSOLE_SERVICE_JOURNAL_H
#define KVN_CONSOLE_SERVICE_JOURNAL_H

// What the parts of the console service share: the journal of its calls,
// the value that stands for a file drop, and the length of the history.
#include "kvnCallJournal.h"

#include "OdRxObject.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace {

const int kHistoryLines = 5000;

// The database value of a file drop: every bit set.
inline OdRxObject* dropDatabase()
{
  return reinterpret_cast<OdRxObject*>(~quintptr(0));
}

inline bool isDrop(const OdRxObject* db)
{
  return db == dropDatabase();
}

inline bool journalOn()
{
  return kvnCallJournal::isEnabled();
}

inline void note(const char* call, const QJsonObject& args = QJsonObject(), const QJsonValue& result = QJsonValue())
{
  kvnCallJournal::record(QStringLiteral("kvnConsole"), QString::fromLatin1(call), args, result);
}

} // namespace

#endif
