#ifndef KVN_LIVE_DROPS_H
#define KVN_LIVE_DROPS_H

// Drop values name a drop by a handle of this registry, never by an address:
// "drop_data:<action>:<handle>". A receiver gets the drop's data only while
// the drop is handled; a typed, replayed or stale text resolves to nothing.
// For a command queued by a drop (run after the drop ended) the registry keeps
// a copy of the accepted format under the handle; only the newest few copies stay.
#include <QByteArray>
#include <QString>

class QMimeData;

namespace kvnLiveDrops {

// Registers a drop being handled; the handle lives until endDrop.
quint64 beginDrop(const QMimeData* data);
void endDrop(quint64 handle);
// The data of a live drop, or null.
const QMimeData* mimeData(quint64 handle);
// Keeps a copy of one format of a live drop under its handle.
bool keepCopy(quint64 handle, const QString& format);
// The kept copy (empty when none); the format through the pointer.
QByteArray copiedData(quint64 handle, QString* format = nullptr);
// How many copies are kept at most.
constexpr int kKeptCopies = 8;

// The handle of a drop value text; 0 when the text is no drop value.
quint64 handleOf(const QString& dropValue);
QString dropValue(int action, quint64 handle);

// A drop live for the scope.
class Scope
{
public:
  explicit Scope(const QMimeData* data) : m_handle(beginDrop(data)) {}
  ~Scope() { endDrop(m_handle); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  quint64 handle() const { return m_handle; }

private:
  quint64 m_handle;
};

} // namespace kvnLiveDrops

#endif
