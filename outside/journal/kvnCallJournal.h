#ifndef KVN_CALL_JOURNAL_H
#define KVN_CALL_JOURNAL_H

// The call journal of the outside stand-ins. When the environment variable
// KVN_CALL_JOURNAL names a file, every recorded call is appended to it as one
// JSON line:
//   {"time":"2024-05-01T10:00:00.123Z","pid":4711,"module":"kvnPlotSettingsValidator",
//    "call":"setCanonicalMediaName","args":{"media":"ISO_A4_(210.00_x_297.00_MM)"},"result":0}
// "args" is always an object and "result" is null for calls without one.
// Several threads and several processes may write one journal: each line is
// written with a single append, so lines never interleave.
//
// Without the variable nothing is written and isEnabled() costs one atomic
// load; callers build their arguments only behind it:
//   if (kvnCallJournal::isEnabled())
//     kvnCallJournal::record("kvnGeoRef", "initApp");
// A journal that cannot be opened is reported once on stderr and then left
// alone; no call ever fails because of the journal.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kvnCallJournal {

constexpr const char* kEnvironmentVariable = "KVN_CALL_JOURNAL";

// True when the variable named a file at the last (re)load and it could be opened.
bool isEnabled();

// Appends one line; does nothing while the journal is disabled.
void record(const QString& module, const QString& call, const QJsonObject& args = QJsonObject(),
            const QJsonValue& result = QJsonValue());

// Reads the variable again and closes the current file; the next call opens
// the new one. The variable is read once on first use otherwise, so a
// program (or a test) that changes it calls this.
void reload();

// The journal file in use, empty while disabled.
QString filePath();

// Writes the journal to path for the life of the object, and turns it off
// again after it (for tests, which record the calls they check).
class ScopedFile
{
public:
  explicit ScopedFile(const QString& path);
  ~ScopedFile();
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
};

} // namespace kvnCallJournal

#endif
