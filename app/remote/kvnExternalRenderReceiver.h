#ifndef KVN_EXTERNAL_RENDER_RECEIVER_H
#define KVN_EXTERNAL_RENDER_RECEIVER_H

// The handle of the viewer side of the render link in remote mode: creating
// it makes the process-wide receiver for a queue id, destroying it destroys
// the receiver and clears the process-wide pointer. The link itself comes
// with the render link receiver; until then the receiver only keeps its queue.
//
//   auto handle = std::make_unique<kvnExternalRenderReceiver>(app->startupSwitches().remoteQueueId);
//   ... app->exec() ...
//   handle.reset();
#include <QString>

class kvnExternalRenderReceiver
{
public:
  explicit kvnExternalRenderReceiver(const QString& queueId);
  ~kvnExternalRenderReceiver();
  kvnExternalRenderReceiver(const kvnExternalRenderReceiver&) = delete;
  kvnExternalRenderReceiver& operator=(const kvnExternalRenderReceiver&) = delete;

  QString queueId() const { return m_queueId; }
  // The receiver of the process, or null.
  static kvnExternalRenderReceiver* current();

private:
  QString m_queueId;
  kvnExternalRenderReceiver* m_previous = nullptr;
};

#endif
